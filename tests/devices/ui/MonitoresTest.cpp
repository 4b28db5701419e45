/*
 * Checks the numbering of monitors, the desktop extent, the centring of a window and the monitor
 * chooser against arrangements made up in the test, so the screens of the machine running it do
 * not matter. A fixed source feeds clsMonitors, whose results are compared with worked numbers.
 * The chooser tests run a real modal dialog: the steps that press its buttons are queued before
 * ShowMonitorDialog, because that call returns only when the dialog closes.
 */
#include "devices/ui/clsMonitors.h"
#include "devices/ui/frmChooseMonitor.h"
#include "support/EcraTeste.h"
#include "support/RecordingServices.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Ecra = clsMonitors::Ecra;

// A fixed arrangement: each monitor's handle, full rectangle and work area.
clsMonitors::Fonte arranjo(std::vector<Ecra> ecras)
{
    // The list is captured by copy, since the returned function outlives the argument and may be
    // asked more than once.
    return [ecras] { return ecras; };
}

// A work area left out arrives as a null QRect and becomes the full rectangle, which stands for a
// monitor without a task bar.
Ecra ecra(qint32 h, QRect g, QRect t = {}) { return Ecra{h, g, t.isNull() ? g : t, nullptr}; }

std::vector<qint32> handles(const clsMonitors& m)
{
    std::vector<qint32> r;
    for (const clsMonitor& x : m.Monitors()) r.push_back(x.Handle);
    return r;
}

TEST(Monitores, NumberedRowByRowFromTheTopAndLeftToRight)
{
    struct Caso {
        const char* nome;
        std::vector<Ecra> ecras; // the primary first, as the system gives them
        std::vector<qint32> ordem;
    };
    // Numbering follows position, not the order given: a second monitor at x = -1280 or y = -1080
    // comes before the primary at 0,0, so the expected handles are 2, 1. The 200 x 100 monitor is
    // left out of the list altogether.
    const Caso casos[] = {
        {"one monitor", {ecra(7, {0, 0, 1920, 1080})}, {7}},
        {"second right of the primary", {ecra(1, {0, 0, 1920, 1080}), ecra(2, {1920, 0, 1280, 1024})}, {1, 2}},
        {"second left of the primary", {ecra(1, {0, 0, 1920, 1080}), ecra(2, {-1280, 0, 1280, 1024})}, {2, 1}},
        {"second above the primary", {ecra(1, {0, 0, 1920, 1080}), ecra(2, {0, -1080, 1920, 1080})}, {2, 1}},
        {"too small to hold a probe point", {ecra(1, {0, 0, 1920, 1080}), ecra(2, {1920, 0, 200, 100})}, {1}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        clsMonitors m(arranjo(c.ecras));
        EXPECT_EQ(handles(m), c.ordem) << "the same monitor met at many probe points is listed once";
    }
}

TEST(Monitores, RecordAndDesktopExtent)
{
    // The extent joins both rectangles: left -1280 to right 1920 gives 3200, and the second
    // monitor ends at 56 + 1024 = 1080, level with the primary, so the height stays 1080.
    clsMonitors m(arranjo({ecra(1, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}), ecra(2, {-1280, 56, 1280, 1024})}));
    EXPECT_EQ(m.DesktopLeft(), -1280);
    EXPECT_EQ(m.DesktopTop(), 0);
    EXPECT_EQ(m.DesktopWidth(), 3200);
    EXPECT_EQ(m.DesktopHeight(), 1080);
    // Numbers start at 1 from the left, so number 2 is the primary with handle 1; 0 and 3 fall
    // outside the list and give null.
    const clsMonitor* p = m.Monitor(2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Handle, 1);
    // Right and Bottom are the edges just past the last pixel, 1920 and 1080, where QRect::right()
    // would say 1919.
    EXPECT_EQ(p->Right, 1920);
    EXPECT_EQ(p->Bottom, 1080);
    EXPECT_EQ(p->WorkBottom, 1040);
    EXPECT_EQ(p->Width, 1920);
    EXPECT_EQ(p->Height, 1080);
    EXPECT_EQ(m.Monitor(0), nullptr);
    EXPECT_EQ(m.Monitor(3), nullptr);
    // The answer is a handle, not a number: the point lies on the left monitor, which is number 1
    // but has handle 2.
    EXPECT_EQ(m.GetMonitorFromXYPoint(-5, 100, clsMonitors::MONITOR_DEFAULTTONULL), 2);
    EXPECT_EQ(m.GetMonitorFromXYPoint(5000, 5000, clsMonitors::MONITOR_DEFAULTTONULL), 0);
    EXPECT_EQ(m.GetMonitorFromXYPoint(5000, 5000, clsMonitors::MONITOR_DEFAULTTOPRIMARY), 1);
}

TEST(Monitores, CentringUsesTheWorkAreaFromTheFullCorner)
{
    struct Caso {
        const char* nome;
        QRect trabalho;
        QPoint esperado;
    };
    // A 400 x 300 window on a 1920 x 1080 primary.
    const Caso casos[] = {
        {"task bar at the bottom", {0, 0, 1920, 1040}, {760, 370}},
        {"task bar at the left", {60, 0, 1860, 1080}, {730, 390}},
        {"no bar", {0, 0, 1920, 1080}, {760, 390}},
    };
    // The free space is halved within the work area's size: (1920 - 400) / 2 = 760 and (1040 -
    // 300) / 2 = 370. With the bar at the left, (1860 - 400) / 2 = 730 is counted from the
    // monitor's own corner; the bar's 60 pixels are not added.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        clsMonitors m(arranjo({ecra(1, {0, 0, 1920, 1080}, c.trabalho)}));
        QWidget w;
        w.setWindowFlag(Qt::FramelessWindowHint);
        w.resize(400, 300);
        m.CenterFormOnMonitor(&w);
        EXPECT_EQ(w.pos(), c.esperado);
        EXPECT_LE(w.y() + w.height(), c.trabalho.bottom() + 1);
    }
}

// The chooser runs through the program's services; here it runs for real.
class Escolha : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvtest::servicos().janela = [](QObject& j) { return static_cast<QDialog&>(j).exec(); };
    }
    void TearDown() override { kvtest::servicos().clear(); }
};

TEST_F(Escolha, OkWaitsForAMonitorAndAnswersTheLastOnePressed)
{
    clsMonitors m(arranjo({ecra(1, {0, 0, 1920, 1080}), ecra(2, {1920, 0, 1280, 1024})}));
    bool visto = false;
    kvtest::quandoModal([&](QWidget* w) {
        auto* d = qobject_cast<frmChooseMonitor*>(w);
        ASSERT_TRUE(d);
        visto = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Visor"));
        EXPECT_EQ(d->lblPrompt->text(), QStringLiteral("Escolha o monitor"));
        ASSERT_EQ(d->cmdMonitor.size(), 2u);
        EXPECT_EQ(d->cmdMonitor[0]->text(), QStringLiteral("Monitor 1"));
        EXPECT_EQ(d->cmdMonitor[1]->text(), QStringLiteral("Monitor 2"));
        // A scale drawing: the second button right of the first, narrower and as high as its monitor is.
        const QRect a = d->cmdMonitor[0]->geometry(), b = d->cmdMonitor[1]->geometry();
        EXPECT_GE(b.left(), a.right());
        EXPECT_LT(b.width(), a.width());
        EXPECT_LT(b.height(), a.height());
        EXPECT_FALSE(d->cmdAction[0]->isEnabled());
        QTest::mouseClick(d->cmdMonitor[0], Qt::LeftButton);
        QTest::mouseClick(d->cmdMonitor[1], Qt::LeftButton);
        EXPECT_TRUE(d->cmdAction[0]->isEnabled());
        EXPECT_FALSE(d->cmdMonitor[0]->font().bold());
        EXPECT_TRUE(d->cmdMonitor[1]->font().bold());
        kvtest::gravaEcra(d, QStringLiteral("frmChooseMonitor"));
        QTest::mouseClick(d->cmdAction[0], Qt::LeftButton);
    });
    EXPECT_EQ(m.ShowMonitorDialog(QStringLiteral("Escolha o monitor"), QStringLiteral("Visor")), 2);
    EXPECT_TRUE(visto);
}

TEST_F(Escolha, CancelAndEscapeAnswerZero)
{
    clsMonitors m(arranjo({ecra(1, {0, 0, 1920, 1080})}));
    kvtest::quandoModal([](QWidget* w) {
        auto* d = qobject_cast<frmChooseMonitor*>(w);
        ASSERT_TRUE(d);
        // A monitor is pressed first, so the zero comes from cancelling and not from an empty
        // choice.
        QTest::mouseClick(d->cmdMonitor[0], Qt::LeftButton);
        QTest::mouseClick(d->cmdAction[1], Qt::LeftButton);
    });
    EXPECT_EQ(m.ShowMonitorDialog(QStringLiteral("?"), QStringLiteral("Visor")), 0);
    kvtest::quandoModal([](QWidget* w) {
        QTest::mouseClick(qobject_cast<frmChooseMonitor*>(w)->cmdMonitor[0], Qt::LeftButton);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(m.ShowMonitorDialog(QStringLiteral("?"), QStringLiteral("Visor")), 0);
}

} // namespace
