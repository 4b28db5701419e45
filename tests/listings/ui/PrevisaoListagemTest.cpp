// The standalone report preview: launched from its number, its parameter card, the run into
// the viewer and back, the PDF export read back, and a listing it cannot read.
#include "db/Connection.h"
#include "exchange/ui/frm07Export.h"
#include "listings/model/GrelhaListagem.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/report/ar2004ListaCfgMapa.h"
#include "listings/runtime/cls2004ListaVer.h"
#include "listings/runtime/ui/frm07ExeCmd.h"
#include "listings/runtime/ui/frm2004ListaModPrev.h"
#include "listings/ui/PainelEmailListagem.h"
#include "print/report/RelatorioTeste.h"
#include "print/report/ui/PainelVisualizador.h"
#include "print/report/ui/VisorRelatorio.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "users/cls2004UserFact.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives the report preview window over a database filled for each test. SetUp stores three
// listings, 60 plain, 61 with a text that is no layout and 62 with an e-mail block, and grants
// them to the user ANA. The tests open the window through lanca and move it with clicks and keys
// between the parameter card (frVer) and the report viewer (painel); verifica checks that it fits
// two screen sizes. This function builds the configuration text the readable listings carry. The
// current user and the printer sources are shared state, so SetUp sets them before every test.
QString layoutPrevisao(int numero, const QString& script)
{
    LayoutListagem l;
    // Ties section 2 to Familia; the Familia object below is placed in that same section, while
    // Nome and Valor go in section 5.
    l.Seccoes[2].campo = QStringLiteral("Familia");
    // Makes an object whose name and field are the same. All are 2400 wide, so Nome, starting at
    // 300, ends at 2700 and stays clear of Valor at 2800.
    auto obj = [](qint16 s, const char* campo, double esq) {
        ObjectoListagem o;
        o.Seccao = s;
        o.nome = QString::fromLatin1(campo);
        o.CampoNome = QString::fromLatin1(campo);
        o.Esquerda = esq;
        o.Largura = 2400;
        return o;
    };
    l.Objectos.push_back(obj(2, "Familia", 0));
    l.Objectos.push_back(obj(5, "Nome", 300));
    ObjectoListagem v = obj(5, "Valor", 2800);
    // With this format 3.25 prints as "3,25", which the PDF test looks for.
    v.Formato = QStringLiteral("#,##0.00");
    l.Objectos.push_back(v);
    GrelhaListagem g;
    // The layout goes into the grid first and the properties are then saved into the same grid, so
    // LayoutTexto returns both in one text.
    GravaLayoutListagem(l, g);
    cls2004ListaProp p;
    p.Numero = numero;
    p.Titulo = QStringLiteral("Vendas por família");
    p.Versao = QStringLiteral("1.3");
    p.DATA = QDate(2026, 1, 2);
    p.cmdSQL = script;
    p.SaveDadosListagem(g);
    return g.LayoutTexto();
}

// The database fixture adds the listings, fixed printers and a known user, and gives the tests
// helpers to launch the window and check its size.
class PrevisaoListagemTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp leaves only that function, so it has to be tested here
        // before the tables are touched.
        if (IsSkipped()) return;
        createTables({QStringLiteral("Listagens"), QStringLiteral("UserLista")});
        exec("CREATE TABLE Vendas (Familia VARCHAR(10), Nome VARCHAR(20), Valor NUMERIC(19,4))");
        // Two rows of BEB and one of PAO, so the printed names tell which parameter value was
        // used.
        exec("INSERT INTO Vendas VALUES ('BEB', 'cafe', 1234.5), ('BEB', 'cha', 2), ('PAO', 'broa', 3.25)");
        // The {P:1} in the condition takes its default from the caller's parameter 1, which lanca
        // sets to BEB.
        listagem(60, layoutPrevisao(60, QStringLiteral("SELECT Familia, Nome, Valor FROM Vendas WHERE [!T!Familia:=:Família{P:1}] "
                                                       "ORDER BY Familia, Nome")));
        // Plain text in place of a layout: the window must open and say so instead of running.
        listagem(61, QStringLiteral("isto não é uma listagem"));
        // The parts between bars feed the panel: the first is the recipient, the second the copy,
        // the third is empty and the fourth is the subject, where {Família} gives way to the
        // parameter's value. The MSG block is the message body.
        listagem(62, layoutPrevisao(62, QStringLiteral("/* <#EMAIL#>![EMAIL]|contab@loja.pt||Vendas de {Família}|vendas|Nome<#/EMAIL#>"
                                                       " <#MSG#>Caro ![USER], segue $Nome$<#/MSG#> */ "
                                                       "SELECT Familia, Nome, Valor FROM Vendas WHERE [!T!Familia:=:Família{P:1}]")));
        // Only ANA is granted the listings, which lets a test see another user refused.
        cn().Exec(QStringLiteral("INSERT INTO UserLista (CodUser, NumListagem) VALUES ('ANA', 60), ('ANA', 61), ('ANA', 62)"));
        listagens::RegistaEcrasRuntime();
        // Fixed names replace the machine's printers. The default, KvFilaPDF, differs from the
        // listings' own KvFilaLaser, so the selected name shows which rule chose it.
        frm2004ListaModPrev::FonteImpressoras() = [] { return QStringList{QStringLiteral("KvFilaLaser"), QStringLiteral("KvFilaPDF")}; };
        frm2004ListaModPrev::FonteImpressoraDefeito() = [] { return QStringLiteral("KvFilaPDF"); };
        users::userFact().CODIGO = QStringLiteral("ANA");
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        // The windows are collected first and deleted afterwards. QPointer turns null if deleting
        // one window takes another with it, and deleting null does nothing.
        QList<QPointer<QWidget>> abertos;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frm2004ListaModPrev*>(w)) abertos << w;
        // Done before the base TearDown, because the windows were launched with the address of its
        // connection.
        qDeleteAll(abertos);
        // The sources are static and would otherwise carry this fixture's printers into later
        // tests.
        frm2004ListaModPrev::FonteImpressoras() = [] { return QStringList(); };
        frm2004ListaModPrev::FonteImpressoraDefeito() = [] { return QString(); };
        DbTest::TearDown();
    }
    // Stores a listing that is not open to everyone and prefers KvFilaLaser. The configuration is
    // bound as a parameter, so the quotes and marks in its text need no escaping.
    void listagem(int num, const QString& conf)
    {
        cn().Exec(QStringLiteral("INSERT INTO Listagens (NumListagem, DescListagem, TodosListagem, TemListagem, ConfListagem, ImpressoraListagem) "
                                 "VALUES (?, 'Vendas', 0, 1, ?, 'KvFilaLaser')"),
                  {num, conf});
    }
    // Launches a listing and returns its window, or null with the reason in msg. With ver true the
    // report runs at once, without stopping at the parameter card. The window is looked up among
    // the top-level widgets and the first match is returned, so a test must delete its earlier
    // window before launching another.
    frm2004ListaModPrev* lanca(int num, bool ver, QString& msg)
    {
        auto par = std::make_shared<Cls2004ListaParSql>();
        par->InserirParametro(1, QStringLiteral("BEB"));
        cls2004ListaVer v;
        const platform::Resultado aberta = v.MostrarListagem(nullptr, num, par, ver, &cn(), false, {}, {}, false, true, false, {}, false);
        // Filled before the early return, so that a refused launch still reports its reason.
        msg = aberta.texto();
        const bool ok = aberta.ok();
        if (!ok) return nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frm2004ListaModPrev*>(w)) return f;
        return nullptr;
    }
    // Shows the window at each size, checks that it fits and saves a picture of it; nome labels
    // the failures and the pictures.
    static void verifica(QWidget* f, const QString& nome)
    {
        for (const QSize tela : {QSize(800, 600), QSize(1280, 1024)}) {
            f->resize(tela);
            f->move(0, 0);
            EXPECT_TRUE(kvtest::mostraPronto(f)) << nome.toStdString();
            // Qt does not shrink a window below its minimum size, so contents that need more room
            // show up here as a larger width or height.
            EXPECT_LE(f->width(), tela.width());
            EXPECT_LE(f->height(), tela.height());
            const QStringList fora = kvtest::teclasFora(f, QRect(f->mapToGlobal(QPoint(0, 0)), tela));
            EXPECT_TRUE(fora.isEmpty()) << nome.toStdString() << "\n" << fora.join('\n').toStdString();
            kvtest::gravaEcra(f, QStringLiteral("%1-%2x%3").arg(nome).arg(tela.width()).arg(tela.height()));
        }
    }
};

TEST_P(PrevisaoListagemTest, ParametersRunIntoTheViewerAndBack)
{
    QString msg;
    // RUI has no row in UserLista, so the launch is refused with the same words as for a listing
    // that does not exist.
    users::userFact().CODIGO = QStringLiteral("RUI");
    EXPECT_EQ(lanca(60, false, msg), nullptr);
    EXPECT_EQ(msg, "Mapa/Listagem Nº 60 não existe no sistema.");
    users::userFact().CODIGO = QStringLiteral("ANA");
    frm2004ListaModPrev* f = lanca(60, false, msg);
    ASSERT_NE(f, nullptr) << msg.toStdString();
    EXPECT_EQ(f->lblTitulo->text(), "Vendas por família");
    EXPECT_EQ(f->LisNum->text(), "60");
    EXPECT_EQ(f->LisVer->text(), "1.3");
    // KvFilaLaser is in the fixed printer list, so the listing's choice wins over the default.
    EXPECT_EQ(f->ListaPrinters->currentText(), "KvFilaLaser") << "the listing's printer";
    EXPECT_EQ(f->paginas->currentWidget(), f->frVer);
    auto* campo = f->findChild<QLineEdit*>(QStringLiteral("campo1"));
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->text(), "BEB") << "the default from the caller's parameter";
    verifica(f, QStringLiteral("frm2004ListaModPrev-parametros"));

    // Replaces the default BEB, so the report must now hold the PAO row alone.
    campo->setText(QStringLiteral("PAO"));
    QTest::mouseClick(f->botao[0], Qt::LeftButton);
    // Without a report the recorded dialogs explain the failed run.
    ASSERT_NE(f->Mapa(), nullptr) << kvtest::dialogs().messages().join('\n').toStdString();
    EXPECT_EQ(f->paginas->currentWidget(), f->painel);
    EXPECT_GE(f->painel->arv->PagesCount(), 1);
    verifica(f, QStringLiteral("frm2004ListaModPrev-mapa"));

    if (kvtest::relatorio::temFerramenta("pdftotext")) {
        QTemporaryDir dir;
        const QString pdf = QDir(dir.path()).filePath("vendas.pdf");
        if (const platform::Resultado feito = f->ExportPDF(pdf); !feito) FAIL() << feito.paraRegisto().toStdString();
        kvtest::relatorio::guardaPdf(pdf);
        const QString texto = kvtest::relatorio::paginasPdf(pdf).join(u'\f');
        // "broa" is the only PAO row and "cafe" belongs to BEB, so the two checks together show
        // which value reached the query.
        EXPECT_TRUE(texto.contains("broa", Qt::CaseInsensitive)) << texto.toStdString();
        EXPECT_TRUE(texto.contains("3,25")) << texto.toStdString();
        EXPECT_FALSE(texto.contains("cafe", Qt::CaseInsensitive)) << "the entered value, not the default";
        // Hidden files are listed too, so a working file left behind by the export would be
        // noticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vendas.pdf"});
    }

    // The key goes to the viewer, not to the window, as when the user is reading the report.
    QTest::keyClick(f->painel->arv, Qt::Key_F12);
    EXPECT_EQ(f->paginas->currentWidget(), f->frVer) << "F12 back to the parameters";
    EXPECT_EQ(campo->text(), "PAO") << "the entered value kept";
    EXPECT_TRUE(f->frMapa->isEnabled());
    // Nothing was cleared along the way, so the whole path from card to report and back raised no
    // dialog.
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('\n').toStdString();
}

// Covers launches that leave the usual path: straight to the report, a printer that is not there,
// and a configuration that is not a layout.
TEST_P(PrevisaoListagemTest, RunAtOnceAndAnUnreadableListing)
{
    QString msg;
    frm2004ListaModPrev* f = lanca(60, true, msg);
    ASSERT_NE(f, nullptr) << msg.toStdString();
    (void)QTest::qWaitFor([&] { return f->Mapa() != nullptr; }, 30000);
    ASSERT_NE(f->Mapa(), nullptr) << "the caller asked for the report at once";
    EXPECT_EQ(f->paginas->currentWidget(), f->painel);
    QToolButton* filtrar = f->painel->Botao(QStringLiteral("FILTRAR"));
    ASSERT_NE(filtrar, nullptr);
    // isVisibleTo looks at whether the button itself was hidden, without depending on the window
    // being on screen.
    EXPECT_FALSE(filtrar->isVisibleTo(f->painel)) << "no way back to parameters the caller skipped";
    EXPECT_FALSE(f->painel->StBarView->findChild<QLabel*>()->isVisibleTo(f->painel)) << "nor its key hint";
    QTest::keyClick(f->painel->arv, Qt::Key_F12);
    EXPECT_EQ(f->paginas->currentWidget(), f->painel) << "nor through F12";
    // Deleted here because lanca would otherwise find this window again instead of the next one.
    delete f;

    // A listing printer that is not installed leaves the default one; printing to a queue
    // that does not exist is told.
    cn().Exec(QStringLiteral("UPDATE Listagens SET ImpressoraListagem = 'Outra' WHERE NumListagem = 60"));
    f = lanca(60, false, msg);
    ASSERT_NE(f, nullptr) << msg.toStdString();
    // "Outra" is not among the two fixed printers, so the default KvFilaPDF is selected.
    EXPECT_EQ(f->ListaPrinters->currentText(), "KvFilaPDF");
    kvtest::dialogs().clear();
    // F5 on the card prints. The selected queue exists only in the fixture's list, so the run must
    // end in an error dialog.
    QTest::keyClick(f, Qt::Key_F5);
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "FALHA AO CONSTRUIR LISTAGEM");
    delete f;

    f = lanca(61, false, msg);
    // An unreadable configuration does not refuse the launch: the window opens and shows the
    // message itself.
    ASSERT_NE(f, nullptr) << msg.toStdString();
    EXPECT_EQ(f->lblMsg->text().toStdString(), "LISTAGEM INVÁLIDA/NÃO RECONHECIDA/NÃO AUTORIZADA");
    EXPECT_TRUE(f->lblMsg->isVisible());
    // The first two buttons are disabled and the third stays available.
    EXPECT_FALSE(f->botao[0]->isEnabled());
    EXPECT_FALSE(f->botao[1]->isEnabled());
    EXPECT_TRUE(f->botao[2]->isEnabled());
    // F12 is the shortcut for running, so it has to respect the same block as the disabled
    // buttons.
    QTest::keyClick(f, Qt::Key_F12);
    EXPECT_EQ(f->Mapa(), nullptr) << "nothing runs";
    verifica(f, QStringLiteral("frm2004ListaModPrev-invalida"));
}

// A script with an e-mail block: "Email [F5]" in place of "Imprimir", and after its run the
// e-mail panel over the report with the texts completed.
TEST_P(PrevisaoListagemTest, EmailRunShowsThePanelFilled)
{
    // The values that ![USER] and ![EMAIL] take in the script's texts.
    users::userFact().nome = QStringLiteral("Ana Sá");
    users::userFact().email = QStringLiteral("ana@loja.pt");
    QString msg;
    frm2004ListaModPrev* f = lanca(62, false, msg);
    ASSERT_NE(f, nullptr) << msg.toStdString();
    EXPECT_TRUE(f->TemBlocoMail);
    EXPECT_FALSE(f->botao[1]->isVisibleTo(f));
    EXPECT_TRUE(f->botao[3]->isVisibleTo(f));
    // This button runs the listing like botao[0], but also opens the e-mail panel over the result.
    QTest::mouseClick(f->botao[3], Qt::LeftButton);
    ASSERT_NE(f->Mapa(), nullptr) << kvtest::dialogs().messages().join('\n').toStdString();
    EXPECT_TRUE(f->frEmail->isVisible());
    EXPECT_EQ(f->frEmail->txtrMail[0]->text(), "ana@loja.pt");
    EXPECT_EQ(f->frEmail->txtrMail[1]->text(), "contab@loja.pt");
    // The parameter was left at its default, so {Família} becomes BEB.
    EXPECT_EQ(f->frEmail->txtrMail[3]->text(), "Vendas de BEB");
    // Only the start is compared. The script has no ORDER BY, so whether $Nome$ gives "cafe" or
    // "cha" is not fixed.
    EXPECT_TRUE(f->frEmail->MsgEmail->toPlainText().startsWith("Caro Ana Sá, segue ")) << f->frEmail->MsgEmail->toPlainText().toStdString();
    verifica(f, QStringLiteral("frm2004ListaModPrev-email"));
    QTest::keyClick(f->painel->arv, Qt::Key_F12);
    EXPECT_FALSE(f->frEmail->isVisible()) << "back to the parameters without the panel";
    // The same window runs again through the plain button: the earlier e-mail run must not bring
    // the panel back.
    QTest::mouseClick(f->botao[0], Qt::LeftButton);
    EXPECT_FALSE(f->frEmail->isVisible()) << "a plain view run";
    // The report toolbar's EMAIL shows and hides the panel: it starts no run of its own.
    const ar2004ListaCfgMapa* mapa = f->Mapa();
    QTest::mouseClick(f->painel->Botao(QStringLiteral("EMAIL")), Qt::LeftButton);
    EXPECT_TRUE(f->frEmail->isVisible());
    QTest::mouseClick(f->painel->Botao(QStringLiteral("EMAIL")), Qt::LeftButton);
    EXPECT_FALSE(f->frEmail->isVisible());
    // The same report object as before the two clicks, so neither of them ran the listing again.
    EXPECT_EQ(f->Mapa(), mapa);
    // The user data outlives the test and the fixture resets only the code, so the name and e-mail
    // are emptied here.
    users::userFact().nome.clear();
    users::userFact().email.clear();
}

// The report toolbar's own keys: F12 both ways, the about box, the export screen for each
// format with the launcher's file name made safe, the exit key.
TEST_P(PrevisaoListagemTest, ReportToolbarKeys)
{
    QString msg;
    frm2004ListaModPrev* f = lanca(60, false, msg);
    ASSERT_NE(f, nullptr) << msg.toStdString();
    // Holds characters that file names may not contain; "Vendas<Dia>" has to reach the export
    // screen as "Vendas_Dia_".
    f->Ficheiro = QStringLiteral("Vendas<Dia>");
    f->show();
    QTest::keyClick(f, Qt::Key_F12);
    ASSERT_NE(f->Mapa(), nullptr) << "F12 on the card runs the listing\n" << kvtest::dialogs().messages().join('\n').toStdString();
    EXPECT_EQ(f->paginas->currentWidget(), f->painel);
    QTest::keyClick(f->painel->arv, Qt::Key_F12);
    EXPECT_EQ(f->paginas->currentWidget(), f->frVer);
    QTest::keyClick(f, Qt::Key_F12);
    EXPECT_EQ(f->paginas->currentWidget(), f->painel) << "and again";

    QStringList janelas;
    // Takes the place of showing a window: it notes title, target file and page for an export
    // screen, or the class name for any other, and returns at once so the test does not wait for a
    // user.
    kvtest::servicos().janela = [&](QObject& j) {
        if (auto* e = qobject_cast<frm07Export*>(&j))
            janelas << e->lblTitulo->text() + u'|' + e->Alvo() + u'|' + QString::number(e->PagActual);
        else janelas << QString::fromLatin1(j.metaObject()->className());
        return 0;
    };
    QTest::mouseClick(f->painel->Botao(QStringLiteral("ABOUT")), Qt::LeftButton);
    // The actions are found by object name and triggered directly, without opening the menu.
    for (const char* k : {"EXCEL", "TXT2"}) f->painel->MenuExportar()->findChild<QAction*>(QString::fromLatin1(k))->trigger();
    // The handler refers to a local list, so it must be removed before this test ends.
    kvtest::servicos().janela = nullptr;
    // The entries follow the order of the clicks: the about box first, then one export screen for
    // each format, both on page 1.
    EXPECT_EQ(janelas, (QStringList{"frm2004ListaSobre", "EXPORTAR FICHEIRO DE EXCEL (*.xls)|Vendas_Dia_.xlsx|1",
                                    "EXPORTAR FICHEIRO PLANO DE TEXTO (*.txt)|Vendas_Dia_.txt|1"}));
    QTest::mouseClick(f->painel->Botao(QStringLiteral("SAIR")), Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
}

// Tests written with TEST_P run only once their suite is instantiated, which this line does.
KV_ON_BOTH_ENGINES(PrevisaoListagemTest);

} // namespace
