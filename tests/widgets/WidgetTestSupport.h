#pragma once
#include <QAbstractButton>
#include <QDir>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace kvtest {

// Saves a picture of a widget for a person to look at: $KRAVELO_TEST_OUTPUT/widgets/<name>.png
// (the current folder when the variable is not set). Returns the path written.
inline QString gravaImagem(QWidget* w, const QString& name)
{
    QString base = qEnvironmentVariable("KRAVELO_TEST_OUTPUT");
    if (base.isEmpty()) base = QDir::currentPath();
    QDir d(base);
    d.mkpath(QStringLiteral("widgets"));
    const QString path = d.filePath(QStringLiteral("widgets/%1.png").arg(name));
    w->grab().save(path);
    return path;
}

// Clicks a button in its middle (fails the test when there is none).
inline void prime(QAbstractButton* b)
{
    ASSERT_TRUE(b);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

// Runs the steps while the modal window is open (the window's own event loop runs them).
inline void durante(std::function<void()> passos) { QTimer::singleShot(0, std::move(passos)); }

} // namespace kvtest
