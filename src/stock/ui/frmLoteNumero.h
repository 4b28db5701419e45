#pragma once
#include "stock/clsLoteNumero.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolBar;
class clsProduto;

// The batch (edition) entry of a product moved by editions: lists the product's open batches,
// proposes the current edition or the next number of its publication period, lets the
// operator pick a batch, type a code or register a new batch, and hands the chosen batch back
// (LoteID, LoteCodigo, Resposta). A touch screen: large fields and buttons; F6 goes to the list,
// F7 and Enter confirm.
class frmLoteNumero : public QDialog {
    Q_OBJECT
public:
    explicit frmLoteNumero(clsProduto& dono, QWidget* pai = nullptr);

    qint32 LoteID = 0;
    QString LoteCodigo;
    bool Resposta = false;

    QString NumeroDoLote() const;
    void setNumeroDoLote(const QString& codigo);

    // The product's batch step as the product object asks it: true when a batch was confirmed.
    static bool Pede(clsProduto& produto);

    // For tests and hosts: the widgets.
    QComboBox* ComboLote() const { return combo_; }
    QLineEdit* EcrCodLote() const { return codigo_; }
    QSpinBox* EcrNumLote() const { return numero_; }
    QDateEdit* EcrDataLote() const { return data_; }
    QDateEdit* EcrDtDev() const { return dtDev_; }
    QSpinBox* EcrSem() const { return semanas_; }
    QGroupBox* FrDevolucao() const { return frDev_; }
    QLabel* LblProduto() const { return produto_; }
    void ConfirmaLote();
    void MostraLote();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void CarregaLotesAbertos();
    void dataDevolucaoMudou();
    void semanasMudaram();

    clsProduto& dono_;
    clsLoteNumero::Periodo periodo_;
    std::vector<clsLoteNumero::Lote> abertos_;
    bool aMudarData_ = false;
    bool aMudarSemanas_ = false;
    bool semDevolucao_ = true;
    QLabel* produto_;
    QLineEdit* codigo_;
    QSpinBox* numero_;
    QDateEdit* data_;
    QComboBox* combo_;
    QGroupBox* frDev_;
    QDateEdit* dtDev_;
    QSpinBox* semanas_;
    QToolBar* barra_;
};
