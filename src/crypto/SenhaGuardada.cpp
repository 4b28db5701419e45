#include "crypto/SenhaGuardada.h"

#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace crypto::SenhaGuardada {

namespace {

const QString kPrefixo = QStringLiteral("pbkdf2-sha256");
constexpr int kSal = 16;
constexpr int kHash = 32;
// Bounds a damaged or hostile row's count, so a check cannot be made to take minutes.
constexpr int kIteracoesMax = 10000000;

QByteArray deriva(const QString& senha, const QByteArray& sal, int iteracoes, int tamanho)
{
    const QByteArray s = senha.toUtf8();
    QByteArray out(tamanho, '\0');
    if (PKCS5_PBKDF2_HMAC(s.constData(), int(s.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                          int(sal.size()), iteracoes, EVP_sha256(), tamanho,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return {};
    return out;
}

struct Partes {
    int iteracoes = 0;
    QByteArray sal, hash;
};

bool parte(const QString& guardada, Partes& p)
{
    const QStringList c = guardada.trimmed().split(u'$');
    if (c.size() != 4 || c[0] != kPrefixo) return false;
    bool ok = false;
    p.iteracoes = c[1].toInt(&ok);
    if (!ok || p.iteracoes < 1 || p.iteracoes > kIteracoesMax) return false;
    const auto sal = QByteArray::fromBase64Encoding(c[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(c[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!sal || !hash || sal.decoded.isEmpty() || hash.decoded.isEmpty()) return false;
    p.sal = sal.decoded;
    p.hash = hash.decoded;
    return true;
}

} // namespace

QByteArray Aleatorio(int n)
{
    QByteArray b(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), n) != 1) return {};
    return b;
}

QString Cria(const QString& senha, int iteracoes)
{
    const QByteArray sal = Aleatorio(kSal);
    if (sal.isEmpty()) return {};
    const QByteArray h = deriva(senha, sal, iteracoes, kHash);
    if (h.isEmpty()) return {};
    return kPrefixo + u'$' + QString::number(iteracoes) + u'$' + QString::fromLatin1(sal.toBase64()) + u'$'
         + QString::fromLatin1(h.toBase64());
}

bool EHash(const QString& guardada)
{
    Partes p;
    return parte(guardada, p);
}

bool Confere(const QString& guardada, const QString& senha)
{
    Partes p;
    if (!parte(guardada, p)) return false;
    const QByteArray h = deriva(senha, p.sal, p.iteracoes, int(p.hash.size()));
    return !h.isEmpty() && CRYPTO_memcmp(h.constData(), p.hash.constData(), size_t(h.size())) == 0;
}

QString Sal(const QString& guardada)
{
    if (!EHash(guardada)) return {};
    const QString t = guardada.trimmed();
    return t.left(t.lastIndexOf(u'$') + 1);
}

bool ESal(const QString& sal)
{
    const QString t = sal.trimmed();
    if (!t.endsWith(u'$')) return false;
    Partes p;
    return parte(t + QStringLiteral("AA=="), p);
}

QString Refaz(const QString& sal, const QString& senha)
{
    const QString t = sal.trimmed();
    Partes p;
    if (!ESal(t) || !parte(t + QStringLiteral("AA=="), p)) return {};
    const QByteArray h = deriva(senha, p.sal, p.iteracoes, kHash);
    return h.isEmpty() ? QString() : t + QString::fromLatin1(h.toBase64());
}

} // namespace crypto::SenhaGuardada
