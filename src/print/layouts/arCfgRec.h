#pragma once
#include "platform/Currency.h"
#include "print/layouts/arDocCfg.h"

class clsImpCC;

// The configurable receipt layouts of current-account documents, built from the print map's
// elements as the document layout is: map type 2 (detail rows: the documents the printed one
// settled, or that settled it) and map type 3 (detail rows: the document's own lines). One row
// per document, copy, page and line slot of the run's control rows (TipoDoc 1). Labels whose
// text is "PROCESSADO POR COMPUTADOR" carry the certification phrase. Lives for one run.
class arCfgRec : public arDocCfg {
public:
    // Turns the map's reserved data fields into their computed elements (CamposReservados).
    arCfgRec(clsImpCC& job, cls2004ConfigMapa& mapa, bool linhas);

    // The reserved data-field names of the loaded map (any letter case, untrimmed) become
    // special elements with no data field: VALORNOTASCREDITO the credit notes the document
    // offset, ILIQUIDONC (settled-documents map only) those with their discounts,
    // ValorParaRegularizar the total settled ($TR), TotalDescontosEfectuados the settlement
    // discount ($DD). The loaded map keeps the change until the next load.
    static void CamposReservados(cls2004ConfigMapa& mapa, bool linhas);

    // The certification phrase of a document with the signature key ChaveDoc (empty: not
    // certified).
    QString FraseCertificacao(const QString& chave) const;

protected:
    QString sqlDados() const override;
    platform::ResultadoDe<QString> textoQR(qint32 id) const override;
    bool marcaDocumento(const QHash<QString, QVariant>& linha) const override;
    QString codigoProprio(const QString& codigo, const QString& formato, bool& tratado) const override;
    void aposFormatar(int banda) override;
    // A current-account document's state is its situation: annulled, reopened, or none to say
    // (open, partly or wholly settled, as a receipt is issued).
    QString estadoDocumento() const override;
    // A receipt's slot beyond the documents it settles.
    bool linhaEmBranco() const override;
    std::optional<bool> condicaoCodigo(int codigo, int banda) const override;

private:
    struct Totais {
        qint32 id = -1;
        Currency valor, iva, retencao, liquidado, descDeb, descCre;
        // The VAT groups 1 to 4 of a line receipt: rate, taxable base, VAT.
        Currency taxa[4] = {}, incidencia[4] = {}, ivaGrupo[4] = {};
    };
    const Totais& totais(qint32 id) const;
    clsImpCC& job_;
    bool linhas_;
    mutable Totais totais_;
};
