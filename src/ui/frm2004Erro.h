#pragma once
#include <QDialog>

class QLabel;

// The connection failure screen: shown by the start routine when the main connection
// string does not open. The caller fills lblOBDC (password masked), shows it modally and
// deletes it after it closes. Becoming active makes AjudaGeral the current help file.
class frm2004Erro : public QDialog {
    Q_OBJECT
public:
    explicit frm2004Erro(QWidget* parent = nullptr);

    QLabel* lblTitle = nullptr;
    QLabel* lblOBDC = nullptr;
    QLabel* lblTexto = nullptr;

    // "<title> - Versão <major>.<minor>.<revision in two digits>"
    static QString TituloVersao(const QString& title, int major, int minor, int revision);
    // The dialog's words: that the company's database was not opened, and the connection tried
    // (its password masked by the caller; empty when there was none to try).
    static QString TextoFalha();
    static QString TextoLigacao(const QString& ligacao);

protected:
    bool event(QEvent* e) override;
};
