#include "db/Schema.h"

// Bills of exchange: the treasury account that holds each one, its state and what was paid.
void kravelo_schema_accounts_Letra(db::SchemaSet& s)
{
    s.table(QStringLiteral("Letra"))
        .key(QStringLiteral("IdLetra"))
        .small(QStringLiteral("EstadoLetra"), true, QStringLiteral("0"))
        .money(QStringLiteral("PagoLetra"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdContaLetra"), true, QStringLiteral("0"))
        // Kind (0 a customer's, 1 a supplier's), who owes it, amount, dates, the entry it pays,
        // costs, renewal chain and texts.
        .small(QStringLiteral("TipoLetra"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("ValorLetra"), false, QStringLiteral("0"))
        .text(QStringLiteral("DtEmiLetra"), 10)
        .text(QStringLiteral("DtVencLetra"), 10)
        .lng(QStringLiteral("IdMovCC"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdDestinoLetra"), false, QStringLiteral("0"))
        .money(QStringLiteral("CustoIntLetra"), false, QStringLiteral("0"))
        .money(QStringLiteral("CustoExtLetra"), false, QStringLiteral("0"))
        .money(QStringLiteral("DebIntLetra"), false, QStringLiteral("0"))
        .money(QStringLiteral("DebExtLetra"), false, QStringLiteral("0"))
        .small(QStringLiteral("ReformaLetra"), false, QStringLiteral("0"))
        .lng(QStringLiteral("TopoOrigemLetra"), false, QStringLiteral("0"))
        .lng(QStringLiteral("OrigemLetra"), false, QStringLiteral("0"))
        .text(QStringLiteral("NumeroLetra"), 20)
        .text(QStringLiteral("DescLetra"), 50)
        .text(QStringLiteral("ObsLetra"), 250)
        .audit()
        .index(QStringLiteral("IX_Letra_MovCC"), {QStringLiteral("IdMovCC")});
}
