#include "crypto/cls0000Criptar.h"

namespace crypto {

QString cls0000Criptar::Seguranca(const Cifra2004& cifra)
{
    QString c = cifra.CodigoSeguranca();
    if (c.size() >= 10) {
        // Positions 2, 6, 8 and 10 (from 1): a letter from the digit there and the one before it.
        for (const int p : {1, 5, 7, 9}) {
            const QChar d = c[p], antes = c[p - 1];
            if (!d.isDigit()) continue;
            const int v = d.digitValue() + (antes.isDigit() ? antes.digitValue() : 0);
            c[p] = QChar(u'A' + v % 10);
        }
    }
    for (QChar& ch : c)
        if (ch == u'0') ch = u'Z';
    return c;
}

} // namespace crypto
