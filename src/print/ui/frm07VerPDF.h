#pragma once
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPdfDocument;
class QPdfView;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace db { class Connection; }

// The PDF viewer of a written document: pages, zoom, and sending it by e-mail, either
// straight from the program (ClsEnviaEmail) or through the desktop mail client (Cls07Email).
// The caller sets the public members, then Abre and show; modeless, one window a request.
class frm07VerPDF : public QDialog {
    Q_OBJECT
public:
    explicit frm07VerPDF(QWidget* parent = nullptr);
    QString MsgTO;
    qint32 MsgDocID = 0;
    qint16 MsgTab = 0; // 0 commercial document, 1 current-account document
    bool MsgPersonalizada = false;
    QString MsgCC, MsgBCC;
    bool Signed = false;
    QString MyFile;              // empty: "File.PDF" in the program folder
    db::Connection* AdoCn = nullptr;

    // Loads MyFile and fills the e-mail panel; false, after the error dialog, when the file
    // cannot be read (the window can be shown all the same, and still attaches MyFile).
    bool Abre();
    int pagina() const; // from 1
    int paginas() const;
    void irPara(int pagina);
    double zoom() const;
    void setZoom(double z);

    void AlternaPainelEmail();
    // 0 "Email directo", 1 "Editar email".
    void EnviaMail(int indice);
    bool EnviarMailCliente(const QString& anexo);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool tecla(QKeyEvent* e);
    void actualiza();
    void colocaPainel();
    QPdfDocument* doc_;
    QPdfView* vista_;
    QLabel* lblPagina_;
    QLabel* lblZoom_;
    QLabel* frSign_;
    QFrame* frEmail_;
    QFrame* frSombra_;
    QLineEdit* txtrMail_[4];
    QPlainTextEdit* msgEmail_;
    QPushButton* btSendMail_[2];
};
