#include "db/Schema.h"

// Periods of the company's calendar: a period that is inactive, closed, or open but closed
// to one area (billing, stock, current accounts, treasury) blocks documents dated in it.
void kravelo_schema_documents_Periodo(db::SchemaSet& s)
{
    db::TableDef& t = s.table(QStringLiteral("Periodo"));
    t.key(QStringLiteral("IdPeriodo"));
    t.text(QStringLiteral("DesPeriodo"), 50);
    t.text(QStringLiteral("DtIniPeriodo"), 10, true);
    t.text(QStringLiteral("DtFimPeriodo"), 10, true);
    t.small(QStringLiteral("ActivoPeriodo"), false, QStringLiteral("1"));
    t.small(QStringLiteral("AbertoPeriodo"), false, QStringLiteral("1"));
    for (const char* n : {"NaoFacturar", "OpcaoFT", "NaoStocks", "NaoCCorrente", "OpcaoCC", "NaoTesouraria"})
        t.small(QString::fromLatin1(n), false, QStringLiteral("0"));
    t.audit();
}
