#include "db/Schema.h"

// Print-control rows: the copies and pages (ControloVia) and the line slots (ControloLinha)
// of the documents of a print run, kind 0 commercial documents, 1 current-account ones.
// ExecucaoImp names the run that wrote a row, so that sale points printing the same
// document at once each read and remove only their own.
// Print maps (Modelos): margins, the map type that picks the layout, printer and elements.
void kravelo_schema_print_ControloImpressao(db::SchemaSet& s)
{
    s.table(QStringLiteral("ControloVia"))
        .small(QStringLiteral("TipoDoc"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdDocumento"), true, QStringLiteral("0"))
        .small(QStringLiteral("NumViaDoc"), true, QStringLiteral("0"))
        .small(QStringLiteral("NumPagDoc"), true, QStringLiteral("0"))
        .small(QStringLiteral("NumTotPag"), true, QStringLiteral("0"))
        .text(QStringLiteral("ExecucaoImp"), 38)
        .index(QStringLiteral("IX_ControloVia_Doc"), {QStringLiteral("TipoDoc"), QStringLiteral("IdDocumento")});
    s.table(QStringLiteral("ControloLinha"))
        .small(QStringLiteral("TipoDoc"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdDocumento"), true, QStringLiteral("0"))
        .small(QStringLiteral("NumLinhaDoc"), true, QStringLiteral("0"))
        .small(QStringLiteral("NumPagLinha"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdLinha"))
        .lng(QStringLiteral("IdDoc"))
        .text(QStringLiteral("ExecucaoImp"), 38)
        .index(QStringLiteral("IX_ControloLinha_Doc"), {QStringLiteral("TipoDoc"), QStringLiteral("IdDocumento")});
    s.table(QStringLiteral("Modelos"))
        .key(QStringLiteral("IdModelo"))
        .text(QStringLiteral("CodModelo"), 20, true, QStringLiteral("''"))
        .text(QStringLiteral("DesModelo"), 50)
        .small(QStringLiteral("TipoModelo"), true, QStringLiteral("0"))
        .text(QStringLiteral("MInfModelo"), 20)
        .text(QStringLiteral("MTopModelo"), 20)
        .text(QStringLiteral("MEsqModelo"), 20)
        .text(QStringLiteral("MDirModelo"), 20)
        .text(QStringLiteral("ImpressoraModelo"), 100)
        .memo(QStringLiteral("ConfModelo"))
        .audit()
        .index(QStringLiteral("IX_Modelos_Cod"), {QStringLiteral("CodModelo")}, true);
}
