/*
 * Inserts a document and its two lines and only then updates the row with its signature, since a
 * signed row is guarded; the first statement to fail ends it with 0.
 */
#include "support/DocumentoAssinado.h"

#include "db/Connection.h"

#include <gtest/gtest.h>

namespace kvtest {

qint64 documentoAssinado(db::Connection& cn, const QString& numero)
{
    // Exactly one row must change. EXPECT records the failure and goes on, as ASSERT cannot be
    // used in a function that returns a value.
    const auto exec = [&](const QString& sql, const QVariantList& v) {
        const bool ok = cn.Execute(sql, v) == 1;
        EXPECT_TRUE(ok) << sql.toStdString() << "\n" << cn.lastError().toStdString();
        return ok;
    };
    if (!exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, NContribuinteCliente, "
                             "Facturado, Iva1, IncIva1, ValIva1, TotIva, TotDoc) VALUES (1, ?, ?, '2024-05-02', '123456789', 1, 23, 30, 6.9, 6.9, 36.9)"),
              {numero.section(u'/', -1).toLongLong(), numero}))
        return 0;
    const qint64 id = cn.LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento"));
    // Nets of 10 and 20 with tax of 2.3 and 4.6 add up to the header's 30, 6.9 and 36.9.
    for (int l = 1; l <= 2; ++l)
        if (!exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, NumLinhaDoc, QuantLinhaDoc, LiquidoLinhaDoc, IvaLinhaDoc, "
                                 "TotIvaLinhaDoc) VALUES (?, ?, ?, 1, ?, 23, ?)"),
                  {id, l, l, l * 10, l * 2.3}))
            return 0;
    if (!exec(QStringLiteral("UPDATE Documento SET SAFT_TxtNo = ?, SAFT_Assinatura = 'QUFBQkJC', ATCUD = 'AAJFJ4VH-1' WHERE IdDocumento = ?"),
              {numero, id}))
        return 0;
    return id;
}

} // namespace kvtest
