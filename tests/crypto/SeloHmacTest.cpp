// A file's SHA-256 is read in pieces: one larger than a piece gives the digest of all its
// bytes, and a file that does not open is the system's failure with its words kept apart.
#include "crypto/SeloHmac.h"
#include "support/Feito.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SeloHmac, AFilesDigestOrWhyItDoesNotRead)
{
    QTemporaryDir dir;
    for (const qsizetype tamanho : {qsizetype(0), qsizetype((1 << 20) + 7)}) {
        const QByteArray bytes(tamanho, 'k');
        QFile f(dir.filePath("copia.bak"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        EXPECT_EQ(kvtest::valor(crypto::SeloHmac::ResumoFicheiro(f.fileName())), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256))
            << tamanho;
    }

    const QString falta = dir.filePath("nao.bak");
    const platform::Resultado r = crypto::SeloHmac::ResumoFicheiro(falta).resultado();
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_EQ(r.texto(), "não se pode ler " + falta);
    EXPECT_FALSE(r.textoMotor().isEmpty());
}

} // namespace
