// The launcher with the runtime's own screens: command and text listings started from their
// number by a user who may, and refused for one who may not.
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/LigacaoPrincipal.h"
#include "listings/Cls2004ListaParSql.h"
#include "documents/Cls2004Numeracao.h"
#include "print/RotinasImpressao.h"
#include "platform/Currency.h"
#include "widgets/GrelhaDV.h"
#include "listings/model/GrelhaListagem.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/runtime/cls2004ListaVer.h"
#include "listings/runtime/ui/frm07ExeCmd.h"
#include "listings/ui/frm06VerListagem.h"
#include "listings/ui/frm2004ImpDOS.h"
#include "listings/ui/frm2004ListaPreview.h"
#include "listings/ui/frm2004ListaSobre.h"
#include "support/RecordingServices.h"
#include "platform/TextFile.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A stored layout text with a header of that number, title and script.
QString layoutCom(int numero, const QString& titulo, const QString& script)
{
    // The header is saved into an otherwise empty grid, and the grid's text is what the tests
    // store in ConfListagem. The number should be the one the listing is registered under.
    cls2004ListaProp p;
    p.Numero = numero;
    p.Titulo = titulo;
    p.DATA = QDate(2026, 1, 2);
    p.cmdSQL = script;
    GrelhaListagem g;
    p.SaveDadosListagem(g);
    return g.LayoutTexto();
}

// Fixture for launches through cls2004ListaVer against a real database. A test stores a listing
// with listagem(), launches it as a given user with lanca() and looks for the opened window with
// janela(). ANA is granted each listing stored this way; RUI has no grant unless a test adds one,
// which makes RUI the refused user.
class LancadorEcrasTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The base may skip the test, and then there is no database to create tables in.
        if (IsSkipped()) return;
        createTables({QStringLiteral("Listagens"), QStringLiteral("UserLista")});
        listagens::RegistaEcrasRuntime();
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        // The windows are collected first and deleted afterwards, because deleting one changes the
        // application's list of windows. QPointer turns null if a window goes together with
        // another, and deleting null does nothing. This comes before DbTest::TearDown because open
        // screens may still hold the fixture's connection.
        QList<QPointer<QWidget>> abertos;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frm07ExeCmd*>(w) || qobject_cast<frm2004ImpDOS*>(w) || qobject_cast<frm06VerListagem*>(w) || qobject_cast<frm2004ListaPreview*>(w)) abertos << w;
        qDeleteAll(abertos);
        DbTest::TearDown();
    }
    // Stores a listing and grants it to ANA. The type decides which screen opens: 0 the grid
    // viewer, 1 the report screen, 2 the command runner, 3 the text listing. The layout goes in
    // conf, except for text listings, which name a file in ref instead.
    void listagem(int num, int tipo, const QString& conf, const QString& ref = {})
    {
        cn().Exec(QStringLiteral("INSERT INTO Listagens (NumListagem, DescListagem, TodosListagem, TemListagem, ConfListagem, RefListagem) "
                                 "VALUES (?, ?, 0, ?, ?, ?)"),
                  {num, QStringLiteral("L%1").arg(num), tipo, conf, ref});
        cn().Exec(QStringLiteral("INSERT INTO UserLista (CodUser, NumListagem) VALUES ('ANA', ?)"), {num});
    }
    // Launches listing num as the given user and returns whether the launch was accepted, with the
    // launcher's text in msg. The user is a global that stays set after the call. The launcher
    // object ends here while the screen it opened lives on, so the tests find that screen through
    // janela().
    bool lanca(const QString& user, int num, std::shared_ptr<Cls2004ListaParSql> par, QString& msg)
    {
        users::userFact().CODIGO = user;
        cls2004ListaVer v;
        const platform::Resultado aberta = v.MostrarListagem(nullptr, num, par, true, &cn(), false, {}, {}, false, false, false, {}, false);
        msg = aberta.texto();
        const bool ok = aberta.ok();
        return ok;
    }
    template <class T>
    static T* janela()
    {
        // Returns the first open window of that class, or null. With two of the same class open it
        // could return the older one, so tests delete a window or wait for it to go before
        // launching another of its kind.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w)) return t;
        return nullptr;
    }
};

TEST_P(LancadorEcrasTest, CommandListingStartsItsProgramForAUserWhoMay)
{
    QTemporaryDir dir;
    const QString saida = QDir(dir.path()).filePath("args.txt");
    // The started program inherits the environment, so the variable naming its output file has to
    // be set before the launch.
    qputenv("KV_ECO_SAIDA", saida.toLocal8Bit());
    // The program's path is quoted so that a space in it does not split it. {P:1} takes parameter
    // 1 of the bag and {USER} the current user's code.
    listagem(20, 2, layoutCom(20, QStringLiteral("Exportar vendas"), QStringLiteral("\"%1\" {P:1} {USER}").arg(KV_ECO_ARGUMENTOS)));
    auto par = std::make_shared<Cls2004ListaParSql>();
    // Spaces, quotes and a semicolon in one value: it has to reach the program as a single
    // argument, neither split nor interpreted by a shell.
    const QString valor = QStringLiteral("Sá \"Lda\"; rm -rf /tmp/x");
    par->InserirParametro(1, valor);
    QString msg;

    EXPECT_FALSE(lanca(QStringLiteral("RUI"), 20, par, msg));
    // A user without the right gets the same words as for a listing that does not exist.
    EXPECT_EQ(msg, "Mapa/Listagem Nº 20 não existe no sistema.");
    EXPECT_EQ(janela<frm07ExeCmd>(), nullptr) << "no screen for a refused user";

    ASSERT_TRUE(lanca(QStringLiteral("ANA"), 20, par, msg)) << msg.toStdString();
    frm07ExeCmd* f = janela<frm07ExeCmd>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lblTitulo->text(), "Exportar vendas");
    // The runner destroys itself after starting its command. The QPointer turns null then, where
    // the plain pointer f would dangle.
    QPointer<frm07ExeCmd> vivo(f);
    QElapsedTimer t;
    t.start();
    while ((!QFile::exists(saida) || vivo) && t.elapsed() < 30000) QTest::qWait(20);
    EXPECT_TRUE(vivo.isNull()) << "the runner closes once its command started";
    QFile ficheiro(saida);
    ASSERT_TRUE(ficheiro.open(QIODevice::ReadOnly));
    // The program writes one argument per line. Two lines, the whole value and then ANA, show that
    // the awkward value was not cut into pieces.
    EXPECT_EQ(QString::fromUtf8(ficheiro.readAll()).split(u'\n', Qt::SkipEmptyParts), (QStringList{valor, "ANA"}));
    qunsetenv("KV_ECO_SAIDA");
}

TEST_P(LancadorEcrasTest, CommandRunnerStaysWithTheReasonWhenItCannotStart)
{
    listagem(21, 2, layoutCom(21, QStringLiteral("Sem programa"), QStringLiteral("/nao/ha/programa {P:1}")));
    // A header whose script does not decipher: the stored title, "Fechar", nothing run.
    GrelhaListagem g;
    // Starts from a good layout and spoils only the script text, so the title can still be read
    // and shown.
    ASSERT_TRUE(g.CarregaLayout(layoutCom(22, QStringLiteral("Título guardado"), QStringLiteral("echo"))));
    g.TextosA[2] = QStringLiteral("estragado") + g.TextosA[2];
    listagem(22, 2, g.LayoutTexto());
    QString msg;
    // A launch succeeds once the runner is open. That the program cannot be started is found out
    // later, by the runner, so it does not show in this result.
    ASSERT_TRUE(lanca(QStringLiteral("ANA"), 21, nullptr, msg)) << "the launch stands; the runner tells";
    frm07ExeCmd* f = janela<frm07ExeCmd>();
    ASSERT_NE(f, nullptr);
    QElapsedTimer t;
    t.start();
    while (!f->CancelButton->isEnabled() && t.elapsed() < 30000) QTest::qWait(20);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Msg->text().contains("/nao/ha/programa")) << f->Msg->text().toStdString();
    EXPECT_TRUE(kvtest::teclasFora(f).isEmpty()) << kvtest::teclasFora(f).join('\n').toStdString();
    kvtest::gravaEcra(f, QStringLiteral("frm07ExeCmd-falha"));
    QPointer<frm07ExeCmd> vivo(f);
    // The window goes only when events are processed, hence the wait after the click. It has to be
    // gone before listing 22 is launched, or janela() could return this runner again.
    QTest::mouseClick(f->CancelButton, Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return vivo.isNull(); }, 30000);
    EXPECT_TRUE(vivo.isNull()) << "Fechar closes it";

    ASSERT_TRUE(lanca(QStringLiteral("ANA"), 22, nullptr, msg));
    f = janela<frm07ExeCmd>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->lblTitulo->text().startsWith("Título guardado")) << "the stored title text";
    EXPECT_TRUE(f->CancelButton->isEnabled());
    // A run would start on the runner's timer: once that is not pending, none is coming.
    QPointer<frm07ExeCmd> aberto(f);
    (void)QTest::qWaitFor([&] { return !aberto || !aberto->isVisible() || !aberto->Timer1->isActive(); }, 30000);
    // If the runner had started something it would have closed itself, as in the previous test.
    // Being still open with its timer stopped is the sign that nothing ran.
    ASSERT_FALSE(aberto.isNull());
    EXPECT_TRUE(f->isVisible()) << "nothing was run";
}

TEST_P(LancadorEcrasTest, TextListingOpensItsRunScreenForAUserWhoMay)
{
    QTemporaryDir dir;
    QFile f(QDir(dir.path()).filePath("LTESTE.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The definition is written in the encoding that platform::TextFile uses, as it holds
    // characters outside ASCII. #PN carries the listing's number, #PT the title checked below and
    // #SL the query.
    f.write(platform::TextFile::encode(QString::fromUtf8("#PN:30\r\n#PT:Resumo do dia\r\n#PV:1\r\n#PD:2026\r\n#PI:IMP\r\n"
                                                         "#SL:SELECT NumListagem FROM Listagens\r\n#L0:«C:NumListagem:E:6»|\r\n")));
    f.close();
    QFile imp(QDir(dir.path()).filePath("IMP.txt"));
    ASSERT_TRUE(imp.open(QIODevice::WriteOnly));
    imp.write("PRINTER=saida.prn\r\n");
    imp.close();
    // RefListagem names the file in the program folder.
    const QString pasta = DV2004RotinasBase::Valores().PastaPrograma;
    DV2004RotinasBase::Valores().PastaPrograma = dir.path();
    const auto repoe = qScopeGuard([pasta] { DV2004RotinasBase::Valores().PastaPrograma = pasta; });
    listagem(30, 3, {}, QStringLiteral("LTESTE"));
    // No file of this name is written, so listing 31 is granted and registered but cannot be
    // loaded.
    listagem(31, 3, {}, QStringLiteral("NAOHA"));
    QString msg;
    EXPECT_FALSE(lanca(QStringLiteral("RUI"), 30, nullptr, msg));
    EXPECT_EQ(msg, "Mapa/Listagem Nº 30 não existe no sistema.");
    EXPECT_EQ(janela<frm2004ImpDOS>(), nullptr);

    ASSERT_TRUE(lanca(QStringLiteral("ANA"), 30, nullptr, msg)) << msg.toStdString();
    frm2004ImpDOS* s = janela<frm2004ImpDOS>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->lblTitulo->text(), "Resumo do dia");
    // Deleted here so that the check after the next launch can expect no window of this class at
    // all.
    delete s;

    // ANA may use listing 31, so the refusal is of another kind: the text says that loading
    // failed, not that the listing does not exist. Here a bad definition stops the launch itself,
    // unlike in the grid viewer, which opens and shows the reason.
    EXPECT_FALSE(lanca(QStringLiteral("ANA"), 31, nullptr, msg));
    EXPECT_TRUE(msg.startsWith("Falhar ao carregar a Listagem Nº 31\r( LISTAGEM INVÁLIDA/NÃO RECONHECIDA/NÃO AUTORIZADA"))
        << msg.toStdString();
    EXPECT_EQ(janela<frm2004ImpDOS>(), nullptr);
}

TEST_P(LancadorEcrasTest, GridListingOpensItsViewerForAUserWhoMay)
{
    listagem(50, 0, layoutCom(50, QStringLiteral("Listagens guardadas"), QStringLiteral("SELECT NumListagem, DescListagem FROM Listagens")));
    QString msg;
    EXPECT_FALSE(lanca(QStringLiteral("RUI"), 50, nullptr, msg));
    EXPECT_EQ(msg, "Mapa/Listagem Nº 50 não existe no sistema.");
    EXPECT_EQ(janela<frm06VerListagem>(), nullptr);
    ASSERT_TRUE(lanca(QStringLiteral("ANA"), 50, nullptr, msg)) << msg.toStdString();
    frm06VerListagem* f = janela<frm06VerListagem>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->NumeroListagem, 50);
    EXPECT_EQ(f->AdoCn, &cn());
    // The definition is read from the stored layout and the run asked for fills the grid.
    EXPECT_EQ(f->LisNum->text(), "50");
    EXPECT_EQ(f->windowTitle(), "Listagens guardadas");
    QElapsedTimer t;
    t.start();
    while (!f->LeituraCompleta() && t.elapsed() < 30000) QTest::qWait(20);
    ASSERT_TRUE(f->LeituraCompleta());
    // The table holds only listing 50 itself, so its own query returns one row, described as L50.
    EXPECT_EQ(f->LinhasLidas(), 1);
    EXPECT_EQ(f->ValorColuna(QStringLiteral("DescListagem")).toString(), "L50");
    ASSERT_NE(f->GridEX1->Coluna(QStringLiteral("DescListagem")), nullptr);
    EXPECT_EQ(f->GridEX1->Coluna(QStringLiteral("DescListagem"))->Titulo, "DescListagem") << "as the script writes it";
    kvtest::gravaEcra(f, QStringLiteral("frm06VerListagem-lancada"));
    // "Sobre": the listing's information box with its number and header.
    QString info, titulo;
    // This hook receives the window the viewer opens, and the box's texts are copied while it
    // exists. The lambda refers to local variables, so it is removed right after the command; a
    // later window would otherwise write through dead references.
    kvtest::servicos().janela = [&](QObject& o) {
        if (auto* s = qobject_cast<frm2004ListaSobre*>(&o)) {
            info = s->lblInfo[0]->text();
            titulo = s->windowTitle();
        }
        return 0;
    };
    f->Ferramenta(QStringLiteral("ABOUT"));
    kvtest::servicos().janela = nullptr;
    EXPECT_EQ(info, "Nº 50");
    EXPECT_EQ(titulo, "Listagens guardadas");
    // Closing also destroys the viewer, but not at once. The pointer is watched so that the window
    // is normally gone before TearDown collects what is left.
    QPointer<QWidget> fechado(f);
    f->close();
    (void)QTest::qWaitFor([&] { return fechado.isNull(); }, 30000); // it goes once closed
}

// A stored layout that is no listing: the viewer opens saying so and why, with only "Fechar"
// to act.
TEST_P(LancadorEcrasTest, AGridListingWhoseLayoutDoesNotReadOpensSayingSo)
{
    listagem(52, 0, QStringLiteral("isto não é uma definição"));
    QString msg;
    // The launch counts as successful although the layout cannot be read, because the viewer
    // itself shows the reason.
    ASSERT_TRUE(lanca(QStringLiteral("ANA"), 52, nullptr, msg)) << msg.toStdString();
    frm06VerListagem* f = janela<frm06VerListagem>();
    ASSERT_NE(f, nullptr);
    (void)QTest::qWaitFor([&] { return f->lblMsg->text().startsWith(QStringLiteral("LISTAGEM INVÁLIDA OU NÃO AUTORIZADA")); }, 30000);
    EXPECT_EQ(f->lblMsg->text().toStdString(),
              "LISTAGEM INVÁLIDA OU NÃO AUTORIZADA\nA listagem 52 não pode ser lida: A definição da listagem não é um layout de listagem.");
    // The number is not taken from the launch: with no readable header the label shows this mark
    // instead of 52.
    EXPECT_EQ(f->LisNum->text(), "#N/D#");
    EXPECT_FALSE(f->botao[0]->isEnabled());
    EXPECT_TRUE(f->botao[1]->isEnabled());
    EXPECT_EQ(f->LinhasLidas(), 0);
    delete f;
}

// A row's linked listing runs through the launcher with the row's values, only for a user who
// may use it.
TEST_P(LancadorEcrasTest, AGridRowRunsItsLinkedListingForAUserWhoMay)
{
    // The marker in the script's comment holds a caption, the number of the linked listing and the
    // columns to pass on. The WHERE leaves the single row of listing 70, so the values passed are
    // 70 and L70.
    listagem(51, 0, layoutCom(51, QStringLiteral("Listagens"), QStringLiteral("/* <#LIS#>Abrir;70;NumListagem;DescListagem<#/LIS#> */ "
                                                                                   "SELECT NumListagem, DescListagem FROM Listagens WHERE NumListagem = 70")));
    listagem(70, 1, layoutCom(70, QStringLiteral("Detalhe"), QStringLiteral("SELECT NumListagem FROM Listagens")));
    // RUI may open the outer listing but not listing 70. Without this grant RUI would be stopped
    // at the first launch and the check on the linked one would not be reached.
    cn().Exec(QStringLiteral("INSERT INTO UserLista (CodUser, NumListagem) VALUES ('RUI', 51)"));
    const QString antes = db::ligacaoPrincipal();
    // The main connection is pointed at the test database while this test runs; the guard puts the
    // earlier string back.
    db::setLigacaoPrincipal(connectionString());
    const auto repoe = qScopeGuard([antes] { db::setLigacaoPrincipal(antes); });
    for (const QString& user : {QStringLiteral("ANA"), QStringLiteral("RUI")}) {
        QString msg;
        ASSERT_TRUE(lanca(user, 51, nullptr, msg)) << msg.toStdString();
        frm06VerListagem* f = janela<frm06VerListagem>();
        ASSERT_NE(f, nullptr);
        QElapsedTimer t;
        t.start();
        while (!f->LeituraCompleta() && t.elapsed() < 30000) QTest::qWait(20);
        ASSERT_EQ(f->LinhasLidas(), 1);
        // The linked listing takes its values from the selected row, so a row is selected first.
        f->GridEX1->selectRow(0);
        kvtest::dialogs().clear();
        f->ExecutaListagemLigada();
        frm2004ListaPreview* p = janela<frm2004ListaPreview>();
        if (user == u"ANA") {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->NumeroListagem, 70);
            ASSERT_NE(p->Parametros, nullptr);
            // Parameters are numbered from 1 in the order of the marker's columns: NumListagem is
            // 1 and DescListagem is 2.
            EXPECT_EQ(p->Parametros->LerParametro(1, {}).toInt(), 70);
            EXPECT_EQ(p->Parametros->LerParametro(2, {}).toString(), "L70");
            EXPECT_TRUE(kvtest::dialogs().calls.empty());
            delete p;
        } else {
            // The refusal appears in a dialog, not in a return value, so the dialogs are cleared
            // just before the command and the last one is read here.
            EXPECT_EQ(p, nullptr) << "RUI may not use listing 70";
            ASSERT_FALSE(kvtest::dialogs().calls.empty());
            EXPECT_EQ(kvtest::dialogs().calls.back().message, "Importar/Configurar as Listagem Nº70");
        }
        // The viewer is deleted in each round; otherwise janela() could give the second user the
        // first user's window.
        delete f;
    }
}

TEST_P(LancadorEcrasTest, ReportListingOpensItsRunScreenForAUserWhoMay)
{
    listagem(70, 1, layoutCom(70, QStringLiteral("Listagens guardadas"), QStringLiteral("SELECT NumListagem FROM Listagens")));
    QString msg;
    EXPECT_FALSE(lanca(QStringLiteral("RUI"), 70, nullptr, msg));
    EXPECT_EQ(msg, "Mapa/Listagem Nº 70 não existe no sistema.");
    EXPECT_EQ(janela<frm2004ListaPreview>(), nullptr);
    ASSERT_TRUE(lanca(QStringLiteral("ANA"), 70, nullptr, msg)) << msg.toStdString();
    frm2004ListaPreview* f = janela<frm2004ListaPreview>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    // An open window alone proves little, since this screen can also open on a definition it
    // cannot use. This tells that the stored layout was accepted.
    EXPECT_TRUE(f->ListagemValida());
    EXPECT_EQ(f->NumeroListagem, 70);
    QPointer<QWidget> fechado(f);
    f->close();
    (void)QTest::qWaitFor([&] { return fechado.isNull(); }, 30000); // it goes once closed
}

// A document printed with a "LIS<n>" model opens listing n on the main connection, its filter
// marker replaced by the documents asked for; a listing that cannot be shown is told with the
// runner's reason.
TEST_P(LancadorEcrasTest, DocumentPrintedThroughAListingOpensItFiltered)
{
    createTables({QStringLiteral("Documento")});
    // Two documents, so that a filter left out would show as two rows instead of one.
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, SAFT_TxtNo) VALUES (7, 1, 'FT A/15')");
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, SAFT_TxtNo) VALUES (8, 1, 'FT A/16')");
    // The [$$] marker is replaced by the condition given to ImprimirDocumento. With "IdDocumento =
    // 8" the query returns only FT A/16.
    listagem(52, 0, layoutCom(52, QStringLiteral("Documento"), QStringLiteral("SELECT IdDocumento, SAFT_TxtNo FROM Documento WHERE [$$]")));
    // This test does not go through lanca(), so the current user has to be set by hand; the
    // listing is granted to ANA.
    users::userFact().CODIGO = QStringLiteral("ANA");
    const QString antes = db::ligacaoPrincipal();
    db::setLigacaoPrincipal(connectionString());
    const auto repoe = qScopeGuard([antes] { db::setLigacaoPrincipal(antes); });
    Cls2004Numeracao tipo;
    // Prints document 8 with the given model and returns what Mostra makes of the result: true
    // when the listing opened, false when it was refused, in which case Mostra has also told the
    // reason in a dialog.
    auto imprime = [&](const QString& modelo) {
        qint16 tipoImp = 0;
        QString email, ficheiro;
        bool pagina = false;
        return impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = 8"), tipoImp, {}, modelo, {}, false, {}, {}, -1,
                                                  -1, email, ficheiro, false, 8, Currency(), false, false, -1, pagina));
    };
    EXPECT_TRUE(imprime(QStringLiteral("LIS52")));
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    frm06VerListagem* f = janela<frm06VerListagem>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->NumeroListagem, 52);
    EXPECT_NE(f->AdoCn, &cn()) << "its own connection on the main connection string";
    QElapsedTimer t;
    t.start();
    while (!f->LeituraCompleta() && t.elapsed() < 30000) QTest::qWait(20);
    ASSERT_TRUE(f->LeituraCompleta());
    EXPECT_EQ(f->LinhasLidas(), 1);
    EXPECT_EQ(f->ValorColuna(QStringLiteral("SAFT_TxtNo")).toString(), "FT A/16");
    // Deleted so that finding no viewer after the refused print means that none was opened.
    delete f;

    // A listing that is not there prints nothing: the document is not told as printed.
    kvtest::dialogs().clear();
    EXPECT_FALSE(imprime(QStringLiteral("LIS99")));
    EXPECT_EQ(janela<frm06VerListagem>(), nullptr);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, "info");
    EXPECT_EQ(kvtest::dialogs().calls[0].title, "Dorvamelix");
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Mapa/Listagem Nº 99 não existe no sistema.");
}

// The grid viewer's document action asks the runtime for the printer of the type's print model:
// a model that is not there proposes none; the engine failing is its failure, not "none".
TEST_P(LancadorEcrasTest, ThePrintModelsPrinterForTheViewer)
{
    createTables({QStringLiteral("Modelos")});
    // The printer's name is stored with a space on each side and expected without them, so the
    // lookup trims it.
    cn().Exec(QStringLiteral("INSERT INTO Modelos (CodModelo, DesModelo, ImpressoraModelo) VALUES ('FT', 'Factura', ' Laser ')"));
    // The viewer reaches the lookup through a replaceable function. It is checked first because
    // calling an empty one would throw instead of failing the test.
    ASSERT_TRUE(frm06VerListagem::ImpressoraModelo);
    const platform::ResultadoDe<QString> ft = frm06VerListagem::ImpressoraModelo(cn(), QStringLiteral("FT"));
    ASSERT_TRUE(ft);
    EXPECT_EQ(*ft, "Laser");
    const platform::ResultadoDe<QString> falta = frm06VerListagem::ImpressoraModelo(cn(), QStringLiteral("LIS3"));
    // A result can succeed and hold an empty text: that is how a model with no row says it
    // proposes no printer.
    ASSERT_TRUE(falta);
    EXPECT_TRUE(falta->isEmpty());
    // Dropping the table makes the same query fail in the engine. The result then has to be a
    // failure of type Motor, so a caller can tell a broken database from a missing model.
    exec(QStringLiteral("DROP TABLE Modelos"));
    const platform::ResultadoDe<QString> avariada = frm06VerListagem::ImpressoraModelo(cn(), QStringLiteral("FT"));
    ASSERT_FALSE(avariada);
    EXPECT_EQ(avariada.resultado().tipo(), platform::Falha::Motor);
    EXPECT_TRUE(avariada.resultado().texto().startsWith("FALHA AO PESQUISAR MODELO:"));
}

// The tests are parameterised by database engine and would not run without this line, which
// instantiates them for both.
KV_ON_BOTH_ENGINES(LancadorEcrasTest);

} // namespace
