/*
 * Declares the CCorrente table of current-account entries in the schema set the caller passes in.
 * One chained declaration gives the key, the document and entity an entry refers to, its debit and
 * credit amounts with what was paid or is pending on each side, and the audit part.
 */
#include "db/Schema.h"

// Base table; the columns the upgrade steps add are theirs, not declared here.
void kravelo_schema_accounts_CCorrente(db::SchemaSet& s)
{
    // IdEntidade does not tell by itself which table it points to, since Cliente, Fornecedor and
    // Entidade each have a key of that name; TipoEntidadeCC stands beside it. The issue and due
    // dates are text of ten characters, while InsertDate is a date and time, so the two kinds do
    // not compare directly. AnoMesCC and NumeroMesCC are read together: 202403 with 7 is number 7
    // of March 2024.
    s.table(QStringLiteral("CCorrente"))
        .key(QStringLiteral("IdCC"))
        .lng(QStringLiteral("IdTipoDocCC"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdClasseCC"), false, QStringLiteral("0"))
        .text(QStringLiteral("DatEmiDocCC"), 10)
        .text(QStringLiteral("DatVencDocCC"), 10)
        .lng(QStringLiteral("NumDocCC"), false, QStringLiteral("0"))
        .text(QStringLiteral("TxtNumDocCC"), 50)
        .lng(QStringLiteral("IdEntidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("TipoEntidadeCC"), false, QStringLiteral("0"))
        .text(QStringLiteral("NomeEntidade"), 100)
        .text(QStringLiteral("RefInternaCC"), 50)
        .text(QStringLiteral("RefExternaCC"), 50)
        .lng(QStringLiteral("IdVendedorCC"), false, QStringLiteral("0"))
        .text(QStringLiteral("CodPaisCC"), 5)
        .text(QStringLiteral("NCtrEntidade"), 20)
        .small(QStringLiteral("SituacaoCC"), false, QStringLiteral("0"))
        .lng(QStringLiteral("NumeroMesCC"), false, QStringLiteral("0")) // number within its month
        .lng(QStringLiteral("AnoMesCC"), false, QStringLiteral("0"))    // year x 100 + month of that number
        .money(QStringLiteral("ValorDebCC"), false, QStringLiteral("0"))
        .money(QStringLiteral("ValorCreCC"), false, QStringLiteral("0"))
        .small(QStringLiteral("TipoLancCC"), false, QStringLiteral("0"))
        .money(QStringLiteral("PagoDebCC"), false, QStringLiteral("0"))
        .money(QStringLiteral("PagoCreCC"), false, QStringLiteral("0"))
        .money(QStringLiteral("PagPendDebCC"), false, QStringLiteral("0"))
        .money(QStringLiteral("PagPendCreCC"), false, QStringLiteral("0"))
        .money(QStringLiteral("DifCambDeb"), false, QStringLiteral("0"))
        .money(QStringLiteral("DifCambCre"), false, QStringLiteral("0"))
        // Nature (1 a responsibility not yet effective) and what the entry's settlements paid
        // in its own currency, effective or still pending.
        .small(QStringLiteral("TipoMovCC"), true, QStringLiteral("0"))
        .money(QStringLiteral("ValorDebCCMd"), true, QStringLiteral("0"))
        .money(QStringLiteral("PagoDebCCMd"), true, QStringLiteral("0"))
        .money(QStringLiteral("PagoCreCCMd"), true, QStringLiteral("0"))
        .money(QStringLiteral("PagPendDebCCMd"), true, QStringLiteral("0"))
        .money(QStringLiteral("PagPendCreCCMd"), true, QStringLiteral("0"))
        .dateTime(QStringLiteral("InsertDate"))
        .lng(QStringLiteral("IdDocumento"), false, QStringLiteral("0"))
        .text(QStringLiteral("SAFT_TxtNo"), 60)
        .text(QStringLiteral("SAFT_Assinatura"), 250)
        .text(QStringLiteral("SAFT_VersaoRSA"), 10)
        .audit();
}
