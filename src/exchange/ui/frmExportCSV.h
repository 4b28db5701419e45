#pragma once
#include "exchange/mail/Cls07Email.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class QTableView;
class QFrame;
namespace db { class Connection; }
namespace widgets { class BtnEnh; }

// "Exportar dados CSV": the rows of a grid written to a delimited file (ExportaCSV), all or at
// most a number of them, optionally zipped and handed to the desktop mail client. A run that
// succeeds hides the screen with ok true; "Sair" hides it with ok false.
class frmExportCSV : public QDialog {
    Q_OBJECT
public:
    explicit frmExportCSV(QWidget* parent = nullptr);

    QTableView* GridDados = nullptr; // not owned: its visible columns and its rows are written
    QString NomeFicheiro;
    QString EmailNotas;
    QString EmailAssunto;
    bool ok = false;
    db::Connection* AdoCn = nullptr; // not owned: the address lists of the picker

    void Carrega();
    void Mostra();
    bool ExecutarExportacao();
    void EscolherFicheiro();
    void Enderecos(); // btAdress: the address picker, then the recipients shown again
    void MostraEnderecos();
    QString Alvo() const { return alvo_; }
    Cls07Email& Email() { return email_; }

    QLabel* lblTitulo;
    QLabel* lblFile;
    widgets::BtnEnh* BtFile;
    QRadioButton* OptPag[3];
    QSpinBox* PagInf;
    QSpinBox* PagSup;
    QLineEdit* ecrChar;
    QCheckBox* chkNoCab;
    QCheckBox* ChkZIP;
    QCheckBox* chkMail;
    QFrame* frMail;
    widgets::BtnEnh* btAdress;
    QListWidget* ListAdress;
    QProgressBar* Barra;
    widgets::BtnEnh* Botao[2];

private:
    bool GerarFicheiroCSV();
    bool CompactarFicheiro();
    bool EnviarPorEmail();
    void opcoes();
    void barra(int v, const QString& legenda);
    QString alvo_;
    QString enviar_;
    Cls07Email email_;
};
