#pragma once
#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "platform/Twips.h"
#include "widgets/GrelhaDV.h"
#include "widgets/TouchPlatform.h"

#include <QKeyEvent>
#include <QPalette>
#include <QWidget>
#include <functional>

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

// A list grid's own keys: Enter chooses, Escape abandons. True when the event was one of them.
inline bool teclaGrelha(QEvent* e, const std::function<void()>& escolhe, const std::function<void()>& abandona)
{
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) escolhe();
    else if (k == Qt::Key_Escape) abandona();
    else return false;
    return true;
}

} // namespace EcraTouch
