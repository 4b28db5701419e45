#pragma once
// The cash pad (widgets::frm2012Moeda) pressed as an operator presses it, and the sequences of
// its keys that confirm an amount finer than a cent: a screen that keeps money takes each as
// the cents its paper prints. Header only: for the screens' tests, which link the widgets.
#include "platform/Currency.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVTeclNumKV.h"
#include "widgets/HotButton2a.h"
#include "widgets/frm2012Moeda.h"

#include <QTest>
#include <QTimer>
#include <vector>

namespace kvtest {

struct SequenciaPad {
    const char* teclas;   // "€10" a note or coin by its face, "," the decimal key, a digit its key
    const char* noPad;    // what the pad confirms (its ValorEuros)
    const char* centimos; // what the screen keeps, shows and prints
};

// After a note or coin the pad's text is a formatted amount and a digit is appended to it.
inline const std::vector<SequenciaPad>& sequenciasPad()
{
    static const std::vector<SequenciaPad> s = {
        {"€10 €0,50 5", "10.505", "10.51"}, {"€0,50 5", "0.505", "0.51"},   {"€20 4", "20.004", "20"},
        {"€5 0 5", "5.0005", "5"},          {"1 , 9 9 9", "1.999", "2"},    {"€0,01 5", "0.015", "0.02"},
        {"1 2 , 3 4", "12.34", "12.34"},    {"€200 €200 €0,05", "400.05", "400.05"},
        {", 0 0 4", "0.004", "0"}, // nothing once in cents: each screen's answer to nothing
    };
    return s;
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
