#pragma once
#include <QDialog>

class QLabel;
class QPdfDocument;
class QPdfView;
class QToolButton;

// The PDF viewer of a written document: pages, zoom, and sending it by e-mail. Takes the
// file in Ficheiro before it is shown (Abre); modeless, one window a request.
class frm07VerPDF : public QDialog {
    Q_OBJECT
public:
    explicit frm07VerPDF(QWidget* parent = nullptr);
    QString Ficheiro, MailAdress;
    qint32 DocID = 0;
    // Opens Ficheiro; false, after the error dialog, when it cannot be read.
    bool Abre();
    int pagina() const; // from 1
    int paginas() const;
    void irPara(int pagina);
    double zoom() const;
    void setZoom(double z);
    void enviaEmail();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void actualiza();
    QPdfDocument* doc_;
    QPdfView* vista_;
    QLabel* lblPagina_;
};
