#include "db/Schema.h"

// One operator's layout of the treasury entry screen. "User" is a reserved word on both
// engines, so the column is always written quoted. ConfMovimento itself creates this table
// from this declaration, and adds GravaLanc and TotLanc to an older one.
void kravelo_schema_accounts_ConfMovimento(db::SchemaSet& s)
{
    db::TableDef& t = s.table(QStringLiteral("ConfMovimento"));
    t.text(QStringLiteral("\"User\""), 15, true);
    for (const char* c : {"DtLanc", "TpMov", "NumMov", "DescMov", "DtValor", "DtVenc", "Categoria", "Pendente",
                          "VDebito", "VCredito", "TpEntidade", "Entidade", "CCusto", "Banco", "Balcao", "Obs",
                          "PreencheDesc", "GravaLanc", "TotLanc"})
        t.lng(QString::fromLatin1(c));
    t.pk({QStringLiteral("\"User\"")});
}
