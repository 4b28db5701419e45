// A stored password is checked by the program's own PBKDF2 with HMAC-SHA256: the same bytes as
// OpenSSL's for every length of password (a key past the hash's block is hashed first), salt,
// count and length of hash (one block, a part of a second, two).
#include "crypto/SenhaGuardada.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace {

TEST(SenhaGuardada, ChecksAsOpenSslDerives)
{
    struct Caso {
        QString senha;
        QByteArray sal;
        int iteracoes;
        int tamanho;
    };
    const QByteArray sal = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const Caso casos[] = {
        {QStringLiteral("1234"), sal, 1, 32},
        {QString(), sal, 2, 32},
        {QString(64, u'a'), sal, 3, 32},
        {QString(65, u'b'), sal, 5, 32},
        {QStringLiteral("ção€ senha"), sal, 1000, 64},
        {QStringLiteral("x"), QByteArray(100, '\x7f'), 7, 40},
        {QStringLiteral("SUPER"), QByteArray(1, '\0'), 2, 33},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.senha.toStdString() + " / " + std::to_string(c.iteracoes) + " / " + std::to_string(c.tamanho));
        const QByteArray s = c.senha.toUtf8();
        QByteArray esperado(c.tamanho, '\0');
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(s.constData(), int(s.size()), reinterpret_cast<const unsigned char*>(c.sal.constData()), int(c.sal.size()),
                                    c.iteracoes, EVP_sha256(), c.tamanho, reinterpret_cast<unsigned char*>(esperado.data())),
                  1);
        const QString guardada = QStringLiteral("pbkdf2-sha256$%1$%2$%3")
                                     .arg(c.iteracoes)
                                     .arg(QString::fromLatin1(c.sal.toBase64()), QString::fromLatin1(esperado.toBase64()));
        EXPECT_TRUE(crypto::SenhaGuardada::Confere(guardada, c.senha));
        EXPECT_FALSE(crypto::SenhaGuardada::Confere(guardada, c.senha + u'x'));
        QByteArray outro = esperado;
        outro[outro.size() - 1] = char(outro.back() ^ 1);
        EXPECT_FALSE(crypto::SenhaGuardada::Confere(QStringLiteral("pbkdf2-sha256$%1$%2$%3")
                                                        .arg(c.iteracoes)
                                                        .arg(QString::fromLatin1(c.sal.toBase64()), QString::fromLatin1(outro.toBase64())),
                                                    c.senha));
    }
}

} // namespace
