#include "WidgetTestSupport.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/Desenho.h"
#include "widgets/TouchPlatform.h"
#include "widgets/cls2004Keyboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// A keyboard 9990 x 2415 twips inside, shown, recording every event it raises in order.
struct Teclado : ::testing::Test {
    DVTecladoIncCtrl k;
    QStringList eventos;
    void SetUp() override
    {
        k.resize(666, 161);
        k.show();
        QObject::connect(&k, &DVTecladoIncCtrl::OnCaracter, [this](const QString& t) { eventos << "C:" + t; });
        QObject::connect(&k, &DVTecladoIncCtrl::OnKeyDown,
                         [this](int c, short m) { eventos << QString("K:%1,%2").arg(c).arg(m); });
        QObject::connect(&k, &DVTecladoIncCtrl::OnHide, [this] { eventos << "Hide"; });
        QObject::connect(&k, &DVTecladoIncCtrl::OnVunke, [this] { eventos << "Vunke"; });
        QObject::connect(&k, &DVTecladoIncCtrl::OnReturn, [this] { eventos << "Return"; });
        QObject::connect(&k, &DVTecladoIncCtrl::OnDeleteAll, [this] { eventos << "DeleteAll"; });
    }
    void prime(BtnEnh* b)
    {
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->isVisibleTo(&k));
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    }
};

} // namespace

TEST_F(Teclado, CharacterKeysRaiseTheirCharacterAndTypeNothing)
{
    prime(k.Teclas(0));  // Q
    prime(k.Teclas(19)); // Ç
    prime(k.Teclas(27)); // space
    prime(k.Teclas(33)); // acute accent: a dead key, raised with the next key
    EXPECT_EQ(eventos, QStringList({"C:Q", "C:Ç", "C: "}));
    prime(k.Teclas(27)); // a space gives the accent alone
    EXPECT_EQ(eventos, QStringList({"C:Q", "C:Ç", "C: ", "C:´"}));
    eventos.clear();
    k.setMaiusculas(false);
    EXPECT_EQ(k.Teclas(19)->text(), "ç");
    prime(k.Teclas(0));
    prime(k.Teclas(19));
    EXPECT_EQ(eventos, QStringList({"C:q", "C:ç"}));
}

TEST_F(Teclado, CapsLockInvertsTheKeyboardsCase)
{
    k.setLeitorCapsLock([] { return true; });
    prime(k.Teclas(0));
    k.setMaiusculas(false);
    EXPECT_EQ(k.Teclas(0)->text(), "q");
    prime(k.Teclas(0));
    EXPECT_EQ(eventos, QStringList({"C:q", "C:Q"}));
}

// A new keyboard reads Caps Lock from the program's keyboard state; with its inversion the
// host's typed text keeps the case shown on the keys.
TEST_F(Teclado, CapsLockComesFromTheKeyboardState)
{
    cls2004Keyboard::PausaMs = 0;
    cls2004Keyboard estado;
    if (estado.IsLockStatus()) estado.PressKeyVK(20);
    QWidget host;
    auto* campo = new QLineEdit(&host);
    auto* teclado = new DVTecladoIncCtrl(&host);
    campo->setGeometry(0, 0, 300, 30);
    teclado->setGeometry(0, 40, 666, 161);
    host.show();
    QApplication::setActiveWindow(&host);
    QStringList recebidos;
    QObject::connect(teclado, &DVTecladoIncCtrl::OnCaracter, [&](const QString& t) {
        recebidos << t;
        campo->setFocus();
        cls2004Keyboard().PressString(t, true);
    });
    auto carrega = [&](int i) {
        BtnEnh* b = teclado->Teclas(i);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    };
    carrega(0);  // Q, Caps Lock off
    estado.PressKeyVK(20);
    ASSERT_TRUE(estado.IsLockStatus());
    carrega(0);  // Q
    carrega(19); // Ç
    teclado->setMaiusculas(false);
    carrega(10); // a
    estado.PressKeyVK(20);
    EXPECT_FALSE(estado.IsLockStatus());
    EXPECT_EQ(recebidos, QStringList({"Q", "q", "ç", "A"}));
    EXPECT_EQ(campo->text(), "QQÇa");
}

TEST_F(Teclado, OtherKeysRaiseKeyCodesAndCommands)
{
    struct Caso {
        int idx;
        QStringList esperado;
    };
    const Caso letras[] = {
        {14, {"K:27,0"}}, {0, {"K:8,0"}}, {12, {"K:9,0"}}, {10, {"K:13,0", "Return"}}, {7, {"K:9,16"}},
        {11, {"Hide"}},   {2, {"K:36,0"}}, {26, {"K:38,0"}}, {3, {"K:35,0"}},  {4, {"K:37,0"}},
        {25, {"K:40,0"}}, {6, {"K:39,0"}}, {1, {"K:46,0"}},  {33, {"DeleteAll"}}, {30, {"K:45,0"}},
    };
    for (const Caso& c : letras) {
        SCOPED_TRACE(c.idx);
        eventos.clear();
        prime(k.Outras(c.idx));
        EXPECT_EQ(eventos, c.esperado);
    }
    k.MostraNumerico();
    const Caso numeros[] = {
        {20, {"K:119,0"}}, {24, {"K:123,0"}}, {32, {"K:114,0"}}, {16, {"K:115,0"}}, {19, {"K:118,0"}},
        {31, {"K:27,0"}},  {28, {"K:8,0"}},   {29, {"K:9,0"}},   {27, {"K:13,0", "Return"}}, {13, {"K:9,16"}},
    };
    for (const Caso& c : numeros) {
        SCOPED_TRACE(c.idx);
        eventos.clear();
        prime(k.Outras(c.idx));
        EXPECT_EQ(eventos, c.esperado);
    }
    eventos.clear();
    prime(k.Teclas(64)); // &
    prime(k.Teclas(46)); // 0
    EXPECT_EQ(eventos, QStringList({"C:&", "C:0"}));
}

// The accent keys are dead keys, as the Portuguese layout's: each waits for the next
// character key and is raised with it, combined where the two make one letter (upper case
// too), both where they do not; the mode and Caps keys let it wait, a command key drops it.
TEST_F(Teclado, AccentKeysCombineWithTheNextLetter)
{
    // Key names: a letter or a symbol key of the bank shown, "123" the mode key, "Caps",
    // "Enter".
    const QHash<QString, std::pair<bool, int>> nomes = {
        {"a", {false, 10}}, {"e", {false, 2}},  {"i", {false, 7}},  {"o", {false, 8}},  {"u", {false, 6}},
        {"c", {false, 22}}, {"n", {false, 25}}, {"x", {false, 21}}, {"ç", {false, 19}}, {" ", {false, 27}},
        {"´", {false, 33}}, {"~", {false, 34}}, {"`", {false, 32}}, {"^", {false, 31}}, {"7", {false, 37}},
        {"123", {true, 8}}, {"Caps", {true, 9}}, {"Enter", {true, 10}}};
    struct Caso {
        QStringList teclas;
        QStringList esperado;
    };
    const Caso casos[] = {
        {{"´", "a", "´", "e", "´", "i", "´", "o", "´", "u"}, {"C:á", "C:é", "C:í", "C:ó", "C:ú"}},
        {{"~", "a", "~", "o", "~", "n"}, {"C:ã", "C:õ", "C:ñ"}},
        {{"123", "`", "123", "a"}, {"Vunke", "Vunke", "C:à"}},
        {{"123", "^", "123", "a", "123", "^", "123", "e", "123", "^", "123", "o"}, {"Vunke", "Vunke", "C:â", "Vunke", "Vunke", "C:ê", "Vunke", "Vunke", "C:ô"}},
        {{"´", "c", "ç"}, {"C:ç", "C:ç"}},
        {{"Caps", "´", "a", "~", "a", "´", "c", "Caps"}, {"Vunke", "C:Á", "C:Ã", "C:Ç", "Vunke"}},
        {{"´", "Caps", "e"}, {"Vunke", "C:É"}},
        // Where they do not combine: both, as dead keys give them.
        {{"~", "x", "´", " ", "´", "~", "123", "^", "7"}, {"C:~x", "C:´", "C:´~", "Vunke", "C:^7"}},
        {{"´", "Enter", "a"}, {"K:13,0", "Return", "C:a"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.teclas.join(u' ').toStdString());
        k.setMaiusculas(false);
        k.MostraAlfaNumerico();
        eventos.clear();
        for (const QString& t : c.teclas) {
            const auto [outra, i] = nomes.value(t);
            prime(outra ? k.Outras(i) : k.Teclas(i));
        }
        EXPECT_EQ(eventos, c.esperado);
        EXPECT_TRUE(k.AcentoPendente().isNull());
        for (int i : {31, 32, 33, 34}) EXPECT_FALSE(k.Teclas(i)->isChecked()) << i;
    }
    // The accent waiting shows its key pressed, through a change of bank too.
    prime(k.Teclas(34));
    EXPECT_EQ(k.AcentoPendente(), u'~');
    EXPECT_TRUE(k.Teclas(34)->isChecked());
    prime(k.Outras(8));
    prime(k.Outras(8));
    EXPECT_TRUE(k.Teclas(34)->isChecked());
    eventos.clear();
    prime(k.Teclas(8));
    EXPECT_EQ(eventos, QStringList({"C:õ"}));
    EXPECT_FALSE(k.Teclas(34)->isChecked());
}

// What the touch keyboard types into a field, through the keystroke injector: "Galão", "Água".
TEST_F(Teclado, TypesPortugueseIntoTheFocusedField)
{
    QLineEdit campo;
    campo.show();
    campo.activateWindow();
    QApplication::setActiveWindow(&campo);
    campo.setFocus();
    cls2004Keyboard::PausaMs = 0;
    QObject::connect(&k, &DVTecladoIncCtrl::OnCaracter, [](const QString& t) { cls2004Keyboard().PressString(t, true); });
    k.setMaiusculas(true);
    prime(k.Teclas(14)); // G
    k.setMaiusculas(false);
    for (int i : {10, 18, 34, 10, 8}) prime(k.Teclas(i)); // a l ~ a o
    prime(k.Teclas(27));
    prime(k.Teclas(33)); // ´
    k.setMaiusculas(true);
    prime(k.Teclas(10)); // A
    k.setMaiusculas(false);
    for (int i : {14, 6, 10}) prime(k.Teclas(i)); // g u a
    EXPECT_EQ(campo.text(), QStringLiteral("Galão Água"));
}

TEST_F(Teclado, ModeKeysSwitchBanksAndRaiseVunkeOnce)
{
    QSignalSpy aviso(&k, &ControloTouch::PropertyChanged);
    EXPECT_EQ(k.Outras(8)->text(), "123...");
    prime(k.Outras(8));
    EXPECT_TRUE(k.Numerico());
    EXPECT_TRUE(k.frNumeros()->isVisibleTo(&k));
    EXPECT_FALSE(k.frLetras()->isVisibleTo(&k));
    EXPECT_EQ(k.Outras(8)->text(), "ABC...");
    prime(k.Outras(8));
    EXPECT_FALSE(k.Numerico());
    EXPECT_EQ(k.Outras(8)->text(), "123...");
    prime(k.Outras(9)); // Caps
    EXPECT_FALSE(k.Maiusculas());
    EXPECT_EQ(k.Teclas(0)->text(), "q");
    EXPECT_EQ(eventos, QStringList({"Vunke", "Vunke", "Vunke"}));
    EXPECT_EQ(aviso.count(), 3);

    aviso.clear();
    k.MostraAlfaNumerico(); // already letters: nothing, no notice
    EXPECT_EQ(aviso.count(), 0);
    k.MostraNumerico();
    k.MostraNumerico();
    EXPECT_EQ(aviso.count(), 1);
}

TEST_F(Teclado, AFailingHostHandlerDoesNotStopTheEnterKey)
{
    QObject::connect(&k, &DVTecladoIncCtrl::OnKeyDown, [](int, short) { throw std::runtime_error("host failed"); });
    prime(k.Outras(10));
    EXPECT_EQ(eventos, QStringList({"K:13,0", "Return"}));
}

TEST_F(Teclado, LayoutFollowsTheGridOfFifteenAndAHalfUnits)
{
    const double u = 9990 / 15.5;
    EXPECT_NEAR(u, 644.516, 0.001);
    EXPECT_EQ(k.frFixo()->x(), 537); // 8056.452 twips
    EXPECT_EQ(k.frFixo()->width(), 666 - 537);
    QRectF enter = k.posicaoTwips(k.Outras(10));
    EXPECT_NEAR(enter.width(), 966.774, 0.01);
    EXPECT_NEAR(enter.height(), 1207.5, 0.01);
    QRectF espaco = k.posicaoTwips(k.Teclas(27));
    EXPECT_NEAR(espaco.width(), 3222.581, 0.01);
    EXPECT_NEAR(espaco.left(), 1289.032, 0.01);
    EXPECT_NEAR(espaco.top(), 1811.25, 0.01);
    EXPECT_EQ(k.Teclas(27)->geometry(), QRect(86, 121, 215, 40));
    // Keys touch: Q ends where W begins.
    EXPECT_EQ(k.Teclas(0)->geometry().right() + 1, k.Teclas(1)->geometry().left());
    EXPECT_FALSE(k.Outras(5)->isVisibleTo(&k));
    EXPECT_FALSE(k.Outras(15)->isVisibleTo(&k));
}

TEST(TecladoLerPosicao, CodesOfTheLayout)
{
    const double u = 100, v = 50;
    struct Caso {
        const char* codigo;
        int classe, linha, coluna;
        double w, h;
    };
    const Caso casos[] = {
        {"3/1:0", 0, 0, 0, 0, 0},        {"3-1:02", 0, 0, 0, 0, 0},   {"0/1:02", 0, 1, 2, 100, 50},
        {"5/1:02", 5, 1, 2, 100, 50},    {"2/4:01+1,5", 2, 4, 1, 150, 50}, {"2/4:01+1.5", 2, 4, 1, 150, 50},
        {"1/2:12%", 1, 2, 12, 150, 100}, {"3/4:03+5", 3, 4, 3, 500, 50},  {"4/1:01*3", 4, 1, 1, 100, 150},
        {"  3/2:07  ", 3, 2, 7, 100, 50}, {"x/1:02", 0, 1, 2, 100, 50},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        auto p = DVTecladoIncCtrl::LerPosicao(c.codigo, u, v);
        EXPECT_EQ(p.classe, c.classe);
        EXPECT_EQ(p.linha, c.linha);
        EXPECT_EQ(p.coluna, c.coluna);
        EXPECT_DOUBLE_EQ(p.largura, c.w);
        EXPECT_DOUBLE_EQ(p.altura, c.h);
    }
}

TEST_F(Teclado, BadCodeHidesTheKeyAndCfgOffMovesNothing)
{
    k.Teclas(0)->setTag("3-1:02");
    k.ConfiguraBotoes();
    EXPECT_FALSE(k.Teclas(0)->isVisibleTo(&k));
    const QRect antes = k.Teclas(1)->geometry();
    k.setCfgOn(false);
    k.resize(900, 200);
    EXPECT_EQ(k.Teclas(1)->geometry(), antes);
    EXPECT_GT(k.frFixo()->x(), 537);
    k.setCfgOn(true);
    EXPECT_EQ(k.Teclas(1)->geometry(), antes);
    k.ConfiguraBotoes();
    EXPECT_NE(k.Teclas(1)->geometry(), antes);
}

TEST_F(Teclado, StoredLookLoadsWithItsDefaultsAndRoundTrips)
{
    PropertyBag vazio;
    k.ReadProperties(vazio);
    EXPECT_EQ(k.Teclas(0)->MainColor(), 0x00FFFFFFu); // letters: white on white until station colours
    EXPECT_EQ(k.Teclas(0)->ForeColor(), 0x00FFFFFFu);
    EXPECT_EQ(k.Outras(20)->MainColor(), 0x00C0C0C0u); // F8, function key
    EXPECT_EQ(k.Outras(20)->ForeColor(), 0x80000012u);
    EXPECT_EQ(k.Teclas(28)->MainColor(), 0x00E0E0E0u); // ">", punctuation
    EXPECT_EQ(k.Outras(14)->MainColor(), 0x00808080u); // Esc, special
    EXPECT_EQ(k.Outras(14)->ForeColor(), 0x00000000u);
    EXPECT_EQ(k.Outras(14)->SurroundColor(), 0x8000000Fu);

    k.setEspecialSimbPretos(false);
    EXPECT_EQ(k.Outras(14)->ForeColor(), 0x00FFFFFFu);
    EXPECT_EQ(k.Outras(10)->Picture().toImage(), simboloTeclado("ENTER", false).toImage());
    EXPECT_EQ(k.Outras(4)->Picture().toImage(), simboloTeclado("LEFT", true).toImage());
    EXPECT_EQ(k.Outras(0)->Picture().toImage(), simboloTeclado("LEFT", false).toImage());

    k.setUserMode(false); // a designer saves
    k.setLetraCor(0x000000);
    k.setNumerico(true);
    PropertyBag b;
    k.WriteProperties(b);
    EXPECT_TRUE(b.contains("LetraCor"));
    EXPECT_TRUE(b.contains("EspecialSimbPretos"));
    EXPECT_FALSE(b.contains("FuncaoFundo"));
    DVTecladoIncCtrl outro;
    outro.ReadProperties(b);
    EXPECT_EQ(outro.LetraCor(), 0x000000u);
    EXPECT_TRUE(outro.Numerico());
    EXPECT_FALSE(outro.EspecialSimbPretos());

    k.setUserMode(true);
    PropertyBag nada;
    k.WriteProperties(nada);
    EXPECT_TRUE(nada.keys().isEmpty());
}

TEST_F(Teclado, BackColorAloneLeavesTheSurroundUntilTheNextPass)
{
    k.setBackColor(0x00102030);
    EXPECT_NE(k.Teclas(0)->SurroundColor(), 0x00102030u);
    k.ConfiguraBotoes();
    EXPECT_EQ(k.Teclas(0)->SurroundColor(), 0x00102030u);
}

TEST_F(Teclado, TemplateFromTheProgramFolderAndStationColours)
{
    QTemporaryDir dir;
    setPastaPrograma(dir.path());
    BtnEnh modelo;
    modelo.setShape(0);
    modelo.setBorderMode(1);
    modelo.setBorderSize(2);
    modelo.setSecondColor(0x00FAFAFA);
    ASSERT_TRUE(modelo.SaveTemplate(dir.filePath("TT01.3bt")));
    k.CoresTeclado(corTouch);
    EXPECT_EQ(k.Teclas(0)->Shape(), 0);
    EXPECT_EQ(k.Teclas(0)->MainColor(), corTouch(39));
    EXPECT_EQ(k.Teclas(0)->ForeColor(), corTouch(36));
    EXPECT_EQ(k.Outras(20)->MainColor(), corTouch(40));
    EXPECT_EQ(k.Teclas(0)->SurroundColor(), corTouch(31));
    k.setTemplateEX("missing.3bt"); // a missing template keeps each key's look
    EXPECT_EQ(k.Teclas(0)->Shape(), 0);
    setPastaPrograma(QString());

    DVTecladoIncCtrl grande;
    grande.resize(1000, 300);
    grande.CoresTeclado(corTouch);
    grande.show();
    kvtest::gravaImagem(&grande, "DVTecladoIncCtrl-letras");
    grande.MostraNumerico();
    grande.setFuncaoSimbPretos(false);
    grande.Outras(27)->setDown(true);
    grande.Teclas(40)->setDown(true);
    kvtest::gravaImagem(&grande, "DVTecladoIncCtrl-numeros");
}
