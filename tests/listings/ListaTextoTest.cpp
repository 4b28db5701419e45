// Text listings: the file's tags and bands, the fields and their format codes, the runner's
// groups, totals, detail types and page breaks, and the demo company's till listings printed
// byte for byte on both engines and through a TCP printer.
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/text/FicheiroListagemTexto.h"
#include "listings/text/ListagemTexto.h"
#include "listings/text/cls2004ListaDOS.h"
#include "platform/TextFile.h"
#include "print/ImpressorasDemo.h"
#include "support/DbTest.h"
#include "support/PastaTestes.h"
#include "support/RecordingDialogs.h"
#include "support/Trabalhos.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The file is opened without text translation and any old content is cut, so the CR LF ends given
// reach the disk as they are. The destructor closes it on return, and a reader can open it
// straight after. A failed open is a fatal failure that leaves this helper alone: the calling test
// carries on.
void escreve(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that is absent and one that is empty both come back as an empty array. Tests that must
// know that no file was made ask QFile::exists instead.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Text written as the listing files are: CR LF line ends, Windows-1252.
QByteArray ansi(const char* utf8) { return platform::TextFile::encode(QString::fromUtf8(utf8)); }

// Both sides of a byte comparison go through here, so that a mismatch shows as text. LF keeps a
// real line break for the line-by-line diff, and control or accented bytes become their decimal
// value: CR LF reads "<13><LF>" and the « of Windows-1252 reads "<171>". The unsigned cast matters
// where char is signed, since 0xAB would otherwise be a negative number.
std::string legivel(const QByteArray& b)
{
    std::string s;
    for (const char c : b) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\n') s += "<LF>\n";
        else if (u < 32 || u >= 127) s += "<" + std::to_string(u) + ">";
        else s += c;
    }
    return s;
}

// Fills the program-wide company object that source 0 fields such as E01 read. The expected
// strings count on these exact texts: the name is 20 characters, which is why a centred width of
// 24 leaves two blanks on each side. The values stay set after the test that called this.
void empresaDemo()
{
    config::Cls2004Empresa& e = config::empresa();
    e.AppEmpresa = QStringLiteral("Padaria Central, Lda");
    e.AppEmpMorada = QStringLiteral("Rua Direita, 12");
    e.AppEmpCPostal = QStringLiteral("4000-001 Porto");
    e.AppEmpLocal = QStringLiteral("Porto");
    e.AppEmpNCtr = QStringLiteral("509999990");
}

// A runner over a listing written in a scratch folder with a file printer definition.
struct Listagem {
    // Declared before the runner, so the folder exists when the constructor writes into it and is
    // removed after the runner is destroyed.
    QTemporaryDir dir;
    cls2004ListaDOS l;
    // Each listing text gets the line "#PI:IMP" put before it, tying it to the printer definition
    // written beside it; a test that needs a listing without a printer has to write its own file.
    // The default definition prints to a file in the scratch folder, and its CANCELMSG=1 turns off
    // the notice that the printing has ended.
    explicit Listagem(const char* texto, const char* definicao = "BOLD=027 069 001\r\nCORTE=029 086 066 000\r\nPRINTER=saida.prn\r\nCANCELMSG=1\r\n")
    {
        escreve(dir.filePath("IMP.txt"), definicao);
        escreve(dir.filePath("LX.txt"), QByteArray("#PI:IMP\r\n") + ansi(texto));
        l.setPasta(dir.path());
        // Date and time are fixed so that date and time fields have one expected text, 19-12-2026
        // and 09:05.
        l.Hoje = QDate(2026, 12, 19);
        l.Agora = QTime(9, 5);
    }
    // Keeps just success or failure. Tests that look at the reason call LoadFicheiro themselves.
    bool carrega() { return l.LoadFicheiro(QStringLiteral("LX")).ok(); }
    QByteArray saida() const { return le(dir.filePath("saida.prn")); }
};

} // namespace

// The file: tags in any case, the last title line wins, SQL lines joined with CR, page-break
// lines, lone LF kept inside a line and a lone CR ending one.
TEST(ListaTexto, ReadsTheTagsOfTheFile)
{
    // The text mixes tags that count with lines that must change nothing: a remark, a tag with a
    // blank after the #, a tag without a colon and an unknown tag. The last SQL line ends in a
    // lone CR, so the remark after it would become part of the query if CR did not end a line.
    Listagem t("#pn:12.5\r\n#PT:primeiro\r\n#PT:Vendas\r\n#PD:hoje\r\n#PV:2\r\n#AI:1\r\n#SL:SELECT 1\r\n#SL:\r\n#SL:FROM x\r"
               "# comentário\r\n# PT:ignorado\r\n#PTX\r\n#ZZ:nada\r\n");
    ASSERT_TRUE(t.carrega());
    // The 12.5 of the file becomes 12 because the half goes to the even neighbour, as the Inteiro
    // checks below show on their own.
    EXPECT_EQ(t.l.Numero, 12);
    EXPECT_EQ(t.l.Titulo, QStringLiteral("Vendas"));
    EXPECT_EQ(t.l.DATA, QStringLiteral("hoje"));
    EXPECT_EQ(t.l.Versao, QStringLiteral("2"));
    EXPECT_TRUE(t.l.Directa);
    // Each SQL line adds a CR before its text, even the first one and the empty one. Three lines
    // therefore give three CRs, two of them together where the empty line stood.
    EXPECT_EQ(t.l.cmdSQL, QStringLiteral("\rSELECT 1\r\rFROM x"));
    // The final CR LF closes the last line and does not open an empty fourth one, while the LF
    // between c and d stays inside the third.
    EXPECT_EQ(cls2004ListaDOS::LerLinhas("a\r\nb\rc\nd\r\n"), (QStringList{"a", "b", "c\nd"}));
    // Reads the longest number at the start, after any blanks: the second point ends it, so
    // "-12.5.3x" gives -12.5. A text that does not begin with a number gives 0 and no error.
    EXPECT_EQ(cls2004ListaDOS::NumeroInicial(QStringLiteral("  -12.5.3x")), -12.5);
    EXPECT_EQ(cls2004ListaDOS::NumeroInicial(QStringLiteral("abc")), 0);
    // Halves go to the even neighbour, 2.5 down to 2 and 3.5 up to 4. Rounding half up would give
    // 3 for the first.
    EXPECT_EQ(cls2004ListaDOS::Inteiro(2.5), 2);
    EXPECT_EQ(cls2004ListaDOS::Inteiro(3.5), 4);
}

TEST(ListaTexto, MissingFileOrPrinterDefinitionDoesNotLoad)
{
    // Cleared first, so that the last check of this test speaks of these two loads alone: a load
    // reports through its result and opens no dialog.
    kvtest::dialogs().clear();
    // This listing is never loaded. The test uses its folder, first for a name that is not there
    // and then for a file of its own.
    Listagem t("#PT:x\r\n");
    const platform::Resultado semFicheiro = t.l.LoadFicheiro(QStringLiteral("NAOHA")).resultado();
    EXPECT_FALSE(semFicheiro);
    EXPECT_FALSE(t.l.Activa);
    // Two kinds of failure are kept apart: Motor where the system could not read the file,
    // Recusada where the file was read but the program will not go on with it. In both, texto() is
    // the program's sentence and textoMotor() the detail behind it.
    EXPECT_EQ(semFicheiro.tipo(), platform::Falha::Motor);
    EXPECT_EQ(semFicheiro.texto(), QStringLiteral("Ficheiro da listagem não lido: NAOHA.txt"));
    EXPECT_FALSE(semFicheiro.textoMotor().isEmpty()) << "the system's reason apart";
    // Written directly, because the Listagem constructor would have added the #PI line whose
    // absence is tested here.
    escreve(t.dir.filePath("SEMPI.txt"), "#PT:sem impressora\r\n");
    const platform::Resultado semImpressora = t.l.LoadFicheiro(QStringLiteral("SEMPI")).resultado();
    EXPECT_FALSE(semImpressora);
    EXPECT_EQ(semImpressora.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semImpressora.texto(), QStringLiteral("Falha ao Ler Ficheiro de Configuração :"));
    EXPECT_TRUE(semImpressora.textoMotor().startsWith(QStringLiteral("Impressora sem configurações. ["))) << semImpressora.textoMotor().toStdString();
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());
}

// Fields: blanks, printer controls, company fields, dates, times, alignment and widths.
TEST(ListaTexto, ExpandsTheFieldsOfALine)
{
    // Must run before the lines are expanded, as the E fields take their text from the company
    // object.
    empresaDemo();
    // The listing body is empty since each line is handed to ExpandirLinha directly. The load is
    // still needed: it brings in the printer definition, from which «[BOLD]» gets its bytes 027
    // 069 001.
    Listagem t("");
    ASSERT_TRUE(t.carrega());
    // A width cuts as well as fills: E:8 keeps the first eight characters, "Padaria ", and D:8 the
    // last eight, "ral, Lda". A width of 0 counts as 40. A field with no alignment prints 40
    // blanks instead of its value, and a marker that never closes is printed as plain text. The
    // closing | in many rows makes trailing blanks visible.
    const struct {
        const char* linha;
        // Held as bytes, because the runner's output is already in Windows-1252. In the unclosed
        // case the literal is split after \xab: a hexadecimal escape takes every hex digit that
        // follows, so the 0 of "0:E01" would be swallowed.
        QByteArray esperado;
    } casos[] = {
        {"a«[3]»b", "a   b"},
        {"«[BOLD]»x«[0]»«[NADA]»", "\x1b\x45\x01x"},
        {"«0:E01:E:8»|", "Padaria |"},
        {"«0:E1:D:8»|", "ral, Lda|"},
        {"«0:E01:C:24»|", "  Padaria Central, Lda  |"},
        {"«0:E10:E:10»|«0:C01:E:10»|", "          |          |"},
        {"«2:D01:E:10:dd-mm-yyyy» «3:h01:E:5»", "19-12-2026 09:05"},
        {"«0:D10:E:3»|", "   |"},
        {"«0:E01»", QByteArray(40, ' ')},
        {"«0:E01:E:0»|", "Padaria Central, Lda                    |"},
        {"sem fim «0:E01:E:5", "sem fim \xab" "0:E01:E:5"},
        {"«0:T05:D:10»", "          "},
        {"«0:E01:E:5:>»«0:E01:E:5:<»", "PADARpadar"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        EXPECT_EQ(legivel(t.l.ExpandirLinha(QString::fromUtf8(c.linha))), legivel(c.esperado));
    }
}

// The marker check the editor runs on save reads the fields as the runner does: what the runner
// prints as text or as blanks is named; the demo's listings read whole.
TEST(ListaTexto, MarkerCheckNamesWhatTheRunnerCannotRead)
{
    // An empty answer means that the line is good. These cases cover lines with no fields, blanks
    // and printer codes, and fields with and without a format.
    for (const char* bom : {"", "texto sem campos", "a«[3]»b«[BOLD]»", "«0:E01:C:42»", "«N:DebMovConta:D:10:#,##0.00» «C:Tipo:E:42»",
                            "«0:E:C:21:IRESUMO DE CAIXA»"})
        EXPECT_TRUE(cls2004ListaDOS::ErroMarcador(QString::fromUtf8(bom)).isEmpty()) << bom;
    // Each bad line goes with a piece of the reason expected. The case «0:E01» is the one
    // ExpandsTheFieldsOfALine shows printing as 40 blanks: printing accepts it in silence, and
    // this check is where its writer gets told.
    const std::pair<const char*, const char*> maus[] = {
        {"sem fim «0:E01:E:5", "falta o \u00BB"},  {"fim solto»", "sem o \u00AB"},
        {"«C:Nome«C:Outro:E:5»", "dentro de outro"}, {"«[BOLD»", "não fecha com ]"},
        {"«0:E01»", "origem:nome:alinhamento"},       {"«C::E:10»", "origem:nome:alinhamento"},
        {"«CC:Nome:E:10»", "origem:nome:alinhamento"},
    };
    for (const auto& [linha, razao] : maus)
        EXPECT_TRUE(cls2004ListaDOS::ErroMarcador(QString::fromUtf8(linha)).contains(QString::fromUtf8(razao)))
            << linha << ": " << cls2004ListaDOS::ErroMarcador(QString::fromUtf8(linha)).toStdString();
    // The demo listings are read from the program's resources, so a bad marker in one of them
    // fails here, without a database or a printer.
    for (const char* demo : {"LRESUMOCX.txt", "LFECHOCX.txt", "LVENDAS.txt"}) {
        QFile f(QStringLiteral(":/demo/texto/") + QString::fromLatin1(demo));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << demo;
        EXPECT_EQ(FicheiroListagemTexto::Ler(f.readAll()).ErroMarcadores(), QString()) << demo;
    }
    FicheiroListagemTexto t;
    // The footer text holds two lines and just the second is wrong, «N:Valor» having no alignment.
    // The message must therefore name the group by its index, 2, and count lines from 1 within the
    // band.
    t.Rodape[2] = QStringLiteral("Total\r\n«1:T01:D:6:0.00» «N:Valor»x");
    EXPECT_TRUE(t.ErroMarcadores().startsWith(QStringLiteral("Roda-pé do Grupo 2, linha 2: "))) << t.ErroMarcadores().toStdString();
}

// The format codes, one row a case, on a text value and on an amount.
TEST(ListaTexto, FormatCodes)
{
    using V = cls2004ListaDOS::Valor;
    // Some rows explain each other. S counts from the start, S3,2 being two characters from the
    // third, while D keeps the last ones. C picks from its list counting from 0, so "1" gives
    // "um"; a number past the end gives #N/D#, and a text that is no number stays as it is. F1
    // spaces out "1234-567" but gives nothing for "12345".
    const struct {
        V valor;
        // An amount pattern may have three parts, for positive, negative and zero: -3 gives
        // "(3,00)" and 0 gives "-". Patterns are written with a decimal point and printed with a
        // decimal comma. E writes the amount in words, and a unit counted once loses its last
        // letter, so "cent" becomes "cen" in "um cen".
        const char* formato;
        // The width matters in the last two rows, where the words do not fit in 6: "E<*" gives the
        // first piece, "*tres", and "E>7<*" the piece after it, "euros*". The other rows use 40,
        // wide enough for the whole text.
        int w;
        const char* esperado;
    } casos[] = {
        {V::deTexto("abcde"), "S3,2", 40, "cd"},
        {V::deTexto("abcde"), "S3", 40, "cde"},
        {V::deTexto("abcde"), "S0", 40, "abcde"},
        {V::deTexto("abcde"), "D3", 40, "cde"},
        {V::deTexto("abcde"), "D9", 40, "abcde"},
        {V::deTexto("abcde"), "D0", 40, ""},
        {V::deTexto("2026-12-01"), "dd-mm-yyyy", 40, "01-12-2026"},
        {V::deData(QDate(2026, 3, 4)), "dd/mm/yy", 40, "04/03/26"},
        {V::deTexto("x"), "IRef. {} fim", 40, "Ref. x fim"},
        {V::deTexto("x"), "IRef. ", 40, "Ref. x"},
        {V::deTexto("1"), "C{zero,um,dois}", 40, "um"},
        {V::deTexto("5"), "C{zero,um}", 40, "#N/D#"},
        {V::deTexto("abc"), "C{zero,um}", 40, "abc"},
        {V::deTexto("abc"), "X1", 40, "a b c"},
        {V::deTexto("12345"), "F1", 40, ""},
        {V::deTexto("1234-567"), "F1", 40, "1 2 3 4 5 6 7"},
        {V::deTexto("12,5"), "V10.00", 40, "1 2 .5 0"},
        {V::deTexto("12,5"), "Z10.00", 40, "1 2,5 0"},
        {V::deMoeda(Currency::fromDouble(1234.5)), "#,##0.00", 40, "1.234,50"},
        {V::deMoeda(Currency::fromDouble(-3)), "0.00;(0.00);-", 40, "(3,00)"},
        {V::deMoeda(Currency()), "0.00;(0.00);-", 40, "-"},
        {V::deTexto("2"), "E", 40, "dois euros "},
        {V::deTexto("3,01"), "Edolar;cent", 40, "tres dolar  e um cen"},
        {V::deTexto("1000000"), "E", 40, "um milhao euros "},
        {V::deTexto("3"), "E<*", 40, "*tres euros *"},
        {V::deTexto("3"), "E<*", 6, "*tres"},
        {V::deTexto("3"), "E>7<*", 6, "euros*"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formato);
        EXPECT_EQ(cls2004ListaDOS::FormatarValor(c.valor, QString::fromUtf8(c.formato), c.w).emTexto(), QString::fromUtf8(c.esperado));
    }
}

// Fixture for the tests that print from a database: an own company database, the demo company's
// data and an empty dialog record for each test.
class ListaTextoDbTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns from that function alone. Without this line the rest
        // would go on and use a database that was never made.
        if (IsSkipped()) return;
        createCompanyDatabase();
        // Program-wide setting, so code that takes its connection string from the configuration
        // reaches this test's database. TearDown empties it again before the base class cleans up,
        // and so no later test inherits it.
        config::configBase().AdoConnection = connectionString();
        empresaDemo();
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        config::configBase().AdoConnection.clear();
        DbTest::TearDown();
    }
    // One till session, number 3, whose figures agree: the two sales of 9.35 make the debit of
    // 18.70, and 50 + 18.70 - 25 gives the closing 43.70. The listing tests depend on these sums,
    // for instance the 68,70 of debits, which is 50 + 9.35 + 9.35.
    void sessao()
    {
        exec("INSERT INTO Contabanco (IdContaB, CodContaB, DescContaB) VALUES (1, 'CX1', 'Caixa 1')");
        exec("INSERT INTO Sessao (IdSessao, IdCaixaSessao, NSeqSessao, DtIniSessao, HrIniSessao, StatusSessao, AberturaSessao, "
             "DebitoSessao, CreditoSessao, FechoSessao, UserAbtSessao, UserFchSessao) "
             "VALUES (3, 1, 12, '2026-12-17', '08:00', 2, 50, 18.7, 25, 43.7, 'ana', 'rui')");
        // Each text holds the first five columns of a row. The loop cuts its closing bracket and
        // adds the columns shared by all the rows, so "(1, ..., 50, 0)" becomes "(1, ..., 50, 0,
        // 1, 3, 1, '2026-12-17')".
        const char* movs[] = {"(1, 'Abertura de caixa', 'M-1', 50, 0)", "(2, 'Venda FS A/1', 'FS A/1', 9.35, 0)",
                              "(3, 'Sangria', 'M-3', 0, 25)", "(4, 'Venda FT A/1 MB', 'FT A/1', 9.35, 0)"};
        for (const char* m : movs) {
            QString v = QString::fromLatin1(m);
            v.chop(1);
            exec(QStringLiteral("INSERT INTO MovimentoContaB (IdMovBanco, DescMovInterno, NumDocInterno, DebMovConta, CreMovConta, "
                                "IdMovConta, IdSessao, SituacaoMov, DtMovConta) VALUES %1, 1, 3, 1, '2026-12-17')")
                     .arg(v));
        }
    }
};

// Groups, totals, detail types and the report footer over rows of the database.
TEST_P(ListaTextoDbTest, GroupsTotalsAndDetailTypes)
{
    sessao();
    // The query sorts by Tipo, which keeps each group's rows together: E for the three debits,
    // then S for the withdrawal. VerEstaLinha picks the detail line of a row, 2 for #L2 and 0 for
    // #L0. The bands marked "nunca" must not appear in the output.
    Listagem t("#SL:SELECT M.DescMovInterno, M.DebMovConta, M.CreMovConta, CASE WHEN M.CreMovConta > 0 THEN 'S' ELSE 'E' END AS Tipo,\r\n"
               "#SL: CASE WHEN M.CreMovConta > 0 THEN 2 ELSE 0 END AS VerEstaLinha FROM MovimentoContaB M ORDER BY 4, M.IdMovBanco\r\n"
               "#H1:Tipo\r\n#TT:DebMovConta\r\n#T1:DebMovConta\r\n#T1:CreMovConta\r\n"
               "#C0:cab\r\n#C1:nunca\r\n#G1:[«C:Tipo:E:1»«1:T01:D:6:0.00»]\r\n#L0:«C:DescMovInterno:E:12»«N:DebMovConta:D:7:0.00»\r\n"
               "#L2:«C:DescMovInterno:E:12»«N:CreMovConta:D:7:-0.00»\r\n#F1:=«1:T01:D:7:0.00»«1:T02:D:7:0.00»\r\n"
               "#R0:T«0:T01:D:9:0.00»\r\n#R1:nunca\r\n",
               "TOPO=1\r\nFINAL=2\r\nPRINTER=saida.prn\r\nCANCELMSG=1\r\n");
    ASSERT_TRUE(t.carrega());
    t.l.AdoCn = &cn();
    // No parameter is needed by this query, so the bag is empty. ImpressaoDirectaListagem also
    // leaves the final query ready, which is why the second print below can call ImprimirListagem
    // at once; tests that skip the first call set SQLFinal themselves.
    Cls2004ListaParSql bag;
    t.l.Parametros = &bag;
    const auto impressa = t.l.ImpressaoDirectaListagem();
    ASSERT_TRUE(impressa) << impressa.resultado().paraRegisto().toStdString();
    EXPECT_TRUE(impressa->avisos.isEmpty());
    EXPECT_FALSE(impressa->avisaFim) << "CANCELMSG=1";
    // The group headers show 0,00 since they print before any row of their group has been added,
    // while the footers show the sums. The withdrawal appears as -25,00 because its format has a
    // minus written in it; its group total is 25,00. One empty line comes from TOPO=1 and two at
    // the end from FINAL=2.
    EXPECT_EQ(legivel(t.saida()), legivel("\r\ncab\r\n[E  0,00]\r\nAbertura de   50,00\r\nVenda FS A/1   9,35\r\n"
                                          "Venda FT A/1   9,35\r\n=  68,70   0,00\r\n[S  0,00]\r\nSangria      -25,00\r\n"
                                          "=   0,00  25,00\r\nT    68,70\r\n\r\n\r\n"));
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    // The same runner prints the same again.
    ASSERT_TRUE(t.l.ImprimirListagem());
    // One "cab" means that the second run replaced the output file and did not add to it. The
    // total is again 68,70 and not 137,40, so the sums start from zero on each run.
    EXPECT_EQ(t.saida().count("cab"), 1);
    EXPECT_TRUE(t.saida().endsWith("T    68,70\r\n\r\n\r\n"));
}

// An empty result prints nothing at all; a missing column prints #ERR# and is told once however
// many rows meet it; a failing script prints nothing and says why. The runner itself shows nothing.
TEST_P(ListaTextoDbTest, EmptyResultFieldErrorsAndScriptFailure)
{
    sessao();
    {
        // The definition asks for two empty lines at the top and the listing has a header and a
        // footer, yet with no rows none of it may be printed. The end notice is still asked for,
        // as this definition has no CANCELMSG.
        Listagem t("#SL:SELECT * FROM MovimentoContaB WHERE 1 = 0\r\n#C0:cab\r\n#R0:fim\r\n", "TOPO=2\r\nPRINTER=saida.prn\r\n");
        ASSERT_TRUE(t.carrega());
        t.l.AdoCn = &cn();
        t.l.SQLFinal = t.l.cmdSQL;
        const auto r = t.l.ImprimirListagem();
        ASSERT_TRUE(r) << r.resultado().paraRegisto().toStdString();
        EXPECT_TRUE(r->avisaFim);
        EXPECT_EQ(t.saida(), QByteArray());
    }
    {
        // The unknown column takes its place in the line, "#ERR#" filled to the width of 6, and
        // the next field still prints. Two rows meet the error, but a single notice is expected.
        Listagem t("#SL:SELECT DescMovInterno FROM MovimentoContaB WHERE IdMovBanco <= 2 ORDER BY IdMovBanco\r\n"
                   "#L0:«C:NaoHa:E:6»|«C:DescMovInterno:E:8»\r\n");
        ASSERT_TRUE(t.carrega());
        t.l.AdoCn = &cn();
        t.l.SQLFinal = t.l.cmdSQL;
        const auto r = t.l.ImprimirListagem();
        ASSERT_TRUE(r) << r.resultado().paraRegisto().toStdString();
        EXPECT_EQ(t.saida(), QByteArray("#ERR# |Abertura\r\n#ERR# |Venda FS\r\n"));
        ASSERT_EQ(r->avisos.size(), 1);
        EXPECT_EQ(r->avisos[0].texto(), QStringLiteral("CALCULO DE CAMPO:NaoHa"));
        EXPECT_FALSE(r->avisos[0].textoMotor().isEmpty()) << "what was not found, for the error box";
    }
    {
        // A script block passed over prints on, the block among the notices.
        Listagem t("#SL:#[REPEAT Z_X SELECT 1]#\r\n#SL:SELECT 1 AS x\r\n#C0:cab\r\n", "PRINTER=saida.prn\r\n");
        ASSERT_TRUE(t.carrega());
        t.l.AdoCn = &cn();
        t.l.SQLFinal = t.l.cmdSQL;
        const auto r = t.l.ImprimirListagem();
        // paraRegisto() is empty on success. Comparing it, and not just testing the result, puts
        // the reason into the test's output if the print fails.
        ASSERT_EQ(r.resultado().paraRegisto(), QString()) << "printed";
        ASSERT_EQ(r->avisos.size(), 1);
        EXPECT_EQ(r->avisos[0].texto(), QStringLiteral("Comando de Repetição Inválido"));
        EXPECT_TRUE(kvtest::dialogs().calls.empty());
    }
    {
        // A block that runs and fails stops the listing, unlike the block passed over above. The
        // reason has already been told while the script ran, so the result has the program's
        // sentence and no engine text.
        Listagem t("#SL:#[INSERT INTO TabelaQueNaoExiste (a) VALUES (1)]#\r\n#SL:SELECT 1 AS x\r\n#C0:cab\r\n");
        ASSERT_TRUE(t.carrega());
        t.l.AdoCn = &cn();
        t.l.SQLFinal = t.l.cmdSQL;
        kvtest::dialogs().answer(1); // the script's own block failure, told as it runs
        const auto r = t.l.ImprimirListagem();
        ASSERT_FALSE(r);
        EXPECT_EQ(r.resultado().tipo(), platform::Falha::Recusada);
        EXPECT_EQ(r.resultado().texto(), QStringLiteral("FALHA AO PREPARAR LISTAGEM"));
        EXPECT_TRUE(r.resultado().textoMotor().isEmpty());
        EXPECT_FALSE(QFile::exists(t.dir.filePath("saida.prn")));
    }
    {
        // With no block in the script, the error comes from the final query itself. The failure is
        // then the engine's, Motor, with its words kept apart from the sentence.
        Listagem t("#SL:SELECT FROM\r\n#C0:cab\r\n");
        ASSERT_TRUE(t.carrega());
        t.l.AdoCn = &cn();
        t.l.SQLFinal = t.l.cmdSQL;
        const auto r = t.l.ImprimirListagem();
        ASSERT_FALSE(r);
        EXPECT_EQ(r.resultado().tipo(), platform::Falha::Motor);
        EXPECT_EQ(r.resultado().texto(), QStringLiteral("FALHA AO IMPRIMIR LISTAGEM"));
        EXPECT_FALSE(r.resultado().textoMotor().isEmpty()) << "the engine's words, for the error box";
        EXPECT_FALSE(QFile::exists(t.dir.filePath("saida.prn")));
    }
    // The dialog record was last cleared in SetUp, so this covers every case above: none of these
    // sentences was shown by the runner.
    for (const char* texto : {"IMPRESSÃO DE LISTAGEM CONCLUÍDA COM SUCESSO", "CALCULO DE CAMPO:NaoHa", "FALHA AO PREPARAR LISTAGEM", "FALHA AO IMPRIMIR LISTAGEM"})
        EXPECT_FALSE(kvtest::dialogs().messages().contains(QString::fromUtf8(texto))) << texto << ": the screen's to show";
}

// Text listings from another shop: a final query that writes or reads the operators' hashes,
// a command that copies the company file, a query that never ends: each stops with its message, prints nothing and
// changes nothing.
TEST_P(ListaTextoDbTest, ListingsThatWriteCopyOrNeverEndPrintNothing)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    // The operators' table is the owner's to write on PostgreSQL; its hashes, to read.
    ASSERT_EQ(cnDono().Execute(QStringLiteral("INSERT INTO Users (IdUsr, CodUsr, NomeUsr, PasswordUsr) VALUES (77, 'ANA', 'Ana', 'segredo')")), 1)
        << cnDono().lastError().toStdString();
    // Name and password joined into one text, read through the owner's connection. Comparing it
    // before and after the cases finds a changed name as well as a deleted row.
    const auto users = [this] { return cnDono().Scalar(QStringLiteral("SELECT NomeUsr || PasswordUsr FROM Users WHERE IdUsr = 77")).toString(); };
    const QString antes = users();
    QTemporaryDir fora;
    const QString copia = fora.filePath(QStringLiteral("copia.db"));
    // The limits are program-wide, so the old value is kept and the guard puts both back even when
    // an assertion leaves the test early. They have to be low here, or the query that never ends
    // would hold up the test.
    const int ronda = db::Connection::defaultRoundTripLimit();
    db::Connection::setLimiteTrabalhoUtilizador(20000);
    db::Connection::setDefaultRoundTripLimit(2);
    const auto repoe = qScopeGuard([ronda] {
        db::Connection::setLimiteTrabalhoUtilizador(0);
        db::Connection::setDefaultRoundTripLimit(ronda);
    });
    const struct {
        const char* oque;
        QString texto;
        // Some refusals differ by engine. For the hashes, PostgreSQL answers that the till has no
        // right, while on SQLite the message names the column, Users.PasswordUsr. The copy is
        // tried with the command each engine has for it, COPY or VACUUM INTO.
        QString dito; // the message that tells it
    } casos[] = {
        {"a final query that writes", QStringLiteral("#SL:UPDATE Users SET NomeUsr = 'mudado' WHERE IdUsr = 77\r\n#C0:cab\r\n"),
         QStringLiteral("Comando recusado: UPDATE numa consulta que só lê.")},
        {"a final query that writes inside a WITH",
         QStringLiteral("#SL:WITH x AS (SELECT 1) DELETE FROM Users WHERE IdUsr = 77\r\n#C0:cab\r\n"), QStringLiteral("Comando recusado: DELETE")},
        {"a command that copies the file",
         (pg ? QStringLiteral("#SL:#[COPY Users TO '%1']#\r\n#SL:SELECT 1 AS x\r\n#C0:cab\r\n") : QStringLiteral("#SL:#[VACUUM INTO '%1']#\r\n#SL:SELECT 1 AS x\r\n#C0:cab\r\n"))
             .arg(copia),
         QStringLiteral("Comando recusado: ")},
        {"a final query that reads the operators' hashes", QStringLiteral("#SL:SELECT CodUsr, PasswordUsr FROM Users\r\n#C0:cab\r\n"),
         pg ? QStringLiteral("Comando recusado: o posto de venda não tem direito") : QStringLiteral("Comando recusado: Ler Users.PasswordUsr")},
        {"a query that never ends",
         QStringLiteral("#SL:WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT COUNT(*) AS n FROM c\r\n#C0:cab\r\n"),
         QStringLiteral("Comando interrompido: ")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        kvtest::dialogs().clear();
        Listagem t(c.texto.toUtf8().constData());
        ASSERT_TRUE(t.carrega());
        t.l.AdoCn = &cn();
        t.l.SQLFinal = t.l.cmdSQL;
        kvtest::dialogs().answer(1);
        const auto r = t.l.ImprimirListagem();
        EXPECT_FALSE(r);
        EXPECT_FALSE(QFile::exists(t.dir.filePath("saida.prn")));
        // Told by the script's block as it ran, or by the run's failure.
        QString tudo = r.resultado().texto() + u'|' + r.resultado().textoMotor() + u'\n';
        for (const auto& d : kvtest::dialogs().calls) tudo += d.message + u'|' + d.description + u'\n';
        EXPECT_TRUE(tudo.contains(c.dito)) << tudo.toStdString();
        // The program's own reading of the final query refuses; it is not the engine failing.
        if (QString::fromLatin1(c.oque).startsWith(QStringLiteral("a final query that writes"))) {
            EXPECT_EQ(r.resultado().tipo(), platform::Falha::Recusada) << r.resultado().paraRegisto().toStdString();
        }
    }
    // Checked once, after all the cases: the operator's row is as it was and no copy was written
    // in the outside folder.
    EXPECT_EQ(users(), antes);
    EXPECT_FALSE(QFile::exists(copia));
}

// A page-break line sends what came before as one job and pauses on its message.
TEST_P(ListaTextoDbTest, PageBreakSendsAJobAndTellsItsMessage)
{
    sessao();
    // Each row prints its number and then the break line, so a job ends after every row. The
    // blanks around "Mude o papel" are there to show that the message arrives trimmed.
    Listagem t("#SL:SELECT IdMovBanco FROM MovimentoContaB WHERE IdMovBanco < 3 ORDER BY 1\r\n"
               "#L0:«C:IdMovBanco:E:2»\r\n#L0:«[break]»  Mude o papel  \r\n#R0:fim\r\n",
               "PRINTER=jobs/\r\nCANCELMSG=1\r\n");
    // A PRINTER ending in a slash is a folder, where each job becomes a file of its own. That is
    // what lets this test count and read the jobs one by one.
    QDir(t.dir.path()).mkdir("jobs");
    ASSERT_TRUE(t.carrega());
    t.l.AdoCn = &cn();
    t.l.SQLFinal = t.l.cmdSQL;
    QStringList pausas;
    // Takes the place of the pause on screen. The message is added before the check, so at the
    // first pause there must be one job on disk and at the second two: the job goes out before the
    // user is asked.
    t.l.Pausas.pagina = [&](const QString& m) {
        pausas << m;
        // Asked between the jobs: what came before is already out.
        EXPECT_EQ(kvtest::ficheirosTrabalhos(t.dir.filePath("jobs")).size(), pausas.size());
    };
    ASSERT_TRUE(t.l.ImprimirListagem());
    const QStringList jobs = kvtest::ficheirosTrabalhos(t.dir.filePath("jobs"));
    // Two rows give two jobs, and the footer printed after the last break makes the third. There
    // is no pause after that one, as no break line follows it.
    ASSERT_EQ(jobs.size(), 3);
    EXPECT_EQ(le(jobs[0]), "1 \r\n");
    EXPECT_EQ(le(jobs[1]), "2 \r\n");
    EXPECT_EQ(le(jobs[2]), "fim\r\n");
    EXPECT_EQ(pausas, (QStringList{QStringLiteral("Mude o papel"), QStringLiteral("Mude o papel")}));
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
}

// The demo company's till listings, as the till screens print them, byte for byte; then the same
// through a printer on a TCP socket.
TEST_P(ListaTextoDbTest, DemoTillListingsPrintAsExpected)
{
    sessao();
    // Both writers fill the company folder, one with the printer definitions and the other with
    // the listings that name them. They must run before any load.
    ASSERT_TRUE(ImpressorasDemo::Escrever(folder()));
    ASSERT_TRUE(ListagemTexto::EscreverDemo(folder()));
    const QString talao = ImpressorasDemo::PastaTalao(folder());
    for (const char* nome : {"LRESUMOCX", "LFECHOCX"}) {
        SCOPED_TRACE(nome);
        kvtest::dialogs().clear();
        // The receipt folder is emptied for each listing, so the last job found there can be no
        // other than the one printed in this round.
        QDir(talao).removeRecursively();
        QDir().mkpath(talao);
        cls2004ListaDOS l;
        l.setPasta(folder());
        const auto carregada = l.LoadFicheiro(QString::fromLatin1(nome));
        ASSERT_TRUE(carregada) << carregada.resultado().paraRegisto().toStdString();
        EXPECT_TRUE(l.Directa);
        Cls2004ListaParSql bag;
        // The positions are those the till listings read: 1 is the date, 3 the code of the till
        // and 6 the number of the session. They match the row that sessao() put in.
        bag.InserirParametro(1, QStringLiteral("2026-12-17"));
        bag.InserirParametro(3, QStringLiteral("CX1"));
        bag.InserirParametro(6, 3);
        l.Parametros = &bag;
        l.AdoCn = &cn();
        l.Hoje = QDate(2026, 12, 19);
        ASSERT_TRUE(l.ImpressaoDirectaListagem()) << kvtest::dialogs().messages().join('|').toStdString();
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
        const QByteArray impresso = kvtest::ultimoTrabalho(talao);
        const QString esperado = QDir(kvtest::pastaTestes()).filePath(QStringLiteral("listings/esperado/%1.prn").arg(nome));
        // With this variable set to 1 the expected file is replaced by what was just printed, and
        // the comparison after it then holds by itself. Read the changes to the file before
        // keeping them. Both engines share one file for each listing.
        if (qEnvironmentVariableIntValue("KRAVELO_REGRAVA_ESPERADO") == 1) escreve(esperado, impresso);
        EXPECT_EQ(legivel(impresso), legivel(le(esperado)));

        // The same listing on a TCP printer.
        QTcpServer servidor;
        // No port is given, so the system picks a free one, and the copied printer definition is
        // then written with that number.
        ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
        QByteArray def = le(QDir(folder()).filePath("TALAO80.txt"));
        // A copy of the receipt printer in which just the destination changes. Any difference in
        // the bytes received can therefore come from the way to the printer and not from its
        // codes.
        def.replace("PRINTER=impressoes/talao/", "PRINTER=tcp:127.0.0.1:" + QByteArray::number(servidor.serverPort()));
        escreve(QDir(folder()).filePath("TALAOTCP.txt"), def);
        QByteArray listagem = le(QDir(folder()).filePath(QString::fromLatin1(nome) + ".txt"));
        listagem.replace("#PI:TALAO80", "#PI:TALAOTCP");
        escreve(QDir(folder()).filePath("LTCP.txt"), listagem);
        // The same runner loads a second listing. Its parameters, connection and date are kept
        // from the first print, so they are not set again.
        ASSERT_TRUE(l.LoadFicheiro(QStringLiteral("LTCP")));
        ASSERT_TRUE(l.ImpressaoDirectaListagem()) << kvtest::dialogs().messages().join('|').toStdString();
        // The print has already finished when the connection is taken. This works on one thread
        // because the system completes the connection and holds the data for a listening socket
        // until it is accepted.
        ASSERT_TRUE(servidor.waitForNewConnection(3000));
        QTcpSocket* s = servidor.nextPendingConnection();
        QByteArray recebido;
        while (recebido.size() < impresso.size() && s->waitForReadyRead(3000)) recebido += s->readAll();
        // Reads what may still be waiting once the loop has its expected size, so a printer sent
        // too many bytes fails the comparison too.
        recebido += s->readAll();
        EXPECT_EQ(legivel(recebido), legivel(impresso));
    }
}

// The demo's sales listing (the station's second report slot): the session's documents by
// type with each type's total; an annulled document and another session's are left out.
TEST_P(ListaTextoDbTest, DemoSalesListingPrintsTheSessionsDocumentsByType)
{
    sessao();
    ASSERT_TRUE(ImpressorasDemo::Escrever(folder()));
    ASSERT_TRUE(ListagemTexto::EscreverDemo(folder()));
    exec("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, DesTipoDoc) VALUES (71, 'FS', 'Fatura Simplificada'), (72, 'FT', 'Fatura')");
    // Two documents of type FS make 2.40 + 1.10 = 3.50 and a single FT makes 12.30. The fourth row
    // has Facturado 2 and the fifth belongs to session 4; their amounts, 99 and 50, are chosen to
    // be easy to find if they slip in.
    const char* docs[] = {"(1, 71, 'FS A/1', 'Consumidor final', 2.40, 1, 3)", "(2, 71, 'FS A/2', 'Consumidor final', 1.10, 1, 3)",
                          "(3, 72, 'FT A/1', 'Café Central', 12.30, 1, 3)", "(4, 72, 'FT A/2', 'Anulada', 99, 2, 3)",
                          "(5, 71, 'FS A/3', 'Outra sessão', 50, 1, 4)"};
    for (const char* d : docs)
        exec(QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, TxtNumDocumento, NomeCliente, TotDoc, Facturado, IdSessao) VALUES %1")
                 .arg(QString::fromUtf8(d)));
    const QString talao = ImpressorasDemo::PastaTalao(folder());
    QDir(talao).removeRecursively();
    QDir().mkpath(talao);
    kvtest::dialogs().clear();
    cls2004ListaDOS l;
    l.setPasta(folder());
    const auto carregada = l.LoadFicheiro(QStringLiteral("LVENDAS"));
    ASSERT_TRUE(carregada) << carregada.resultado().paraRegisto().toStdString();
    Cls2004ListaParSql bag;
    bag.InserirParametro(1, QStringLiteral("2026-12-17"));
    bag.InserirParametro(3, QStringLiteral("CX1"));
    bag.InserirParametro(6, 3);
    l.Parametros = &bag;
    l.AdoCn = &cn();
    ASSERT_TRUE(l.ImpressaoDirectaListagem()) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    // The receipt is in Windows-1252, where letters such as é have the same code as in Latin-1, so
    // this reading is enough to find "Café Central".
    const QString texto = QString::fromLatin1(kvtest::ultimoTrabalho(talao));
    for (const char* esperado : {"VENDAS DA SESS", "Fatura Simplificada", "FS A/1", "FS A/2", "FT A/1", "Café Central", "3,50", "12,30"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    for (const char* fora : {"FT A/2", "FS A/3", "99,00", "50,00"}) EXPECT_FALSE(texto.contains(QString::fromLatin1(fora))) << fora;
}

// The till screens' opener: a listing that does not exist says so; the demo's prints at once.
TEST_P(ListaTextoDbTest, TillOpenerPrintsDirectListings)
{
    sessao();
    ASSERT_TRUE(ImpressorasDemo::Escrever(folder()));
    ASSERT_TRUE(ListagemTexto::EscreverDemo(folder()));
    // The opener gets the till code, session and date as arguments and needs no runner or bag from
    // its caller. For an unknown listing it returns the sentence with the code in brackets after a
    // CR and opens no dialog.
    const auto naoHa = ListagemTexto::ImprimirListagemCaixa(QStringLiteral("LNAOHA"), "CX1", 3, QDate(2026, 12, 17), &cn(), folder());
    ASSERT_FALSE(naoHa);
    EXPECT_EQ(naoHa.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_EQ(naoHa.resultado().texto(), QStringLiteral("Listagem Inválida ou não existente.\r(LNAOHA)"));
    const auto impressa = ListagemTexto::ImprimirListagemCaixa(QStringLiteral("LFECHOCX"), "CX1", 3, QDate(2026, 12, 17), &cn(), folder());
    ASSERT_TRUE(impressa) << impressa.resultado().paraRegisto().toStdString();
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    // The closing 43.70 of the session in words. The two blanks after "euros" belong to the
    // wording, as in the "Edolar;cent" row of FormatCodes.
    EXPECT_TRUE(kvtest::ultimoTrabalho(ImpressorasDemo::PastaTalao(folder())).contains("quarenta e tres euros  e setenta centimos"));
}

// Runs each TEST_P of this fixture on SQLite and on PostgreSQL. The plain TESTs at the top use no
// database and run once.
KV_ON_BOTH_ENGINES(ListaTextoDbTest);
