#pragma once
#include <QDialog>

class ClsDocOutros;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QTimeEdit;
namespace widgets {
class BtnEnh;
class DVTecladoIncCtrl;
}

// The other data of a document (series, number and date of a manual or copied document,
// references, loading and unloading, dispatch) edited on a touch dialog. It only edits the
// record in memory: Confirmar writes every field back and sets Editou; Cancelar leaves the
// record as it was. One program-wide instance (instancia()), hidden between uses.
class frmOutros : public QDialog {
    Q_OBJECT
public:
    explicit frmOutros(QWidget* parent = nullptr);
    static frmOutros& instancia();

    ClsDocOutros* ObjOutros = nullptr;

    // SoPintar: only styles the dialog (ObjOutros is not read); otherwise fills it from the
    // record and shows it modally over Dono.
    void ShowEcran(QWidget* Dono, bool SoPintar);
    void Confirmar();
    void Cancelar();
    void Calendario(int i);
    // A number text read leniently, halves to even, kept within the 32-bit range.
    static qint32 LeNumero(const QString& texto);

    QLabel* LblEtqDoc = nullptr;
    QFrame* frRecupera = nullptr;
    QLineEdit* EcrTxt[6] = {};
    QLineEdit* EcrNum = nullptr;
    QDateEdit* EcrData[2] = {};
    QTimeEdit* EcrHora = nullptr; // the loading time
    widgets::BtnEnh* btData[2] = {};
    widgets::BtnEnh *BotaoOK = nullptr, *BotaoCancel = nullptr;
    widgets::DVTecladoIncCtrl* Teclado = nullptr;
    QWidget* CampoActual() const { return actual_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void PintarEcran();
    void ActivarRecupera(bool activo);
    QWidget* actual_ = nullptr;
};
