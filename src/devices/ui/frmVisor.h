#pragma once
#include "db/Recordset.h"
#include "platform/Currency.h"
#include "widgets/cls2004ViewGrelha.h"

#include <QWidget>

class QComboBox;
class QLabel;
class clsMonitors;
namespace widgets {
class DVTitulo;
class DVViewValor;
class GrelhaDV;
}

// The customer display on a second monitor: the application title and the company name, the
// total to pay in large type, the lines of the open account and a thank-you line. It covers
// monitor number Monitor of the list (or, when that number is below 2 or not in the list, the
// monitor of its remembered position), without a frame and without taking the focus from the
// sale screen. The lines' grid keeps its saved views under screen code 290005 for user "CFG".
// Closing it remembers its position (application "VISORDV", section "START", keys "LEFT" and
// "TOP", twips). It never writes to the database.
class frmVisor : public QWidget {
    Q_OBJECT
public:
    explicit frmVisor(QWidget* parent = nullptr);
    ~frmVisor() override;

    short Monitor = 0;
    clsMonitors* oMonitores = nullptr;

    // Places and shows the window (not modal).
    void Mostra();
    void MostraMesa(const QString& mesa);
    void MostraTotal(Currency valor);
    void MostraConta(bool primeiraCarga, const db::Recordset& linhas);
    void MostraDadosDaConta(bool aplicarVista, const db::Recordset& linhas);

    widgets::DVTitulo* FrLogo = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblTxt = nullptr;
    widgets::DVViewValor* EcrTotal = nullptr;
    widgets::GrelhaDV* GridEX1 = nullptr;
    QLabel* LblMesa = nullptr;
    QComboBox* cbViewsVisor = nullptr;
    widgets::cls2004ViewGrelha& Vistas() { return vistas_; }

    static constexpr int CodigoEcra = 290005;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void defineColunas();
    void escolheVista();
    void guardaPosicao();

    db::Recordset linhas_;
    bool primeiraConta_ = true;
    bool posicaoGuardada_ = false;
    widgets::cls2004ViewGrelha vistas_;
};
