#pragma once
#include "devices/PortaCom.h"
#include "platform/Currency.h"
#include "widgets/CasasTeclado.h"

#include <QDialog>
#include <QTimer>

class ClsComm;
class QComboBox;
class QFrame;
class QLabel;
namespace widgets {
class BtnEnh;
class DVTeclNumKV;
class DVViewValor;
}

// The touch quantity screen: the operator states how much of one product goes into the
// account and, where the caller allows, its unit price and a discount, on a numeric keypad or
// from the scale; an information row above the fields offers options, open batches, the stock
// on hand or the line's notes. One program-wide instance (instancia()), hidden, not destroyed,
// after use: the caller sets every in member it relies on, shows the screen modally and, when
// vBtCancela is false, reads the out members. Values are held as the typed text; vQuant comes
// back as text in the system's decimal notation. A scale that is absent or silent ends its read
// within the link's time limit with a message; a weighing that brought no weight cannot be
// confirmed as its 0 (which would go back as 1) until a weight is read or typed. UI thread only.
class FrmQt2012 : public QDialog {
    Q_OBJECT
public:
    explicit FrmQt2012(QWidget* parent = nullptr);
    ~FrmQt2012() override;
    static FrmQt2012& instancia();

    // In.
    ClsComm* Balanca = nullptr;
    bool WorkOff = false;
    QString vQuant = QStringLiteral("0");
    QString vQtExiste;
    Currency vPreco;
    QString Observacoes;
    QString MyTitle;
    bool bAceitaZero = false;
    bool QtProvisoria = false;
    bool Confirmar = false;
    bool desconto = false;
    bool MostraLotes = false;
    qint32 ProdutoID = 0;
    qint32 EntidadeID = 0;
    bool MostraPreco = false;
    bool EditaPreco = false;
    bool ForcaQuantidade = false;
    bool bEsgotadoEntrada = false;
    bool IvaInc = false;
    Currency IvaTaxa;
    Currency vDesconto;
    QString NotasProduto;
    bool UsaNotas = false;
    // Out.
    bool vBtCancela = true;
    qint32 LoteID = 0;
    bool bEsgotadoSaida = false;
    // Set while a window of a weight read or of the notes editor is open.
    bool ObterPeso = false;
    bool EditNotas = false;

    // Fills, styles and lays out the screen from its members (the screen's timer runs it).
    virtual void MostraEcra();
    // Leaves as cancelled.
    void PressExit();

    enum { CampoPreco = 0, CampoQt = 1, CampoDesconto = 2 };
    // The typed text of a field and the field selected.
    QString Visor(int campo) const { return visor_[campo]; }
    // What a field hands on, which is also what its view shows: the price and the discount to
    // the price's decimals, halves to even; a quantity to the four decimals a line keeps.
    Currency ValorCampo(int campo) const;
    int CampoSeleccionado() const { return seleccionado_; }
    bool MarcaEsgotado() const;
    bool PrecoVisivel() const { return precoVisivel_; }
    bool ListaVisivel() const { return listaVisivel_; }
    bool ExistenciaVisivel() const { return existVisivel_; }

    widgets::BtnEnh* LblProduto = nullptr;
    QFrame* frLinha[3] = {};
    widgets::BtnEnh* SelVisor[3] = {};
    QLabel* lblVisor[3] = {};
    widgets::DVViewValor* NewVisor[3] = {};
    QFrame* frTeclado = nullptr;
    widgets::DVTeclNumKV* Teclado = nullptr;
    QLabel* ImgEsgotada = nullptr;
    QLabel* LblBal = nullptr;
    devices::PortaCom comCtrl;
    QFrame* frLista = nullptr;
    QComboBox* ListOpcoes = nullptr;
    QFrame* Esq = nullptr;
    QLabel* lblE = nullptr;
    widgets::DVViewValor* ExistQt = nullptr;
    QFrame* frNotas = nullptr;
    QLabel* lblNotas = nullptr;
    widgets::BtnEnh* btNotas = nullptr;
    QTimer Timer1;

    // The keypad's keys as the operator presses them.
    void Caracter(const QString& c);
    void BackSpace();
    virtual void AceitarValores(bool negativo);
    void SeleccionaCampo(int campo);
    virtual void LerPeso();

    // The model-2 scale request for a price ("000.000", "." as the point).
    static QByteArray PrecoBalanca(Currency preco);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

protected:
    // The older layout of this screen (FrmQtProduto) shares the rest and lays itself out.
    void actualizaVisor(int campo);
    void setVisor(int campo, const QString& texto);
    void mostraEsgotado();
    virtual void aplicaCores();
    virtual void dispoe();
    // Lays value row i out at (x, y) when shown; the top of what comes below.
    int dispoeLinha(int i, bool ver, int x, int y, int largura);
    void carregaOpcoes();
    void carregaLotes();
    void preparaInformacao();
    void resultadoInformacao();
    void editaNotas();
    void toggleEsgotado();
    void lerPesoJanela(bool fixo);
    void lerPesoPorta();

    QString visor_[3] = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    // Each view's format as the company gives it; its decimals are the field's own.
    QString formatos_[3];
    int seleccionado_ = CampoQt;
    QChar separador_ = u',';
    bool precoEditavel_ = false, precoVisivel_ = false, listaVisivel_ = false, existVisivel_ = false;
    int aberturas_ = 0;
    bool dispondo_ = false;
    // The quantity field holds the 0 of a weighing that brought no weight.
    bool semPeso_ = false;
    // The selected field still shows the caller's value: the next key starts a new one.
    bool substitui_ = false;
    widgets::CasasTeclado casasTecla_; // the selected field's refused key
    void marcaCampo(int campo);
    void pesoEmFalta(const QString& aviso);
};
