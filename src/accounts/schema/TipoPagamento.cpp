#include "db/Schema.h"

// Treasury movement types: the payment kinds and the cash movements of the tills alike.
void kravelo_schema_accounts_TipoPagamento(db::SchemaSet& s)
{
    s.table(QStringLiteral("TipoPagamento"))
        .key(QStringLiteral("IdTipoPagamento"))
        .text(QStringLiteral("CodTipoPagamento"), 10)
        .text(QStringLiteral("DescTipoPagamento"), 50)
        .text(QStringLiteral("DesignIniTipoPagamento"), 20)
        .small(QStringLiteral("NumerarioMov"), false, QStringLiteral("0"))
        .text(QStringLiteral("NomeImgTipoPag"), 100)
        .audit();
}
