#include "print/report/CompressorPaginas.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

// Pages go through one stream, reset for each: every one reads back whole with qUncompress,
// whatever its size (beyond the stream's window, or barely compressible) and its order.
TEST(CompressorPaginas, EachPageReadsBackWholeThroughOneStream)
{
    QRandomGenerator aleatorio(7);
    const auto repetido = [](qsizetype n) {
        QByteArray b;
        while (b.size() < n) b += "Artigo número 12 da listagem \x01\x02\x03";
        return b.left(n);
    };
    const auto ruido = [&](qsizetype n) {
        QByteArray b(n, Qt::Uninitialized);
        for (char& c : b) c = char(aleatorio.bounded(256));
        return b;
    };
    const QByteArray paginas[] = {repetido(1), repetido(15000), ruido(20000), repetido(300000), ruido(70000), {}, repetido(40)};
    report::CompressorPaginas c;
    for (const QByteArray& p : paginas) {
        SCOPED_TRACE(p.size());
        const QByteArray guardada = c.comprime(p);
        EXPECT_EQ(qUncompress(guardada), p);
        if (p.size() >= 15000 && p.startsWith("Artigo")) { EXPECT_LT(guardada.size(), p.size() / 4); }
    }
}
