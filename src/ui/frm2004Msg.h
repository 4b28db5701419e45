#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The error dialog "Ocorrência/Anomalia": the caller's message, the error number (none shown
// for 0) and its system text. OK is the default button; TERMINAR shows only when asked for. Escape does
// nothing. Each button appends the error record (GravaLogErro) before hiding the dialog;
// bSair tells which one was pressed.
class frm2004Msg : public QDialog {
    Q_OBJECT
public:
    explicit frm2004Msg(QWidget* parent = nullptr);

    void Preenche(const QString& mensagem, long numero, const QString& descricao, bool terminar);
    bool bSair = false;
    // Off when the caller writes the record itself (MostraErro).
    bool GravaLog = true;

    QPlainTextEdit* lblMsg = nullptr;
    QLabel* lblnerr = nullptr;
    QPlainTextEdit* lblSys = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* BTExit = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void GravaLogErro();
    void responde(bool sair);
    long numero_ = 0;
    QLabel* numeroTxt = nullptr;
};
