#pragma once
#include <QDir>
#include <QString>
#include <QWidget>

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

} // namespace kvtest
