#pragma once
#include "lists/MudaEstado.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QRadioButton;
namespace widgets { class BtnEnh; }

// " Alteração do Estado do Documento": one stored document's state changed with a reason. The
// caller sets Estado.AdoCn, Estado.myDocID and Estado.myTipoDocId, calls Carrega, fills the
// document's data and old state from its list row and shows it modally (it hides itself after
// either button). The change itself is lists::MudaEstado (one guarded unit); the screen tells
// what it answered. UI thread.
class frmMudaEstado : public QDialog {
    Q_OBJECT
public:
    explicit frmMudaEstado(QWidget* parent = nullptr);

    lists::MudaEstado Estado;

    // The load step: the reasons, the type, the marks that depend on it.
    void Carrega();
    // Selects the old state (the row's Facturado) as the list does.
    void EstadoAnterior(int estado);
    void Executar();

    QGroupBox* FrAntes;
    QGroupBox* frDepois;
    QGroupBox* FrDoc;
    QWidget* Frame1;
    std::array<QRadioButton*, 3> FlagAnt{};
    std::array<QRadioButton*, 3> FlagSeg{};
    QLineEdit *DtEmi, *DtVenc, *CodEnti, *NomeEnti, *TotDoc;
    QCheckBox *Processou, *Processado, *IntegradoCTB, *Exportado, *Importado, *DocSigned, *EnviadoEmail, *DocTransp;
    QLineEdit* EcrReason;
    QLabel* Info;
    QCheckBox* chkStock;
    QCheckBox* ChkProd;
    std::array<widgets::BtnEnh*, 2> cmdBotao{};
    QProgressBar* Barra;
    QProgressBar* OperBarra;
    QLabel *lblTempo, *lblNotas, *lblTitulo;
    QFrame* frLista;
    QListWidget* ListaLista;
    std::array<widgets::BtnEnh*, 4> btLista{};

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void opcao(int i);
    void lista(int botao);
};
