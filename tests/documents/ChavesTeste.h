#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Signing keys for tests: a fresh RSA pair made with the openssl command, and the program
// settings that make every new signer (clsRSACrypto) use it.
namespace kvtest {

// Runs openssl with the arguments in dir; true when it exited with 0 (its output in out).
bool openssl(const QStringList& args, const QString& dir, QByteArray* out = nullptr);
// mykeyEnc.pem (enciphered under the pass phrase) and mykeyPU.pem in dir.
bool criaChaves(const QString& dir, const QString& frase);
QString leTexto(const QString& path);
// The program folder, the pass phrase and the key hash code of the pair in dir: signers
// created afterwards sign with it. The previous folder is restored on destruction.
class ChavesPrograma {
public:
    ChavesPrograma(const QString& dir, const QString& frase);
    ~ChavesPrograma();
    // Settings of a foreign pair (refused by the hash code test).
    static void codigoErrado();

private:
    QString pastaAnterior_;
};
// openssl dgst -sha1 -verify of the text (Windows-1252 bytes) against the public key in dir.
bool verificaComOpenssl(const QString& dir, const QString& texto, const QString& assinaturaBase64, QString* erro = nullptr);

} // namespace kvtest
