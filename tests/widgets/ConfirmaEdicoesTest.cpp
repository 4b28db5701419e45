#include "widgets/GrelhaDV.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

// A key that takes no focus leaves a cell editor open: the screen's save first writes what it
// holds, the toolkit's own editor of a table included, and leaves the editor closed; a
// persistent editor of the table stays.
TEST(ConfirmaEdicoes, TheOpenEditorOfAToolkitTableIsWritten)
{
    QTableWidget t(2, 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) t.setItem(r, c, new QTableWidgetItem(QStringLiteral("%1.%2").arg(r).arg(c)));
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    t.openPersistentEditor(t.item(0, 0));
    t.setCurrentCell(0, 0);
    EXPECT_TRUE(widgets::ConfirmaEdicoes(&t));
    EXPECT_TRUE(t.isPersistentEditorOpen(t.model()->index(0, 0)));
    t.setCurrentCell(1, 2);
    t.editItem(t.item(1, 2));
    auto* e = qobject_cast<QLineEdit*>(t.indexWidget(t.currentIndex()));
    ASSERT_TRUE(e);
    e->setText(QStringLiteral("Qt.Saída"));
    EXPECT_TRUE(widgets::ConfirmaEdicoes(&t));
    EXPECT_EQ(t.item(1, 2)->text(), QStringLiteral("Qt.Saída"));
    EXPECT_FALSE(t.indexWidget(t.currentIndex()));
    EXPECT_TRUE(t.isPersistentEditorOpen(t.model()->index(0, 0)));
}
