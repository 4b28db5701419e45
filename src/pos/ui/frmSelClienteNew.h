#pragma once
#include "pos/ClsTaxFree.h"
#include "db/Recordset.h"
#include "widgets/cls2004ViewGrelha.h"

#include <QDialog>
#include <QHash>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class clsFichaEntidade;
class dvTaxFree;
namespace db { class Connection; }
namespace widgets {
class BtnEnh;
class DVTecladoIncCtrl;
class GrelhaDV;
}

// The customer of a sale or document, chosen and checked on a touch card: a code list, the
// printed data (name, address, locality, postal code, NIF, country, e-mail, telephone, one
// observation, private person), a country list, a search panel over the customer file, the
// quick record of a new customer and the tax-free traveller data of the sale.
// The caller sets Titulo, UsoTipo, UsoLista, AdoCn, Dados (its card, not owned) and ObjTaxFree
// (its tax-free data or none), calls ShowEcran, and reads Resposta: -1 confirmed (Dados and
// ObjTaxFree then hold the choice), 0 cancelled (both untouched; a customer recorded meanwhile
// stays recorded). Confirmation checks the country and the NIF by the country's rules.
// One program-wide instance (instancia()), hidden between uses; UI thread only.
class frmSelClienteNew : public QDialog {
    Q_OBJECT
public:
    explicit frmSelClienteNew(QWidget* parent = nullptr);
    static frmSelClienteNew& instancia();

    QString Titulo;
    bool UsoTipo = false;
    bool UsoLista = false;
    db::Connection* AdoCn = nullptr;
    clsFichaEntidade* Dados = nullptr;
    ClsTaxFree* ObjTaxFree = nullptr;
    int Resposta = 0;

    void ShowEcran(QWidget* Dono, bool SoPintar);
    QString FieldPesquisa() const;

    // ---- the card ----
    QLabel* lbltitulo = nullptr;
    QFrame* Frficha = nullptr;
    QLineEdit* EcrCodigo = nullptr;
    QLineEdit* EcrTxt[9] = {};
    QComboBox* EcrCbPais = nullptr;
    QCheckBox* ChkParticular = nullptr;
    widgets::BtnEnh *OkButton = nullptr, *CancelButton = nullptr, *btFiltro = nullptr, *btCodigo = nullptr;
    widgets::BtnEnh *BtNew = nullptr, *btSave = nullptr, *btAnula = nullptr, *btTaxFree = nullptr;
    // ---- code list ----
    QFrame* frSelCodigo = nullptr;
    QLineEdit* Ptext = nullptr;
    QListWidget* ListCliente = nullptr;
    // ---- country list ----
    QFrame* frLista = nullptr;
    QListWidget* ListaLista = nullptr;
    // btLista 0-4: previous, next, close, first, last of the code list; 5-8: choose, cancel,
    // previous, next of the country list.
    widgets::BtnEnh* btLista[9] = {};
    // ---- search panel ----
    QFrame* frFiltro = nullptr;
    QLineEdit* EcrFiltro[3] = {};
    QComboBox* EcrCampo = nullptr;
    widgets::GrelhaDV* GridDados = nullptr;
    QComboBox* cbViews = nullptr;
    widgets::BtnEnh* Botao[3] = {}; // select, search, close
    // ---- tax-free panel and keyboard ----
    dvTaxFree* frTaxFree = nullptr;
    widgets::DVTecladoIncCtrl* Teclado = nullptr;
    QTimer Timer1;

    static constexpr int CodigoEcra = 900010;

    // The keys, as pressed.
    void Confirmar();
    void Cancelar();
    void CriarNovo();
    void AnularNovo();
    void GravarNovo();
    void AbreTaxFree();
    void PressBotao(int i);
    void PressLista(int i);
    void MostraListaCodigos(bool ver);
    bool ListaCodigosVisivel() const;
    void MostraListaPaises(bool ver);
    bool ListaPaisesVisivel() const;
    void CarregaGrelha(bool vistaAplicada);

    // What the screen holds while open.
    int32_t IdEntidade() const { return idEntidade_; }
    bool ModoPesquisa() const { return pesquisa_; }
    bool NovoClienteActivo() const { return novo_; }
    const ClsTaxFree& TaxFreeTrabalho() const { return taxFree_; }
    QWidget* ControloActual() const { return actual_; }
    widgets::cls2004ViewGrelha& Vistas() { return vistas_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void CarregaListas();
    void escolheCodigo(const QString& codigo);
    void ActivarCampos(bool activo);
    void colocaFoco();
    void abreFiltro();
    void fechaFiltro();
    void seleccionaCodigo(const QString& codigo);
    void mostraTaxFree(bool ver);
    void imagemTaxFree();
    void taxFreeConfirmar();
    void taxFreeCancelar();
    void teclaCaracter(const QString& t);
    void teclaKeyDown(int codigo, short shift);
    void teclaApagaTudo();
    void escolheVista();
    QString valorColunaGrelha(const QString& campo) const;
    bool taxFreeVisivel() const;

    bool soPintar_ = false;
    bool pesquisa_ = false;
    bool grelhaComFoco_ = false;
    bool pedidoNome_ = false;
    bool eco_ = true;
    bool novo_ = false;
    int32_t idEntidade_ = 0;
    bool usaDescontosClasse_ = false;
    qint16 classeDesconto_ = 0;
    Currency descontoBase_, desconto2Base_;
    ClsTaxFree taxFree_;
    QWidget* actual_ = nullptr;
    int filtroActual_ = 0;
    int campoTeclado_ = -1;
    db::Recordset clientes_;
    QHash<QString, int> linhaCliente_; // code (upper case) -> row of clientes_
    QStringList codigosPaises_;        // codes of ListaLista's rows
    widgets::cls2004ViewGrelha vistas_;
};
