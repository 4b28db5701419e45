#include "widgets/cls2004Keyboard.h"
#include "platform/VbError.h"
#include "support/RecordingServices.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The key events sent from its creation on, as the program's services heard them.
struct InjectorRegisto {
    InjectorRegisto() { kvtest::servicos().teclas.clear(); }
    QList<QPair<int, int>> eventos() const
    {
        QList<QPair<int, int>> l;
        for (const auto& [vk, f] : kvtest::servicos().teclas) l << qMakePair(vk, f);
        return l;
    }
};

} // namespace

TEST(KeystrokeInjector, TypesIntoTheFocusedWidget)
{
    cls2004Keyboard::PausaMs = 0;
    QWidget w;
    auto* a = new QLineEdit(&w);
    auto* b = new QLineEdit(&w);
    auto* l = new QVBoxLayout(&w);
    l->addWidget(a);
    l->addWidget(b);
    w.show();
    QApplication::setActiveWindow(&w);
    a->setFocus();
    cls2004Keyboard k;
    k.PressString("Olá Mundo 12,5€", true);
    EXPECT_EQ(a->text(), "Olá Mundo 12,5€");
    k.PressKeyVK(8);
    EXPECT_EQ(a->text(), "Olá Mundo 12,5");
    k.PressKeyVK(36); // Home
    k.PressString("x");
    EXPECT_EQ(a->text(), "xOlá Mundo 12,5");
    k.PressKeyVK(9); // Tab moves on
    EXPECT_TRUE(b->hasFocus());
    k.PressKey("✓"); // no key for it
    EXPECT_EQ(b->text(), "");
    k.PressShiftkey('B');
    EXPECT_EQ(b->text(), "B");
}

TEST(KeystrokeInjector, EventsFlagsModifiersAndLocks)
{
    cls2004Keyboard k;
    {
        InjectorRegisto r;
        k.PressKey("a");
        EXPECT_EQ(r.eventos(), (QList<QPair<int, int>>{{65, 0}, {65, 2}}));
    }
    {
        InjectorRegisto r;
        k.PressKey("A");
        EXPECT_EQ(r.eventos(), (QList<QPair<int, int>>{{16, 0}, {65, 0}, {65, 2}, {16, 2}}));
    }
    {
        InjectorRegisto r;
        k.PressKey("A", true, false);
        k.PressKey("A", false, true);
        EXPECT_EQ(r.eventos(), (QList<QPair<int, int>>{{16, 0}, {65, 0}, {65, 2}, {16, 2}}));
    }
    struct Case { int vk; bool compatible; int flags; } cases[] = {
        {36, false, 1}, {36, true, 0}, {9, false, 0}, {13, false, 0}, {46, false, 1}, {112, false, 1}, {65, false, 0},
    };
    for (const Case& c : cases) {
        InjectorRegisto r;
        k.PressKeyVK(c.vk, false, false, c.compatible);
        EXPECT_EQ(r.eventos(), (QList<QPair<int, int>>{{c.vk, c.flags}, {c.vk, c.flags + 2}})) << c.vk;
    }
    {
        InjectorRegisto r;
        k.PressAltkey(115);
        EXPECT_EQ(r.eventos(), (QList<QPair<int, int>>{{18, 1}, {115, 1}, {115, 3}, {18, 1}, {18, 3}}));
    }
    EXPECT_THROW(k.PressKeyVK(256), platform::VbError);
    EXPECT_THROW(k.PressKeyVK(-1), platform::VbError);
    EXPECT_THROW(k.PressKey(""), platform::VbError);
    EXPECT_THROW(k.PressStringCAPS("1a"), platform::VbError);

    bool caps, num, scroll;
    const bool antes = k.IsLockStatus();
    k.PressKeyVK(20, true, false); // held down
    EXPECT_TRUE(k.IsLockStatus());
    k.PressKeyVK(20, false, true);
    EXPECT_EQ(k.IsLockStatus(), !antes); // toggled once
    if (k.IsLockStatus()) k.PressKeyVK(20);
    k.GetLockStatus(caps, num, scroll);
    EXPECT_FALSE(caps);
}

namespace {
// Types into a fresh focused field and gives back what the field holds.
QString injectorDigitado(const std::function<void(cls2004Keyboard&)>& tecla)
{
    cls2004Keyboard::PausaMs = 0;
    QWidget w;
    auto* campo = new QLineEdit(&w);
    (new QVBoxLayout(&w))->addWidget(campo);
    w.show();
    QApplication::setActiveWindow(&w);
    campo->setFocus();
    cls2004Keyboard k;
    tecla(k);
    return campo->text();
}
} // namespace

TEST(KeystrokeInjector, PrintableCharactersArriveAsThemselves)
{
    const char* const textos[] = {
        "1.5", "12,50", "-3.75", "+351 912 345 678", "2024-01-05", "05/01/2024", "ana.silva@loja-nova.pt",
        "3*4+5-2/1=15", "10% (IVA)", "#12 & \"Ref\" 'A'", "R$ 7|ª|º!",
        // every character key of the on-screen keyboard, both banks
        "QWERTYUIOPASDFGHJKLÇZXCVBNM´~><;:_ +-789*/456!ªº$`^=,123|\"'%&#()0.", "çã õé",
    };
    for (const char* t : textos) {
        const QString texto = QString::fromUtf8(t);
        EXPECT_EQ(injectorDigitado([&](cls2004Keyboard& k) { k.PressString(texto, true); }), texto) << t;
    }
    // The keypad's own keys type their signs.
    EXPECT_EQ(injectorDigitado([](cls2004Keyboard& k) {
                  for (int vk : {97, 110, 98, 106, 107, 109, 111}) k.PressKeyVK(vk);
              }),
              "1.2*+-/");
}
