#include "db/Schema.h"

// User-defined SQL rules, kept by the back office; the program only reads them. Rules of one
// place (LocalRegra) run in OrdemRegra order for the operations they serve (UsoRegra).
void kravelo_schema_documents_Regra(db::SchemaSet& s)
{
    s.table(QStringLiteral("Regra"))
        .key(QStringLiteral("IdRegra"))
        .lng(QStringLiteral("LocalRegra"), false, QStringLiteral("0"))
        .small(QStringLiteral("ActivaRegra"), false, QStringLiteral("0"))
        .lng(QStringLiteral("OrdemRegra"), false, QStringLiteral("0"))
        .text(QStringLiteral("DescRegra"), 100)
        .small(QStringLiteral("UsoRegra"), false, QStringLiteral("0"))
        .memo(QStringLiteral("TSQLRegra"))
        .text(QStringLiteral("MsgRegra"), 250)
        .small(QStringLiteral("FalhaRegra"), false, QStringLiteral("0"))
        .lng(QStringLiteral("ResultRegra"), false, QStringLiteral("0"))
        .small(QStringLiteral("TipoResRegra"), false, QStringLiteral("0"))
        .small(QStringLiteral("OkRegra"), false, QStringLiteral("0"))
        .lng(QStringLiteral("OkNextRegra"), false, QStringLiteral("0"))
        .small(QStringLiteral("ErrRegra"), false, QStringLiteral("0"))
        .lng(QStringLiteral("ErrNextRegra"), false, QStringLiteral("0"))
        .small(QStringLiteral("SNRegra"), false, QStringLiteral("0"))
        .audit()
        .index(QStringLiteral("IX_Regra_Local"), {QStringLiteral("LocalRegra"), QStringLiteral("OrdemRegra")});
}
