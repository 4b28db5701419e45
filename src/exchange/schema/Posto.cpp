/*
 * Declares the remote stations, their numbered export files and two export marks, all added to the
 * SchemaSet passed in. Each PostoFile row points to its station through IdPosto, while Posto keeps
 * the station's latest figures in columns of its own.
 */
#include "db/Schema.h"

// The remote stations and their export files, and the export marks of the tables the export
// sends whose own declarations do not carry one.
void kravelo_schema_exchange_Posto(db::SchemaSet& s)
{
    s.table(QStringLiteral("Posto"))
        .key(QStringLiteral("IdPosto"))
        .text(QStringLiteral("CodPosto"), 5)
        .text(QStringLiteral("DescPosto"), 50)
        .small(QStringLiteral("TipoPosto"), false, QStringLiteral("0"))
        .small(QStringLiteral("ActivoPosto"), false, QStringLiteral("1"))
        .lng(QStringLiteral("LastNumPosto"), false, QStringLiteral("0"))
        .text(QStringLiteral("LastDataPosto"), 10)
        .text(QStringLiteral("LastHoraPosto"), 5)
        .text(QStringLiteral("LastDadosPosto"), 10)
        .lng(QStringLiteral("LastNDocsPosto"), false, QStringLiteral("0"))
        .lng(QStringLiteral("LastNMovsPosto"), false, QStringLiteral("0"))
        .lng(QStringLiteral("LastEnvPosto"), false, QStringLiteral("0"))
        .text(QStringLiteral("DataEnvPosto"), 10)
        .text(QStringLiteral("HoraEnvPosto"), 5)
        .text(QStringLiteral("DadosEnvPosto"), 10)
        .audit();
    // IdPosto is linked by value alone; nothing in this declaration ties it to a Posto row. The
    // index covers the pair, so stations 3 and 4 may both have a file 1, but a second row for
    // station 3, file 1 is rejected.
    s.table(QStringLiteral("PostoFile"))
        .key(QStringLiteral("IdPostoFile"))
        .lng(QStringLiteral("IdPosto"), true, QStringLiteral("0"))
        .lng(QStringLiteral("NumFilePosto"), true, QStringLiteral("0"))
        .text(QStringLiteral("DadosFilePosto"), 10)
        .text(QStringLiteral("DataFilePosto"), 10)
        .text(QStringLiteral("HoraFilePosto"), 5)
        .lng(QStringLiteral("NDocsFilePosto"), false, QStringLiteral("0"))
        .lng(QStringLiteral("NMovsFilePosto"), false, QStringLiteral("0"))
        .small(QStringLiteral("ProcFilePosto"), false, QStringLiteral("0"))
        .text(QStringLiteral("DtProcFilePosto"), 10)
        .text(QStringLiteral("HrProcFilePosto"), 5)
        .audit()
        // One row per file number of a station: a second run recording the same number fails.
        .index(QStringLiteral("UX_PostoFile_Numero"), {QStringLiteral("IdPosto"), QStringLiteral("NumFilePosto")}, true);
    // Only the mark is named, with no key, so this relies on table() adding to a declaration of
    // the same name and not replacing it. Rows inserted without the mark take 0.
    s.table(QStringLiteral("CCorrente")).small(QStringLiteral("ExportDoc"), false, QStringLiteral("0"));
    s.table(QStringLiteral("MovimentoContaB")).small(QStringLiteral("ExportMov"), false, QStringLiteral("0"));
}
