#pragma once
#include "exchange/ServidorLocal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace kvtest {

// The loopback SMTP server of the mail tests (support/servidor_smtp.py, python3-aiosmtpd):
// each message received is one JSON file. With a user and password it requires AUTH.
class ServidorSMTP {
public:
    bool inicia(const QString& user = {}, const QString& senha = {})
    {
        return s_.inicia(QStringLiteral("servidor_smtp.py"), user.isEmpty() ? QStringList() : QStringList{user, senha});
    }
    // A server that takes each message whole and never answers its final ".".
    bool iniciaSemResposta() { return s_.inicia(QStringLiteral("servidor_smtp.py"), {QStringLiteral("--sem-resposta")}); }
    bool recebeuSemResponder() const { return QFile::exists(QDir(s_.pasta()).filePath(QStringLiteral("recebida"))); }
    // Whether a client sent AUTH (over this server's plain connection).
    bool recebeuLogin() const { return QFile::exists(QDir(s_.pasta()).filePath(QStringLiteral("auth"))); }
    // Holds each message's answer until solta(): the client stays connected, and so alive,
    // until the test has seen what it looks for (the server gives up after a minute).
    void segura() const { toca(QStringLiteral("segura")); }
    void solta() const { toca(QStringLiteral("solta")); }
    int porta() const { return s_.porta(); }
    QString endereco() const { return QStringLiteral("127.0.0.1:%1").arg(s_.porta()); }
    // The n-th message received (from 1), waiting for it a little: an empty object when none came.
    QJsonObject mensagem(int n, int esperaMs = 5000) const
    {
        const QString f = QDir(s_.pasta()).filePath(QStringLiteral("m%1.json").arg(n));
        for (int t = 0; t < esperaMs && !QFile::exists(f); t += 50) QThread::msleep(50);
        QFile j(f);
        if (!j.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(j.readAll()).object();
    }
    int recebidas() const { return int(QDir(s_.pasta()).entryList({QStringLiteral("*.json")}, QDir::Files).size()); }

private:
    void toca(const QString& nome) const
    {
        QFile f(QDir(s_.pasta()).filePath(nome));
        if (f.open(QIODevice::WriteOnly)) f.close();
    }
    ServidorLocal s_;
};

} // namespace kvtest
