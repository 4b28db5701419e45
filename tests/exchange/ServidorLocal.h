#pragma once
#include "support/Filho.h"
#include "support/PastaTestes.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace kvtest {

// A Python server of the tests (tests/support/<script>), started on 127.0.0.1 on a free
// port that it prints first; it writes what it received into pasta(). Ends with the test.
class ServidorLocal {
public:
    bool inicia(const QString& script, QStringList extra = {})
    {
        QStringList a{pastaTestes() + QStringLiteral("/support/") + script, pasta_.path()};
        a += extra;
        morreComOPai(p_);
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The system's python3, which the Debian packages of the servers belong to.
        const QString py = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
        p_.start(py, a);
        if (!p_.waitForStarted(10000)) return false;
        QByteArray linha;
        while (!linha.contains('\n')) {
            if (!p_.waitForReadyRead(15000)) return false;
            linha += p_.readAll();
        }
        porta_ = linha.trimmed().toInt();
        return porta_ > 0;
    }
    ~ServidorLocal()
    {
        if (p_.state() != QProcess::NotRunning) {
            p_.closeWriteChannel();
            if (!p_.waitForFinished(3000)) p_.kill();
            p_.waitForFinished(3000);
        }
    }
    int porta() const { return porta_; }
    QString pasta() const { return pasta_.path(); }

private:
    QTemporaryDir pasta_;
    QProcess p_;
    int porta_ = 0;
};

} // namespace kvtest
