/*
 * Converts bytes to and from hexadecimal and base64, and turns PEM key files into unenciphered PEM
 * text. The key readers go through lerFicheiro, then OpenSSL's parser, then pemDe. Failure is an
 * empty result with its reason left in OpenSSL's error queue, which belongs to the thread: call
 * UltimoErroPKI on the same thread, before other OpenSSL work adds to it.
 */
#include "crypto/basCrPKI.h"

#include "crypto/CryptoTardio.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>

namespace basCrPKI {

QString HexDeBytes(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

QByteArray BytesDeHex(const QString& hex)
{
    const QByteArray h = hex.trimmed().toLatin1();
    // QByteArray::fromHex skips characters that are not hexadecimal, so they are looked for first:
    // "0G12" gives nothing rather than the bytes of "012". The cast matters because isxdigit is
    // undefined for negative values.
    for (char c : h)
        if (!std::isxdigit((unsigned char)c)) return {};
    return QByteArray::fromHex(h);
}

QString Base64DeBytes(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

QByteArray BytesDeBase64(const QString& b64)
{
    // The strict option refuses the whole text at a bad character instead of skipping it.
    const auto r = QByteArray::fromBase64Encoding(b64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return r ? *r : QByteArray();
}

QString HexDeBase64(const QString& b64) { return HexDeBytes(BytesDeBase64(b64)); }

QString UltimoErroPKI()
{
    QString texto;
    const char* dados = nullptr;
    int marcas = 0;
    // Each call removes the oldest entry, so the loop empties the queue and texto ends with the
    // newest.
    while (const unsigned long e = ERR_get_error_all(nullptr, nullptr, nullptr, &dados, &marcas)) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        texto = QString::fromLatin1(buf); // the last one is the most specific
        // The extra data is readable text only when the flag says so; the file errors raised by
        // lerFicheiro arrive this way.
        if ((marcas & ERR_TXT_STRING) && dados && *dados) texto += QStringLiteral(": ") + QString::fromUtf8(dados);
    }
    if (!texto.isEmpty()) return texto;
    // No OpenSSL to say anything: the library itself did not open.
    if (const std::string& falha = crypto::falhaLibcrypto(); !falha.empty()) return QString::fromStdString(falha);
    return QStringLiteral("no error detail");
}

namespace {
// A key file is small: anything that is not a regular file of a key's size is refused
// before a byte of it is read.
QByteArray lerFicheiro(const QString& ficheiro)
{
    QString erro;
    const std::optional<QByteArray> b = platform::readFile(ficheiro, platform::limits::key, &erro);
    if (!b) {
        // Puts the file's error in OpenSSL's queue, so UltimoErroPKI reports it like a parsing
        // error. The message goes through "%s" because a file name in it may contain a percent
        // sign.
        ERR_raise_data(ERR_LIB_SYS, 2, "%s", erro.toUtf8().constData());
        return {};
    }
    return *b;
}

QString pemDe(EVP_PKEY* k, bool privada)
{
    BIO* out = BIO_new(BIO_s_mem());
    const int ok = privada ? PEM_write_bio_PrivateKey(out, k, nullptr, nullptr, 0, nullptr, nullptr)
                           : PEM_write_bio_PUBKEY(out, k);
    QString texto;
    if (ok) {
        char* data = nullptr;
        const long n = BIO_get_mem_data(out, &data);
        // data points into the BIO's own memory, so the text is copied before BIO_free.
        texto = QString::fromLatin1(data, int(n));
    }
    BIO_free(out);
    return texto;
}
} // namespace

QByteArray LerFicheiroChave(const QString& ficheiro) { return lerFicheiro(ficheiro); }

QString LerChavePrivada(const QString& ficheiro, const QString& frase) { return ChavePrivadaDePem(lerFicheiro(ficheiro), frase); }

QString ChavePrivadaDePem(const QByteArray& pem, const QString& frase)
{
    // Returns before OpenSSL is called, so the reason lerFicheiro queued remains the last one.
    if (pem.isEmpty()) return {};
    BIO* in = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    QByteArray f = frase.toUtf8();
    // With no callback, the last argument is read as a zero-terminated pass phrase. It is not null
    // even for an empty frase, which keeps OpenSSL from prompting on the terminal.
    EVP_PKEY* k = PEM_read_bio_PrivateKey(in, nullptr, nullptr, f.data());
    BIO_free(in);
    if (!k) return {};
    const QString texto = pemDe(k, true);
    EVP_PKEY_free(k);
    return texto;
}

QString LerChavePublica(const QString& ficheiro)
{
    const QByteArray pem = lerFicheiro(ficheiro);
    if (pem.isEmpty()) return {};
    BIO* in = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* k = PEM_read_bio_PUBKEY(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    if (!k) return {};
    // Writing the parsed key out again leaves behind any text around the PEM block in the file.
    const QString texto = pemDe(k, false);
    EVP_PKEY_free(k);
    return texto;
}

} // namespace basCrPKI
