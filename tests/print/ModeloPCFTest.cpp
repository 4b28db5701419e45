/*
 * Checks print templates from the editor's side: parsing and saving the tagged text, the catalogue
 * of fields each template kind offers, the preview, and the SQL statements a template carries. The
 * grammar tests feed text through ModeloPCF and compare what is written with what is read back.
 * The catalogue and preview tests call static functions on literal input. The SQL tests run on
 * each database engine, and the last two also depend on state that outlives a test: the recorded
 * dialogs, the remembered causes of failure, the retry interval and the injected fault. They put
 * that state back before their closing checks.
 */
#include "Esperado.h"

#include "print/ConsultaModelo.h"
#include "db/CausaLigacao.h"
#include "db/Connection.h"
#include "support/RecordingDialogs.h"
#include "print/CamposModelo.h"
#include "print/CatalogoModelos.h"
#include "print/ImpressorasDemo.h"
#include "print/ModeloPCF.h"
#include "print/TesteSQLModelo.h"
#include "print/VisualizacaoModelo.h"
#include "platform/TextFile.h"
#include "support/DbTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray pcfBytes(const char* t) { return platform::TextFile::encode(QString::fromUtf8(t)); }

// What a printer takes from a template: its tagged lines in order, each slot's statement.
QStringList pcfComoImpressora(const QByteArray& bytes)
{
    QStringList linhas;
    QString cmds[18];
    // Pieces of one slot are joined with nothing between them, so "#A1:SELECT 1 " and "#A1:FROM X"
    // become "SELECT 1 FROM X". The blank the writer leaves at the end of a line is what keeps the
    // words apart.
    for (const QString& l : CamposModelo::Linhas(bytes)) {
        const int s = ModeloPCF::SlotDaMarca(l);
        if (s >= 0) cmds[s] += l.mid(4);
        else if (l.left(4).toUpper() != u"#MM:") linhas << l;
    }
    // All 18 slots are appended, empty ones too, so two templates compare slot by slot. Where the
    // statements stood among the text lines does not count.
    for (const QString& s : cmds) linhas << s;
    return linhas;
}

} // namespace

TEST(ModeloPCF, EditorWriterGrammar)
{
    ModeloPCF m;
    m.Tipo = QStringLiteral("005");
    // The outer blanks are trimmed, each line gets its own tag, and every line but the last gains
    // a trailing blank.
    m.Comandos[0] = QStringLiteral("  SELECT 1\r\nFROM X  ");
    m.Comandos[9] = QStringLiteral("   ");               // blanks only: no line
    m.Comandos[17] = QStringLiteral("SELECT 2");
    // Mixed line ends come out as CR LF. The two empty lines stay, while the final line end adds
    // no extra one.
    m.Texto = QStringLiteral("#C0:a\r\n\n\n#L0:«V01:D:5»\n");
    EXPECT_EQ(m.Gravar(), platform::TextFile::encode(QStringLiteral("#MM:005\r\n#A1:SELECT 1 \r\n#A1:FROM X\r\n#B9:SELECT 2\r\n"
                                                                    "#C0:a\r\n\r\n\r\n#L0:«V01:D:5»\r\n")));
    // The delimiters are single bytes of the printers' code page.
    EXPECT_TRUE(m.Gravar().contains("\xab" "V01:D:5\xbb"));

    const ModeloPCF r = ModeloPCF::Ler(m.Gravar());
    EXPECT_EQ(r.Tipo, "005");
    EXPECT_EQ(r.Comandos[0], "SELECT 1 \r\nFROM X");        // the editor joins with CR LF
    EXPECT_EQ(r.ComandoImpressora(0), "SELECT 1 FROM X");   // a printer with nothing
    EXPECT_EQ(r.Comandos[17], "SELECT 2");
    EXPECT_EQ(r.Texto, "#C0:a\n\n\n#L0:«V01:D:5»");
    // Saving again adds one more blank to the first line of a two-line slot.
    EXPECT_EQ(ModeloPCF::Ler(r.Gravar()).Comandos[0], "SELECT 1  \r\nFROM X");

    // No model line: no kind, and "#MM:" written empty; lower-case tags are tags.
    const ModeloPCF s = ModeloPCF::Ler(pcfBytes("#c0:x\r\n#a2:SELECT 3\r\n; comment\r\n#mm:001 \r\n"));
    // The tag is matched in any case but its value is kept as typed, trailing blank included.
    EXPECT_EQ(s.Tipo, "001 ");
    EXPECT_EQ(CatalogoModelos::IndiceAoAbrir(s.Tipo), 0); // unknown code selects 001
    // No kind at all selects nothing, unlike an unknown code, which falls back to the first entry.
    EXPECT_EQ(CatalogoModelos::IndiceAoAbrir(QString()), -1);
    EXPECT_EQ(CatalogoModelos::IndiceAoAbrir(QStringLiteral("004")), 3);
    EXPECT_EQ(s.Comandos[1], "SELECT 3");
    // Lines that are neither a kind nor a statement stay in the text in their order, comments
    // among them.
    EXPECT_EQ(s.Texto, "#c0:x\n; comment");
    EXPECT_TRUE(ModeloPCF().Gravar().startsWith("#MM:\r\n"));
    EXPECT_EQ(ModeloPCF::NomeComando(0), "A1");
    EXPECT_EQ(ModeloPCF::NomeComando(17), "B9");
}

// Every demo template opened and saved unchanged gives the printers the same lines and
// statements; a file already in the editor's order comes back byte for byte.
TEST(ModeloPCF, DemoTemplatesSurviveTheEditor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(ImpressorasDemo::Escrever(dir.path()));
    const QStringList nomes = QDir(dir.path()).entryList({QStringLiteral("*.pcf")}, QDir::Files);
    // Without a minimum, an empty folder would let the loop below pass with nothing checked.
    ASSERT_GE(nomes.size(), 13);
    for (const QString& n : nomes) {
        SCOPED_TRACE(n.toStdString());
        const QByteArray antes = kvtest::leFicheiro(QDir(dir.path()).filePath(n));
        const auto m = ModeloPCF::LerFicheiro(QDir(dir.path()).filePath(n));
        ASSERT_TRUE(m);
        EXPECT_NE(CatalogoModelos::IndiceDoTipo(m->Tipo), -1);
        const QByteArray depois = m->Gravar();
        EXPECT_EQ(pcfComoImpressora(depois), pcfComoImpressora(antes));
        // A slot of two lines would gain a blank at every save and fail here, so demo statements
        // must each fit on one line.
        EXPECT_EQ(ModeloPCF::Ler(depois).Gravar(), depois);
        bool semComandos = true;
        for (const QString& c : m->Comandos) semComandos = semComandos && c.isEmpty();
        // The writer puts statements straight after the kind, wherever the file had them, so bytes
        // are compared only when there are none to move.
        if (semComandos) { EXPECT_EQ(depois, antes); }
        // The preview leaves an unclosed « in its text, so one found here points to an unfinished
        // field.
        EXPECT_FALSE(VisualizacaoModelo::Visualiza(m->Texto).texto.contains(u'«'));
    }
}

TEST(ModeloPCF, MissingFileIsReported)
{
    // The folder itself is missing, so reading fails here and so does creating the file further
    // down.
    const auto lido = ModeloPCF::LerFicheiro(QStringLiteral("/nonexistent/x.pcf"));
    ASSERT_FALSE(lido);
    EXPECT_EQ(lido.resultado().tipo(), platform::Falha::Motor);
    EXPECT_FALSE(lido.resultado().texto().isEmpty());
    const platform::Resultado gravado = ModeloPCF().GravarFicheiro(QStringLiteral("/nonexistent/x.pcf"));
    ASSERT_FALSE(gravado);
    EXPECT_EQ(gravado.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(gravado.texto().contains("/nonexistent/x.pcf"));
    EXPECT_FALSE(gravado.texto().contains(u'[')) << "the system's words are kept apart";
}

TEST(CatalogoModelos, CountsOrderAndInsertedPlaceholders)
{
    // These totals are fixed by hand: adding or removing a catalogue entry means changing its row
    // here.
    const struct {
        const char* tipo;
        size_t linhas, campos;
    } casos[] = {{"001", 9, 10}, {"002", 4, 12}, {"003", 7, 41}, {"004", 6, 33}, {"005", 16, 106}, {"006", 7, 41}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        const auto l = CatalogoModelos::Linhas(QString::fromLatin1(c.tipo));
        const auto f = CatalogoModelos::Campos(QString::fromLatin1(c.tipo), {});
        EXPECT_EQ(l.size(), c.linhas);
        EXPECT_EQ(f.size(), c.campos);
        QStringList codigos;
        for (const auto& x : f) {
            EXPECT_EQ(x.codigo.size(), 3) << x.codigo.toStdString();
            // A code must be unique within its kind, since a placeholder names its field by the
            // code alone.
            EXPECT_FALSE(codigos.contains(x.codigo)) << x.codigo.toStdString();
            codigos << x.codigo;
        }
    }
    EXPECT_TRUE(CatalogoModelos::Linhas(QStringLiteral("007")).empty());
    const auto k = CatalogoModelos::Campos(QStringLiteral("001"), {});
    EXPECT_EQ(CatalogoModelos::Marca(k[0]), "«C01:E:5»");
    EXPECT_EQ(CatalogoModelos::Marca(k[5]), "«L02:E:50»");
    EXPECT_EQ(CatalogoModelos::Marca(k[8]), "«D01:C:10:dd-MM-yyyy»");
    // This mask holds a colon itself, so everything after the third colon belongs to the mask.
    EXPECT_EQ(CatalogoModelos::Marca(k[9]), "«H01:C:5:hh:mm»");
    CatalogoModelos::CampoTipo blank = k[0];
    // A mask of blanks counts as none, and its colon is left out too.
    blank.formato = QStringLiteral("   ");
    blank.largura = QStringLiteral("8");
    EXPECT_EQ(CatalogoModelos::Marca(blank), "«C01:E:8»");
    EXPECT_EQ(CatalogoModelos::Linhas(QStringLiteral("006"))[2].codigo, "R8");
    // Kind 005: D05 and D06 after T09, without a mask.
    const auto f5 = CatalogoModelos::Campos(QStringLiteral("005"), {});
    EXPECT_EQ(f5[79].codigo, "D05");
    EXPECT_TRUE(f5[79].formato.isEmpty());
    EXPECT_EQ(f5[0].codigo, "C01");
    EXPECT_EQ(f5[102].codigo, "R19");
    EXPECT_EQ(CatalogoModelos::CamposEmpresa()[11].texto, "«E12:E:4»");
}

TEST(CatalogoModelos, CurrentAccountMasksFollowTheCompanyFormats)
{
    // Three different masks, so a field that takes the wrong one shows up.
    const CatalogoModelos::Formatos f{QStringLiteral("#,##0.000"), QStringLiteral("#,##0.00"), QStringLiteral("#0.0")};
    const auto c = CatalogoModelos::Campos(QStringLiteral("006"), f);
    // A code that is not found records a failure and returns an empty field, so the remaining
    // checks still run.
    auto campo = [&](const char* cod) {
        for (const auto& x : c)
            if (x.codigo == QLatin1String(cod)) return x;
        ADD_FAILURE() << cod;
        return CatalogoModelos::CampoTipo{};
    };
    EXPECT_EQ(CatalogoModelos::Marca(campo("C05")), "«C05:D:15»");
    EXPECT_EQ(CatalogoModelos::Marca(campo("D01")), "«D01:C:10:dd-MM-yyyy»");
    EXPECT_TRUE(campo("V13").formato.isEmpty());
    EXPECT_TRUE(campo("T01").formato.isEmpty());
    // The percentage mask "#0.0" is repeated around an empty section. I21 below does the same with
    // the second format and adds a fourth, empty section.
    EXPECT_EQ(campo("I11").formato, "#0.0;\"\";#0.0");
    EXPECT_EQ(campo("I21").formato, "#,##0.00;\"\";#,##0.00;\"\"");
    // Loaded again with other formats, the masks follow them.
    const auto outro = CatalogoModelos::Campos(QStringLiteral("006"), {f.quantidade, QStringLiteral("0.00"), f.percentagem});
    for (const auto& x : outro)
        if (x.codigo == u"I21") { EXPECT_EQ(x.formato, "0.00;\"\";0.00;\"\""); }


}

TEST(CatalogoModelos, UnknownFieldCodesAreNamed)
{
    ModeloPCF m = ModeloPCF::Ler(pcfBytes("#MM:005\r\n#C0:«C01:E:10» «E09:E:9» «[BOLD]» «A01:E:5» «B9:E:3»\r\n"
                                           "; «Z99:E:1» in a comment\r\n#L0:«Z99:E:4» «q01»\r\n"));
    // Company fields such as E09, control names in brackets, A01 and B9 are accepted, and the
    // comment line is skipped. That leaves Z99 and q01.
    const QStringList a = CatalogoModelos::CamposDesconhecidos(m);
    ASSERT_EQ(a.size(), 2) << a.join('|').toStdString();
    // Lines are counted in the text without its kind line: #C0 is 1, the comment 2 and #L0 3,
    // although #L0 is the fourth line of the file.
    EXPECT_EQ(a[0], "Linha 3: o campo «Z99» não existe nos campos do modelo 005.");
    EXPECT_TRUE(a[1].contains("«q01»"));
}

TEST(VisualizacaoModelo, Cases)
{
    const struct {
        const char* modelo;
        const char* mostra;
    } casos[] = {
        {"sem campos", "sem campos"},
        {"#C0:«C01:E:10»|", "#C0:??????????|"},
        {"#C0:«C01:E:5»«D01:E:10:dd-MM-yyyy»«D01:E:5:dd-MM-yyyy»«H01:E:5:hh:mm»", "#C0:??????\?-?\?-?????\?-?\?-??????:??"},
        {"#C0:«R19:D:10:#,##0.000»", "#C0:??????????"},
        {"#C0:«C01:E:100»«C02:E:0».", "#C0:??????????."},
        {"#C0:[«[3]»]«[BOLD]»«[CORTE]»", "#C0:[   ]"},
        {"#C0:«C01:E:2» «C01:E:2»", "#C0:?? ??"},
        {"  #C0:«C01:E:2»", "  #C0:??"},
        {"  #C0:«C01:E:2»«C02:E:1»", "#C0:???"},
        {"#C0:«C01:E:2» « rest", "#C0:?? « rest"},
    };
    for (const auto& c : casos) {
        const auto r = VisualizacaoModelo::Visualiza(QString::fromUtf8(c.modelo));
        EXPECT_TRUE(r.erro.isEmpty()) << c.modelo << r.erro.toStdString();
        EXPECT_EQ(r.texto, QString::fromUtf8(c.mostra)) << c.modelo;
    }
    // Bracketed names the preview does not accept, a » before any «, and a width that is not a
    // number must each give an error.
    for (const char* falha : {"#C0:«[ESP9]»", "#C0:«[CRLF]»", "#C0:» «C01:E:1»", "#C0:«C01:E:x»"}) {
        const auto r = VisualizacaoModelo::Visualiza(QString::fromUtf8(falha));
        EXPECT_FALSE(r.erro.isEmpty()) << falha;
    }
    EXPECT_TRUE(VisualizacaoModelo::Mensagem(QStringLiteral("x")).startsWith(QStringLiteral("PROBLEMAS A VISUALIZAR MODELO\r")));
}

namespace {
// Adds nothing to the base. It gives these tests a suite name of their own to instantiate for both
// engines.
class TesteSQLModeloTest : public kvtest::DbTest {};
} // namespace

TEST_P(TesteSQLModeloTest, RunsOnTheStationConnectionAndNeverChangesData)
{
    exec("CREATE TABLE TstModelo (Id INTEGER, Nome VARCHAR(20))");
    exec("INSERT INTO TstModelo VALUES (1, 'um')");
    // Each marker becomes 0 whatever its letter or case, so a statement can be tried without a
    // real document.
    EXPECT_EQ(TesteSQLModelo::Substitui(QStringLiteral("a ![d] ![E] ![x]![X]")), "a 0 0 00");
    auto ok = TesteSQLModelo::Testa(cn(), QStringLiteral("SELECT 1"));
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.mensagem, "COMANDO OPERACIONAL.");
    // The marker turns into Id = 0 and the only row has Id 1, so no row comes back and the
    // statement still counts as working.
    EXPECT_TRUE(TesteSQLModelo::Testa(cn(), QStringLiteral("SELECT Nome FROM TstModelo WHERE Id = ![D]")).ok); // empty row set
    const auto erro = TesteSQLModelo::Testa(cn(), QStringLiteral("SELEC Nome FROM TstModelo"));
    EXPECT_FALSE(erro.ok);
    EXPECT_TRUE(erro.mensagem.startsWith(QStringLiteral("FALHA A O EXECUTAR SQL\r")));
    // The heading and its \r take 23 characters, so a longer message must carry some reason.
    EXPECT_GT(erro.mensagem.size(), 24) << "the server's reason follows";
    EXPECT_FALSE(TesteSQLModelo::Testa(cn(), QString()).ok);
    // A statement that changes data is refused as the print refuses it, and nothing changed.
    const auto escreve = TesteSQLModelo::Testa(cn(), QStringLiteral("DELETE FROM TstModelo"));
    EXPECT_FALSE(escreve.ok);
    EXPECT_TRUE(escreve.mensagem.contains(QStringLiteral("Comando recusado: DELETE"))) << escreve.mensagem.toStdString();
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM TstModelo").toInt(), 1);
    // The connection belongs to the station, so the trial must not leave a transaction open on it.
    EXPECT_EQ(cn().TransactionLevel(), 0);
}


// A ticket's SQL field whose connection cannot open, the company's database out of reach (its
// server away, its file gone): the one box of the cause, in Portuguese, once for the print and
// for the next while it lasts; never the engine's own words nor an error number.
TEST_P(TesteSQLModeloTest, AFieldWithTheDatabaseOutOfReachTellsTheOneCause)
{
    // The interval is shared by all connections, so the old value is kept to be put back.
    const int intervalo = db::Connection::intervaloNovaTentativa();
    db::Connection::setIntervaloNovaTentativa(0);
    // PostgreSQL is pointed at port 1. SQLite gets a file in a folder that does not exist, which
    // it will not create.
    const QString fora = engine() == db::Engine::PostgreSQL
                             ? QString(connectionString()).replace(QRegularExpression(QStringLiteral("PORT=\\d+"), QRegularExpression::CaseInsensitiveOption),
                                                                     QStringLiteral("PORT=1"))
                             : QStringLiteral("Provider=SQLite;Data Source=%1/sem-pasta/empresa.db").arg(folder());
    db::Connection programa;
    ASSERT_FALSE(programa.Open(fora));
    const QString chave = programa.chaveDaCausa();
    kvtest::dialogs().clear();
    // Two prints of two fields make four failed queries. Each print has a new ConsultaModelo, so
    // the memory that the cause was told must live outside that object.
    for (int impressao = 0; impressao < 2; ++impressao) {
        ConsultaModelo modelo(&programa);
        for (int campo = 0; campo < 2; ++campo) {
            db::Recordset rs;
            bool vazio = false;
            EXPECT_FALSE(modelo.consulta(QStringLiteral("SELECT 1"), rs, &vazio));
            EXPECT_TRUE(vazio);
        }
    }
    // The cause is forgotten and the interval restored before the assertions, because a failing
    // ASSERT leaves the test at once.
    db::causa::limpa(chave);
    db::Connection::setIntervaloNovaTentativa(intervalo);
    const auto& ditos = kvtest::dialogs().calls;
    ASSERT_EQ(ditos.size(), 1u) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(ditos[0].kind, QStringLiteral("msgbox"));
    EXPECT_EQ(ditos[0].title, QStringLiteral("BASE DE DADOS DA EMPRESA"));
    const QString m = ditos[0].message;
    EXPECT_TRUE(m.contains(QStringLiteral("não respondeu ao campo SQL do modelo de impressão")) && m.contains(chave)) << m.toStdString();
    for (const char* motor : {"could not", "refused", "FATAL", "unable to open", "Erro N"})
        EXPECT_FALSE(m.contains(QString::fromLatin1(motor), Qt::CaseInsensitive)) << motor << ": " << m.toStdString();
}

// The field's connection ends in the middle of a print (the server restarted, its connections
// ended): that field tells the one box of the cause, in Portuguese, and the fields after it
// nothing more; the engine's words never reach the screen.
TEST_P(TesteSQLModeloTest, AFieldAfterTheServerEndedItsConnectionsTellsTheOneCause)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a server's connections ended is PostgreSQL's";
    kvtest::dialogs().clear();
    ConsultaModelo modelo(&cn());
    db::Recordset rs;
    bool vazio = false;
    // One field must succeed first, so that the failure that follows is a connection lost and not
    // one that never opened.
    ASSERT_TRUE(modelo.consulta(QStringLiteral("SELECT 1"), rs, &vazio));
    // Its connection cut as the next field goes (the server gone, as a restart ends it).
    db::FaultInjection::loseMatching(QStringLiteral("SELECT 2"), false);
    EXPECT_FALSE(modelo.consulta(QStringLiteral("SELECT 2"), rs, &vazio));
    EXPECT_TRUE(vazio);
    // Proves the failure came from the injected cut and not from something else.
    EXPECT_TRUE(db::FaultInjection::fired());
    // The next field reads on a connection opened again, or prints empty: told no more.
    (void)modelo.consulta(QStringLiteral("SELECT 3"), rs, &vazio);
    // A fault left armed could reach later tests, so it is cleared before any check that can end
    // this one.
    db::FaultInjection::clear();
    db::causa::limpa(cn().chaveDaCausa());
    const auto& ditos = kvtest::dialogs().calls;
    ASSERT_EQ(ditos.size(), 1u) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(ditos[0].kind, QStringLiteral("msgbox"));
    EXPECT_EQ(ditos[0].title, QStringLiteral("BASE DE DADOS DA EMPRESA"));
    for (const char* motor : {"terminating", "FATAL", "server closed", "Erro N"})
        EXPECT_FALSE(ditos[0].message.contains(QString::fromLatin1(motor), Qt::CaseInsensitive)) << motor << ": " << ditos[0].message.toStdString();
}

// Supplies the engines to the TEST_P bodies above, which have no parameter to run with otherwise.
KV_ON_BOTH_ENGINES(TesteSQLModeloTest);
