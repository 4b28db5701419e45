/*
 * Drives the program's error, question, touch message and help routines and checks what is shown,
 * answered and logged. Some tests build a screen directly: they fill its fields, call Carrega,
 * show it, then tick its timers or press its keys by hand. Others go through the program's routes,
 * where a handler given to kvtest::quandoModal before the blocking call reads the open dialog and
 * presses a button so that the call can return. The tests share the program values and the
 * recorders of dialogs and services, so they reset or clear what they depend on.
 */
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "ui/DialogosQt.h"
#include "ui/RotinasAjuda.h"
#include "ui/frm2004Info.h"
#include "ui/frm2004Msg.h"
#include "ui/frmMsgBox.h"
#include <QScreen>
#include "support/EcraTeste.h"
#include "platform/MotivoFalha.h"
#include "platform/Twips.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "widgets/BtnEnh.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

using namespace DV2004RotinasBase;

namespace {

// The Qt dialogs installed for one test, the recorder back afterwards.
class QtDialogsTest : public ::testing::Test {
protected:
    // The program folder becomes the temporary one, which is where the tests look for
    // LOG_ERROS_DV.txt. If the assertion fails, GoogleTest skips the test body but still runs
    // TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Valores().Reset();
        Valores().PastaPrograma = dir.path();
        dialogs = &ui::InstalaDialogos(nullptr);
    }
    // The installed dialogs serve the whole process. Without this step a later test that reads
    // kvtest::dialogs() would open a real modal window and wait for an answer.
    void TearDown() override
    {
        base::installDialogs(&kvtest::dialogs());
        Valores().Reset();
    }
    // A new folder for each test, so a log read in one holds only the records that test caused.
    QTemporaryDir dir;
    ui::DialogosQt* dialogs = nullptr;
};

// The error dialog's two texts, as MostraErro shows them.
std::pair<QString, QString> erroMostrado(const QString& mensagem, long numero, const QString& descricao)
{
    std::pair<QString, QString> visto;
    // Registered before MostraErro, which does not return until the dialog is answered. The texts
    // are copied out while the dialog is still open.
    kvtest::quandoModal([&](QWidget* w) {
        auto* f = qobject_cast<frm2004Msg*>(w);
        // A fatal assertion leaves only the lambda. It could not stand in the function itself,
        // which returns a value.
        ASSERT_NE(f, nullptr);
        visto = {f->lblMsg->toPlainText(), f->lblSys->toPlainText()};
        f->OKButton->click();
    });
    MostraErro(mensagem, numero, descricao);
    return visto;
}

} // namespace

TEST_F(QtDialogsTest, ErrorDialogShowsTheCurrentErrorAndLogsOnAnswer)
{
    // MostraErro is called below without a description, so the number and system text on screen
    // come from here. Its second argument then is no error number: 1 brings up the exit button and
    // 0 hides it.
    Valores().ErroCorrente = {91, QStringLiteral("Object variable or With block variable not set")};
    for (bool terminar : {false, true}) {
        QString num, msg, sys;
        bool exitShown = false;
        kvtest::quandoModal([&](QWidget* w) {
            auto* f = qobject_cast<frm2004Msg*>(w);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->windowTitle(), "Ocorrência/Anomalia");
            num = f->lblnerr->text();
            msg = f->lblMsg->toPlainText();
            sys = f->lblSys->toPlainText();
            exitShown = f->BTExit->isVisible();
            // Escape must not close the dialog, or an error could vanish without the answer that
            // writes its log record.
            QTest::keyClick(f, Qt::Key_Escape); // does nothing
            EXPECT_TRUE(f->isVisible());
            kvtest::gravaEcra(f, terminar ? "frm2004Msg-terminar" : "frm2004Msg");
            (terminar ? f->BTExit : f->OKButton)->click();
        });
        EXPECT_EQ(MostraErro(QStringLiteral("FALHA AO LER\nsegunda linha"), terminar ? 1 : 0), terminar);
        EXPECT_EQ(num, "91");
        EXPECT_EQ(msg, "FALHA AO LER\nsegunda linha");
        EXPECT_EQ(sys, "Object variable or With block variable not set");
        EXPECT_EQ(exitShown, terminar);
    }
    QFile f(dir.filePath("LOG_ERROS_DV.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();
    EXPECT_EQ(log.count("ERRO:91\r\n"), 2); // one record per answer, written once
    // The message's single line feed is written to the log as CR LF, while the dialog keeps it as
    // it was.
    EXPECT_TRUE(log.contains("USER:\r\nFALHA AO LER\r\nsegunda linha\r\nERRO:91\r\n"));
}

// A stop the program decided (number 0, as the start's stopped series) shows no error number;
// an engine's number is shown with its label.
TEST_F(QtDialogsTest, ErrorDialogShowsTheNumberOnlyWhereThereIsOne)
{
    for (const long numero : {0L, 5L}) {
        SCOPED_TRACE(numero);
        QStringList vistos;
        kvtest::quandoModal([&](QWidget* w) {
            auto* f = qobject_cast<frm2004Msg*>(w);
            ASSERT_NE(f, nullptr);
            // Only labels the operator can see count: a hidden label may still hold a number. The
            // message and system text are not QLabels and stay out of the list.
            for (const QLabel* l : f->findChildren<QLabel*>())
                if (l->isVisibleTo(f) && !l->text().isEmpty()) vistos << l->text();
            if (numero == 0) kvtest::gravaEcra(f, "frm2004Msg-sem-numero");
            f->OKButton->click();
        });
        MostraErro(QStringLiteral("SÉRIES PARADAS"), numero, QStringLiteral("Série FS A parada neste posto: o documento FS A/2 ..."));
        const QString texto = vistos.join(u'|');
        EXPECT_EQ(texto.contains(QStringLiteral("Erro Nº")), numero != 0) << texto.toStdString();
        // Compares whole label texts, so a digit inside some longer text is not taken for the
        // error number.
        EXPECT_EQ(vistos.contains(QString::number(numero)), numero != 0) << texto.toStdString();
    }
}

TEST_F(QtDialogsTest, DirectErrorCallsAreLoggedMasked)
{
    kvtest::quandoModal([](QWidget* w) { qobject_cast<frm2004Msg*>(w)->OKButton->click(); });
    // Goes to the dialog route directly, without MostraErro, and is still logged. The mask
    // replaces the value from PWD= up to the next semicolon and leaves the rest of the connection
    // string readable.
    base::dialogs().showError(QStringLiteral("Provider=PostgreSQL;PWD=segredo;UID=x"), 7, QString());
    QFile f(dir.filePath("LOG_ERROS_DV.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();
    EXPECT_TRUE(log.contains("PWD=********;UID=x\r\nERRO:7\r\n"));
    EXPECT_FALSE(log.contains("segredo"));
}

// A busy or full SQLite database: the screen says it in Portuguese alone, the engine's own
// English ("Unable to fetch row") goes to the error log.
TEST_F(QtDialogsTest, EngineTextGoesToTheLogNotToTheScreen)
{
    const struct {
        int codigo;
        const char* motor;
        const char* causa;
    } casos[] = {{5, "database is locked Unable to fetch row", "Base de dados ocupada"},
                 {13, "database or disk is full Unable to execute statement", "Disco cheio"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.motor);
        // The description carries both the Portuguese cause and the engine's text. The dialog has
        // to show the first without the second, while the log must still hold the engine's words.
        const QString descricao = platform::comCausa(platform::causaSqlite(c.codigo), QString::fromLatin1(c.motor));
        const auto [msg, sys] = erroMostrado(QStringLiteral("FALHA AO MOSTRAR PÁGINA DE PRODUTOS"), c.codigo, descricao);
        EXPECT_EQ(msg, "FALHA AO MOSTRAR PÁGINA DE PRODUTOS");
        EXPECT_TRUE(sys.startsWith(QLatin1String(c.causa))) << sys.toStdString();
        EXPECT_FALSE(sys.contains("Unable to") || sys.contains(QLatin1String(c.motor))) << sys.toStdString();
        QFile f(dir.filePath("LOG_ERROS_DV.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Both rounds append to the same log. Each looks for its own engine text, so the first
        // round's record cannot satisfy the second.
        EXPECT_TRUE(f.readAll().contains(c.motor));
    }
}

TEST(QuestionDialogScreen, MessageAreaSizes)
{
    QFont font;
    font.setPointSizeF(10);
    font.setBold(true);
    const QFontMetrics fm(font);
    // Sizes here are in twips and cut to whole numbers, as the expected values below are.
    const int lh = int(platform::pixelsToTwips(fm.height()));
    // A short text gets the smallest area, 3765 by 495.
    EXPECT_EQ(frm2004Info::AreaMensagem("Sim", fm), QSize(3765, 495));
    // A long single line wraps to 6645 and grows by one line plus 15 per extra display line.
    QString longa = QString(400, 'W');
    const int w = int(platform::pixelsToTwips(fm.horizontalAdvance(longa)));
    // Rounds the division up: a width of 6645 still gives one line, 6646 gives two.
    const int n = (w - 1) / 6645 + 1;
    ASSERT_GT(n, 1);
    // With a line height of 300 and three lines the height is 3 * 300 + 15 * 2 = 930. The result
    // is held between 495 and 3225.
    EXPECT_EQ(frm2004Info::AreaMensagem(longa, fm), QSize(6645, std::min(3225, std::max(495, n * lh + 15 * (n - 1)))));
    // The carriage return must add neither width nor a line, so both endings measure the same.
    const QString lf = QString(300, 'M') + "\nB\nC", crlf = QString(300, 'M') + "\r\nB\r\nC";
    EXPECT_EQ(frm2004Info::AreaMensagem(lf, fm), frm2004Info::AreaMensagem(crlf, fm));
    EXPECT_EQ(frm2004Info::AreaMensagem(QString(3000, 'W'), fm).height(), 3225);
}

TEST(QuestionDialogScreen, CountdownsButtonsAndKeys)
{
    // Kind 3, No countdown 10: Sim and Não(10); ten ticks answer No.
    {
        frm2004Info f;
        f.setWindowTitle("Dorvamelix");
        f.Mensagem = "Pretende imprimir o documento?";
        f.EcraTipo = 3;
        f.TempoNao = 10;
        // Carrega works from the fields set above, so they must be filled before it; captions and
        // timers are ready once it returns.
        f.Carrega();
        f.show();
        EXPECT_EQ(f.btSim->Caption(), "&Sim");
        EXPECT_EQ(f.BtNao->Caption(), "&Não(10)");
        EXPECT_TRUE(f.TimerNao->isActive());
        EXPECT_FALSE(f.TimerSim->isActive());
        kvtest::gravaEcra(&f, "frm2004Info-pergunta");
        // The tick handler is called directly, so the test does not wait ten seconds. Nine ticks
        // take 10 down to 1 with the question still open; the tenth closes it as No.
        for (int i = 0; i < 9; ++i) f.TimerNao_Timer();
        EXPECT_EQ(f.BtNao->Caption(), "&Não(1)");
        EXPECT_TRUE(f.isVisible());
        f.TimerNao_Timer();
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(f.bContinua);
    }
    // Both countdowns: only No counts, from 3. Yes alone: &Sim(5), answers Yes.
    {
        frm2004Info f;
        f.EcraTipo = 3;
        f.TempoNao = 3;
        f.TempoSim = 5;
        f.Carrega();
        EXPECT_EQ(f.RestaNao(), 3);
        EXPECT_EQ(f.RestaSim(), 0);
        EXPECT_EQ(f.btSim->Caption(), "&Sim");
    }
    {
        frm2004Info f;
        f.EcraTipo = 3;
        f.TempoSim = 5;
        f.Carrega();
        f.show();
        EXPECT_EQ(f.btSim->Caption(), "&Sim(5)");
        for (int i = 0; i < 5; ++i) f.TimerSim_Timer();
        EXPECT_TRUE(f.bContinua);
    }
    // Kind 1 with a Yes countdown of 4: only OK, yet the countdown answers True.
    {
        frm2004Info f;
        f.Mensagem = "Documento sem linhas para imprimir";
        f.EcraTipo = 1;
        f.TempoSim = 4;
        f.Carrega();
        f.show();
        EXPECT_FALSE(f.btSim->isVisible());
        // In kind 1 the button left on screen is BtNao with another caption, so code that looks
        // for the OK button must use that member.
        EXPECT_EQ(f.BtNao->Caption(), "OK");
        EXPECT_FALSE(f.BtHelp->isVisible());
        kvtest::gravaEcra(&f, "frm2004Info-informacao");
        QTest::keyClick(&f, Qt::Key_N); // no No button in this kind
        EXPECT_TRUE(f.isVisible());
        QTest::keyClick(&f, Qt::Key_A); // no help
        EXPECT_TRUE(f.isVisible());
        for (int i = 0; i < 4; ++i) f.TimerSim_Timer();
        EXPECT_TRUE(f.bContinua);
    }
    // Kind 5: Enter answers No; kind 3: "s" answers Yes; Escape answers No.
    struct Case { int kind; Qt::Key key; bool answer; } cases[] = {
        {5, Qt::Key_Return, false}, {3, Qt::Key_S, true}, {3, Qt::Key_N, false}, {3, Qt::Key_Escape, false},
        {4, Qt::Key_Escape, false},
    };
    for (const Case& c : cases) {
        frm2004Info f;
        f.EcraTipo = c.kind;
        f.Mensagem = "X";
        f.Carrega();
        f.show();
        QApplication::setActiveWindow(&f);
        // Enter acts on whatever has the focus, so the key goes to the focused widget as a real
        // press would. The window is activated first because without an active window there may be
        // no focused widget; the form itself is the fallback.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, c.key);
        EXPECT_FALSE(f.isVisible()) << c.kind;
        EXPECT_EQ(f.bContinua, c.answer) << c.kind << " " << c.key;
    }
}

TEST(QuestionDialogScreen, HelpButtonOpensTheTopic)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("helpVunkeDV");
    QFile page(dir.filePath("helpVunkeDV/1000.html"));
    // An empty page is enough: only the address handed to the service is checked, not the content.
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    DefineAjudas(dir.path());
    frm2004Info f;
    f.EcraTipo = 3;
    f.helpID = 1000;
    f.Mensagem = "Com ajuda";
    f.Carrega();
    f.show();
    EXPECT_TRUE(f.BtHelp->isVisible());
    // The help button stands to the left of Yes with a gap of 75 twips.
    EXPECT_EQ(f.BtHelp->x(), f.btSim->x() - f.BtHelp->width() - platform::twipsToPixels(75));
    kvtest::gravaEcra(&f, "frm2004Info-ajuda");
    // The key asks for the page and leaves the question open, since help is no answer to it.
    QTest::keyClick(&f, Qt::Key_A);
    EXPECT_EQ(kvtest::servicos().calls,
              QStringList{"abreEndereco " + QUrl::fromLocalFile(dir.filePath("helpVunkeDV/1000.html")).toString()});
    EXPECT_TRUE(f.isVisible());
    QString ficheiro;
    // The file name is passed by reference: given empty, it comes back as the program's help file.
    MostraAjuda(nullptr, 1000, ficheiro);
    EXPECT_EQ(ficheiro, Valores().AjudaPrograma);
    // This test has no fixture to clean up after it, and DefineAjudas changed the shared values.
    Valores().Reset();
}

// A sale point without pages of its own gets the program's: the topic's page, or the index at
// the topic for one without a page of its own.
TEST(HelpTopics, TheProgramsOwnPagesWhereTheFolderHasNone)
{
    QTemporaryDir dir;
    kvtest::dialogs().clear();
    kvtest::servicos().clear();
    // The temporary folder has no help folder in it, so each topic here must come from the
    // program's own pages. They have a page each, hence the empty fragment; 50003 below has none
    // and gets the index with the topic as fragment.
    for (int topico : {10010, 10011, 10014, 30010, 0, 50000}) {
        QString ficheiro = dir.filePath("helpVunkeDV");
        const QUrl url = MostraAjuda(nullptr, topico, ficheiro);
        ASSERT_TRUE(url.isLocalFile()) << topico;
        EXPECT_TRUE(url.fragment().isEmpty()) << topico;
        EXPECT_TRUE(url.toLocalFile().endsWith(QStringLiteral("/helpVunkeDV/%1.html").arg(topico))) << url.toString().toStdString();
        QFile pagina(url.toLocalFile());
        ASSERT_TRUE(pagina.open(QIODevice::ReadOnly)) << topico;
        EXPECT_TRUE(pagina.readAll().contains("<h1>")) << topico;
    }
    QString ficheiro = dir.filePath("helpVunkeDV");
    const QUrl indice = MostraAjuda(nullptr, 50003, ficheiro);
    EXPECT_TRUE(indice.toLocalFile().endsWith(QStringLiteral("/helpVunkeDV.html"))) << indice.toString().toStdString();
    EXPECT_EQ(indice.fragment(), QStringLiteral("50003"));
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << "never 'not found' for the program's own help";
    // One opened address per call: six topics in the loop and the index.
    EXPECT_EQ(kvtest::servicos().calls.size(), 7);
    // Written in the XDG cache folder, which a test run keeps out of the user's real home.
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // The slash keeps a sibling folder from passing: for a cache at /tmp/c, a page in /tmp/c2 does
    // not match.
    EXPECT_TRUE(!cache.isEmpty() && indice.toLocalFile().startsWith(cache + u'/')) << indice.toLocalFile().toStdString();
    // The home folder is taken from the user database, because the HOME variable of a test run may
    // point elsewhere.
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_FALSE(indice.toLocalFile().startsWith(QFile::decodeName(pw->pw_dir) + u'/')) << indice.toLocalFile().toStdString();
    kvtest::servicos().clear();
}

TEST(HelpTopics, MissingHelpFileSaysSo)
{
    QTemporaryDir dir;
    kvtest::dialogs().clear();
    kvtest::servicos().clear();
    QString ficheiro = dir.filePath("OutraAjuda.chm"); // a help the program does not bring
    EXPECT_TRUE(MostraAjuda(nullptr, 1000, ficheiro).isEmpty());
    EXPECT_TRUE(kvtest::servicos().calls.isEmpty()); // nothing opened
    // Fatal, because the next lines read the first call and there might be none.
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, "info");
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Ficheiro de ajuda não encontrado:\n" + ficheiro);
}

TEST_F(QtDialogsTest, QuestionThroughTheRouteAnswersYesSix)
{
    kvtest::quandoModal([](QWidget* w) {
        auto* f = qobject_cast<frm2004Info*>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), "Dorvamelix");
        f->btSim->click();
    });
    EXPECT_TRUE(MostraInfo(QStringLiteral("Confirma?"), QStringLiteral("Dorvamelix"), 3));
    kvtest::quandoModal([](QWidget* w) { qobject_cast<frm2004Info*>(w)->btSim->click(); });
    // The route answers with message box numbers, not with a bool: Yes is 6 and No is 7. With
    // style 64 the same BtNao is the lone button and answers 1.
    EXPECT_EQ(base::dialogs().showInfo(QStringLiteral("Confirma?"), 36, QStringLiteral("T")), 6);
    kvtest::quandoModal([](QWidget* w) { qobject_cast<frm2004Info*>(w)->BtNao->click(); });
    EXPECT_EQ(base::dialogs().showInfo(QStringLiteral("Confirma?"), 36, QStringLiteral("T")), 7);
    kvtest::quandoModal([](QWidget* w) { qobject_cast<frm2004Info*>(w)->BtNao->click(); });
    EXPECT_EQ(base::dialogs().showInfo(QStringLiteral("Aviso"), 64, QStringLiteral("T")), 1);
}

TEST(TouchMessageBoxScreen, ButtonSetsIconsAndAnswers)
{
    // The style is a button set plus an icon: 36 is 4 + 32, Yes and No with the question icon, and
    // 35 is 3 + 32, which adds Cancel. Sets 0 and 1 both show Fechar alone, and a style without an
    // icon part shows the information one.
    struct Case { int style; QStringList captions; const char* icon; } cases[] = {
        {36, {"&Sim", "&Não"}, "QUESTAO"},
        {35, {"&Sim", "&Não", "&Cancelar"}, "QUESTAO"},
        {48, {"&Fechar"}, "EXCLAMACAO"},
        {16, {"&Fechar"}, "GRAVE"},
        {64, {"&Fechar"}, "INFORMACAO"},
        {0, {"&Fechar"}, "INFORMACAO"},
        {33, {"&Fechar"}, "QUESTAO"},
        {17, {"&Fechar"}, "GRAVE"},
    };
    for (const Case& c : cases) {
        frmMsgBox f;
        f.myButton = c.style;
        f.myMsg = "Mensagem de teste";
        f.MyTitle = "Título";
        f.Carrega();
        f.show();
        QStringList shown;
        QList<widgets::BtnEnh*> visible;
        for (auto* b : f.Bt)
            if (b->isVisible()) visible << b;
        // The order in Bt is not relied on for the order on screen, so the captions are compared
        // from left to right.
        std::sort(visible.begin(), visible.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        for (auto* b : visible) shown << b->Caption();
        EXPECT_EQ(shown, c.captions) << c.style;
        EXPECT_EQ(f.IconeMostrado(), c.icon) << c.style;
        // With a text this short the box keeps its width of 7000 twips.
        EXPECT_EQ(f.width(), platform::twipsToPixels(7000)) << c.style;
        // The right-hand button ends half the message margin (435 twips) from the right edge.
        EXPECT_NEAR(visible.last()->x() + visible.last()->width(), f.width() - platform::twipsToPixels(435), 1);
        if (c.style == 36 || c.style == 35 || c.style == 48)
            kvtest::gravaEcra(&f, QStringLiteral("frmMsgBox-%1").arg(c.style));
    }
    // Answers: Yes 6, No 7, Cancel 2 (and Escape in Yes/No/Cancel), single button 1.
    struct Press { int style; int button; int answer; } presses[] = {
        {36, 0, 6}, {36, 1, 7}, {35, 2, 2}, {35, 1, 7}, {33, 1, 1}, {0, 1, 1},
    };
    for (const Press& p : presses) {
        frmMsgBox f;
        f.myButton = p.style;
        f.Carrega();
        f.show();
        // Bt[0] is Yes and Bt[2] is Cancel. Bt[1] is No where there is a choice, but the single
        // Fechar in the other sets, where it answers 1 instead of 7.
        QTest::mouseClick(f.Bt[p.button], Qt::LeftButton);
        EXPECT_EQ(f.myResp, p.answer) << p.style;
        EXPECT_FALSE(f.isVisible());
    }
    frmMsgBox esc;
    esc.myButton = 35;
    esc.Carrega();
    esc.show();
    QTest::keyClick(&esc, Qt::Key_Escape);
    EXPECT_EQ(esc.myResp, 2);
    frmMsgBox semTitulo;
    semTitulo.Carrega();
    EXPECT_EQ(semTitulo.windowTitle(), "Kravelo");
    frmMsgBox larga;
    // One long word has no place to wrap, so the box has to grow past 7000 twips. It still ends
    // 435 twips after the text, give or take two pixels of rounding.
    larga.myMsg = QString(200, 'W');
    larga.Carrega();
    EXPECT_GT(larga.width(), platform::twipsToPixels(7000));
    EXPECT_NEAR(larga.width(), larga.MsgText->x() + larga.MsgText->width() + platform::twipsToPixels(435), 2);
    // Never wider than the screen: a long reason wraps onto more lines, its keys on screen.
    const int ecra = larga.screen()->availableGeometry().width();
    EXPECT_LE(larga.width(), ecra);
    frmMsgBox longa;
    // Forty repeats of a 15-character phrase, 600 characters with spaces to wrap at.
    longa.myMsg = QStringLiteral("Não foi possível gravar o documento porque ") + QString(40, u'x').replace(u'x', QStringLiteral("a ligação caiu "));
    longa.myButton = 36;
    longa.Carrega();
    EXPECT_LE(longa.width(), ecra);
    EXPECT_TRUE(longa.MsgText->wordWrap());
    // Wrapping alone is not enough: the label must also be given the height for more than two
    // lines, or the end of the reason would be cut off.
    EXPECT_GT(longa.MsgText->height(), 2 * longa.MsgText->fontMetrics().height());
    for (int i = 0; i < 2; ++i) EXPECT_LE(longa.Bt[i]->geometry().right(), longa.width()) << i;
}

TEST_F(QtDialogsTest, TouchMessageBoxThroughTheRoute)
{
    // This route opens frmMsgBox, where MostraInfo opens frm2004Info; the cast tells the two
    // apart.
    kvtest::quandoModal([](QWidget* w) {
        auto* f = qobject_cast<frmMsgBox*>(w);
        ASSERT_NE(f, nullptr);
        f->Bt[0]->click();
    });
    EXPECT_EQ(RotinasPosto::MostraMsgBox(QStringLiteral("Confirma esta operação?"), 36, QStringLiteral("T")), 6);
}

// Every box shows a text as the operator reads it: a line for each carriage return the texts
// are built with, and the client library's English of a cut connection as its cause, in
// Portuguese (the log keeps the English).
TEST_F(QtDialogsTest, BoxesShowEveryLineAndTheCauseNotTheLibrarysEnglish)
{
    // The library's text has line feeds and tabs of its own, and in the next string it stands
    // between two lines of the program's. All of it must shrink to one Portuguese line without
    // touching its neighbours.
    const QString cortada = QStringLiteral("server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n\t"
                                           "before or while processing the request.\n(08006) Unable to create query");
    const QString texto = QStringLiteral("LOCAL DE IMPRESSÃO NÃO ENCONTRADO\r") + cortada + QStringLiteral("\rDOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO.");
    const QStringList linhas{QStringLiteral("LOCAL DE IMPRESSÃO NÃO ENCONTRADO"),
                             QStringLiteral("Ligação ao servidor de base de dados perdida."),
                             QStringLiteral("DOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO.")};
    const auto semIngles = [](const QString& t) {
        for (const char* p : {"server closed", "This probably", "Unable to", "\r"}) EXPECT_FALSE(t.contains(QLatin1String(p))) << t.toStdString();
    };
    QString tocada;
    int altura = 0, linha = 0;
    // Shows a text in the touch box and leaves what was displayed in the three locals above, which
    // each call overwrites. They can be read as soon as it returns, because the handler has closed
    // the box by then.
    const auto toca = [&](const QString& t) {
        kvtest::quandoModal([&](QWidget* w) {
            auto* f = qobject_cast<frmMsgBox*>(w);
            ASSERT_NE(f, nullptr);
            tocada = f->MsgText->text();
            altura = f->MsgText->height();
            linha = f->MsgText->fontMetrics().height();
            f->Bt[1]->click();
        });
        RotinasPosto::MostraMsgBox(t, 48);
    };
    toca(texto);
    EXPECT_EQ(tocada, linhas.join(u'\n'));
    semIngles(tocada);
    // Carriage returns alone, as a sale's unprinted ticket is told.
    toca(QStringLiteral("A GAVETA NÃO ABRIU.\r(TALAO80: sem papel)\rDOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO."));
    // Three lines have two breaks between them.
    EXPECT_EQ(tocada.count(u'\n'), 2) << tocada.toStdString();
    EXPECT_GE(altura, 3 * linha) << "each line on a line of its own";

    QString info;
    kvtest::quandoModal([&](QWidget* w) {
        auto* f = qobject_cast<frm2004Info*>(w);
        ASSERT_NE(f, nullptr);
        // The question box must give the same lines as the touch box for the same text.
        info = f->LblMsg->text();
        f->btSim->click();
    });
    MostraInfo(texto, QStringLiteral("T"), 1);
    EXPECT_EQ(info, linhas.join(u'\n'));

    // The description here is the library's text alone, not embedded among other lines as above,
    // and the cause then comes out in its longer form.
    const auto [msg, sys] = erroMostrado(QStringLiteral("FALHA A IMPRIMIR\rO talão não foi lido."), 0, cortada);
    EXPECT_EQ(msg, QStringLiteral("FALHA A IMPRIMIR\nO talão não foi lido."));
    // Nothing said stands here: the cause with its advice.
    EXPECT_EQ(sys, QStringLiteral("Ligação ao servidor de base de dados perdida: verifique a rede e o servidor, e repita."));
    semIngles(msg + sys);
    QFile f(dir.filePath("LOG_ERROS_DV.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The English removed from the screen must remain in the log, where the exact failure can
    // still be looked up.
    EXPECT_TRUE(f.readAll().contains("server closed the connection unexpectedly"));
}
