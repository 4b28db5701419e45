#pragma once
#include "documents/CalculoValores.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace db { class Connection; }
class Cls2004Numeracao;
class clsMoveStock;
class clsMoeda;
class clsGrupoIvas;
class clsFichaEntidade;
class clsEditarDoc;
class clsDocumento;
class cls06Regra;

// A commercial or stock document written by program, without a screen: the caller hands it
// the connection, fills its properties and its line buffer, then calls one save entry point,
// which takes the number, writes header, lines and totals, and closes the document (stock,
// signature, load data, rules, state) as its kind needs.
//
// No entry point opens a transaction: the caller holds one around each document on AdoCn and
// rolls it back on a failure, so that nothing of a failed document stays. Each entry point
// answers a platform::Resultado: Recusada (the entity, the type, a rule, the VAT rates or the
// number said no: the text says which), or the kind the connection gave an engine's failure,
// its words apart. Nothing here shows a dialog. One object serves one document.
class ClsAutoDoc {
public:
    // One line of the buffer. The last five columns are the ready totals of a stock line.
    struct LinhaAutoDoc {
        qint32 IdProduto = 0;
        QString RefProduto, DescProduto;
        double Qt = 0;
        qint32 IdArmazem = 0, LoteID = 0;
        Currency Pvp, Desconto1, Desconto2, Desconto3, Desconto4, Desconto5, ValDesc1, ValDesc2;
        QString Unidade, Observacoes;
        Currency TxIva;
        int IvaInc = 0;
        Currency Iliquido;
        bool TemPlacas = false;
        Currency DimX, DimY, DimZ, Placas;
        QString DescElem;
        qint32 LinhaOriID = 0;
        Currency TotIliquido, TotLiquido, TotDescontos, TotIva, TotLinha;
    };
    // The arguments of InserirLinha, in its order.
    struct DadosLinha {
        qint32 IdProduto = 0;
        QString RefProduto, DescProduto;
        Currency qt, Pvp, TxIva, Iliquido;
        QString Unidade, Observacoes;
        qint32 IdArmazem = 0, LoteID = 0;
        Currency vPlacas, vDimX, vDimY, vDimZ;
        QString sDescElem;
        qint32 LinhaOriID = 0;
        Currency Desconto1, Desconto2;
    };
    // The ready values of a stock line (InserirLinhaPronta).
    struct TotaisLinha {
        Currency vTotIliquido, vTotDescontos, vTotLiquido, vTotIva;
    };
    struct LinhaResumoIva {
        Currency Taxa = Currency(-1), Incidencia, ValorIva;
    };

    ClsAutoDoc();
    ~ClsAutoDoc();
    ClsAutoDoc(const ClsAutoDoc&) = delete;
    ClsAutoDoc& operator=(const ClsAutoDoc&) = delete;

    // --- properties ---------------------------------------------------------------------------
    bool IgnoraStock = true;
    qint32 OrigemID = 0;
    qint32 OrigemTipo = 0;
    qint32 DocNumero = 0;
    qint32 DocNumMes = 0;
    qint32 DocAnoMes = 0;
    qint32 ArmazemID = 0;
    QString DocTexto;
    QString EntidadeID = QStringLiteral("0");
    QString EntidadeCodigo;
    qint32 DocID = 0;
    QDate DocData, DocDataPapel, DocDataVenc, DocDataCarga, DocDataDescarga;
    QString RefInterna, RefExterna, Notas;

    Cls2004Numeracao& DocEmUso() { return *docEmUso_; }
    db::Connection* AdoCn() const { return adoCn_; }
    // Hands the same connection to every collaborator (not owned).
    void setAdoCn(db::Connection* cn);

    // Raised just before a save entry point answers done, with the printed number.
    std::function<void(QString& numero)> DocumentoGravado;
    // The working date written as the header's control date (the sale screen's, when it runs).
    QDate DataTrabalho = QDate();
    // The clock of the load and unload times.
    std::function<QTime()> relogio;

    // --- line buffer ----------------------------------------------------------------------------
    void LimpaLinhas();
    void RecebeDadosDescarga(const QString& sMorada, const QString& sCPostal, const QString& sLocalidade, const QString& sPais,
                             const QString& sNotas);
    // Line numbers start at 1; a lower one throws platform::VbError (9) and changes nothing.
    void InserirLinha(int Linha, const DadosLinha& d);
    void InserirLinhaPronta(int Linha, const DadosLinha& d, const TotaisLinha& t);
    int NumLinhas() const { return mNumLinhas; }
    const LinhaAutoDoc& Linha(int i) const;

    // --- save entry points ---------------------------------------------------------------------
    platform::Resultado GravarDocumentoInterno(const QDate& DataEmi, qint32 IdTipoDoc, qint32 EntID, qint32 TipoOrigem, qint32 IdOrigem);
    platform::Resultado GravarDocumentoClienteSAFT(const QDate& DataEmi, qint32 IdTipoDoc, qint32 EntID, qint32 TipoOrigem, qint32 IdOrigem);
    platform::Resultado GravarDocumentoImportado(const QDate& DataEmi, const QDate& DataCarga, const QString& CodTipoDoc, const QString& CodEntidade);
    platform::Resultado GravarDocImportadoNumero(const QDate& DataEmi, const QDate& DataCarga, const QString& CodTipoDoc, qint32 NumOrdDocumento,
                                  const QString& CodEntidade, bool& bDoCarga);
    platform::Resultado GravarDocImportStock(const QDate& DataEmi, const QDate& DataPag, const QDate& DataImpress, const QDate& DataCarga,
                              const QString& Operacao, const QString& sNumExterno, const QString& sCodEnt, const QString& sPagamento,
                              qint16 iTipoEnt, const QString& sCodDV, Currency vTotalDoc, Currency vTotalDescontos, Currency vTotalIva);

    // --- VAT summary of an outside stock document -----------------------------------------------
    void ResumoIvaClear();
    // A fifth rate is refused: the summary keeps four, and a document whose summary lost one
    // would be stored with a VAT total its summary does not make.
    platform::Resultado ResumoIvaAdd(Currency vTx, Currency vIncidencia, Currency vValorIva);

private:
    enum class Ponto { Interno, ClienteSAFT, Importado, ImportadoNumero, Stock };
    platform::Resultado gravar(Ponto p, const QDate& DataEmi, const QDate& DataCarga, qint32 IdTipoDoc, const QString& codTipo, qint32 EntID,
                const QString& codEnt, qint32 TipoOrigem, qint32 IdOrigem, qint32 NumOrdDocumento, bool* bDoCarga,
                const QDate& DataPag = {}, const QDate& DataImpress = {}, const QString& sPagamento = {}, qint16 iTipoEnt = 0);
    platform::Resultado carregaEntidade(Ponto p, qint32 EntID, const QString& codigo, qint16 iTipoEnt);
    platform::Resultado carregaTipo(Ponto p, qint32 IdTipoDoc, const QString& codigo, qint16 iTipoEnt, qint32 NumOrdDocumento);
    platform::Resultado insereCabecalho(bool stock);
    platform::Resultado gravaLinhas(bool stock);
    bool taxasCabem() const;
    void actualizaTotais(qint32 id);
    // A stock document's outside summary and totals against its lines' figures, as written.
    platform::Resultado confereResumoExterno(const std::vector<CalculoValores::LinhaIva>& linhas, int casas) const;
    platform::Resultado RegistarCarga(bool bDoCarga, qint32 DocID, qint32 ArmazemID);
    db::Connection& cn() const;
    QDate hoje() const;

    db::Connection* adoCn_ = nullptr;
    std::unique_ptr<Cls2004Numeracao> docEmUso_;
    std::unique_ptr<clsMoveStock> moveStock_;
    std::unique_ptr<clsMoeda> moeda_;
    std::unique_ptr<clsGrupoIvas> grupoIvas_;
    std::unique_ptr<clsFichaEntidade> ficha_;
    std::unique_ptr<clsEditarDoc> editarDoc_;
    std::unique_ptr<clsDocumento> documento_;
    std::unique_ptr<cls06Regra> regra_;

    std::vector<LinhaAutoDoc> mLinhas; // slot 0 unused: lines are counted from 1
    int mNumLinhas = 0;
    qint32 mIdVendedor = 0;
    Currency mTotIli, mTotIva, mTotDesc;
    int mHoraCarga = 0, mMinutoCarga = 0, mHoraDescarga = 0, mMinutoDescarga = 0;
    QString mLocalCarga, mLocalDescarga, mMeioExp, mDescPag;
    int mDiasPag = 0;
    int mTipoPvp = 0;
    int mIsentoIva = 0;
    int mMercCEE = 0;
    int mTipoDest = 0;
    bool mLinhasTexto = false;
    QString mMoradaDescarga, mCPostalDescarga, mLocalidadeDescarga, mPaisDescarga, mNotasDescarga;
    std::vector<LinhaResumoIva> mResumoIva;
    Currency mTotalDoc, mTotalIva, mTotalDesc;
};
