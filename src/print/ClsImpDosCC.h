#pragma once
#include "documents/clsGrupoIvas.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"
#include "print/CamposModelo.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ConsultaModelo;

namespace db { class Connection; class Recordset; }
class Cls2004Numeracao;
class clsCtrImp;
class SaidaImpressao;

// Writes one current-account document (a receipt, a settlement, a document with lines) to
// the text output of a print run, in the layout that characters 6 to 8 of DocModelo choose:
// "VRQ" fixed settlement statement, "LIN" fixed lines with VAT summary, "REC" and "LCC"
// driven by the template "<DocModelo>.pcf" in the program folder. Each ImprimePaginaDocCC
// writes one whole copy. The driver sets AdoCn, Impressora, DocTipo, DocModelo and Saida
// once (all borrowed), then the document's values, then calls it per copy.
// Errors (a missing template, a row code with no row, a failed query) throw and leave what
// was written in Saida; the driver discards it. Template SQL slots run read-only queries
// only and give "#ERR#" on any failure. UI thread.
class ClsImpDosCC {
public:
    ClsImpDosCC();
    ~ClsImpDosCC();

    QString ATCUD, SAFT_Certificado, SAFT_Chave;
    Currency DocBancoValor;
    QString DocBancoObs, DocBancoNum, DocBancoDesc, DocBancoCodigo;
    Currency DocRetencao;
    Currency LinPercDesc, LinValorPorReg, LinValorAReg, LinValorReg, LinValorPago, LinValorDesc, LinValorDoc;
    const db::Recordset* RstDoc = nullptr;
    bool SegundaVia = false;
    const Cls2004Numeracao* DocTipo = nullptr;
    clsCtrImp* Impressora = nullptr;
    qint32 EntID = 0;
    qint16 EntTipo = 0;
    QString EntContribuinte, EntCpostal, EntLocal, EntMorada, EntNome, EntCodigo;
    Currency DocTotal, DocMercadoria, DocValorIva, DocDescontos, DocRegularizado, DocNotasCredito;
    QString DocRefExterna, DocRefInterna, DocObs;
    bool JaImprimido = false;
    qint16 ViaActual = 0;
    QString DocVencimento, DocEmissao, DocModelo, DocTexto;
    qint32 DocID = 0;
    qint16 DocLinhas = 0, DocVias = 0;
    db::Connection* AdoCn = nullptr;
    clsGrupoIvas& DocIva() { return *docIva_; }

    // The run's output (borrowed) and the folder of the templates (default: program folder).
    SaidaImpressao* Saida = nullptr;
    QString Pasta;

    void ImprimePaginaDocCC(qint16 via);
    void ImprimeDocumentoSelvirano(qint16 via);
    void ImprimeDocumentoCCLinhas(qint16 via);
    void ImprimeReciboGenerico(qint16 via);
    void ImprimeDocCC(qint16 via);

    // One template field or line, as the template layouts print them (row: none in headers
    // and footers). Public for the template editor's preview and the tests.
    QByteArray FormataCampoModelo(const QString& campo, const db::Recordset* linha);
    QByteArray ExpandeLinhaModelo(const QString& texto, const db::Recordset* linha);

private:
    // The first QR code of this copy that could not be made (an original then goes nowhere).
    platform::Resultado semCodigo_;
    struct LinhaModelo {
        QString Texto;
        qint16 Tipo = 0;
    };
    // template
    void LeModeloCC();
    void ImprimeTopoPagina();
    void ImprimeRodapePagina(bool ultima);
    void QuebraPaginaModelo();
    CamposModelo::Valor ValorCampoModelo(const QString& codigo, const db::Recordset* linha);
    QString SubstituiParametrosSQL(const QStringList& textos, long n);
    // fixed layouts
    void SaltaPagina();
    void CompletaPagina(long primeira);
    void Linha(const QString& texto);
    void Linha(const QByteArray& bytes);
    void BlocoEndereco(qint16 via);
    void CabecalhoCCLinhas(qint16 via);
    void CabecalhoSelvirano(qint16 via);
    QString Formata(Currency valor) const;
    qint16 linhasPagina() const;

    std::unique_ptr<clsGrupoIvas> docIva_;
    // The template's SQL fields' own connection, for one print (ConsultaModelo.h).
    std::shared_ptr<ConsultaModelo> consultaModelo_;
    std::vector<LinhaModelo> cabecalho_, detalhe_, rodape_;
    QStringList sqlA_, sqlB_;
    long copias_ = -1; // "#V0:" of the receipt template; -1 no limit
    qint32 idRefLinha_ = 0;
    qint16 pagina_ = 0;
};
