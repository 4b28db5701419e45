#pragma once
#include "platform/Twips.h"
#include "widgets/TouchPlatform.h"

#include <QPalette>
#include <QWidget>

// Small helpers of the sale screen's touch dialogs.
namespace EcraTouch {

// Places a control at a designed position and size in twips; returns it.
template <typename W>
W* coloca(W* w, int x, int y, int largura, int altura)
{
    w->setGeometry(platform::twipsToPixels(x), platform::twipsToPixels(y), platform::twipsToPixels(largura),
                   platform::twipsToPixels(altura));
    return w;
}

// Background and text colours (0x00BBGGRR) of a control, painted behind it.
inline void cores(QWidget* w, quint32 fundo, quint32 texto)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, widgets::corQt(fundo));
    p.setColor(QPalette::WindowText, widgets::corQt(texto));
    p.setColor(QPalette::Base, widgets::corQt(fundo));
    p.setColor(QPalette::Text, widgets::corQt(texto));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace EcraTouch
