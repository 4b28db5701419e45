#pragma once
#include <QDialog>

class QListWidget;
namespace widgets { class BtnEnh; }

// The database checklist of the job editor: the databases of the server saved in InstDV.txt
// (its own databases left out; SQLite: the database files beside the company's), each with a
// check box. Carregar puts the checked names into ArrayBDS (settings view, replacing what it
// held) or as "B=" lines at the top of ListaTexto (raw view, the last checked first), and sets
// bOk. The server is asked 50 ms after the dialog shows; a failure is shown and leaves the list
// empty.
class frmSelBDs : public QDialog {
    Q_OBJECT
public:
    explicit frmSelBDs(QWidget* parent = nullptr);

    bool UsoCFG = false;
    QListWidget* ArrayBDS = nullptr;
    QString ListaTexto;
    bool bOk = false;

    bool LigarServidor();
    bool CarregarListaBDs();
    void Carregar();

    QListWidget* ListaBDS = nullptr;
    widgets::BtnEnh* btSel[2] = {nullptr, nullptr};
    widgets::BtnEnh* OKButton = nullptr;
    widgets::BtnEnh* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void marcados();
    QString ligacao_;
    bool ligado_ = false;
};
