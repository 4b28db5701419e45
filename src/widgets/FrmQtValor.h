#pragma once
#include "platform/Currency.h"
#include "widgets/CasasTeclado.h"
#include "widgets/DVTeclNumKV.h"
#include "widgets/DVViewValor.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

namespace widgets {

// Quantity and value pad: asks for one number (UsoTipo 0 percentage, 1 quantity, 3 product
// value, 4 value with the caller's title) or one short code (UsoTipo 2) on a numeric keypad.
// A new pad per use: set UsoTipo, Titulo and UsoFormato, optionally a starting value in
// Ecrvalor() (the first access sets the pad up with the members set so far), then Mostrar().
// bOk true: SaidaValor (numeric kinds) or SaidaCodigo (kind 2) hold the entry. Nothing is
// validated.
class FrmQtValor : public QDialog {
    Q_OBJECT
public:
    explicit FrmQtValor(QWidget* parent = nullptr);

    short UsoTipo = 0;
    QString UsoFormato;
    Currency SaidaValor;
    QString SaidaCodigo;
    bool bOk = false;
    QString Titulo;

    DVViewValor* Ecrvalor();
    QLineEdit* EcrVisor();
    DVTeclNumKV* Teclado();
    QLabel* LbLTitulo();
    // Modal over the owner, centred on it.
    void Mostrar(QWidget* dono);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void carrega();
    void caracter(const QString& t);
    void apaga();
    void confirma();
    void abandona();
    void actualiza();

    bool carregado_ = false;
    bool texto_ = false;
    CasasTeclado casas_;
    QWidget* base_;
    QLabel* titulo_;
    QLineEdit* visor_;
    DVViewValor* valor_;
    DVTeclNumKV* teclado_;
};

} // namespace widgets
