/*
 * Appends payments to an in-memory list and sums their amounts and change afresh on each call.
 */
#include "pos/ClsMultiPag.h"

#include "platform/VbError.h"

qint16 ClsMultiPag::AddPag(qint32 IdPag, const QString& CodPag, const QString& DesignPag, Currency ValorPag, Currency ValorTroco,
                           qint16 iNumerario, qint16 iPendente, const QString& sDataPend, const QString& sBanco,
                           const QString& sNumero, const QString& sTesDesc)
{
    if (pag_.size() >= 32767) throw platform::VbError(6, QStringLiteral("Overflow"));
    // Filled by position in Pagamento's field order, where pending and its date come before cash.
    pag_.push_back({IdPag, CodPag, DesignPag, ValorPag, ValorTroco, iPendente, sDataPend, iNumerario, sBanco, sNumero, sTesDesc});
    return qint16(pag_.size());
}

Currency ClsMultiPag::TotalPag() const
{
    Currency t;
    for (const Pagamento& p : pag_) t += p.valor;
    return t;
}

Currency ClsMultiPag::TotalTroco() const
{
    Currency t;
    for (const Pagamento& p : pag_) t += p.troco;
    return t;
}
