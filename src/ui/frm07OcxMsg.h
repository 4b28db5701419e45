#pragma once
#include <QDialog>
#include <QString>

class QLabel;
namespace widgets { class BtnEnh; }

// "PROBLEMA GRAVE": the notice that a component the program cannot run without is missing.
// ShowMe stores the message and shows the window modally; only "Abandonar" leaves it, with
// ok false (the caller ends the program). Light texts on a dark background; with ModoOFF
// black texts on a light one.
class frm07OcxMsg : public QDialog {
    Q_OBJECT
public:
    explicit frm07OcxMsg(QWidget* parent = nullptr);

    void ShowMe(const QString& mensagem, short modoOff = 0);

    bool ok = false;
    bool ModoOFF = false;
    QString Mensagem;

    QLabel* lblTitulo = nullptr;
    QLabel* lblExplica = nullptr;
    QLabel* lblMsg = nullptr;
    widgets::BtnEnh* Abandonar = nullptr;

public slots:
    void reject() override {} // Escape and the close box do not leave it

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Carrega();
    bool carregado_ = false;
};
