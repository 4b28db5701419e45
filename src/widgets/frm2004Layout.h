#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

class QComboBox;
namespace db { class Connection; }

namespace widgets {

class GrelhaDV;

// " Gestão de Vistas": saves the caller's grid (its layout text) as a new view or over the
// chosen one, or deletes the chosen one, in table Layout on AdoCn, then lists the screen's
// views in the caller's views box again and selects the view concerned (which makes the
// caller load and apply it). A user updates and deletes only views stored under LocalUser
// ("Não Pode Actualizar! Vista do Sistema." / "Não Pode Eliminar! Vista do Sistema.");
// with "Passar a Vista do Sistema" ticked an update makes the view a shared one. A database
// failure is reported and leaves table Layout as it was. Set the members, call exec().
class frm2004Layout : public QDialog {
    Q_OBJECT
public:
    explicit frm2004Layout(QWidget* parent = nullptr);

    int myIdForm() const { return idForm_; }
    // Also puts Uso back to 0.
    void setMyIdForm(int v)
    {
        idForm_ = v;
        Uso = 0;
    }
    int Uso = 0;
    bool VistaSYS() const { return chkSys_->isVisibleTo(this); }
    void setVistaSYS(bool v);
    bool bFixa = false;
    QString NomeVista;
    QString LocalUser;
    GrelhaDV* myGrelha = nullptr;
    QComboBox* myObj = nullptr;
    db::Connection* AdoCn = nullptr;

    int exec() override;
    void Carregar();
    void Nova();
    void Actualizar();
    void Eliminar();
    void CarregarVistas();

    QLineEdit* txtVista() const { return txtVista_; }
    QCheckBox* chkDefault() const { return chkDefault_; }
    QCheckBox* ChkVistaSYS() const { return chkSys_; }
    QPushButton* botao(int i) const { return botoes_[i]; }
    int IdActual() const { return idActual_; }

protected:
    // Enter moves on to the next control, as Tab does.
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Inserts or updates; false when no row was written (or the database failed).
    bool GravarVista(bool nova, bool& falhou);
    int idForm_ = 0;
    int idActual_ = 0;
    QLineEdit* txtVista_;
    QCheckBox *chkDefault_, *chkSys_;
    QPushButton* botoes_[4];
};

} // namespace widgets
