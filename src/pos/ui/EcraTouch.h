#pragma once
#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "platform/Twips.h"
#include "widgets/GrelhaDV.h"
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

// The error dialog for a failure caught while filling a screen (a database error keeps its number).
inline void mostraFalha(const QString& titulo, const std::exception& e)
{
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    DV2004RotinasBase::MostraErro(titulo, d ? d->number() : -1, d ? d->description() : QString::fromLocal8Bit(e.what()));
}

// A column of the grid's current row as shown; empty when no row is current.
inline QString valorLinhaActual(const widgets::GrelhaDV* g, const QString& campo)
{
    const int linha = g->currentIndex().row();
    if (linha < 0 || linha >= g->LinhasCount()) return {};
    return g->TextoCelula(linha, campo);
}

} // namespace EcraTouch
