#pragma once
#include "crypto/clsRSACrypto.h"
#include "db/Recordset.h"
#include "fiscal/CadeiaSerie.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace db { class Connection; class cls2004MotorSQL; class Lote; }
namespace documento { struct Cabecalho; struct Linha; }
class Cls2004Numeracao;
class clsCredito;

// Finishes a document once its writer has stored the header, lines and totals: signs it
// in the chain of its type (and of its entity for types numbered per entity) with its
// ATCUD, checks line VAT rates, exemption codes and discounts, validates credit notes and
// records their links and reason, checks the entity's credit and stores the extra records
// of a document (texts, places, paper documents, tax-free and fuel-tax data).
//
// Use: one instance per document writer. Set DocEmUso first when the writer has its own
// type record, then setAdoCn with the connection that holds the writer's open transaction
// (it is passed on to the type record and the credit object held at that moment). Every
// operation runs on that connection inside the caller's transaction: the service begins,
// commits and rolls back nothing. A failed result means "roll the document back": a rule's
// refusal (Recusada) with its text, or the engine's failure with the kind the connection gave
// it, the operator's text and the engine's words apart; writes made before it stay in the
// caller's transaction.
//
// The checkout calls, inside its save transaction, once the header, lines, totals, stock,
// payments and current-account entry are stored:
//   RegistarTaxFree (a tax-free sale), then it marks the document closed (Facturado 1),
//   RegistarInfoCreditoFT and, unless the reason is 4, ValidarRegistarNC_FT (credit notes),
//   AssinarDocumentoFT(number given by DocEmUso, id, issue date),
//   InserirDocManual, then its operation-5 rules (cls06Regra).
// The receipt writer signs its CCorrente row with AssinarDocumentoCC.
//
// The signing and checking operations catch every error and answer it under their tag; the
// few operations documented as "errors reach the caller" throw db::DbError.
// Indexed accessors outside their range throw platform::VbError(9). One thread.
class clsEditarDoc {
public:
    clsEditarDoc();
    ~clsEditarDoc();
    clsEditarDoc(const clsEditarDoc&) = delete;
    clsEditarDoc& operator=(const clsEditarDoc&) = delete;

    // ---- flags and values kept for the creator (no operation reads them)
    bool AssinarDocumento = false;
    bool Encerrado = false;
    bool ProcessadoTodo = false;
    bool ProcessadoParte = false;
    bool EdicaoEspecial = false;
    qint32 OrigemID = 0;
    qint16 OrigemTipo = 0;
    Currency ValorY;
    Currency ValorX;
    bool Anexar = false;
    QString Formato = QStringLiteral("#,##0.00");
    bool DuplaMoeda = false;
    bool FiltroAberto = false;
    QString Impressora;
    bool ComandoEspecial = false;
    bool SegundaImpressao = false;
    // Whether the document being written is new: the checkout runs rule operation 1 when
    // true and 2 when false.
    bool NovoDoc = false;
    qint16 EdicaoStatus = 0;

    bool EnviarAT() const { return enviarAT_; }
    void setEnviarAT(long v) { enviarAT_ = v != 0; }
    // The per-entity number of the last self-billing signature.
    qint32 NumeroAutoFT = 0;

    // Supplier documents that post a treasury movement use prompt-payment discounts.
    bool UsaDescontosPP() const;

    // ---- indexed data: place ids (0-3), loading and unloading place slots (0-20), texts (0-6)
    qint32 LocalID(int i) const;
    void setLocalID(int i, qint32 v);
    QString CargaDescarga(int i) const;
    void setCargaDescarga(int i, const QString& v);
    QString texto(int i) const;
    void setTexto(int i, const QString& v);
    // Clears the 21 place slots.
    void LimpaCarga();

    // ---- outcome of the last credit check
    bool Fechar() const { return fechar_; }
    QString UserDoc;
    double ValorDoc() const { return valorDoc_; }
    bool Autorizado = false;
    qint16 CreditoStatus = 0;

    // ---- held objects
    db::Connection* AdoCn() const { return adoCn_; }
    void setAdoCn(db::Connection* cn);
    Cls2004Numeracao& DocEmUso() { return *docEmUso_; }
    // The caller's own type record (borrowed); set it before setAdoCn, or give it the connection.
    void setDocEmUso(Cls2004Numeracao* tipo);
    clsCredito& CreditoInfo() { return *creditoInfo_; }
    void setCreditoInfo(clsCredito* credito);

    // ---- entity credit check: refused, with what the entity exceeded, when the document must
    // not go on (asks the credit screen through the program's services when a check fails); a
    // credit figure that does not read answers the engine's failure, the screen not asked
    platform::Resultado EntidadeSemCreditos(double vNovoValor, bool bRever, qint16 iDocCre);

    // ---- signature of sales documents and ATCUD
    // Numero: the document's number in its type; DocID: its IdDocumento.
    // What a writer already holds, so the signature needs no read of its own: the header and
    // lines as it has just bound them, and the chain's rows (ColunasCadeiaFT) read by the
    // statement that numbered it. They are values, never a verdict: the signer makes its own
    // checks on them, and the statement that stores the signature stores it only where the
    // stored rows are what it checked and signed (the document's totals and lines, its
    // number, dates and total, the previous signature of the series). What is absent is read.
    // With lote (PostgreSQL) the signature's update joins that batch, and its answer, with the
    // lines' checks that follow it, is heard when the batch has run.
    struct Lidos {
        const documento::Cabecalho* cabecalho = nullptr;
        const std::vector<documento::Linha>* linhas = nullptr;
        std::optional<db::Recordset> cadeia;
        db::Lote* lote = nullptr;
        // PostgreSQL: the update goes in the commit's round trip instead, refusing by failing
        // (the commit then fails, and the caller saves again without it).
        bool comCommit = false;
    };
    // What the update's own failure says there when it refuses (not the engine's failure).
    static QString AssinaturaRecusadaNoCommit() { return QStringLiteral("Assinatura recusada no commit: "); }
    platform::Resultado AssinarDocumentoFT(qint32 Numero, qint32 DocID, const QDate& DTEmiDoc, const Lidos* lidos = nullptr);
    platform::Resultado GerarAssinatura(qint32 Numero, qint32 DocID, const QString& sATCUD);
    // The same with a probe (a no-op update of other rows, and its values) that rides on the
    // signature's update as its WITH part; the probe's count of rows comes back in sondadas.
    platform::Resultado GerarAssinatura(qint32 Numero, qint32 DocID, const QString& sATCUD, const QString& sonda, const QVariantList& vSonda,
                                        long long& sondadas, const Lidos* lidos = nullptr,
                                        const std::function<platform::Resultado(long long sondadas)>& aposGravar = {});
    // The columns the chain of a sales series reads of a document (InvoiceNo, Assinatura,
    // Estado, DtEmitido, ValorTotal, Numero, DtGravar), each of a fixed type.
    static QString ColunasCadeiaFT(const db::cls2004MotorSQL& m);

    // ---- VAT-rate and exemption-code checks
    platform::Resultado ValidarCodidosIIvaLinhasFT(qint32 DocID);
    // No line with a discount the document cannot carry (else refused, saying so).
    platform::Resultado descontosValidos(qint32 DocID);
    platform::Resultado ValidarCodidosIIvaLinhasCC(qint32 DocID);
    platform::Resultado CodIVA_Ok_DocumentoFT(qint32 DocID, const QDate& DTEmiDoc);

    // ---- signature of current-account documents (DocID: the IdCC)
    platform::Resultado AssinarDocumentoCC(qint32 Numero, qint32 DocID, const QDate& DTEmiDoc);
    platform::Resultado GerarAssinaturaCC(qint32 Numero, qint32 DocID, const QString& sATCUD);
    // What the last signature leaves for the registers of issued numbers, taken once: a writer
    // signs through fiscal::assina, which has them written when its unit is stored.
    std::optional<CadeiaSerie::Emitido> tomaEmitido() { return std::exchange(emitido_, std::nullopt); }

    // ---- document texts and frames
    platform::Resultado ProcessarMolduras(qint32 DocID);
    // Errors reach the caller.
    platform::Resultado LinhasCCValidas(qint32 IdCC);
    platform::Resultado GravarTextos(qint32 DocID);
    void CopiarTextos();

    // ---- loading and unloading places (warehouse id 0 or less: the company's address)
    platform::Resultado GravarInfoCarga(qint32 DocID, qint32 ArmazemID);

    // ---- self-billing chain (per entity)
    platform::Resultado GerarAssinatura_AutoFT(qint32 Numero, qint32 DocID);

    // ---- manual and duplicate paper documents (errors reach the caller except in
    // DocumentoTemCodigoAT); the series is trimmed in the caller's variable
    platform::Resultado InserirDocManual(qint32 DocID, QString& Serie, qint32 Numero);
    bool ExisteRegistoManual(const QString& Serie, qint32 Numero);
    // Whether the document needs no code of the authority, or has it.
    platform::ResultadoDe<bool> DocumentoTemCodigoAT(qint32 DocID);

    // ---- credit notes: reason record and credit links
    platform::Resultado ValidarRegistarNC_FT(qint32 DocID) { return ValidarRegistarNC(0, DocID); }
    platform::Resultado ValidarRegistarNC_CC(qint32 DocID) { return ValidarRegistarNC(1, DocID); }
    platform::Resultado ValidarRegistarNC(qint16 TipoNC, qint32 DocID);
    // Single-kind variants; errors reach the caller.
    platform::Resultado ValidarRegistarNC_FT_x(qint32 DocID);
    platform::Resultado ValidarRegistarNC_CC_x(qint32 DocID);
    platform::Resultado RegistarInfoCreditoFT(qint32 DocID, qint16 MotivoNC, const QString& ObsNC, const QDate& Dt1NC, const QDate& Dt2NC);
    platform::Resultado RegistarInfoCreditoCC(qint32 DocID, qint16 MotivoNC, const QString& ObsNC, const QDate& Dt1NC, const QDate& Dt2NC);

    // ---- tax-free record and fuel-tax line data (the latter lets errors reach the caller)
    platform::Resultado RegistarTaxFree(qint32 DocID, qint16 iTypeDoc, const QString& sNumDoc, const QString& sPaisDoc,
                                        const QString& sPaisResDoc, const QString& sNifRes, const QDate& dDtNasc,
                                        Currency vValorDev, qint16 iTransaction);
    platform::Resultado PreencherInfoNCombustivel(qint32 DocID);

private:
    // Runs f and answers any error it meets as the failure of the step tagged etiqueta.
    template <class F> platform::Resultado protegido(const QString& etiqueta, F&& f);
    db::Connection& cn();
    QString utilizadorSQL() const;
    platform::Resultado GravarInfoCredito(qint16 TpDoc, qint32 DocID, qint16 MotivoNC, const QString& ObsNC, const QDate& Dt1NC, const QDate& Dt2NC);
    platform::Resultado validarNCUmTipo(bool cc, qint32 DocID);
    platform::Resultado GravarRegistoManual(qint32 DocID, QString& Serie, qint32 Numero);
    platform::Resultado GravarInfoCargaDevolucao(qint32 DocID, qint32 ArmazemID);
    platform::Resultado LerMoradaArmazem(qint32 ArmazemID);
    void preencheLocalPorOmissao(int primeiro, qint32 ArmazemID);
    void gravarLocal(qint32 DocID, int tipo, int primeiro, qint32 idLocal);

    std::optional<CadeiaSerie::Emitido> emitido_;
    db::Connection* adoCn_ = nullptr;
    std::unique_ptr<Cls2004Numeracao> proprioTipo_;
    Cls2004Numeracao* docEmUso_ = nullptr;
    std::unique_ptr<clsCredito> proprioCredito_;
    clsCredito* creditoInfo_ = nullptr;
    clsRSACrypto rsa_;

    bool enviarAT_ = false;
    bool fechar_ = false;
    double valorDoc_ = 0;
    std::array<qint32, 4> localID_{};
    std::array<QString, 21> cargaDescarga_{};
    std::array<QString, 7> texto_{};

    // The warehouse of the last default place, with its address and postal-code text.
    qint32 armazemLido_ = -1;
    QString moradaArmazem_;
    QString cPostalArmazem_;
};
