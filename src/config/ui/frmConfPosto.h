#pragma once
#include "config/ui/AmostraCor.h"
#include "config/ui/DVDtCombo.h"

#include <QDialog>
#include <QFont>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class clsPostoVenda;
namespace widgets {
class BtnEnh;
class DVMenuVert;
class DVPainelBts;
class DVTecladoIncCtrl;
class PainelBotoes;
} // namespace widgets

// The workstation configuration screen: every setting of the sale point on tabs, filled from
// the settings object when it opens (bCarrega), checked (ValidaConfiguracao) and copied back
// into the settings by the save button: the settings file and the device files CFGVISOR.txt
// and CFGBAL.txt of the program folder are written first, all of them or none, and only then
// do the live settings take the screen's values (GuardaDadosEcra). The leave button changes
// nothing. The device files are edited as plain text and also written by their own buttons.
//
// Controls carry the names the rest of the program knows them by; members of a control array
// are reached by index (EcrCombo(0), EcrTxt(31)...). The screens of higher layers that it
// opens (product picker, serial-port test, backup-job editor) come through Abridores, set by
// the opener; without one the button says so and does nothing.
class frmConfPosto : public QDialog {
    Q_OBJECT
public:
    // cfg: the settings object edited (the sale point's, clsVunkeCfg::CfgPosto); ecraVenda:
    // the sale screen the screen is centred over and whose background colour it takes.
    explicit frmConfPosto(clsPostoVenda& cfg, QWidget* ecraVenda = nullptr, int32_t corFundo = 0x8000000F);
    ~frmConfPosto() override;

    struct Abridores {
        // Colour dialog preset to cor; true with the chosen colour.
        std::function<bool(int32_t& cor, QWidget* dono)> EscolheCor;
        // Font and text-colour dialog; true with the chosen font and colour.
        std::function<bool(QFont& letra, int32_t& cor, QWidget* dono)> EscolheLetra;
        // Product picker from a starting reference; true with reference, id and description.
        std::function<bool(QString& ref, QString& id, QString& desc, QWidget* dono)> EscolheProduto;
        std::function<void(QWidget* dono)> TestaPortas;   // serial-port test screen
        std::function<void(QWidget* dono)> EditorBackups; // backup-job editor; calls ConfigArranque after a save
        std::function<void(QWidget* dono)> PostoTrabalho; // general workstation dialog
    };
    Abridores abridores;

    bool bCarrega = false;
    QString MensagemValidacao;

    // The opening steps (LimpaCampos, CarregaOpcoes, CarregaListasBD, CarregaPrecos, the fill,
    // the display file, the first tabs). The constructor does not run them: the opener sets
    // bCarrega first, then calls Abrir (exec() calls it when nobody has).
    void Abrir();
    int exec() override;

    // ---- routines of the screen --------------------------------------------------------
    void LimpaCampos();
    void CarregaOpcoes();
    void CarregaListasBD();
    void CarregaPrecos();
    void CarregaConfiguracao();
    bool ValidaConfiguracao();
    // Copies the screen's values into c (the live settings by default); writes no file.
    void GuardaDadosEcra();
    void GuardaDadosEcra(clsPostoVenda& c);
    void ConfigArranque() { MostraBackups(); }
    void MostraBackups();
    // The backup job's raw text in cfgCopy ("# FICHEIRO NÃO EXISTENTE" when unreadable);
    // the screen itself shows the summary.
    void LerCfgCopia();
    void CarregaCfgVisor();
    void CarregaCfgBalanca();
    void GravaCfgVisor();
    void GravaCfgBalanca();
    void DesenhaPainel(int i);
    // Redraws both samples of one panel kind (0 products, 1 tables, 2 shortcut bar) from the
    // controls, with fixed sample captions; any other kind does nothing.
    void PreverPainel(int k);
    // Puts the picture named in EcrDir(k) on the sample buttons (slot 4: the product-group
    // picture on button 2 of the product samples). A picture that cannot be read clears them.
    void MostrarImagemBotao(int k);
    // Picture choice for slot i (0 products, 1 tables, 2 shortcuts, 4 product groups).
    void btImg_Click(int i);
    // Open-file dialog for a picture: true with the chosen file's full path, and its folder.
    bool EscolherImagem(QString& caminho, QString& pasta);
    void RepoeCores();
    // Shows the touch colour scheme of the settings object on the colour tab.
    void MostrarCores();
    // A swatch of the colour tab: its colour also goes to the samples it stands for.
    void lbl_Cor_Click(int i);
    // A button of a sample menu: 0 buttons, 1 text, 2 selected button, 3 selected text.
    void EscolheCorMenu(int m, int b);
    bool ProcuraProduto(int32_t& id, QString& ref, QString& desc);
    void EscolheProduto(int i);
    void ValidaProduto(int i);
    // Buttons: save (Botao(0)) and leave (Botao(1)).
    void Gravar();
    void Sair();
    // True when the named file is in the program's folder; else the operator is told
    // ("Modelo/Ficheiro: <name><ext>, Não existe") and the field keeps its text.
    bool VerificarModelo(const QString& nome, const QString& extensao);

    // Folder of the device files and button templates (the settings' folder).
    QString Pasta() const;
    clsPostoVenda& cfg() const { return cfg_; }

    // ---- controls by name ---------------------------------------------------------------
    QPushButton* Botao(int i) const { return botao_[i]; }
    QTabWidget* ssTabBase = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTabWidget* SSTab2 = nullptr;
    QTabWidget* SSTab3 = nullptr;
    QTabWidget* ssTabCfg = nullptr;
    QFrame* frDados = nullptr;
    QWidget* frEcrBase(int i) const { return frEcrBase_[i]; }
    QWidget* frEcrTab(int i) const { return frEcrTab_[i]; }
    QWidget* frEcrBt(int i) const { return frEcrBt_[i]; }
    QWidget* frCfg(int i) const { return frCfg_[i]; }

    DVDtCombo* EcrCombo(int i) const { return ecrCombo_[i]; }
    QLineEdit* EcrTxt(int i) const { return ecrTxt_[i]; }
    QLineEdit* EcrTxtMod(int i) const { return ecrTxtMod_[i]; }
    QLineEdit* EcrProduto(int i) const { return ecrProduto_[i]; }
    QLineEdit* EcrDesc(int i) const { return ecrDesc_[i]; }
    QLineEdit* EcrMenu(int i) const { return ecrMenu_[i]; }
    QLineEdit* EcrFile(int i) const { return ecrFile_[i]; }
    QLineEdit* EcrUsr(int i) const { return ecrUsr_[i]; }
    QLineEdit* EcrTemplate(int i) const { return ecrTemplate_[i]; }
    QPushButton* btTemplate(int i) const { return btTemplate_[i]; }
    QLineEdit* EcrDir(int i) const { return ecrDir_[i]; }
    // The picture of slot i (0 products, 1 tables, 2 shortcut bar, 4 product groups).
    QLabel* ImgFundo(int i) const { return imgFundo_[size_t(i)]; }
    // The keypad colour's sample key.
    widgets::BtnEnh* TeclaT = nullptr;
    QPushButton* btImg(int i) const { return btImg_[i]; }
    QComboBox* EcrList(int i) const { return i == 0 ? ecrList0_ : nullptr; }
    QCheckBox* ChkImp(int i) const { return chkImp_[i]; }
    QCheckBox* StProduto(int i) const { return stProduto_[i]; }
    QCheckBox* chkBordas(int i) const { return chkBordas_[i]; }
    QCheckBox* ckhBAK(int i) const { return ckhBAK_[i]; }
    QCheckBox* EcrFlag(int i) const { return ecrFlag_[i]; }
    QDoubleSpinBox* EcrNum(int i) const { return ecrNum_[i]; }
    QDoubleSpinBox* EcrCol(int i) const { return ecrCol_[i]; }
    QDoubleSpinBox* EcrLin(int i) const { return ecrLin_[i]; }
    QDoubleSpinBox* NBordo(int i) const { return nBordo_[i]; }
    QDoubleSpinBox* NEfeito(int i) const { return nEfeito_[i]; }
    QDoubleSpinBox* EcrEspHor(int i) const { return ecrEspHor_[i]; }
    QDoubleSpinBox* EcrEspVert(int i) const { return ecrEspVert_[i]; }
    QDoubleSpinBox* EcrLargura(int i) const { return i == 0 ? ecrLargura0_ : nullptr; }
    QDoubleSpinBox* btDim(int i) const { return btDim_[i]; }
    QDoubleSpinBox* Menu3D(int i) const { return i == 0 ? menu3D0_ : nullptr; }
    AmostraCor* CorFundo(int i) const { return corFundo_[i]; }
    AmostraCor* CorShadow(int i) const { return corShadow_[i]; }
    AmostraCor* CorHighlight(int i) const { return corHighlight_[i]; }
    AmostraCor* CorProd(int i) const { return corProd_[i]; }
    AmostraCor* CorSelMesa(int i) const { return corSelMesa_[i]; }
    AmostraCor* CorOutros(int i) const { return corOutros_[i]; }
    AmostraCor* btCorPag(int i) const { return btCorPag_[i]; }
    AmostraCor* lbl_Cor(int i) const { return lblCor_[i]; }
    AmostraCor* btn_Cor(int i) const { return btnCor_[i]; }
    AmostraCor* btn_CorExtra(int i) const { return i == 0 ? btnCorExtra0_ : nullptr; }
    AmostraCor* CorMesaCheia = nullptr;
    QLabel* tmpFont(int i) const { return tmpFont_[i]; }
    int32_t tmpFontCor(int i) const { return tmpFontCor_[i]; }
    void setTmpFont(int i, const QFont& f, int32_t cor);
    QPushButton* btVisor(int i) const { return btVisor_[i]; }
    QPushButton* btBalanca(int i) const { return btBalanca_[i]; }
    QPushButton* btLista(int i) const { return btLista_[i]; }
    widgets::PainelBotoes* Painel(int i) const { return painel_[i]; }
    widgets::DVPainelBts* NewPainel(int i) const { return newPainel_[i]; }
    widgets::DVMenuVert* menu(int i) const { return menu_[i]; }
    widgets::DVTecladoIncCtrl* Teclado = nullptr;

    // Geral
    QCheckBox* chkPrint = nullptr;
    // Opções
    QCheckBox *chkUsaMesas = nullptr, *chkUsaPedidos = nullptr, *ChkPedAuto = nullptr, *chkCtrMesa = nullptr,
              *chkLinOFF = nullptr, *chkBloqCaixa = nullptr, *ecrStock = nullptr, *chkVerPreco = nullptr,
              *chkIVAInc = nullptr, *chkAutoCli = nullptr, *chkAutoProd = nullptr, *chkListaP = nullptr,
              *ChkBTAnula = nullptr, *chkImpAuto = nullptr;
    QLineEdit *MesaFixa = nullptr, *EcrCliInf = nullptr, *EcrCliSup = nullptr;
    QComboBox *ListConfQt = nullptr, *ListConfMsg = nullptr, *ListTipoCli = nullptr, *ListImpTotal = nullptr;
    QDoubleSpinBox* ValorImpAuto = nullptr;
    // Caixa, Movimentos
    QCheckBox *chkIgnDataOpen = nullptr, *chkIgnFecho = nullptr, *ChkVerFecho = nullptr, *chkBtTroca = nullptr,
              *chkgav = nullptr, *chkRecibos = nullptr;
    // Documentos
    QCheckBox *chkPagebyPage = nullptr, *chkVerBtConta = nullptr;
    QComboBox* EcrListVD = nullptr;
    // Generalidades
    QCheckBox *ChkV2012 = nullptr, *ChkSimTeclado = nullptr;
    QComboBox *ListEstilo = nullptr, *ListCorTeclado = nullptr;
    QPushButton* btRestaurar = nullptr;
    // Produtos, Mesas
    QCheckBox *ChkImgProduto = nullptr, *ChkTxImgProd = nullptr, *chkGrupoEsquema = nullptr, *chkAtalhos = nullptr,
              *ChkImgMesa = nullptr, *chKTxImgMesa = nullptr, *chkCartao = nullptr, *chkDesenho = nullptr,
              *ChkAutoMesa = nullptr, *chkEtiqValor = nullptr, *ChkEtiqEuro = nullptr, *chkEtiqZero = nullptr;
    QComboBox *ListaBtProd = nullptr, *EcrAtalhos = nullptr;
    QLineEdit *EcrTituMesa = nullptr, *EcrFormato = nullptr;
    // Divisão Conta/Rápidos
    QCheckBox *chkConfDiv = nullptr, *chkSpIva = nullptr, *chkRapidos = nullptr;
    QLineEdit* txtRapidos = nullptr;
    QListWidget* ListaRapidos = nullptr;
    // Balanças/Visor
    QComboBox* EcrlisttMon = nullptr;
    QPlainTextEdit *cfgVisor = nullptr, *cfgBalanca = nullptr;
    QPushButton* btPortas = nullptr;
    // Avançadas
    QComboBox* EcrShutdown = nullptr;
    QCheckBox *ChkBackup = nullptr, *chkRecebe = nullptr;
    QPlainTextEdit* cfgCopy = nullptr;
    QPushButton *btEditor = nullptr, *btExe = nullptr, *btExe2 = nullptr, *Command1 = nullptr;
    QLineEdit* CodServer = nullptr;
    QCheckBox *ChkPagDirON = nullptr, *ChkNIfDirecto = nullptr, *ChkPOS = nullptr, *ChkOpPOS = nullptr,
              *chkStar = nullptr, *ChkSuspende = nullptr, *chkSalta = nullptr, *chkVerBtGaveta = nullptr,
              *chkMaximizar = nullptr, *chkConta = nullptr;
    QComboBox* PosVisor = nullptr;
    QDoubleSpinBox* EcrLarg = nullptr;
    QCheckBox *chkDescKV = nullptr, *chkPrCli = nullptr, *ChkNotasQT = nullptr, *ChkNotasDE = nullptr,
              *ChkEcrQT = nullptr, *chkVERE = nullptr, *ChkDesconto = nullptr, *chkLotesOFF = nullptr;
    QComboBox* ListLotes = nullptr;
    QCheckBox *chkTP = nullptr, *chkMinimizar = nullptr, *chkUsaEquipMesa = nullptr, *chkEstafeta = nullptr,
              *chkSCR = nullptr;
    QComboBox* ListImpBT = nullptr;
    QCheckBox *chkQtNeg = nullptr, *chkOldProd = nullptr, *chkOldCliente = nullptr, *chkEnviaAT = nullptr,
              *chkPort274 = nullptr, *chkTIva = nullptr;
    QDoubleSpinBox* TpEnvioAT = nullptr;
    QCheckBox *chkNLinConta = nullptr, *chkEdtLin = nullptr, *chkInv = nullptr, *ChkAtCode = nullptr,
              *ChkATCodeOb = nullptr;
    QDoubleSpinBox* EcrPrefixoCBar = nullptr;
    QComboBox* CbInventario = nullptr; // keeps IdInvF as the item's data
    // The sale point's own series (SERIE=), the item's data its name ("" the company's);
    // below it, the series each sale type of the sale point sells in.
    QComboBox* ListSeriePosto = nullptr;
    QLabel* lblSeriesPosto = nullptr;
    // The company's sales series as the database has them (read with the lists).
    struct SerieDaEmpresa {
        QString codigo, serie;
        bool aberta = false;
    };
    std::vector<SerieDaEmpresa> seriesEmpresa;
    // The sale types the screen's document fields name, each once, in their order.
    QStringList TiposDoPosto() const;
    // The series list filled from the company's open series of those types, serie chosen (one
    // not open among them stays in the list, marked so); the lines below it told again.
    void CarregaSeriesPosto(const QString& serie);
    void MostraSeriesPosto();
    // Why serie cannot be the sale point's (empty when it can): open for none of its types.
    QString SerieNaoAberta(const QString& serie) const;

    // ---- behaviour of the controls (also run by the fill) --------------------------------
    void EscolheCorAmostra(AmostraCor* a, int qual); // 0 background, 1 text, 2 border
    void AplicaBordas(int i);
    void AplicaV2012();
    void AplicaEtiquetas();
    void AplicaTamanhos();
    void AplicaDependentes();
    void EditaTemplate(int i);
    void EscolheExe(QLineEdit* campo);
    void RapidosAdicionar();
    void RapidosRemover();
    void RapidosSubir();

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void campoDeixado(QObject* o);

private:
    void construir();
    QWidget* construirGeral();
    QWidget* construirOpcoes();
    QWidget* construirCaixa();
    QWidget* construirMovimentos();
    QWidget* construirEntradasSaidas();
    QWidget* construirDocumentos();
    QWidget* construirPagamento();
    QWidget* construirLocais();
    QWidget* construirRelatorios();
    QWidget* construirGeneralidades();
    QWidget* construirProdutos();
    QWidget* construirMesas();
    QWidget* construirDivisao();
    QWidget* construirVisor();
    QWidget* construirAvancadas();
    void ligarControlos();
    void mudaSeparador(QTabWidget* t, int& anterior, int agora, const std::function<QWidget*(int)>& frame);
    void gravaDispositivo(QPlainTextEdit* editor, const QString& nome, const QString& falha,
                          QPushButton* b0, QPushButton* b1);

    clsPostoVenda& cfg_;
    QWidget* ecraVenda_;
    int32_t corFundoEcra_;
    bool aberto_ = false;
    // Filling the boxes from the settings: the previews are laid out once, at the end.
    bool enchendo_ = false;
    int antBase_ = 0, antTab1_ = 0;

    QPushButton* botao_[2] = {};
    std::array<QWidget*, 5> frEcrBase_{};
    std::array<QWidget*, 8> frEcrTab_{};
    std::array<QWidget*, 3> frEcrBt_{};
    std::array<QWidget*, 5> frCfg_{};
    std::array<DVDtCombo*, 32> ecrCombo_{};
    std::array<QLineEdit*, 50> ecrTxt_{};
    std::array<QLineEdit*, 10> ecrTxtMod_{};
    std::array<QLineEdit*, 6> ecrProduto_{}, ecrDesc_{};
    std::array<QLineEdit*, 6> ecrMenu_{}, ecrFile_{}, ecrUsr_{}, ecrTemplate_{};
    std::array<QPushButton*, 6> btTemplate_{};
    std::array<QLineEdit*, 5> ecrDir_{};
    std::array<QPushButton*, 5> btImg_{};
    std::array<QLabel*, 5> imgFundo_{};
    QComboBox* ecrList0_ = nullptr;
    std::array<QCheckBox*, 8> chkImp_{};
    std::array<QCheckBox*, 2> stProduto_{};
    std::array<QCheckBox*, 7> chkBordas_{}, ckhBAK_{};
    std::array<QCheckBox*, 5> ecrFlag_{};
    std::array<QDoubleSpinBox*, 8> ecrNum_{};
    std::array<QDoubleSpinBox*, 2> ecrCol_{};
    std::array<QDoubleSpinBox*, 3> ecrLin_{}, nBordo_{}, ecrEspHor_{}, ecrEspVert_{}, btDim_{};
    std::array<QDoubleSpinBox*, 10> nEfeito_{};
    QDoubleSpinBox *ecrLargura0_ = nullptr, *menu3D0_ = nullptr;
    std::array<AmostraCor*, 5> corFundo_{};
    std::array<AmostraCor*, 3> corShadow_{}, corHighlight_{}, corProd_{};
    std::array<AmostraCor*, 4> corSelMesa_{}, corOutros_{};
    std::array<AmostraCor*, 2> btCorPag_{};
    std::array<AmostraCor*, 14> lblCor_{}, btnCor_{};
    AmostraCor* btnCorExtra0_ = nullptr;
    std::array<QLabel*, 3> tmpFont_{};
    std::array<int32_t, 3> tmpFontCor_{};
    std::array<QPushButton*, 3> btFont_{};
    std::array<QPushButton*, 2> btVisor_{}, btBalanca_{};
    std::array<QPushButton*, 3> btLista_{};
    std::array<widgets::PainelBotoes*, 3> painel_{};
    std::array<widgets::DVPainelBts*, 3> newPainel_{};
    std::array<widgets::DVMenuVert*, 2> menu_{};
    QWidget* linhaArmazem_[2] = {};
};
