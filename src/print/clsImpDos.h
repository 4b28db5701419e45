#pragma once
#include "platform/Currency.h"
#include "print/AvisosImpressao.h"
#include "print/CamposModelo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class ConsultaModelo;

namespace db { class Connection; class Recordset; }
class Cls2004Numeracao;
class clsCtrImp;
class SaidaImpressao;

// The text-mode document printer. One object serves one print run: the text drivers of
// commercial documents and of a till session's cash movements fill its record (one document,
// or the movements in RSDoc), hand it the printer definition and the run's output, and call
// ImprimePaginasDocumento once per copy (or ImprimeReciboCaixa once). It writes the model's
// ".pcf" template (the template engine, its per-unit ESP variant, the cash receipt) or one of
// the fixed layouts into Saida; it never opens or closes the output except for the pause
// between copies, which sends what was written and opens Impressora->PrinterDestino again.
// Connection, definition, recordset and output are borrowed. UI thread only.
class clsImpDos {
public:
    clsImpDos();

    // ---- run
    db::Connection* AdoCn = nullptr;
    clsCtrImp* Impressora = nullptr;
    const Cls2004Numeracao* TipoDoc = nullptr;
    QString Modelo;
    bool AbreMapa = true, FechaMapa = false;
    Currency ValorFinal;
    qint16 LinhasPagina = 0;
    QString GrupoMesa;
    SaidaImpressao* Saida = nullptr; // the run's output (borrowed)
    QString Pasta;                   // folder of the templates; empty: the program folder
    qint16 nVias = 0;
    qint16 NumeroVia = 0, Pagina = 0;
    bool Concluido = false; // the copies of the document are done (a failed layout's too)
    bool CtrPrint = false;

    // ---- document record
    const db::Recordset* RSDoc = nullptr;
    qint32 IdDocumento = 0, NumeroOrdem = 0;
    QString Numero, NumeroDoc, TxtDoc, ImpDoc, CodDoc, DescDoc, ObsDoc;
    qint16 Estado = 0;
    QString Armazem, User;
    qint16 MoedaDocumento = 0;
    qint32 LinhaID = 0, ProdutoID = 0;
    bool LinhaSenha = false;

    // ---- entity
    qint32 EntidadeID = 0;
    QString IDEntidade, NumEntidade, NomeEntidade, MoradaEntidade, LocaEntidade, CodPostEntidade, TeleEntidade, ClasseEnt;
    // The tax number: stored as given, read back as "Consumidor final" for 999999990 (blanks
    // and dots between its digits ignored).
    QString ContribEntidade() const;
    void setContribEntidade(const QString& v) { contribEntidade_ = v; }
    const QString& ContribEntidadeGuardado() const { return contribEntidade_; }
    bool ConsumidorFinal() const;
    Currency Seguro;
    bool SeguroTem = false;

    // ---- dates and transport
    QString DataEmissao, DataVenc;
    // Index 0 or 1; any other index throws platform::VbError 9.
    QString DataDisp(qint16 i) const;
    void setDataDisp(qint16 i, const QString& v);
    QString DataCarga, HoraCarga, LCarga, DataDescarga, HoraDescarga, LDescarga, transporte, CondPagamento, Vendedor,
        RefExterna, RefInterna;
    // The notes; writing them splits them into lines (count 0 for a blank text, the old lines
    // then kept but not consulted).
    const QString& Observacoes() const { return observacoes_; }
    void setObservacoes(const QString& v);
    qint16 NumObservacoes() const { return numObs_; }
    QString LinhaObservacao(int i) const { return i >= 1 && i <= int(obs_.size()) ? obs_[size_t(i - 1)] : QString(); }

    // ---- amounts (index 0 to 3 stand for rates 1 to 4)
    Currency ValorIliquido, ValorLiquido, TotIva, vDescontos, TotalDoc, VPortes;
    Currency ValorIliquidoMd, ValorLiquidoMd, TotIvaMd, VDescontosMd, TotalDocMd, VPortesMd;
    std::array<qint16, 4> IVA{}; // -1: a rate the document does not use
    std::array<Currency, 4> TotalIVA, IncIva;
    std::array<Currency, 4> TotalIvaMd, IncIvaMd;
    Currency Peso, Area, Volume;
    Currency VDescFinanceiro, VDescComercial, VIvaFinanceiro, vTotalDescFin, vTotalPagar;

    // ---- legal
    bool DocAssinatura = false, DocGuia = false, DocInterno = false, DocExterno = false;
    bool ATChave = false, ATMsg = false, ATNumCert = false, ATDocExt = false, ATDocInt = false;
    QString SAFT_Chave, SAFT_Certificado, ATCUD;

    // ---- tax-free and fuel tax
    bool TaxFreeOn = false;
    Currency TaxFreeValor, TaxFreeTDoc;
    bool UsaNCombustivel = false;

    // ---- cash receipt
    // The movement ids ("" for the whole session, read back and stored as "0").
    QString FiltroMov();
    void setFiltroMov(const QString& v) { filtroMov_ = v; }
    Currency AcCre, AcDeb, AcCreNum, AcDebNum;

    // ---- print operations
    // The layout named by characters 4 to 6 of Modelo: "ESP" per-unit variant, "DOC" full
    // page, "TAL", "WQJ", "VRQ", "COP" refused with a notice, anything else the template.
    // Template layouts print copies NVia to their own last copy and set Concluido. Answers the
    // copy's notices (a document without lines), or its failure: a refused model, or what the
    // layout met, told with its number. After a failure the driver sends nothing of the run.
    impressao::Impressao ImprimePaginasDocumento(qint16& NVia, qint16& MaxVias);
    void ImprimePagina(qint16& NVia);
    void ImprimeDocumentoQuarnel(qint16 via);
    impressao::Impressao ImprimeDocumentoDOS(qint16 via);
    void ImprimeDocumentoSelvirano(qint16 via);
    void ImprimirModeloTalaoDos(qint16 via);
    void ImprimeDocumentoCooperativa(qint16 via);
    // "FALHA AO IMPRIMIR Documento" in its information box when the receipt cannot be printed.
    impressao::Impressao ImprimeReciboCaixa();

    // ---- shared output
    void ImprimeSaltoPagina();
    void CompletaLinhasPagina(qint16 linha);

    // One template line or field of a sales-document template (line: the current row of the
    // line query, none in headers and footers). Public for the template editor's preview and
    // the tests; a field that reads a missing row or column throws.
    QByteArray ExpandeLinhaModelo(const QString& texto, const db::Recordset* linha);
    QByteArray FormataCampoModelo(const QString& campo, const db::Recordset* linha);
    // The mask a template's line quantity (V01) or unit price (V02) prints with (LinhaImpressa); any other field's own.
    QString mascaraDaLinha(const CamposModelo::Campo& c, const db::Recordset* linha) const;
    CamposModelo::Valor ValorCampoModelo(const QString& codigo, const db::Recordset* linha);

    // Template value queries.
    QString ValorMovimentoPorDocumento(qint32 id, const QString& coluna);
    QString ValorContaPorDocumento(qint32 id, const QString& coluna);
    QString ValorTipoPagamentoPorDocumento(qint32 id, const QString& coluna);
    qint32 LeNumeroDocumento(qint32 id);
    qint32 LeNumeroLinhaDoc(qint32 id);
    QString SubstituiParametrosSQL(char conjunto, qint16 n);
    Currency TotalTaxasCombustivel(qint32 id, const QString& total);

    // How the pause between copies waits (seconds); tests replace it. Empty: really wait.
    using Espera = std::function<void(int segundos)>;
    static void setEspera(Espera e);
    // The operator's go for the next copy when the definition asks for it (STOPMSG): the print
    // windows set their box; not set, the next copy follows at once.
    using PedeVia = std::function<void()>;
    static void setPedeVia(PedeVia p);

private:
    // The first QR code of this copy that could not be made (an original then goes nowhere).
    platform::Resultado semCodigo_;
    void semCodigo(const platform::Resultado& falha);
    impressao::Impressao compoePaginas(qint16& NVia, qint16& MaxVias);
    // The template's SQL fields' own connection, for one print (ConsultaModelo.h).
    std::shared_ptr<ConsultaModelo> consultaModelo_;
    struct LinhaModelo {
        QString Texto;
        qint16 Tipo = 0;
    };
    // shared
    // A "[...]" field: that many blanks, or the printer's bytes for the name.
    QByteArray CampoControlo(const QString& campo) const;
    void escreveLinha(const QByteArray& bytes); // the template line end (CRLF setting)
    void linha(const QByteArray& bytes);        // plain CR LF
    void linha(const QString& texto);
    QString pasta() const;
    static QString nomeVia(qint16 via);

    // template engine
    void LeModeloPCF();
    QString ConsultaLinhasModelo() const;
    impressao::Impressao ImprimeModeloPCF(qint16& primeira, qint16& ultima);
    void ImprimeCabecalhoModelo(qint16 via);
    void ImprimeRodapeModelo(qint16 pagina, bool ultima, bool salto, bool& ultimaVia);
    void CompletaPaginaModelo(qint16 linha);
    void ImprimeSenhasModelo(db::Recordset& linhas, qint16 copias);
    void ImprimeCabecalhoSenha();
    void ImprimeRodapeSenha();
    bool FaltaCertificacao() const;
    void PausaEntreVias();
    void ImprimeResumoCombustivel();
    impressao::Impressao ImprimeModeloESP(qint16& primeira, qint16& copias);

    // cash receipt
    void LeModeloRecibo();
    void ImprimeCabecalhoRecibo();
    void ImprimeRodapeRecibo();
    QByteArray ExpandeLinhaRecibo(const QString& texto);
    QByteArray FormataCampoRecibo(const QString& campo);
    CamposModelo::Valor ValorCampoRecibo(const QString& codigo);
    Currency TotalFechoCaixa(bool numerario, qint16 coluna);

    // fixed layouts
    // A page layout's copy: header, the query's rows with a continuation every LinhasPagina
    // rows, the page filled, footer, page feed.
    void ImprimePaginasLayout(const QString& sql, const std::function<void()>& cabecalho,
                              const std::function<void(const db::Recordset&)>& linha, const std::function<void()>& rodape);
    void ImprimeCabecalhoDOC(qint16 via);
    void ImprimeLinhaDOC(const db::Recordset& l);
    void ImprimeRodapeDOC();
    void ImprimeContinuacaoDOC(qint16 pagina);
    void ImprimeCabecalhoQuarnel();
    void ImprimeLinhaQuarnel(const db::Recordset& l);
    void ImprimeRodapeQuarnel();
    void ImprimeCabecalhoSelvirano();
    void ImprimeLinhaSelvirano(const db::Recordset& l);
    void ImprimeRodapeSelvirano();
    void ImprimeCabecalhoTalao();
    void ImprimeLinhaTalao(const db::Recordset& l);
    void ImprimeRodapeTalao();
    void ImprimeCabecalhoCooperativa(qint16 via);
    void ImprimeLinhaCooperativa(const db::Recordset& l);
    void ImprimeRodapeCooperativa(Currency descontos);
    void ImprimeContinuacaoPaginaLayout(qint16 pagina);
    void ImprimeCabecalhoPagina(qint16 via);
    void ImprimeLinhaPagina(const db::Recordset& l);
    void ImprimeRodapePagina();
    void ImprimeContinuacaoPagina();
    void ImprimeObservacoesPagina(qint16 linha);
    bool QuebraPaginaObservacoes(qint16 linha, qint16 registo, qint16 registos) const;

    QString contribEntidade_, observacoes_, filtroMov_;
    std::array<QString, 2> dataDisp_;
    std::vector<QString> obs_;
    qint16 numObs_ = 0;

    // the template read for the run
    std::vector<LinhaModelo> cabecalho_, linhas_, rodape_, combustivel_;
    std::array<QString, 10> sqlA_, sqlB_;
    QString especial_ = QStringLiteral("0");
    qint16 copiasSenha_ = 0, copiasRecibo_ = 0;
    bool tem3_ = false, tem4_ = false, tem5_ = false, tem6_ = false, tem9_ = false;
    const db::Recordset* resumo_ = nullptr;    // the fuel summary row while it prints
    const db::Recordset* movimento_ = nullptr; // the cash receipt's current movement
};
