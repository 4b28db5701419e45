// A listing's definition written to a file, changed there and read back: the change shows in
// the stored definition; a file that is wrong anywhere, or a listing under a password,
// replaces nothing; a failure at any statement of the replacement leaves the row as it was.
#include "db/Connection.h"
#include "db/Recordset.h"
#include "listings/model/GrelhaListagem.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/report/ar2004ListaCfgMapa.h"
#include "listings/runtime/FicheiroDefinicao.h"
#include "support/DbTest.h"
#include "support/Falhas.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace listagens;

namespace {

// Whether it was done, its text (the engine's words with it) into erro for the checks that read it.
bool feito(const platform::Resultado& r, QString& erro)
{
    erro = r.paraRegisto();
    return r.ok();
}

class FicheiroDefinicaoTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(true);
    }
    QString exporta(qint32 n)
    {
        const platform::ResultadoDe<QString> texto = ExportaDefinicao(cn(), n);
        EXPECT_TRUE(texto) << texto.resultado().paraRegisto().toStdString();
        return texto ? *texto : QString();
    }
    QString conf(qint32 n) { return cn().Scalar(QStringLiteral("SELECT ConfListagem FROM Listagens WHERE NumListagem = %1").arg(n)).toString(); }
    // The stored definition's header and layout.
    void le(qint32 n, cls2004ListaProp& p, LayoutListagem& l)
    {
        GrelhaListagem g;
        QString erro;
        {
            const platform::Resultado r = CarregaDefinicaoListagem(conf(n).trimmed(), n, g, p);
            ASSERT_TRUE(r) << r.texto().toStdString();
        }
        l = LeLayoutListagem(g);
    }
    static bool temTexto(const LayoutListagem& l, const QString& t)
    {
        for (const ObjectoListagem& o : l.Objectos)
            if (o.texto == t) return true;
        return false;
    }
};

} // namespace

TEST_P(FicheiroDefinicaoTest, AChangedColumnAndScriptReadBackAsANewListingAndOverTheOldOne)
{
    QString texto = exporta(5101);
    ASSERT_TRUE(texto.startsWith(QString::fromLatin1(kCabecalhoFicheiro)));
    EXPECT_TRUE(texto.contains(QStringLiteral("\nDescricao=Vendas por dia com IVA por taxa\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("SUM(CASE WHEN T.CodTipoDoc = 'NC'"))) << "the script in clear";
    texto.replace(QStringLiteral("Caption=Taxa IVA\t"), QStringLiteral("Caption=Taxa de IVA\t"));
    texto.replace(QStringLiteral(" ORDER BY D.DataEmiDocumento, L.IvaLinhaDoc"), QStringLiteral(" ORDER BY D.DataEmiDocumento DESC, L.IvaLinhaDoc"));

    // Over the stored one: the new caption and script, the rest as it was.
    DefinicaoFicheiro d;
    QString erro;
    ASSERT_TRUE(feito(LeDefinicao(texto, d), erro)) << erro.toStdString();
    EXPECT_EQ(d.Numero, 5101);
    EXPECT_EQ(d.Tipo, 1);
    ASSERT_TRUE(feito(GravaDefinicao(cn(), d, QStringLiteral("SUPER")), erro)) << erro.toStdString();
    cls2004ListaProp p;
    LayoutListagem l;
    le(5101, p, l);
    EXPECT_TRUE(p.cmdSQL.contains(QStringLiteral("D.DataEmiDocumento DESC")));
    EXPECT_TRUE(temTexto(l, QStringLiteral("Taxa de IVA")));
    EXPECT_FALSE(temTexto(l, QStringLiteral("Taxa IVA")));
    EXPECT_EQ(p.Titulo, QStringLiteral("Vendas por dia com IVA por taxa"));
    EXPECT_EQ(cn().Scalar("SELECT MenuListagem FROM Listagens WHERE NumListagem = 5101").toInt(), 26);
    EXPECT_EQ(cn().Scalar("SELECT ControloUser FROM Listagens WHERE NumListagem = 5101").toString(), "SUPER");

    // Under a new number: a listing of its own, the first untouched.
    texto.replace(QStringLiteral("\nNumero=5101\n"), QStringLiteral("\nNumero=5901\n"));
    texto.replace(QStringLiteral("\nDescricao=Vendas por dia com IVA por taxa\n"), QStringLiteral("\nDescricao=Vendas por dia (cópia)\n"));
    ASSERT_TRUE(feito(LeDefinicao(texto, d), erro)) << erro.toStdString();
    ASSERT_TRUE(feito(GravaDefinicao(cn(), d, QStringLiteral("SUPER")), erro)) << erro.toStdString();
    le(5901, p, l);
    EXPECT_EQ(p.Numero, 5901);
    EXPECT_TRUE(temTexto(l, QStringLiteral("Taxa de IVA")));
    EXPECT_EQ(cn().Scalar("SELECT DescListagem FROM Listagens WHERE NumListagem = 5901").toString(), QStringLiteral("Vendas por dia (cópia)"));
    // The text listing (no layout) goes and comes back as it was.
    const QString textoTexto = exporta(5130);
    ASSERT_TRUE(feito(LeDefinicao(textoTexto, d), erro)) << erro.toStdString();
    EXPECT_EQ(d.Tipo, 3);
    EXPECT_EQ(d.Referencia, QStringLiteral("LVENDAS"));
    EXPECT_TRUE(d.Layout.isEmpty());
}

// Every listing the demo ships goes out to a file and reads back whole.
TEST_P(FicheiroDefinicaoTest, EveryDemoDefinitionReadsBack)
{
    QList<qint32> numeros;
    for (db::Recordset rs = cn().Query("SELECT NumListagem FROM Listagens ORDER BY NumListagem"); !rs.Eof(); rs.MoveNext())
        numeros << qint32(rs.Value(0).toLongLong());
    ASSERT_FALSE(numeros.isEmpty());
    for (const qint32 n : numeros) {
        SCOPED_TRACE(n);
        const platform::ResultadoDe<QString> texto = ExportaDefinicao(cn(), n);
        if (!texto) continue; // one under a password stays its author's
        DefinicaoFicheiro d;
        QString erro;
        EXPECT_TRUE(feito(LeDefinicao(*texto, d), erro)) << erro.toStdString();
    }
}

TEST_P(FicheiroDefinicaoTest, AFileWrongAnywhereReplacesNothing)
{
    const QString bom = exporta(5101);
    const QString antes = kvtest::CadaFalha::retrato(cn(), QStringLiteral("Listagens"));
    const struct {
        QString de, para, erro;
    } casos[] = {
        {QString::fromLatin1(kCabecalhoFicheiro), QStringLiteral("LISTAGEM"), QStringLiteral("primeira linha")},
        {QStringLiteral("\nNumero=5101\n"), QStringLiteral("\nNumero=abc\n"), QStringLiteral("Linha 2 (Numero)")},
        {QStringLiteral("\nNumero=5101\n"), QStringLiteral("\n"), QStringLiteral("Faltam as linhas Numero=")},
        {QStringLiteral("\nTipo=1\n"), QStringLiteral("\nTipo=7\n"), QStringLiteral("Linha 3 (Tipo)")},
        {QStringLiteral("\nMenu=26\n"), QStringLiteral("\nMenu=26\nVersao=1.0.0.0.0.0.0\n"), QStringLiteral("Linha 6 (Versao): tem mais de 10 caracteres")},
        {QStringLiteral("\nMenu=26\n"), QStringLiteral("\nMenu=26\nCor=azul\n"), QStringLiteral("Linha 6 (Cor): campo desconhecido")},
        {QStringLiteral("\n--- LAYOUT ---\n"), QStringLiteral("\n"), QStringLiteral("por esta ordem")},
        {QStringLiteral("KRAVELO-LISTAGEM 1\n"), QStringLiteral("PEDAÇO\n"), QStringLiteral("não pode ser lida")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.para.toStdString());
        QString texto = bom;
        ASSERT_TRUE(texto.contains(c.de));
        texto.replace(texto.indexOf(c.de), c.de.size(), c.para);
        DefinicaoFicheiro d;
        QString erro;
        EXPECT_FALSE(feito(LeDefinicao(texto, d), erro));
        EXPECT_TRUE(erro.contains(c.erro)) << erro.toStdString();
    }
    // Cut short anywhere, at a line's end or inside one, the file is refused.
    for (const double parte : {0.5, 0.9}) {
        QString cortado = bom.left(qsizetype(bom.size() * parte));
        for (const QString& t : {cortado, cortado.left(cortado.lastIndexOf(u'\n') + 1)}) {
            DefinicaoFicheiro d;
            QString erro;
            EXPECT_FALSE(feito(LeDefinicao(t, d), erro)) << parte;
            EXPECT_TRUE(erro.contains(QStringLiteral("incompleto"))) << erro.toStdString();
        }
    }
    // Cut in its middle and closed again with its last line (as a file copied in part and
    // finished by hand): the layout's elements are no longer whole, and nothing is replaced.
    for (const qsizetype bytes : {qsizetype(8000), bom.size() * 2 / 3, bom.size() - 200}) {
        SCOPED_TRACE(bytes);
        QString cortado = bom.left(bytes);
        cortado = cortado.left(cortado.lastIndexOf(u'\n') + 1) + QStringLiteral("--- FIM ---\n");
        DefinicaoFicheiro d;
        QString erro;
        EXPECT_FALSE(feito(LeDefinicao(cortado, d), erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("está incompleta"))) << erro.toStdString();
    }
    // A script the database cannot run: read, but refused before the row is touched.
    {
        QString texto = bom;
        texto.replace(QStringLiteral("INNER JOIN LinhaDocumento AS L"), QStringLiteral("INNER JOIN LinhaDocumentoX AS L"));
        DefinicaoFicheiro d;
        QString erro;
        ASSERT_TRUE(feito(LeDefinicao(texto, d), erro)) << erro.toStdString();
        EXPECT_FALSE(feito(GravaDefinicao(cn(), d, QStringLiteral("SUPER")), erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("tem um erro"))) << erro.toStdString();
    }
    // No script: nothing to run.
    QString semScript = bom;
    const qsizetype a = semScript.indexOf(QStringLiteral("--- SCRIPT ---\n")) + 15, b = semScript.indexOf(QStringLiteral("--- LAYOUT ---"));
    semScript.remove(a, b - a);
    DefinicaoFicheiro d;
    QString erro;
    EXPECT_FALSE(feito(LeDefinicao(semScript, d), erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("não tem script"))) << erro.toStdString();
    EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), QStringLiteral("Listagens")), antes);
}

// Definitions from another shop: every statement is read at the import as its run reads it;
// one that writes in the final query, copies the company file, changes the session or keeps a
// lock is refused saying what, and the stored listing stays as it was.
TEST_P(FicheiroDefinicaoTest, AScriptThatWritesCopiesOrChangesTheSessionIsRefusedAtTheImport)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    const QString bom = exporta(5101);
    const QString antes = kvtest::CadaFalha::retrato(cn(), QStringLiteral("Listagens"));
    const QStringList scripts{
        QStringLiteral("UPDATE Users SET NomeUsr = 'mudado'"),
        QStringLiteral("WITH x AS (SELECT 1) DELETE FROM Users"),
        QStringLiteral("SELECT * INTO Z_Copia FROM Users"),
        pg ? QStringLiteral("#[COPY Users TO '/tmp/copia.csv']#SELECT 1 AS x") : QStringLiteral("#[VACUUM INTO '/tmp/copia.db']#SELECT 1 AS x"),
        pg ? QStringLiteral("#[SELECT set_config('search_path', 'kv_trabalho, public', false)]#SELECT 1 AS x")
           : QStringLiteral("#[PRAGMA recursive_triggers = OFF]#SELECT 1 AS x"),
        pg ? QStringLiteral("#[SELECT pg_advisory_lock(1)]#SELECT 1 AS x") : QStringLiteral("#[ATTACH DATABASE '/tmp/outro.db' AS outro]#SELECT 1 AS x"),
        QStringLiteral("#[CREATE TABLE [[F]1]] (a INTEGER)]##[DROP TRIGGER kv_assinado_documento_alt]#SELECT a FROM [[F]1]]"),
        QStringLiteral("SELECT CodUsr, PasswordUsr FROM Users"),
    };
    const qsizetype a = bom.indexOf(QStringLiteral("--- SCRIPT ---\n")) + 15, b = bom.indexOf(QStringLiteral("--- LAYOUT ---"));
    for (const QString& script : scripts) {
        SCOPED_TRACE(script.toStdString());
        QString texto = bom;
        texto.replace(a, b - a, script + u'\n');
        DefinicaoFicheiro d;
        QString erro;
        ASSERT_TRUE(feito(LeDefinicao(texto, d), erro)) << erro.toStdString();
        const platform::Resultado gravada = GravaDefinicao(cn(), d, QStringLiteral("SUPER"));
        EXPECT_FALSE(feito(gravada, erro));
        // Every one a refusal (the reading's, the authoriser's or the rights'), never the engine's failure.
        EXPECT_EQ(gravada.tipo(), platform::Falha::Recusada) << erro.toStdString();
        // The hashes: the final query's plan is refused (PostgreSQL: by the sale point's rights).
        const bool plano = script.contains(QStringLiteral("PasswordUsr"));
        EXPECT_TRUE(erro.contains(plano ? QStringLiteral("não foi gravado") : QStringLiteral("Comando recusado: "))) << erro.toStdString();
    }
    EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), QStringLiteral("Listagens")), antes);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/copia.db")));
}

// A command's check tells a refusal by the failure's kind, not by its words: an engine's failure
// whose words only name a refusal is the script's error; a command the authoriser or the reading
// refuses stays a refusal.
TEST_P(FicheiroDefinicaoTest, ACommandsFailureIsToldByItsKindNotByItsWords)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    const QString bom = exporta(5101);
    const qsizetype a = bom.indexOf(QStringLiteral("--- SCRIPT ---\n")) + 15, b = bom.indexOf(QStringLiteral("--- LAYOUT ---"));
    const struct {
        QString script;
        bool recusada;
    } casos[] = {
        {QStringLiteral("#[SELECT \"Comando recusado: x\"(1)]#SELECT 1 AS x"), false},
        {pg ? QStringLiteral("#[SELECT set_config('search_path', 'public', false)]#SELECT 1 AS x")
            : QStringLiteral("#[PRAGMA recursive_triggers = OFF]#SELECT 1 AS x"),
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.script.toStdString());
        QString texto = bom;
        texto.replace(a, b - a, c.script + u'\n');
        DefinicaoFicheiro d;
        ASSERT_TRUE(LeDefinicao(texto, d));
        const platform::Resultado r = GravaDefinicao(cn(), d, QStringLiteral("SUPER"));
        if (c.recusada) {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.tipo(), platform::Falha::Recusada) << r.paraRegisto().toStdString();
            EXPECT_TRUE(r.texto().contains(QStringLiteral("não foi gravado: Comando recusado: "))) << r.texto().toStdString();
        } else if (!pg) {
            // SQLite plans the command: the function it lacks is the script's error.
            ASSERT_FALSE(r);
            EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
            EXPECT_TRUE(r.texto().contains(QStringLiteral("tem um erro"))) << r.texto().toStdString();
        } else {
            // PostgreSQL reads the command's text only; its run meets the function.
            EXPECT_TRUE(r) << r.paraRegisto().toStdString();
        }
    }
}

// A script under a password is its author's: neither written out nor replaced from a file.
TEST_P(FicheiroDefinicaoTest, AListingUnderAPasswordIsNeitherExportedNorReplaced)
{
    const QString bom = exporta(5101);
    GrelhaListagem g;
    cls2004ListaProp p;
    ASSERT_TRUE(CarregaDefinicaoListagem(conf(5101).trimmed(), 5101, g, p));
    p.Senha = QStringLiteral("segredo");
    p.SaveDadosListagem(g);
    exec(QStringLiteral("UPDATE Listagens SET ConfListagem = '%1' WHERE NumListagem = 5101").arg(g.LayoutTexto().replace(u'\'', QStringLiteral("''"))));
    const QString antes = conf(5101);
    const platform::ResultadoDe<QString> exportada = ExportaDefinicao(cn(), 5101);
    EXPECT_FALSE(exportada);
    EXPECT_EQ(exportada.resultado().tipo(), platform::Falha::Recusada);
    QString erro = exportada.resultado().texto();
    EXPECT_TRUE(erro.contains(QStringLiteral("protegida por senha"))) << erro.toStdString();
    DefinicaoFicheiro d;
    ASSERT_TRUE(feito(LeDefinicao(bom, d), erro)) << erro.toStdString();
    EXPECT_FALSE(feito(GravaDefinicao(cn(), d, QStringLiteral("SUPER")), erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("protegida por senha"))) << erro.toStdString();
    EXPECT_EQ(conf(5101), antes);
}

TEST_P(FicheiroDefinicaoTest, AFailureAtAnyStatementLeavesTheStoredRow)
{
    QString texto = exporta(5102);
    texto.replace(QStringLiteral("Caption=Produto\t"), QStringLiteral("Caption=Artigo\t"));
    DefinicaoFicheiro d;
    QString erro;
    ASSERT_TRUE(feito(LeDefinicao(texto, d), erro)) << erro.toStdString();
    kvtest::CadaFalha f(cn());
    f.tabelas = {"Listagens"};
    f.ignoradas = {"ControloData", "DataListagem"};
    f.escrita = [&] {
        const platform::Resultado gravada = GravaDefinicao(cn(), d, QStringLiteral("SUPER"));
        // A statement the engine failed is its failure, never told as a refusal of the file.
        if (!gravada) { EXPECT_NE(gravada.tipo(), platform::Falha::Recusada) << gravada.paraRegisto().toStdString(); }
        return gravada.ok();
    };
    EXPECT_GE(f.corre(), 3);
    cls2004ListaProp p;
    LayoutListagem l;
    le(5102, p, l);
    EXPECT_TRUE(temTexto(l, QStringLiteral("Artigo")));
}

KV_ON_BOTH_ENGINES(FicheiroDefinicaoTest);
