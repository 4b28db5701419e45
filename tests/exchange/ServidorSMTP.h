#pragma once
#include "support/Filho.h"
#include "support/PastaTestes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace kvtest {

// The loopback SMTP server of the mail tests (support/servidor_smtp.py, python3-aiosmtpd):
// on 127.0.0.1, a free port; each message received is one JSON file. Ends with the test.
class ServidorSMTP {
public:
    bool inicia(const QString& user = {}, const QString& senha = {})
    {
        QStringList a{pastaTestes() + QStringLiteral("/support/servidor_smtp.py"), recebidas_.path()};
        if (!user.isEmpty()) a << user << senha;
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
    ~ServidorSMTP()
    {
        if (p_.state() != QProcess::NotRunning) {
            p_.closeWriteChannel();
            if (!p_.waitForFinished(3000)) p_.kill();
            p_.waitForFinished(3000);
        }
    }
    int porta() const { return porta_; }
    QString endereco() const { return QStringLiteral("127.0.0.1:%1").arg(porta_); }
    // The n-th message received (from 1), waiting for it a little: an empty object when none came.
    QJsonObject mensagem(int n, int esperaMs = 5000) const
    {
        const QString f = recebidas_.filePath(QStringLiteral("m%1.json").arg(n));
        for (int t = 0; t < esperaMs && !QFile::exists(f); t += 50) QThread::msleep(50);
        QFile j(f);
        if (!j.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(j.readAll()).object();
    }
    int recebidas() const { return int(QDir(recebidas_.path()).entryList({QStringLiteral("*.json")}, QDir::Files).size()); }

private:
    QTemporaryDir recebidas_;
    QProcess p_;
    int porta_ = 0;
};

} // namespace kvtest
