#pragma once
#include <QApplication>
#include <QDir>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kvtest {

// Saves a picture of a screen for a person to look at: $KRAVELO_TEST_OUTPUT/app/<name>.png.
inline QString gravaEcra(QWidget* w, const QString& name)
{
    QString base = qEnvironmentVariable("KRAVELO_TEST_OUTPUT");
    if (base.isEmpty()) base = QDir::tempPath() + QStringLiteral("/kravelo-ecras");
    QDir d(base);
    d.mkpath(QStringLiteral("app"));
    const QString path = d.filePath(QStringLiteral("app/%1.png").arg(name));
    w->grab().save(path);
    return path;
}

// Runs `what` on the next modal window that opens (polled from the event loop), so a test
// can answer a dialog shown by exec().
inline void quandoModal(std::function<void(QWidget*)> what, int tries = 200)
{
    QTimer::singleShot(10, [what, tries] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) what(w);
        else if (tries > 0) quandoModal(what, tries - 1);
    });
}

} // namespace kvtest
