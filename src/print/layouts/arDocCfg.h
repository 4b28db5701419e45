#pragma once
#include "print/layouts/cls2004ConfigMapa.h"
#include "print/report/Relatorio.h"
#include "platform/Resultado.h"

#include <QSet>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class ClsImprimir;
namespace db { class Connection; }

// The configurable document layout: a report built at run time from the print map's
// elements over the run's print-control rows (one detail row per line slot, one page per
// document, copy and page). Lives for one run.
class arDocCfg {
public:
    arDocCfg(ClsImprimir& job, const cls2004ConfigMapa& mapa);
    virtual ~arDocCfg();
    report::Relatorio& relatorio() { return *rel_; }

    // Builds the controls; refused when the map cannot make a layout.
    platform::Resultado Prepara();
    // Lays the pages out; the failure of a query, an element's SQL condition or a QR code.
    platform::Resultado Run();

    // Documents formatted by the run, and those of them whose copy 1 of a closed document
    // was laid out (marked printed once the pages reach their output).
    const QSet<qint32>& Formatados() const { return formatados_; }
    const QSet<qint32>& PorMarcar() const { return porMarcar_; }
    // Page n (from 1): the document its output marks printed (copy 1 of a closed document,
    // not for e-mail), or 0.
    const std::vector<qint32>& DocumentoPagina() const { return documentoPagina_; }
    // The document type of the last page laid out: its print rules run when the pages are marked.
    qint32 TipoUltimo() const { return tipoUltimo_; }

    // The per-fuel summary of the current document: the template's "|"-separated column specs
    // (column[:alignment D/C/other[:width[:mask]]]) replaced by each fuel's values, one line
    // a fuel. Throws on a failed query or a spec that names no column.
    QString ResumoCombustivel(const QString& modelo) const;
    // The legal text of a document's page header: its certification text, SAF-T type and
    // destination kind (1 customers).
    static QString TextoLegal(const QString& certificado, int saft, int destino, const QString& certificadoMapa);
    // A signed document's certification text: the signature's four characters and the company's
    // certification phrase, or the copy of the paper original it was registered from; empty
    // when the signature is too short to be one.
    static QString Certificado(db::Connection& cn, qint32 id, const QString& assinatura);
    // A line's discount percentages (first to fifth) as the layouts print them: those above
    // 0 joined by " + ", decimal commas ("10,00 + 5,00").
    static QString Descontos(const QList<QVariant>& percentagens);

    // An SQL text with its record markers (![D], ![V], ![X]...) replaced for the current row.
    QString SubstituiMarcas(QString sql) const;

protected:
    // A layout of another print job over the same kind of map: the job's connection and model.
    // The data statement must give idDocumentoActual, identidade, numviadoc, numpagdoc,
    // numtotpag and chavepagina (one value per document, copy and page).
    arDocCfg(db::Connection* cn, const QString& modelo, const cls2004ConfigMapa& mapa);
    // The statement of the rows: one per document, copy, page and line slot.
    virtual QString sqlDados() const;
    // The QR-code text of a document, or why it has none to print.
    virtual platform::ResultadoDe<QString> textoQR(qint32 id) const;
    // Whether the page being laid out marks its document printed.
    virtual bool marcaDocumento(const QHash<QString, QVariant>& linha) const;
    // A "$" field code of this layout's own; tratado false hands it to the common codes.
    virtual QString codigoProprio(const QString& codigo, const QString& formato, bool& tratado) const;
    // After the controls of a band are filled for the current row.
    virtual void aposFormatar(int banda) { (void)banda; }
    // The current document's state as its page says it ("Documento Anulado"...), empty when
    // closed: a document's by its Facturado.
    virtual QString estadoDocumento() const;
    // A detail row that only fills its page (no line of the document): its fields print blank.
    virtual bool linhaEmBranco() const { return false; }
    // Whether an element with visibility code codigo (1 to 19) shows in band (0 page header,
    // 1 detail, 2 page footer) for the current row; nullopt when the code sets no condition there.
    virtual std::optional<bool> condicaoCodigo(int codigo, int banda) const;
    // The current row's field as a number (0 for an empty or missing one) or as trimmed text.
    double numeroCampo(const QString& nome) const;
    QString textoCampo(const QString& nome) const;
    struct Ligado {
        report::Controlo* c;
        const Cls07EditObj* e;
        int banda;
    };
    void formata(int banda);
    QString valor(const Cls07EditObj& e, const QHash<QString, QVariant>& linha) const;
    // The mask a line's quantity or unit price prints with (LinhaImpressa); any other field's as given.
    QString mascaraDaLinha(const QString& campo, const QString& formato, const QVariant& v) const;
    // A field code ($...), a fuel-tax total (#...) or a query's rows joined.
    QString codigoCampo(const QString& x, const QString& formato, bool& semFormato) const;
    // A one-operator expression on a field's value (* / - + > < S D E I C V X F @).
    QString expressao(const QString& cmd, const QVariant& valor) const;
    const platform::ResultadoDe<QString>& qrDe(qint32 id) const;
    // A field's QR text: empty when refused, the refusal then failing the run (falha_).
    QString qrCampo(qint32 id) const;
    // The certification text of the current row's document (empty when unsigned).
    QString certificado(qint32 id) const;
    // The row's VAT values for the page: the line's rate or exemption code, its unit price
    // without VAT, the document's summary per rate.
    void valoresIva();
    // Legal text, signature warning and internal-document mark of a page header.
    void textosLegais(qint32 id);

    ClsImprimir* job_ = nullptr;
    db::Connection* cn_ = nullptr;
    QString modelo_;
    const cls2004ConfigMapa& mapa_;
    std::unique_ptr<report::Relatorio> rel_;
    std::vector<Ligado> ligados_;
    QHash<QString, QVariant> linhaActual_;
    QSet<qint32> formatados_, porMarcar_;
    // The run's first failure kept as its answer; what the report is told.
    const platform::Resultado& guardaFalha(platform::Resultado falha) const;
    mutable platform::Resultado falha_; // the first failed query or QR code of the run: the run fails
    std::vector<qint32> documentoPagina_;
    qint32 tipoUltimo_ = 0;
    double alturaLinha_ = 0; // the detail's height in the map
    mutable std::map<qint32, platform::ResultadoDe<QString>> qr_;
    mutable QHash<qint32, QString> certificado_;
    QHash<qint32, bool> assinaturaValida_;
    // The labels that take the legal text, and the fixed state, signature and internal-use marks.
    std::vector<report::Controlo*> certificacao_;
    report::Controlo *estado_ = nullptr, *erroCert_ = nullptr, *docInterno_ = nullptr;
};
