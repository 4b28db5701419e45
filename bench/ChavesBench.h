#pragma once
// A throw-away RSA key pair for a benchmark run, made with the openssl command, and the
// program settings that make every signer created afterwards sign with it.
#include "base/ValoresPrograma.h"
#include "base/DefinicoesAssinatura.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace bench {

inline bool openssl(const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

inline bool chaves(const QString& dir)
{
    if (!openssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-aes256", "-pass", "pass:bench", "-out", "mykeyEnc.pem"}, dir)
        || !openssl({"pkey", "-in", "mykeyEnc.pem", "-passin", "pass:bench", "-pubout", "-out", "mykeyPU.pem"}, dir))
        return false;
    QFile pu(dir + QStringLiteral("/mykeyPU.pem"));
    if (!pu.open(QIODevice::ReadOnly)) return false;
    DV2004RotinasBase::Valores().PastaPrograma = dir;
    return DefinicoesAssinatura::Guardar(QStringLiteral("bench"), clsRSACrypto::CodigoChave(QString::fromLatin1(pu.readAll()))).ok();
}

} // namespace bench
