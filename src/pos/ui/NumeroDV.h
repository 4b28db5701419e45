#pragma once
#include "platform/Currency.h"

#include <QLineEdit>

// A typed amount of a touch screen: only digits, one decimal separator ("," or ".") and a
// leading "-" when negatives are allowed, with at most the decimals of its number format, so
// the value held is never finer than what the screen shows. Enter (and "&") moves to the next
// field instead of reaching the screen; ten whole digits at most; any other character raises teclaDigitada. valor() is
// the amount of the text (0 for an empty text); setValor writes it with the format's decimals.
class NumeroDV : public QLineEdit {
    Q_OBJECT
public:
    explicit NumeroDV(QWidget* parent = nullptr);

    // The number format ("#,##0.00", "##0"...): its decimals limit the typing.
    void setFormato(const QString& formato);
    QString Formato() const { return formato_; }
    int Casas() const { return casas_; }
    void setNegativos(bool v) { negativos_ = v; }

    Currency valor() const;
    void setValor(Currency v);

signals:
    void valorMudou(Currency v);
    void teclaDigitada();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString formato_;
    int casas_ = 2;
    bool negativos_ = true;
};
