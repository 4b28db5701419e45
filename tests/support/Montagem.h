#pragma once
// A small tmpfs mounted for a test (root only), unmounted at the end: a read-only or a
// full disk of the test's own.
#include <QDir>
#include <QProcess>
#include <QString>

namespace kvtest {

struct Montagem {
    QString pasta;
    bool ok = false;
    Montagem(const QString& dir, const QString& opcoes)
        : pasta(dir)
    {
        QDir().mkpath(dir);
        ok = QProcess::execute("mount", {"-t", "tmpfs", "-o", opcoes, "tmpfs", dir}) == 0;
    }
    ~Montagem()
    {
        if (ok) QProcess::execute("umount", {pasta});
    }
    Montagem(const Montagem&) = delete;
    Montagem& operator=(const Montagem&) = delete;
};

} // namespace kvtest
