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
        .text(QStringLiteral("DtFimSessao"), 10)
        .text(QStringLiteral("UserFchSessao"), 10)
        // Totals of the treasury movements posted with the session, and its closing balance.
        .money(QStringLiteral("DebitoSessao"))
        .money(QStringLiteral("CreditoSessao"))
        .money(QStringLiteral("FechoSessao"))
        .audit()
        // A till has one open session at most, also when two sale points open it at once.
        .index(QStringLiteral("UX_Sessao_CaixaAberta"), {QStringLiteral("IdCaixaSessao")}, true, QStringLiteral("StatusSessao = 0"));
}
