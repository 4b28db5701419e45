#pragma once
#include <QDialog>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class DocumentoPdf;
class QPlainTextEdit;
class QPrinter;
class QScrollArea;
class QPushButton;
class QToolButton;

namespace db { class Connection; }

// The PDF viewer of a written document: pages, zoom, rotation, printing, and sending it by
// e-mail, either straight from the program (ClsEnviaEmail) or through the desktop mail client
// (Cls07Email). The upper tool bar holds the keys EMAIL, REFRESH, PRINT, RODAR, ZWIDTH, ZFIT,
// Z100, Z+, Z-, TOP, UP, DOWN, BOTTOM and EXIT, the lower one the scroll keys MTOP, MUP, MDOWN,
// MBOTTOM, MLEFT, MRIGHT and its own EMAIL (object name EMAIL2). The caller sets the public
// members, then Abre and show; modeless, one window a request.
class frm07VerPDF : public QDialog {
    Q_OBJECT
public:
    explicit frm07VerPDF(QWidget* parent = nullptr);
    ~frm07VerPDF() override;
    QString MsgTO;
    qint32 MsgDocID = 0;
    qint16 MsgTab = 0; // 0 commercial document, 1 current-account document
    bool MsgPersonalizada = false;
    QString MsgCC, MsgBCC;
    bool Signed = false;
    QString MyFile;              // empty: "File.PDF" in the program folder
    db::Connection* AdoCn = nullptr;
    bool PDFPrintSetup = false;  // PRINT asks for the printer and its settings first

    // Loads MyFile and fills the e-mail panel; false, after the error dialog, when the file
    // cannot be read (the window can be shown all the same, and still attaches MyFile).
    bool Abre();
    int pagina() const; // from 1
    int paginas() const;
    void irPara(int pagina);
    double zoom() const;  // 1.0 = 100 %
    void setZoom(double z);
    void ZoomLargura();   // the page's width fills the view
    void ZoomPagina();    // the whole page in view
    int rotacao() const { return rotacao_ * 90; }
    void Rodar();         // a quarter turn clockwise
    // Reads the file again (it may have been written anew) and redraws, on the same page.
    void Redesenhar();
    // Every page onto p, turned as shown; false with the error dialog when it cannot print.
    bool Imprime(QPrinter& p);
    // PRINT: the default printer, or the print dialog's with PDFPrintSetup; a closed document
    // printed is marked printed. A file made before its first print prints once: its original
    // claimed before it goes out (refused, said why, when another print holds it).
    void Imprimir();
    QScrollArea* vista() const { return vista_; }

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
    // The printer chosen, then antes (false: nothing goes out), then the file printed on it;
    // ficheiro: the dialog printed to a file, which is no print.
    bool imprimeNaImpressora(const std::function<bool()>& antes, bool& ficheiro);
    int marcaImpresso(int* estado = nullptr, qint32* tipo = nullptr) const;
    int impressoAoAbrir_ = -1; // the document's printed mark when the file was opened
    void actualiza();
    void desenha();
    QSizeF tamanhoPagina() const; // pixels at 100 %, turned
    void colocaPainel();
    QString porquePdf_; // before doc_, which writes it
    std::unique_ptr<DocumentoPdf> doc_; // null when the PDF module cannot be opened (porquePdf_)
    bool carrega();
    QScrollArea* vista_;
    QLabel* imagem_;
    int pagina_ = 0; // from 0
    double zoom_ = 1.0;
    int rotacao_ = 0; // quarter turns
    QLabel* lblPagina_;
    QLabel* lblZoom_;
    QLabel* frSign_;
    QFrame* frEmail_;
    QFrame* frSombra_;
    QLineEdit* txtrMail_[4];
    QPlainTextEdit* msgEmail_;
    QPushButton* btSendMail_[2];
};
