#pragma once
// The cash pad (widgets::frm2012Moeda) pressed as an operator presses it, and sequences of its
// keys, some going past a cent: the pad refuses those keys, so what it confirms is what a
// screen that keeps money takes, shows and prints. Header only: for the screens' tests, which
// link the widgets.
#include "platform/Currency.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVTeclNumKV.h"
#include "widgets/HotButton2a.h"
#include "widgets/frm2012Moeda.h"

#include <QStringList>
#include <QTest>
#include <QTimer>
#include <vector>

namespace kvtest {

struct SequenciaPad {
    const char* teclas;   // "€10" a note or coin by its face, "," the decimal key, a digit its key
    const char* centimos; // what the pad shows and confirms (its ValorEuros), and what the screen keeps, shows and prints
    bool recusa;          // a key went past the cents and the pad refused it, saying so
};

// After a note or coin the pad's text is a formatted amount: a digit would go past its cents.
inline const std::vector<SequenciaPad>& sequenciasPad()
{
    static const std::vector<SequenciaPad> s = {
        {"€10 €0,50 5", "10.50", true}, {"€0,50 5", "0.50", true},   {"€20 4", "20", true},
        {"€5 0 5", "5", true},          {"1 , 9 9 9", "1.99", true}, {"€0,01 5", "0.01", true},
        {"1 2 , 3 4", "12.34", false},  {"€200 €200 €0,05", "400.05", false},
        {", 0 0 4", "0", true}, // nothing: each screen's answer to nothing
    };
    return s;
}

// The pad's own notices of the keys it refused, taken out of what a screen said.
inline QStringList semRecusasDoPad(QStringList ditas)
{
    ditas.removeIf([](const QString& m) { return m.startsWith(QStringLiteral("O FORMATO DA EMPRESA PARA ESTE VALOR")); });
    return ditas;
}

// The next opening of the shared pad gets these keys, then its confirm key.
inline void padResponde(const char* teclas)
{
    QTimer::singleShot(0, [t = QString::fromUtf8(teclas)] {
        widgets::frm2012Moeda& m = widgets::frm2012Moeda::instancia();
        auto carrega = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center()); };
        for (const QString& k : t.split(u' ', Qt::SkipEmptyParts)) {
            if (k.startsWith(u'€')) {
                const Currency face = Currency::fromText(k.mid(1).replace(u',', u'.'));
                for (int i = 0; i < 14; ++i) {
                    QString tag = m.btMoeda(i)->Tag();
                    if (tag.startsWith(u'.')) tag.prepend(u'0');
                    if (Currency::fromText(tag) == face) carrega(m.btMoeda(i));
                }
            } else {
                carrega(m.Teclado()->tecla(k == QStringLiteral(",") ? QStringLiteral(".") : k));
            }
        }
        carrega(m.Teclado()->tecla(QStringLiteral("OK")));
    });
}

} // namespace kvtest
