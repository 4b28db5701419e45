#pragma once
#include "db/RotinasSQL.h"

#include <QLineEdit>

// The amount fields of the production screens: a value held as a number, shown with the
// decimals of its format (escudos, euros, or the general one) and "," as the decimal point, so
// what is shown reads back to the same value to the last digit.
class CampoValor : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QString FormatoEscudos, FormatoEuros, FormatoGeral;
    QString Sigla;
    int TipoMoeda = 0; // 1 escudos, 2 euros, other: the general format

    // The value given, while the text shown is the one it was given with; else what is typed.
    double Valor() const { return text() == mostrado_ ? valor_ : DV2004RotinasBase::TextoParaMoeda(text()).toDouble(); }
    void setValor(double v)
    {
        valor_ = v;
        const QString& f = TipoMoeda == 1 ? FormatoEscudos : TipoMoeda == 2 ? FormatoEuros : FormatoGeral;
        const int casas = f.isEmpty() ? 4 : DV2004RotinasBase::NumeroCasasDecimais(f);
        QString t = QString::number(v, 'f', std::max(casas, 0));
        if (f.isEmpty() && t.contains(u'.')) {
            while (t.endsWith(u'0')) t.chop(1);
            if (t.endsWith(u'.')) t.chop(1);
        }
        mostrado_ = t.replace(u'.', u',');
        setText(mostrado_);
    }

private:
    double valor_ = 0;
    QString mostrado_;
};
