#pragma once
#include <QByteArray>
#include <QString>

// Conversions between texts and bytes for the signer, and the key file readers.
// Keys are PEM files read with OpenSSL; a key text is the key's PEM form.
namespace basCrPKI {
QString HexDeBytes(const QByteArray& bytes);       // upper-case hexadecimal
QByteArray BytesDeHex(const QString& hex);         // empty when nothing converts
QString Base64DeBytes(const QByteArray& bytes);
QByteArray BytesDeBase64(const QString& b64);      // empty when nothing converts
QString HexDeBase64(const QString& b64);
// The text of the crypto library's last error (the error queue is emptied).
QString UltimoErroPKI();
// The key as unenciphered PEM text; empty on failure (missing file, wrong pass phrase).
QString LerChavePrivada(const QString& ficheiro, const QString& frase);
// The two halves of LerChavePrivada: the file's bytes (empty on failure, the reason in the
// error queue) and the key text of such bytes.
QByteArray LerFicheiroChave(const QString& ficheiro);
QString ChavePrivadaDePem(const QByteArray& pem, const QString& frase);
QString LerChavePublica(const QString& ficheiro);
}
