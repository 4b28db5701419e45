#include "db/Schema.h"

// What the operations on stored documents read besides the writer's columns: export,
// commission, origin and summary-processing marks, withholding, the EU-market flag and the
// document date; the order plan the annulment saves for an order's production orders; the tax-authority
// submission history; and the side tables other programs fill, emptied when a document goes.
void kravelo_schema_documents_DocumentoOperacoes(db::SchemaSet& s)
{
    const QString zero = QStringLiteral("0");
    db::TableDef& d = s.table(QStringLiteral("Documento"));
    for (const char* c : {"ExpDocSAFT", "EstadoComissaoDoc", "ProcDoc", "PodeProcDoc", "MercCEEDoc"}) d.small(QString::fromLatin1(c), false, zero);
    for (const char* c : {"IdOriDocumento", "NumOrdProc", "IdTipoDocProc", "IdRetDoc"}) d.lng(QString::fromLatin1(c), false, zero);
    d.money(QStringLiteral("ValRetDoc"), false, zero);
    d.text(QStringLiteral("DataDocumento"), 10);

    s.table(QStringLiteral("OrdemPlano"))
        .key(QStringLiteral("IdOrdemPlano"))
        .lng(QStringLiteral("IdDocumento"), true, zero)
        .lng(QStringLiteral("IdOrdem"), true, zero)
        .small(QStringLiteral("EstadoPL"), true, zero)
        .text(QStringLiteral("ObsLinhaDoc"), 250)
        .lng(QStringLiteral("IdNewLinha"), true, zero)
        .audit()
        .index(QStringLiteral("IX_OrdemPlano_Doc"), {QStringLiteral("IdDocumento")});

    db::TableDef& e = s.table(QStringLiteral("DocumentoEnvio"));
    e.small(QStringLiteral("Envio"), true, zero);
    e.text(QStringLiteral("MsgResposta"), 250);
    s.table(QStringLiteral("DocumentoEnvioE"))
        .key(QStringLiteral("IdDocEnvioE"))
        .lng(QStringLiteral("IdDocumento"), true, zero)
        .small(QStringLiteral("Resposta"), true, zero)
        .text(QStringLiteral("MsgResposta"), 250)
        .text(QStringLiteral("AtDocCodeID"), 200)
        .text(QStringLiteral("ControloUser"), 10)
        .text(QStringLiteral("ControloDtHr"), 19)
        .index(QStringLiteral("IX_DocumentoEnvioE_Doc"), {QStringLiteral("IdDocumento")});

    for (const char* t : {"DocumentoPer", "DocumentoQual", "ResumoCC"}) {
        const QString nome = QString::fromLatin1(t);
        s.table(nome).key(QStringLiteral("Id") + nome).lng(QStringLiteral("IdDocumento"), true, zero).index(QStringLiteral("IX_") + nome + QStringLiteral("_Doc"), {QStringLiteral("IdDocumento")});
    }
}
