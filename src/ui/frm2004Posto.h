#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "Posto de Trabalho": the editor of the per-user settings store (this run's application
// name). Reads every key when it opens; "OK" writes every key back and replaces the running
// time-outs, mail route and default-printer rule. Every other way out ("Cancel", Escape,
// the close box) writes nothing and puts back the background theme it found. Only a supervisor
// may change the window and screen limits, the printer, mail and user-restriction options.
class frm2004Posto : public QDialog {
    Q_OBJECT
public:
    explicit frm2004Posto(bool supervisor, QWidget* parent = nullptr);

    static const QStringList& Temas();
    // The current background theme (1-12; 0 none chosen); a change redraws the sale screen
    // (base::servicos()).
    static int TemaFundo();
    static void DefineTemaFundo(int t);

    void Carrega();
    void OK();
    void Cancelar();
    void RemoverPosicionamentos();
    void done(int r) override;

    QRadioButton* OptJan[2] = {};
    QSpinBox* NumJanelas = nullptr;
    QRadioButton* OptEcra[2] = {};
    QSpinBox* NumEcras = nullptr;
    QCheckBox* ChkImp = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* ChkUsr = nullptr;
    QLineEdit* EcrUsr = nullptr;
    QSpinBox* TpConn = nullptr;
    QSpinBox* TpCmd = nullptr;
    QSpinBox* EcrExcel = nullptr;
    QLineEdit* EcrOutlook = nullptr;
    QComboBox* ListFundo = nullptr;
    QCheckBox* ChkPos = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* FrUsers = nullptr;

private:
    void regraOpcao(QRadioButton* const* par, QSpinBox* campo);
    void pinta(QWidget* w, bool activo);
    QString app() const;
    bool supervisor_;
    int temaInicial_ = 0;
};
