// Unattended output: a report listing launched with "write a file" ends as a whole PDF, read
// back with pdftotext; a run that fails leaves no file and no part of one.
#include "db/Connection.h"
#include "listings/model/GrelhaListagem.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/report/ar2004ListaCfgMapa.h"
#include "listings/runtime/cls2004ListaVer.h"
#include "listings/runtime/ui/frm07ExeCmd.h"
#include "listings/runtime/ui/frm07WriteNow.h"
#include "print/report/RelatorioTeste.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Makes the text kept in ConfListagem. The section and its objects go into a grid through
// GravaLayoutListagem, the header with number, title and script is saved onto that same grid, and
// LayoutTexto turns the two into one string. A caller that changes only the script gets an
// otherwise equal report.
QString layoutRelatorio(int numero, const QString& script)
{
    LayoutListagem l;
    l.Seccoes[2].campo = QStringLiteral("Familia");
    auto obj = [](qint16 s, const char* nome, const char* campo, double esq) {
        ObjectoListagem o;
        o.Seccao = s;
        o.nome = QString::fromLatin1(nome);
        o.CampoNome = QString::fromLatin1(campo);
        o.Esquerda = esq;
        o.Largura = 2400;
        return o;
    };
    l.Objectos.push_back(obj(2, "Familia", "Familia", 0));
    l.Objectos.push_back(obj(5, "Nome", "Nome", 300));
    ObjectoListagem v = obj(5, "Valor", "Valor", 2800);
    // This format is why 1234.5 is looked for in the PDF as 1.234,50 and 2 as 2,00.
    v.Formato = QStringLiteral("#,##0.00");
    l.Objectos.push_back(v);
    l.Objectos.push_back(obj(5, "Macro", "Macro", 5400));
    GrelhaListagem g;
    GravaLayoutListagem(l, g);
    cls2004ListaProp p;
    p.Numero = numero;
    p.Titulo = QStringLiteral("Vendas da família");
    p.DATA = QDate(2026, 1, 2);
    p.cmdSQL = script;
    p.SaveDadosListagem(g);
    return g.LayoutTexto();
}

// Stores two listings with the same layout: 40 has a query that works and 41 one that fails. The
// tests launch them through cls2004ListaVer, mostly by way of escreve, and then look at the
// folder, the result and the recorded dialogs.
class SaidaListagemTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this return the
        // statements below would run without a usable database.
        if (IsSkipped()) return;
        createTables({QStringLiteral("Listagens"), QStringLiteral("UserLista")});
        exec("CREATE TABLE Vendas (Familia VARCHAR(10), Nome VARCHAR(20), Valor NUMERIC(19,4))");
        // Only the two BEB rows match the parameter that escreve passes; the PAO row is there to
        // be filtered out.
        exec("INSERT INTO Vendas VALUES ('BEB', 'cafe', 1234.5), ('BEB', 'cha', 2), ('PAO', 'broa', 3.25)");
        const QString filtro = QStringLiteral("SELECT Familia, Nome, Valor, '#USR#' AS Macro FROM Vendas "
                                              "WHERE [!T!Familia:=:Família{P:1}] ORDER BY Familia, Nome");
        listagem(40, layoutRelatorio(40, filtro));
        // The layout itself can be read; it is the query that fails, on a table that is never
        // created.
        listagem(41, layoutRelatorio(41, QStringLiteral("SELECT Familia, Nome, Valor FROM NaoHaTabela")));
        // ANA alone is given the listings, so a run under another user finds neither.
        cn().Exec(QStringLiteral("INSERT INTO UserLista (CodUser, NumListagem) VALUES ('ANA', 40), ('ANA', 41)"));
        listagens::RegistaEcrasRuntime();
        // The current user is shared state, which the PDF test switches to RUI and back.
        users::userFact().CODIGO = QStringLiteral("ANA");
        kvtest::dialogs().clear();
    }
    void listagem(int num, const QString& conf)
    {
        cn().Exec(QStringLiteral("INSERT INTO Listagens (NumListagem, DescListagem, TodosListagem, TemListagem, ConfListagem) "
                                 "VALUES (?, 'Vendas', 0, 1, ?)"),
                  {num, conf});
    }
    // Launches a listing with a target file and splits the outcome three ways: the return value
    // says whether it went well, msg takes the text and tipo the kind of failure. Parameter 1 is
    // BEB, which the {P:1} marker in listing 40's filter picks up.
    bool escreve(int num, const QString& ficheiro, QString& msg)
    {
        auto par = std::make_shared<Cls2004ListaParSql>();
        par->InserirParametro(1, QStringLiteral("BEB"));
        cls2004ListaVer v;
        const platform::Resultado aberta = v.MostrarListagem(nullptr, num, par, false, &cn(), false, {}, {}, false, false, true, ficheiro, false);
        msg = aberta.texto();
        tipo = aberta.tipo();
        const bool ok = aberta.ok();
        return ok;
    }
    // Holds the kind from the latest escreve call, so it has to be read before the next one.
    platform::Falha tipo = platform::Falha::Nenhuma;
    // Hidden files are listed too, so that a partial file under a dotted name would also show.
    static QStringList ficheiros(const QString& pasta) { return QDir(pasta).entryList(QDir::Files | QDir::Hidden); }
};

TEST_P(SaidaListagemTest, ReportListingIsWrittenToAWholePdf)
{
    if (!kvtest::relatorio::temFerramenta("pdftotext")) GTEST_SKIP() << "poppler-utils";
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath("vendas.pdf");
    QString msg;
    // RUI has no row in UserLista. The refusal reads as if the listing did not exist, and nothing
    // is written.
    users::userFact().CODIGO = QStringLiteral("RUI");
    EXPECT_FALSE(escreve(40, pdf, msg));
    EXPECT_EQ(msg, "Mapa/Listagem Nº 40 não existe no sistema.");
    EXPECT_TRUE(ficheiros(dir.path()).isEmpty());

    users::userFact().CODIGO = QStringLiteral("ANA");
    ASSERT_TRUE(escreve(40, pdf, msg)) << msg.toStdString();
    EXPECT_EQ(ficheiros(dir.path()), QStringList{"vendas.pdf"}) << "no temporary file left beside it";
    kvtest::relatorio::guardaPdf(pdf);
    const QString texto = kvtest::relatorio::paginasPdf(pdf).join(u'\f');
    for (const char* esperado : {"BEB", "cafe", "1.234,50", "cha", "2,00", "#USR#"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado), Qt::CaseInsensitive)) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("broa", Qt::CaseInsensitive)) << "the filter marker took the run's parameter";
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

TEST_P(SaidaListagemTest, FailedRunLeavesNoFileNorAPartOfOne)
{
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath("vendas.pdf");
    {
        // Puts known content at the target path, so that a failed run which truncated or replaced
        // the file would be noticed at the end.
        QFile antigo(pdf);
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("o ficheiro anterior");
    }
    // The report cannot be built: the error is told and the strip waits for its user.
    QTimer fecha;
    fecha.setInterval(20);
    // MostrarListagem does not return while its modal strip is open, so this timer closes it from
    // within the strip's own event loop. It waits until the error has been recorded, and tries
    // again every 20 ms if no modal window is up yet.
    QObject::connect(&fecha, &QTimer::timeout, [&] {
        if (kvtest::dialogs().calls.empty()) return;
        if (QWidget* w = QApplication::activeModalWidget()) {
            kvtest::gravaEcra(w, QStringLiteral("frm07WriteNow-falha"));
            w->close();
        }
    });
    fecha.start();
    QString msg;
    EXPECT_FALSE(escreve(41, pdf, msg)) << "no file written is not a success";
    fecha.stop();
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "FALHA AO CONSTRUIR LISTAGEM");
    // The launcher puts its own sentence first and the reason in parentheses after a carriage
    // return; only the fixed opening is compared.
    EXPECT_TRUE(msg.startsWith("Falhar ao carregar a Listagem Nº 41\r(")) << msg.toStdString();
    EXPECT_EQ(tipo, platform::Falha::Motor) << "the query's failure is the engine's, not a refusal";
    EXPECT_EQ(ficheiros(dir.path()), QStringList{"vendas.pdf"});
    QFile antigo(pdf);
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), "o ficheiro anterior") << "the older file untouched";

    kvtest::dialogs().clear();
    // Listing 40 ran well in the PDF test, so the only thing that can stop this run is the folder
    // that is not there. That counts as Recusada, where the broken query counted as Motor.
    const QString semPasta = QDir(dir.path()).filePath("nao/ha/vendas.pdf");
    EXPECT_FALSE(escreve(40, semPasta, msg));
    EXPECT_TRUE(msg.contains("não existe")) << msg.toStdString();
    EXPECT_EQ(tipo, platform::Falha::Recusada);
    EXPECT_EQ(ficheiros(dir.path()), QStringList{"vendas.pdf"});
}

// Printed directly: a printer that does not exist is told, wrapped in the launcher's text; a
// grid listing cannot be printed this way.
TEST_P(SaidaListagemTest, DirectPrintTellsWhyItCouldNotPrint)
{
    auto par = std::make_shared<Cls2004ListaParSql>();
    cls2004ListaVer v;
    // Here the flag and the printer name ahead of the file arguments are filled, and the file pair
    // is left false and empty.
    const platform::Resultado semFila = v.MostrarListagem(nullptr, 40, par, false, &cn(), true, QStringLiteral("Fila que nao existe"), {}, false, false,
                                                          false, {}, false);
    ASSERT_FALSE(semFila);
    EXPECT_TRUE(semFila.texto().startsWith("Falhar ao carregar a Listagem Nº 40\r(")) << semFila.texto().toStdString();
    // Measured against the wrapper with nothing inside, so some reason must stand between the
    // parentheses without its wording being fixed.
    EXPECT_GT(semFila.texto().size(), QStringLiteral("Falhar ao carregar a Listagem Nº 40\r( )").size()) << "with the reason";
    // From here the stored layout is no longer a readable one, so the run stops before any printer
    // matters.
    cn().Exec(QStringLiteral("UPDATE Listagens SET ConfListagem = 'estragado' WHERE NumListagem = 40"));
    const platform::Resultado estragada = v.MostrarListagem(nullptr, 40, par, false, &cn(), true, {}, {}, false, false, false, {}, false);
    EXPECT_FALSE(estragada);
    EXPECT_EQ(estragada.texto(), "Falhar ao carregar a Listagem Nº 40\r( Listagem inválida / Nao autorizada)");
}

KV_ON_BOTH_ENGINES(SaidaListagemTest);

} // namespace
