#pragma once
#include "widgets/cls2004ViewGrelha.h"

#include <QDialog>
#include <QTimer>

class QComboBox;
class QLabel;
class QLineEdit;
namespace db { class Connection; }
namespace widgets {
class BtnEnh;
class DVTecladoIncCtrl;
class GrelhaDV;
}

// "PESQUISA DE PRODUTO": the sale screen's touch product search. The operator types part of
// a reference, a name or a barcode on the on-screen keyboard, searches and chooses a row; the
// chosen reference comes back in CodigoProduto with Resposta true (the sale screen then enters
// it as if typed). Only one search box holds a criterion at a time; Enter on the keyboard
// always searches, never chooses. The result grid keeps its saved views under screen code
// 900040 for user "CFG". Reads only; a failed search says so and leaves the picker open.
// One program-wide instance (instancia()), hidden between uses.
class frmSelProduto : public QDialog {
    Q_OBJECT
public:
    explicit frmSelProduto(QWidget* parent = nullptr);
    static frmSelProduto& instancia();

    db::Connection* AdoCn = nullptr;
    QString CodigoProduto;
    bool Resposta = false;

    // Modal over Dono; SoPintar: load and paint only, closes itself after about 10 ms.
    void ShowEcran(QWidget* Dono, bool SoPintar);

    QLabel* lblTitulo = nullptr;
    QLineEdit* EcrFiltro[3] = {};
    widgets::GrelhaDV* GridDados = nullptr;
    QComboBox* cbViews = nullptr;
    widgets::BtnEnh* Botao[3] = {}; // choose, search, close
    widgets::DVTecladoIncCtrl* Teclado = nullptr;
    QWidget* frFundo = nullptr;
    QTimer Timer1;
    widgets::cls2004ViewGrelha& Vistas() { return vistas_; }

    static constexpr int CodigoEcra = 900040;
    int FiltroActual() const { return filtroActual_; }
    bool GrelhaComFoco() const { return grelhaComFoco_; }
    void PressBotao(int i);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void carregaGrelha(bool aplicarVista);
    QString valorColunaGrelha(const QString& campo) const;
    void focaDestino();
    void escolheVista();

    bool soPintar_ = false;
    int filtroActual_ = 0;
    bool grelhaComFoco_ = false;
    widgets::cls2004ViewGrelha vistas_;
};
