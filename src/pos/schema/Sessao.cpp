#include "db/Schema.h"

// Till sessions. IdFechoSessao, IdDocTrans and ATDocCodeID come from the upgrade steps.
void kravelo_schema_pos_Sessao(db::SchemaSet& s)
{
    s.table(QStringLiteral("Sessao"))
        .key(QStringLiteral("IdSessao"))
        .lng(QStringLiteral("IdCaixaSessao"))
        .small(QStringLiteral("StatusSessao"))
        .text(QStringLiteral("DtIniSessao"), 10)
        .lng(QStringLiteral("NSeqSessao"))
        .text(QStringLiteral("HrIniSessao"), 8)
        .money(QStringLiteral("AberturaSessao"))
        .text(QStringLiteral("UserAbtSessao"), 10)
        .text(QStringLiteral("HrFimSessao"), 8)
        .text(QStringLiteral("UserFchSessao"), 10)
        // Totals of the treasury movements posted with the session, and its closing balance.
        .money(QStringLiteral("DebitoSessao"))
        .money(QStringLiteral("CreditoSessao"))
        .money(QStringLiteral("FechoSessao"))
        .audit();
}
