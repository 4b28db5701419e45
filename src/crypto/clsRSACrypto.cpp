#include "crypto/clsRSACrypto.h"
#include "crypto/basCrPKI.h"
#include "platform/TextFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMutex>
#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {
struct PKeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CtxFree { void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); } };
using PKey = std::unique_ptr<EVP_PKEY, PKeyFree>;
using Ctx = std::unique_ptr<EVP_PKEY_CTX, CtxFree>;

// The 32-bit hash code of a key: the first four bytes of the SHA-1 of its modulus.
quint32 codigoDe(EVP_PKEY* k)
{
    BIGNUM* n = nullptr;
    if (!k || !EVP_PKEY_get_bn_param(k, OSSL_PKEY_PARAM_RSA_N, &n)) return 0;
    QByteArray modulo(BN_num_bytes(n), 0);
    BN_bn2bin(n, reinterpret_cast<unsigned char*>(modulo.data()));
    BN_free(n);
    const QByteArray h = QCryptographicHash::hash(modulo, QCryptographicHash::Sha1);
    return (quint32(quint8(h[0])) << 24) | (quint32(quint8(h[1])) << 16) | (quint32(quint8(h[2])) << 8) | quint8(h[3]);
}

PKey chaveDe(const QString& pem, bool privada)
{
    const QByteArray b = pem.toLatin1();
    BIO* in = BIO_new_mem_buf(b.constData(), int(b.size()));
    EVP_PKEY* k = privada ? PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr) : PEM_read_bio_PUBKEY(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    return PKey(k);
}

std::shared_ptr<EVP_PKEY> chaveGuardada(const QString& pem, bool privada)
{
    return std::shared_ptr<EVP_PKEY>(chaveDe(pem, privada).release(), PKeyFree());
}

// The library's own key test. A private key gets the full one (its factors and exponents
// against each other and the modulus): the private-part check alone lets a key with damaged
// exponents through, and it would then sign with signatures that do not verify. It runs once
// per key read (see chavesLidas).
bool chaveConsistente(EVP_PKEY* k, bool privada)
{
    Ctx ctx(k ? EVP_PKEY_CTX_new(k, nullptr) : nullptr);
    const bool valida = ctx && EVP_PKEY_get_base_id(k) == EVP_PKEY_RSA
                     && (privada ? EVP_PKEY_check(ctx.get()) == 1 : EVP_PKEY_public_check(ctx.get()) == 1);
    ERR_clear_error();
    return valida;
}

// Private keys already read, parsed and tested, per key file, shared by the signers of the
// process: reading the enciphered file, deciphering it and testing the key cost far more than
// the signature. An entry serves while the file is the one it was read from (same device,
// inode, size and change times) and the pass phrase the same; a file changed within the
// file system's time resolution of its reading is compared byte by byte until it is older.
// Only keys that passed the key test are kept, so every failure is met again as before.
struct IdFicheiro {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t tamanho = 0;
    timespec mtime{}, ctime{};
    bool operator==(const IdFicheiro& o) const
    {
        return dev == o.dev && ino == o.ino && tamanho == o.tamanho && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec
            && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

struct ChaveLida {
    IdFicheiro id;
    QByteArray conteudo;   // the file's bytes
    QByteArray frase;      // digest of the pass phrase it was deciphered with
    bool firme = false;    // the file was old at reading: its identity alone vouches for it
    QString texto;
    std::shared_ptr<EVP_PKEY> chave;
    quint32 codigo = 0;
    std::shared_ptr<const EVP_PKEY_CTX> modelo; // ready for signing; null when it cannot be made
};

// A signing context of the key: PKCS#1 v1.5 padding of a SHA-1 digest.
Ctx contextoAssinatura(EVP_PKEY* k)
{
    Ctx ctx(EVP_PKEY_CTX_new(k, nullptr));
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0
        || EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha1()) <= 0)
        return nullptr;
    return ctx;
}

// Identity of the file and whether it is old enough (by the clock now) for a later change to
// show in its change time.
bool idDe(const QString& caminho, IdFicheiro& id, bool& antigo)
{
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0) return false;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.tamanho = st.st_size;
    id.mtime = st.st_mtim;
    id.ctime = st.st_ctim;
    timespec agora{};
    clock_gettime(CLOCK_REALTIME, &agora);
    const time_t ultima = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec);
    antigo = ultima + 2 < agora.tv_sec;
    return true;
}

QByteArray resumoFrase(const QString& frase) { return QCryptographicHash::hash(frase.toUtf8(), QCryptographicHash::Sha256); }

class ChavesLidas {
public:
    std::shared_ptr<const ChaveLida> procura(const QString& caminho) const
    {
        const QMutexLocker l(&m_);
        const auto it = chaves_.find(caminho);
        return it == chaves_.end() ? nullptr : it->second;
    }
    void guarda(const QString& caminho, std::shared_ptr<const ChaveLida> c)
    {
        const QMutexLocker l(&m_);
        chaves_[caminho] = std::move(c);
    }

private:
    mutable QMutex m_;
    std::map<QString, std::shared_ptr<const ChaveLida>> chaves_;
};

// Never destroyed: the keys would be freed after the crypto library's own clean-up at exit.
ChavesLidas& chavesLidas()
{
    static ChavesLidas* c = new ChavesLidas;
    return *c;
}

// The private key of the file, read (or found already read) and tested; the failure's
// message otherwise, as the reading and the key test give it.
std::shared_ptr<const ChaveLida> chavePrivadaDe(const QString& caminho, const QString& frase, QString& erro)
{
    IdFicheiro id;
    bool antigo = false;
    const bool temId = idDe(caminho, id, antigo);
    const QByteArray resumo = resumoFrase(frase);
    std::shared_ptr<const ChaveLida> guardada = temId ? chavesLidas().procura(caminho) : nullptr;
    if (guardada && (!(guardada->id == id) || guardada->frase != resumo)) guardada = nullptr;
    if (guardada && guardada->firme) return guardada;

    // Read before the identity is trusted: a change after the stat above gives the file
    // another change time, so the entry made from these bytes never serves it.
    const QByteArray conteudo = basCrPKI::LerFicheiroChave(caminho);
    if (guardada && !conteudo.isEmpty() && conteudo == guardada->conteudo) {
        if (antigo) {
            auto firme = std::make_shared<ChaveLida>(*guardada);
            firme->firme = true;
            chavesLidas().guarda(caminho, firme);
        }
        return guardada;
    }
    const QString texto = basCrPKI::ChavePrivadaDePem(conteudo, frase);
    if (texto.trimmed().isEmpty()) {
        erro = QStringLiteral("RSA: Falha na Leitura da Chave(") + basCrPKI::UltimoErroPKI() + u')';
        return nullptr;
    }
    auto lida = std::make_shared<ChaveLida>();
    lida->texto = texto;
    lida->chave = chaveGuardada(texto, true);
    if (!chaveConsistente(lida->chave.get(), true)) {
        erro = QStringLiteral("Chave privada inválida.");
        return nullptr;
    }
    lida->codigo = codigoDe(lida->chave.get());
    lida->modelo = std::shared_ptr<const EVP_PKEY_CTX>(contextoAssinatura(lida->chave.get()).release(), CtxFree());
    ERR_clear_error();
    if (temId) {
        lida->id = id;
        lida->conteudo = conteudo;
        lida->frase = resumo;
        lida->firme = antigo;
        chavesLidas().guarda(caminho, lida);
    }
    return lida;
}
} // namespace

clsRSACrypto::clsRSACrypto(const QString& pasta, const QString& frase, quint32 codigoChave)
    : codigoEsperado_(codigoChave), frase_(frase)
{
    setPasta(pasta);
}

void clsRSACrypto::setPasta(const QString& pasta)
{
    caminhoPrivada_ = pasta + QStringLiteral("/mykeyEnc.pem");
    caminhoPublica_ = pasta + QStringLiteral("/mykeyPU.pem");
    privadaValida_ = publicaValida_ = false;
}

void clsRSACrypto::setChavePublica(const QString& pem)
{
    publicaDada_ = pem;
    publicaValida_ = false;
}

quint32 clsRSACrypto::CodigoChave(const QString& chavePem)
{
    const PKey k = chaveDe(chavePem, chavePem.contains(QStringLiteral("PRIVATE KEY")));
    return codigoDe(k.get());
}

namespace {
// A big-endian unsigned number in decimal (repeated division by ten).
QString decimal(QByteArray n)
{
    QString out;
    for (;;) {
        int resto = 0;
        bool zero = true;
        for (char& c : n) {
            const int v = resto * 256 + quint8(c);
            c = char(v / 10);
            resto = v % 10;
            zero = zero && c == 0;
        }
        out.prepend(QChar(u'0' + resto));
        if (zero) return out;
    }
}
QByteArray bytesDe(const BIGNUM* n)
{
    QByteArray b(BN_num_bytes(n), 0);
    BN_bn2bin(n, reinterpret_cast<unsigned char*>(b.data()));
    return b;
}
} // namespace

clsRSACrypto::Numeros clsRSACrypto::NumerosChave(const QString& chavePem)
{
    const PKey k = chaveDe(chavePem, chavePem.contains(QStringLiteral("PRIVATE KEY")));
    BIGNUM* n = nullptr;
    BIGNUM* e = nullptr;
    Numeros r;
    if (k && EVP_PKEY_get_bn_param(k.get(), OSSL_PKEY_PARAM_RSA_N, &n) && EVP_PKEY_get_bn_param(k.get(), OSSL_PKEY_PARAM_RSA_E, &e)) {
        const QByteArray m = bytesDe(n);
        r = {decimal(m), decimal(bytesDe(e)), int(m.size())};
    }
    BN_free(n);
    BN_free(e);
    ERR_clear_error();
    return r;
}

QString clsRSACrypto::GeraSHA1(const QString& Msg)
{
    const QByteArray bytes = platform::TextFile::encode(Msg);
    if (bytes.isEmpty()) return {};
    return basCrPKI::HexDeBytes(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
}

platform::Resultado clsRSACrypto::testaChave(EVP_PKEY* k, bool privada) const
{
    if (!chaveConsistente(k, privada))
        return platform::Resultado::recusada(privada ? QStringLiteral("Chave privada inválida.") : QStringLiteral("Chave publica inválida."));
    if (codigoEsperado_ == 0 || codigoDe(k) != codigoEsperado_)
        return platform::Resultado::recusada(privada ? QStringLiteral("ID de controlo da Chave privada é inválido.")
                                                     : QStringLiteral("ID de controlo da Chave Publica é inválido."));
    return {};
}

// The hash code test of the held private key (it passed the key test when it was read, and a
// key in memory does not change; the expected code may have).
platform::Resultado clsRSACrypto::codigoPrivadaValido() const
{
    if (codigoEsperado_ != 0 && codigoPrivada_ == codigoEsperado_) return {};
    return platform::Resultado::recusada(QStringLiteral("ID de controlo da Chave privada é inválido."));
}

platform::Resultado clsRSACrypto::ValidarPrivateKey()
{
    ERR_clear_error();
    QString erro;
    const std::shared_ptr<const ChaveLida> lida = chavePrivadaDe(caminhoPrivada_, frase_, erro);
    if (!lida) {
        textoPrivada_.clear();
        chavePrivada_.reset();
        modeloAssinatura_.reset();
        return platform::Resultado::recusada(erro);
    }
    textoPrivada_ = lida->texto;
    chavePrivada_ = lida->chave;
    codigoPrivada_ = lida->codigo;
    modeloAssinatura_ = lida->modelo;
    return codigoPrivadaValido();
}

platform::Resultado clsRSACrypto::ValidarPublicKey()
{
    ERR_clear_error();
    textoPublica_ = publicaDada_.isEmpty() ? basCrPKI::LerChavePublica(caminhoPublica_) : publicaDada_;
    if (textoPublica_.trimmed().isEmpty())
        return platform::Resultado::recusada(QStringLiteral("RSA: Falha na Leitura da Chave Publica(") + basCrPKI::UltimoErroPKI() + u')');
    chavePublica_ = chaveGuardada(textoPublica_, false);
    return testaChave(chavePublica_.get(), false);
}

platform::ResultadoDe<QString> clsRSACrypto::AssinaturaRSA(const QString& sDados)
{
    if (!privadaValida_) {
        const platform::Resultado valida = ValidarPrivateKey();
        privadaValida_ = valida.ok();
        if (!valida) return valida;
    }
    // The held key is tested again before each use, without reading or parsing it again.
    if (platform::Resultado r = codigoPrivadaValido(); !r) {
        privadaValida_ = false;
        return r;
    }
    const QByteArray digest = basCrPKI::BytesDeHex(GeraSHA1(sDados));
    if (digest.size() != 20) return platform::Resultado::recusada(QStringLiteral("HASH.SHA1:") + QStringLiteral("no data to digest"));
    const auto falhaOpenssl = [](const QString& etapa) { return platform::Resultado::falha(platform::Falha::Motor, etapa + basCrPKI::UltimoErroPKI()); };
    // A copy of the key's ready context spares fetching the algorithms at each signature.
    Ctx ctx(modeloAssinatura_ ? EVP_PKEY_CTX_dup(modeloAssinatura_.get()) : nullptr);
    if (!ctx) ctx = contextoAssinatura(chavePrivada_.get());
    if (!ctx) return falhaOpenssl(QStringLiteral("ENC.RSA:"));
    size_t n = 0;
    const auto* d = reinterpret_cast<const unsigned char*>(digest.constData());
    if (EVP_PKEY_sign(ctx.get(), nullptr, &n, d, size_t(digest.size())) <= 0) return falhaOpenssl(QStringLiteral("ENC.RSA:"));
    QByteArray bloco(int(n), 0);
    if (EVP_PKEY_sign(ctx.get(), reinterpret_cast<unsigned char*>(bloco.data()), &n, d, size_t(digest.size())) <= 0)
        return falhaOpenssl(QStringLiteral("SIGN.RSA:"));
    bloco.resize(int(n));
    return basCrPKI::Base64DeBytes(bloco);
}

platform::ResultadoDe<QString> clsRSACrypto::DescodificarAssinatura(const QString& Msg)
{
    if (!publicaValida_) {
        const platform::Resultado valida = ValidarPublicKey();
        publicaValida_ = valida.ok();
        if (!valida) return valida;
    }
    const QByteArray assinatura = basCrPKI::BytesDeHex(basCrPKI::HexDeBase64(Msg));
    if (assinatura.isEmpty()) {
        publicaValida_ = false;
        return platform::Resultado::recusada(QStringLiteral("Erro:assinatura vazia ou ilegível."));
    }
    Ctx ctx(chavePublica_ ? EVP_PKEY_CTX_new(chavePublica_.get(), nullptr) : nullptr);
    unsigned char digest[64];
    size_t n = sizeof digest;
    if (!ctx || EVP_PKEY_verify_recover_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0
        || EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha1()) <= 0
        || EVP_PKEY_verify_recover(ctx.get(), digest, &n, reinterpret_cast<const unsigned char*>(assinatura.constData()),
                                   size_t(assinatura.size())) <= 0) {
        // A signature the public key does not open: refused (not the key's, or altered).
        publicaValida_ = false;
        return platform::Resultado::recusada(QStringLiteral("Erro:") + basCrPKI::UltimoErroPKI());
    }
    return basCrPKI::HexDeBytes(QByteArray(reinterpret_cast<const char*>(digest), int(n)));
}
