#pragma once
#include "accounts/clsCredito.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/clsCalculoLinha.h"
#include "documents/clsDadosDoc.h"
#include "documents/clsMoeda.h"
#include "production/clsDatas.h"
#include "stock/clsProduto.h"
#include "widgets/cls2004ViewGrelha.h"

#include <QDialog>
#include <QVariant>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class clsPostoRecolha;
class frmUnidLinear;
namespace db { class Connection; }
namespace widgets { class GrelhaDV; }

// The document of one phase of a production order: the material the phase produced
// (TipoMovimento 1, an entry) or consumed (0, an exit). The caller sets the public variables,
// calls Carrega() and shows it; the phase's open material is proposed as lines in an unbound
// grid whose cells are edited in the screen's own fields, and the save goes through
// GravadorDocProducao in one unit on the screen's connection. Saving or abandoning hides the
// screen. UI thread only.
class frmDocumentoAuto : public QDialog {
    Q_OBJECT
public:
    // Columns of the lines table (1 to 37 are also the grid's columns, in the same order).
    enum Coluna {
        cRef = 1, cDes = 2, cQtBase = 3, cQuant = 4, cSel = 5, cDimX = 6, cNumElem = 7, cDescElem = 8, cDimY = 9, cDimZ = 10,
        cQtReal = 11, cFactor = 12, cQtGasta = 13, cUnid = 14, cPvp = 15, cDesc1 = 16, cValDesc1 = 17, cDesc2 = 18, cValDesc2 = 19,
        cComi = 20, cIva = 21, cIvaInc = 22, cIliquido = 23, cLiquido = 24, cTipoCalUni = 25, cFoiRes = 26, cDtLimite = 27,
        cLinProc = 28, cQtProc = 29, cDescDocOrigem = 30, cNumLinha = 31, cArm = 32, cVol = 33, cCCusto = 34, cObs = 35, cOrd = 36,
        cUser = 37, cIdLinhaDoc = 38, cIdDocumento = 39, cIdProduto = 40, cPvp0 = 41, cPvp1 = 42, cPvp2 = 43, cPvp3 = 44,
        cPvpForn = 45, cPucForn = 46, cPucFornSemDesc = 47, cDesc1Forn = 48, cPuc = 49, cPmc = 50, cIncIvaPvp = 51, cQtStock = 55,
        cQtDisponivel = 56, cTaxaIva = 57, cClasseDesc = 58, cTotIva = 59, cTotDesc = 60, cPvpRef = 61, cGrava = 62, cUsaLinear = 63,
        cDescDocNumLinhas = 64, cIdLinOrigem = 65, cIdDocOrigem = 66, cErroStock = 67, cIdArmazem = 68, cControlaStock = 70,
        cExistNeg = 71, cRefFicha = 72, cRefForn = 73, cTipoProduto = 74, cActualizado = 105, cActivo = 106, cLinhaEncomenda = 107,
        cQtProposta = 108, NumColunas = 108
    };

    explicit frmDocumentoAuto(QWidget* parent = nullptr, db::Connection* cn = nullptr);
    ~frmDocumentoAuto() override;

    // The caller's contract.
    clsPostoRecolha* mClsConf = nullptr;
    short TipoMovimento = 0;
    qint32 OrdemProdID = 0;
    qint32 OrdemFaseID = 0;
    short OrdemFaseNumero = 0;
    QString OrdemFaseCodigo, OrdemFaseNome, OrdemProdCodigo, OrdemProdNome;
    bool bConsultaDoc = false;
    qint32 myHeightForm = 0, myWidthForm = 0;

    // The opening: objects, type by the direction's code, the phase's check, header and lines.
    void Carrega();
    // Set by Carrega when the order or the phase allows no movement (the reason already shown):
    // the caller then does not show the screen.
    bool Recusada = false;

    // Screen state read by callers and tests.
    int ModoEcra() const { return mModoEcra; }
    QString TituloModo() const { return mTituloModo; }
    int NumLinhas() const { return mNumLinhas; }
    int NumLinhasDoc() const { return mNumLinhasDoc; }
    QVariant Celula(int coluna, int linha) const;
    QString Texto(int coluna, int linha) const;
    Currency Moeda(int coluna, int linha) const;
    double TotalIliquido() const { return mTotalIliquido; }
    double TotalIva() const { return mTotalIva; }
    double TotalDescontos() const { return mTotalDescontos; }
    qint32 IdDocumento() const { return mIdDocumento; }
    qint32 NumeroDocumento() const { return mNumeroDocumento; }
    bool FaseValida() const { return mFaseValida; }
    QString ErroFase() const { return mErroFase; }
    const clsDadosDoc& DadosDoc() const { return mDadosDoc; }
    // The credit control as the header load left it (the save checks it again).
    clsCredito& Credito() { return mCredito; }
    bool ColunaEditavel(int k) const;
    // The column's entry mark: 1 the cursor stops there, 2 and then moves to the next line.
    int MarcaColuna(int coluna) const { return marca_[size_t(coluna)]; }
    QWidget* Editor(int coluna) const;

    // Commands.
    void PressBotao(int indice);
    void ComandoBarra(const QString& chave);
    bool ValidarGravarDocumento(bool FecharFase);
    void SeleccionarTudo();
    void DefinirModoEcra(int modo);
    void InserirLinhaVazia(int modo, int linha);
    void EliminarLinha(int linha);
    void OrdenaLinhasDocumento(int tipo);
    void ControlaStockLinhas(int linha);
    // Prints document mIdDocumento; replaced by tests to see what is sent.
    std::function<bool(const Cls2004Numeracao& tipo, const QString& filtro, const QString& modelo)> Imprime;

    // Controls.
    QToolBar* TBar = nullptr;
    std::map<QString, QToolButton*> BotaoBarra;
    QComboBox* cbViews = nullptr;
    QTabWidget* EcrTabCliArt = nullptr;
    QTabWidget* EcrTabLocal = nullptr;
    QDateEdit* DataMov = nullptr;
    std::array<QLabel*, 12> lbl{};
    QLabel* lblTitulo = nullptr;
    QLabel* lblMsg = nullptr;
    QFrame* FrDados = nullptr;
    QFrame* FrGrid = nullptr;
    QFrame* frBotoes = nullptr;
    QProgressBar* Barra = nullptr;
    QCheckBox* chkImp = nullptr;
    std::array<QPushButton*, 7> Botao{};
    widgets::GrelhaDV* GridLinhasDoc = nullptr;
    frmUnidLinear* UnidLinear() const { return mFrmUnidLinear.get(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    using Linha = std::array<QVariant, NumColunas + 1>;
    QVariant& L(int coluna, int linha);
    const QVariant& L(int coluna, int linha) const;
    double N(int coluna, int linha) const; // leading number of the cell's text
    Currency M(int coluna, int linha) const { return Moeda(coluna, linha); }
    bool linhaUsada(int r) const;
    void redimensiona(int linhas);
    void limpaLinha(int r, const QVariant& valor);
    void releLinhas();

    void constroiEcra();
    void ConfiguraBarraFerramentas();
    void ConfiguraTipoMovimento();
    void AplicaDatasDocumento();
    void IniciaDocumentoFase(qint32 idTipo, qint32 idFase);
    void CarregaTipoDocumento(qint32 id);
    void FormataCamposMoeda();
    void RecarregaDocumentoFase();
    void LimpaTabelaLinhas();
    void AjustaDimensoesEcra();
    void ChkImp_Click();

    // Header (from the production order) and entity.
    bool VerificaEstadoOrdemFase(qint32 idTipo, qint32 idFase);
    void CarregaCabecalhoDocumento();
    void CarregaDadosEntidade(qint32 idEntidade);
    void MostraSubOrdem(qint32 idOrdem, int numero);

    // Grid and editors.
    void ConfiguraColunasGrelha();
    void FormataCamposLinha();
    void CarregaEditorCelula(int c);
    void ColocaEditorCelula(int c, const QRect& r, bool mostrar);
    void GuardaCelulaEditada(int c);
    void fechaEditor(int c, bool aceite);
    void AcrescentaLinhaNoFim();
    void PosicionaNovaLinha();
    void PosicionaColunaEdicao();
    void PosicionaColunaProduto(bool seguinte);
    void tecla(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void EditaUnidadeLinear(int modo);
    void MarcaDocumentoAlterado();
    void AplicaDescontosEspeciais();
    void AjustaPrecoPorIliquido(Currency v);
    qint32 ProcuraIdArmazem(const QString& codigo);
    void teclaGrelha(int key, Qt::KeyboardModifiers mods, bool& consumida);
    void celulaDeixada(int linha, int coluna);

    // Products and valuation.
    bool ValidaReferenciaProduto();
    bool AplicaProdutoLinha();
    void AplicaPrecoProduto(int k);
    void AplicaDescontosLinha();
    void RetiraLinhaTotais(int r);
    void ValorizaLinha(double qt, double pvp, double d1, double d2, double v1, double v2, double iva, double iliquido, int r);
    void CarregaDadosProduto(int r, qint32 idProduto);
    void InsereLinhasDescritivas();

    // Proposals.
    bool PropoeLinhasFase(qint32 idFase);

    // Save.
    bool GravarDocumentoProducao(bool FecharFase);
    void ImprimeDocumentoGravado(short tipoImpressao);
    void CopiaLinha(int de, int para) { mLinhas[size_t(para)] = mLinhas[size_t(de)]; }
    void OrdenaLinhasPorChave(int u, int tipo);

    std::unique_ptr<db::Connection> propria_;
    db::Connection* AdoCn = nullptr;
    db::Recordset mAdoRs;
    clsDadosDoc mDadosDoc;
    widgets::cls2004ViewGrelha mViewGrelha;
    Cls2004Numeracao mNumeracaoDoc;
    Cls2004Numeracao mNumeracao;
    clsCalculoLinha mCalculoLinha;
    clsCredito mCredito;
    clsProduto mProduto;
    clsMoeda mMoeda;
    std::unique_ptr<frmUnidLinear> mFrmUnidLinear;
    clsDatas mDatas;

    QString mTabelaEntidade;
    int mNumLinhas = 20;
    int mNumLinhasDoc = 0;
    QString mLayoutGrelha;
    int mModoEcra = -1;
    bool mControlaAlteracoes = false;
    bool mDocNovo = false;
    bool mAlterado = false;
    QString mTituloModo;
    qint32 mIdDocumento = 0;
    qint32 mNumeroDocumento = 0;
    qint32 mIdEntidadeDoc = 0;
    qint32 mIdTipoDoc = 0;
    int mGravado = 0;
    std::vector<Linha> mLinhas; // [row][column], both from 1
    bool mEdicaoCancelada = false;
    int mLinhaActual = 0;
    bool mFocoReferencia = false;
    bool mGrelhaPronta = false;
    bool mCampoAlterado = false;
    double mTotalIva = 0, mTotalIliquido = 0, mTotalDescontos = 0;
    bool mFaseValida = false;
    int mIsentoIva = 0;
    double mTotalComissao = 0; // of the stored lines of the last save
    int mPrecoOrigem = 0;
    bool mPrecoEditado = false;
    int mModoDocumento = 0;
    QString mMensagem;
    int mColunaEdicao = 0;
    qint32 mIdTipoDocCarregado = 0;
    bool mAGravar = false;
    int mCalculoIvaDoc = 0;
    qint32 mArmazemDestino = 0;
    bool mAvancaColuna = false;
    QString mErroFase;
    bool mSelTodas = false;
    QString mModeloImpressao;
    bool mCarregando = false;

    std::array<int, 38> marca_{};
    std::map<int, QWidget*> editores_;
    QLineEdit* EditComboRef = nullptr;
    QLineEdit* EditTxtDes = nullptr;
    QCheckBox* EditSel = nullptr;
    QDateEdit* EditData = nullptr;
};
