/*
 * Queries an account's lines with the open value worked out by the database, then sums that column
 * in code.
 */
#include "pos/ContaClientes.h"

#include "db/Connection.h"

namespace ContaClientes {

db::Recordset Linhas(db::Connection& cn, const QString& mesa)
{
    // With 3 ordered, 1 paid and a price of 2.50, PvpLinha is 5.00; a line whose product is absent
    // stays, with a NULL name.
    return cn.Query(QStringLiteral("SELECT MPL.IdLinPM, MPL.IdDocPM, MPL.RefArtLinPM, P.DescProduto, MPL.QtArtLinPM, "
                                   "MPL.QtArtPagoLinPM, MPL.StatusLinPM, MPL.PvpArtLinPM, "
                                   "(MPL.QtArtLinPM - COALESCE(MPL.QtArtPagoLinPM, 0)) * MPL.PvpArtLinPM AS PvpLinha, "
                                   "MPL.Registo, MPL.ControloUser, MPL.ControloData "
                                   "FROM MesaPedidoLinha AS MPL LEFT JOIN Produto AS P ON P.RefProduto = MPL.RefArtLinPM "
                                   "WHERE MPL.CodMesa = ? ORDER BY MPL.IdLinPM"),
                    {mesa});
}

Currency Total(const db::Recordset& linhas)
{
    db::Recordset rs = linhas;
    Currency t;
    // Starts from the first row wherever the caller left the cursor.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) t += rs.Cur(QStringLiteral("PvpLinha"));
    return t;
}

} // namespace ContaClientes
