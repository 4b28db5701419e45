/*
 * Turns the sale point's configured touch colours into Qt colours and paints a widget's background
 * with them.
 */
#pragma once
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "platform/Cores.h"

#include <QColor>
#include <QWidget>

// The sale point's touch colour n, for the login screens.
namespace CoresEcra {
inline quint32 corTouch(int n) { return quint32(clsVunkeCfg::instancia().CfgPosto().CorTouch(n)); }
inline QColor cor(int n) { return platform::colorFromWin(corTouch(n)); }
inline void fundo(QWidget* w, int fundoN, int textoN = 0)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor(fundoN));
    // Zero, the default, leaves the widget's text colour alone, so colour 0 cannot be asked for as
    // text.
    if (textoN > 0) p.setColor(QPalette::WindowText, cor(textoN));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
} // namespace CoresEcra
