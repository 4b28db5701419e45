/*
 * Makes and checks the RSA key pair used to sign documents, kept in one folder as an encrypted
 * private key, a public key and a stored passphrase. Criar generates all three, Validas gives a
 * quick yes or no, and Verifica tells an empty folder from an unusable pair and says why. Both
 * checks work by signing a fixed test text through the signer that DefinicoesAssinatura prepares
 * for the folder.
 */
#include "app/ChavesDemo.h"
#include "crypto/basCrPKI.h"
#include "base/DefinicoesAssinatura.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>


namespace ChavesDemo {

namespace {

// These deleters let unique_ptr release the OpenSSL objects on every return path of Criar.
struct PKeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct BioFree { void operator()(BIO* b) const { BIO_free(b); } };

// BIO_get_mem_data points into the BIO's own buffer; the QByteArray copies it, so the text
// outlives the BIO.
QByteArray textoBio(BIO* b)
{
    char* dados = nullptr;
    const long n = BIO_get_mem_data(b, &dados);
    return QByteArray(dados, int(n));
}

// Once written, the file is narrowed to reading and writing by its owner.
platform::Resultado grava(const QString& path, const QByteArray& bytes)
{
    QString e;
    if (!platform::writeFile(path, bytes, &e)) return platform::falhaDaMensagem(platform::Falha::Motor, e);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

platform::Resultado falhaRsa() { return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("RSA"), basCrPKI::UltimoErroPKI()); }

QString fraseAleatoria()
{
    static const char letras[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString f;
    // sizeof counts the closing null, hence the -1: 57 characters give indexes 0 to 56, as bounded
    // excludes its upper limit.
    for (int i = 0; i < 24; ++i) f += QLatin1Char(letras[QRandomGenerator::system()->bounded(int(sizeof letras) - 1)]);
    return f;
}

} // namespace

// Tests the private key and its passphrase only; whether the public file belongs to them is
// checked by Verifica.
bool Validas(const QString& pasta)
{
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante(pasta);
    rsa.setPasta(QDir(pasta).absolutePath());
    // A pair of another size (older demo folders had 2048-bit ones) signs documents the
    // signature column cannot hold: it is made again.
    const platform::ResultadoDe<QString> assinatura = rsa.AssinaturaRSA(QStringLiteral("1234FED23"));
    // A 1024-bit signature is 128 bytes, which base64 turns into 43 groups of 4, or 172
    // characters; a 2048-bit one would give 344.
    return assinatura && assinatura->size() == 172;
}

platform::ResultadoDe<Estado> Verifica(const QString& pasta)
{
    const QDir d(pasta);
    const bool privada = QFileInfo::exists(d.filePath(QStringLiteral("mykeyEnc.pem")));
    const bool publica = QFileInfo::exists(d.filePath(QStringLiteral("mykeyPU.pem")));
    // Neither file present is a normal state, not a failure; just one of them is refused below.
    if (!privada && !publica) return Estado::Nenhuma;
    const auto inutil = [](const QString& e) { return platform::Resultado::recusada(e); };
    if (!privada || !publica)
        return inutil(QStringLiteral("Falta %1 em %2: copie-o do posto onde as chaves foram feitas.")
                          .arg(QLatin1String(privada ? "mykeyPU.pem" : "mykeyEnc.pem"), d.absolutePath()));
    const QString frase = DefinicoesAssinatura::ProblemaFrase(pasta);
    if (!frase.isEmpty()) return inutil(frase);
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante(pasta);
    rsa.setPasta(d.absolutePath());
    const QString teste = QStringLiteral("1234FED23");
    const platform::ResultadoDe<QString> assinatura = rsa.AssinaturaRSA(teste);
    if (!assinatura)
        return inutil(QStringLiteral("A chave mykeyEnc.pem não abre com a frase guardada neste posto (%1).").arg(assinatura.resultado().texto()));
    if (assinatura->size() != 172) return inutil(QStringLiteral("A chave mykeyEnc.pem não é de 1024 bits."));
    const platform::ResultadoDe<QString> digest = rsa.DescodificarAssinatura(*assinatura);
    // Opening the signature with the public key must give back the test text's digest, which fails
    // when the two files come from different pairs.
    if (!digest || *digest != rsa.GeraSHA1(teste))
        return inutil(QStringLiteral("A chave pública mykeyPU.pem não é a da chave privada mykeyEnc.pem."));
    return Estado::Validas;
}

// The key, both PEM texts and the code are prepared in memory before the first write, so a failure
// up to there leaves the folder's files unchanged.
platform::Resultado Criar(const QString& pasta)
{
    // Documents are signed with 1024-bit RSA keys: 172 characters in base64, what the
    // documents' signature columns hold.
    std::unique_ptr<EVP_PKEY, PKeyFree> chave(EVP_RSA_gen(1024));
    if (!chave) return falhaRsa();
    const QString frase = fraseAleatoria();

    std::unique_ptr<BIO, BioFree> priv(BIO_new(BIO_s_mem()));
    std::unique_ptr<BIO, BioFree> pub(BIO_new(BIO_s_mem()));
    const QByteArray f8 = frase.toLatin1();
    if (!PEM_write_bio_PKCS8PrivateKey(priv.get(), chave.get(), EVP_aes_256_cbc(), f8.constData(), int(f8.size()),
                                       nullptr, nullptr)
        || !PEM_write_bio_PUBKEY(pub.get(), chave.get()))
        return falhaRsa();
    const QByteArray textoPub = textoBio(pub.get());
    // Computed from the public PEM text and stored with the passphrase; 0 means that it could not
    // be calculated.
    const quint32 codigo = clsRSACrypto::CodigoChave(QString::fromLatin1(textoPub));
    if (codigo == 0) return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("O código da chave não se pode calcular."));

    const QDir d(pasta);
    if (platform::Resultado r = grava(d.filePath(QStringLiteral("mykeyEnc.pem")), textoBio(priv.get())); !r) return r;
    if (platform::Resultado r = grava(d.filePath(QStringLiteral("mykeyPU.pem")), textoPub); !r) return r;
    return DefinicoesAssinatura::GuardarFrase(frase, codigo, pasta);
}

} // namespace ChavesDemo
