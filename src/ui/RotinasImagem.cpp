/*
 * Finds pictures by key for icons and toolbar actions, and fits a label's picture into a frame.
 * AjustaImagem turns the widgets' pixels into twips, AjustaImagemTwips does the arithmetic on
 * plain rectangles, and the result goes back to pixels.
 */
#include "ui/RotinasImagem.h"
#include "base/ExecutaEEspera.h"
#include "platform/Twips.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <cmath>

namespace DV2004RotinasBase {

namespace {
QPixmap procura(const ListaImagens& lista, const QString& chave)
{
    // A QHash lookup matches exact case only, so the list is walked; of two keys differing only in
    // case, the hash order decides which answers.
    const QString k = chave.toUpper();
    for (auto it = lista.cbegin(); it != lista.cend(); ++it)
        if (it.key().toUpper() == k) return it.value();
    return {};
}
} // namespace

QPixmap Icone(const ListaImagens& lista, const QString& chave) { return procura(lista, chave); }

void ConfiguraIconesToolbar(QToolBar* barra, const ListaImagens& lista)
{
    if (!barra) return;
    for (QAction* a : barra->actions()) {
        if (a->isSeparator() || a->isCheckable() || a->objectName().isEmpty()) continue;
        const QPixmap p = procura(lista, a->objectName());
        if (!p.isNull()) a->setIcon(QIcon(p));
    }
}

QRect AjustaImagemTwips(const QRect& moldura, const QSize& imagem)
{
    if (imagem.width() <= 0 || imagem.height() <= 0) return QRect(moldura.topLeft(), QSize(0, 0));
    // The smaller factor serves both sides, which keeps the proportions. Frame 3000 x 2000 at 0,0,
    // picture 6000 x 2000: fx = 2940 / 6000 = 0.49, fy = 1, giving 2940 x 980 at left 30 + 60 / 2
    // = 60, top 30 + 1020 / 2 = 540.
    const double fx = imagem.width() > moldura.width() ? double(moldura.width() - 60) / imagem.width() : 1.0;
    const double fy = imagem.height() > moldura.height() ? double(moldura.height() - 60) / imagem.height() : 1.0;
    const double f = std::min(fx, fy);
    const int w = int(std::lround(imagem.width() * f));
    const int h = int(std::lround(imagem.height() * f));
    const int left = moldura.left() + 30 + int(std::lround(double(moldura.width() - w))) / 2;
    const int top = moldura.top() + 30 + int(std::lround(double(moldura.height() - h))) / 2;
    return QRect(left, top, w, h);
}

void AjustaImagem(QWidget* moldura, QLabel* imagem)
{
    if (!moldura || !imagem) return;
    const QPixmap p = imagem->pixmap();
    if (p.isNull()) return;
    const auto t = [](int px) { return int(platform::pixelsToTwips(px)); };
    const QRect m(t(moldura->x()), t(moldura->y()), t(moldura->width()), t(moldura->height()));
    const QRect r = AjustaImagemTwips(m, QSize(t(p.width()), t(p.height())));
    // The label stretches its pixmap when drawing; the pixmap keeps its own size, so a later call
    // measures the original again.
    imagem->setScaledContents(true);
    imagem->setGeometry(platform::twipsToPixels(r.x()), platform::twipsToPixels(r.y()), platform::twipsToPixels(r.width()),
                        platform::twipsToPixels(r.height()));
}

} // namespace DV2004RotinasBase
