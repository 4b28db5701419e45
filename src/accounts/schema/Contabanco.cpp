#include "db/Schema.h"

// Treasury accounts: banks and the tills of the sale points, with their running totals
// (effective and pending debits and credits) and the balance and pending controls that every
// posting is checked against.
void kravelo_schema_accounts_Contabanco(db::SchemaSet& s)
{
    s.table(QStringLiteral("Contabanco"))
        .key(QStringLiteral("IdContaB"))
        .text(QStringLiteral("CodContaB"), 20)
        .money(QStringLiteral("AcumDebContaB"), true, QStringLiteral("0"))
        .money(QStringLiteral("AcumCreContaB"), true, QStringLiteral("0"))
        .money(QStringLiteral("AcumDebPendente"), true, QStringLiteral("0"))
        .money(QStringLiteral("AcumCrePendente"), true, QStringLiteral("0"))
        .money(QStringLiteral("UValMovContaB"), false, QStringLiteral("0"))
        .text(QStringLiteral("DtUltMovContaB"), 10)
        .small(QStringLiteral("CtrSaldoContaB"), true, QStringLiteral("0"))
        .money(QStringLiteral("MaxSaldoContaB"), false, QStringLiteral("0"))
        .small(QStringLiteral("CtrPendContaB"), true, QStringLiteral("0"))
        .money(QStringLiteral("MaxPendContaB"), false, QStringLiteral("0"))
        .small(QStringLiteral("CtrCreContaB"), true, QStringLiteral("0"))
        .small(QStringLiteral("VALORESCONTAB"), false, QStringLiteral("0"))
        .text(QStringLiteral("DescContaB"), 50)
        .audit();
}
