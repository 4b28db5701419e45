#pragma once
#include "exchange/mail/Cls07Email.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QSpinBox;
namespace db { class Connection; }
namespace report { class Relatorio; }
namespace widgets { class BtnEnh; }

// "Exportar": the pages of a report on view written to a file in one of six formats (EXCEL,
// RTF, PDF, HTML, TXT with ";" between fields, TXT2 plain text), all of them, a range or the
// page on view, optionally zipped and handed to the desktop mail client. A run that succeeds
// hides the screen with ok true; the close key hides it with ok false.
class frm07Export : public QDialog {
    Q_OBJECT
public:
    explicit frm07Export(QWidget* parent = nullptr);

    QString TipoExport;
    report::Relatorio* Folhas = nullptr; // not owned: the report the viewer shows, already run
    int PagActual = 0;                   // the page on view, from 1
    QString NomeFicheiro;
    QString MailAdress;
    bool Directo = false;
    int DocID = 0;
    bool ok = false;
    db::Connection* AdoCn = nullptr; // not owned: the address lists of the picker

    void Carrega();
    void Mostra();
    bool ExecutarExportacao();
    bool EscolherFicheiro();
    void Enderecos(); // btAdress
    QString Alvo() const { return alvo_; }
    QString Enviado() const { return enviar_; }
    Cls07Email& Email() { return email_; }
    // The extension the format appends to NomeFicheiro ("" for an unknown code).
    static QString Extensao(const QString& tipo);

    QLabel* lblTitulo;
    QLabel* lblFile;
    widgets::BtnEnh* BtFile;
    QRadioButton* OptPag[3];
    QSpinBox* PagInf;
    QSpinBox* PagSup;
    QCheckBox* ChkZIP;
    QCheckBox* chkMail;
    QFrame* frMail;
    widgets::BtnEnh* btAdress;
    QRadioButton* OptVer[2];
    QFrame* frEnderecos;
    QFrame* FrAnexos;
    QListWidget* ListAdress;
    QListWidget* ListaAnexos;
    widgets::BtnEnh* BtGetFiles;
    QProgressBar* Barra;
    widgets::BtnEnh* Botao[2];

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool ExportarFicheiro(int de, int ate);
    void opcoes();
    void caixaMail();
    void mostraEnderecos(const QString& separador);
    void barra(int v, const QString& legenda);
    QString alvo_;
    QString titulo_;
    QString enviar_;
    bool activado_ = false;
    Cls07Email email_;
};
