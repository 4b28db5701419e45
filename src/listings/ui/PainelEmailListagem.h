#pragma once
#include <QFrame>
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;
class QPushButton;
class QTextEdit;

namespace report {
class Relatorio;
}

// The e-mail panel of the listing run screen (frEmail, with its shadow FrSombra beside it in
// the same parent): recipients, copy, blind copy, subject and message of a listing whose
// script carries an e-mail block, and two ways to send the shown report as a PDF file: the
// company's mail channel after a confirmation ("Enviar email") or the desktop mail client
// ("Editar email"). The run screen keeps the e-mail texts; the panel fills their report-field
// tokens in place (PrepararEmail) and sends what its boxes show, as the user may have edited
// them. The PDF and the message's text file are written into the program folder under the
// block's base name. Starts hidden; centred in its parent.
class PainelEmailListagem : public QFrame {
    Q_OBJECT
public:
    explicit PainelEmailListagem(QWidget* parent);

    QLineEdit* txtrMail[4]; // to, cc, bcc, subject
    QTextEdit* MsgEmail;
    QPushButton* btSendMail[2];
    QPushButton* btExitEmail;
    QFrame* FrSombra;

    // The report shown (its pages become the PDF); not owned.
    const report::Relatorio* Relatorio = nullptr;
    // The folder whose "email" folder gets the files: empty for the program folder.
    QString Pasta;

    // Fills the field tokens of the texts from the report (valorCampo: the report's value of a
    // field in its current row, empty when it has none) and shows them in the boxes.
    void PrepararEmail(QString& para, QString& cc, QString& bcc, QString& assunto, QString& mensagem, const QStringList& campos,
                       const std::function<QString(const QString& campo)>& valorCampo, const QString& mailFicheiro);
    // Shows or hides the panel and, apart, its shadow.
    void AlternarEmail();
    // 0 sends by the company's mail channel (after the question), 1 through the desktop mail
    // client; both first write the PDF and the message's text file. The panel then closes (not
    // on No, nor when the company's channel failed).
    void btSendMail_Click(int indice);
    void EnviarEmailCliente(const QString& pdf);
    // Writes the shown report's pages to a PDF file, after removing an earlier one of that name;
    // false (said under "ExportPDF:") without pages or when it cannot be written: nothing is sent.
    bool CriarFicheiroPDF(const QString& caminho);
    // The two files a message is sent with.
    QString FicheiroPDF() const;
    QString FicheiroTexto() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void centra();
    QString nomeFicheiro_;
};
