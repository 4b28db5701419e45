#include "widgets/cls2004Keyboard.h"
#include "platform/VbError.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

struct Registo {
    QList<QPair<int, int>> eventos;
    Registo() { cls2004Keyboard::DefineRegisto([this](int vk, int f) { eventos << qMakePair(vk, f); }); }
    ~Registo() { cls2004Keyboard::DefineRegisto({}); }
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
        Registo r;
        k.PressKey("a");
        EXPECT_EQ(r.eventos, (QList<QPair<int, int>>{{65, 0}, {65, 2}}));
    }
    {
        Registo r;
        k.PressKey("A");
        EXPECT_EQ(r.eventos, (QList<QPair<int, int>>{{16, 0}, {65, 0}, {65, 2}, {16, 2}}));
    }
    {
        Registo r;
        k.PressKey("A", true, false);
        k.PressKey("A", false, true);
        EXPECT_EQ(r.eventos, (QList<QPair<int, int>>{{16, 0}, {65, 0}, {65, 2}, {16, 2}}));
    }
    struct Case { int vk; bool compatible; int flags; } cases[] = {
        {36, false, 1}, {36, true, 0}, {9, false, 0}, {13, false, 0}, {46, false, 1}, {112, false, 1}, {65, false, 0},
    };
    for (const Case& c : cases) {
        Registo r;
        k.PressKeyVK(c.vk, false, false, c.compatible);
        EXPECT_EQ(r.eventos, (QList<QPair<int, int>>{{c.vk, c.flags}, {c.vk, c.flags + 2}})) << c.vk;
    }
    {
        Registo r;
        k.PressAltkey(115);
        EXPECT_EQ(r.eventos, (QList<QPair<int, int>>{{18, 1}, {115, 1}, {115, 3}, {18, 1}, {18, 3}}));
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

