#pragma once
#include <QDate>
#include <QDialog>

class QDateEdit;
namespace widgets { class BtnEnh; }

// "Alteração do período de Datas": a period of two dates, "De :" and "Até :", each with its
// month calendar. The caller sets DataInferior and DataSuperior, shows it modally and reads
// ok (true only after OK; then the two dates are the ones picked). A first date after the
// last is said ("Intervalo de datas Inválido.") and left as it is. UI thread only.
class frmAlteraDataPlovex : public QDialog {
    Q_OBJECT
public:
    explicit frmAlteraDataPlovex(QWidget* parent = nullptr);

    QDate DataInferior, DataSuperior;
    bool ok = false;

    int exec() override;
    void Confirma();

    QDateEdit* EcrDe;
    QDateEdit* EcrAte;
    widgets::BtnEnh* btOk;
    widgets::BtnEnh* btCancelar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
