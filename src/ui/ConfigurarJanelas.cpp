#include "ui/ConfigurarJanelas.h"

#include "platform/Twips.h"

#include <QWidget>

using platform::pixelsToTwips;
using platform::twipsToPixels;

namespace Configurar {

namespace {

// A control's place in twips, read and written through its pixel geometry.
struct T {
    QWidget* w = nullptr;
    explicit T(QWidget* janela, const char* nome) : w(janela->findChild<QWidget*>(QString::fromLatin1(nome))) {}
    explicit operator bool() const { return w; }
    int left() const { return int(pixelsToTwips(w->x())); }
    int top() const { return int(pixelsToTwips(w->y())); }
    int width() const { return int(pixelsToTwips(w->width())); }
    int height() const { return int(pixelsToTwips(w->height())); }
    void setLeft(int v) { if (w) w->move(twipsToPixels(v), w->y()); }
    void setTop(int v) { if (w) w->move(w->x(), twipsToPixels(v)); }
    void setWidth(int v) { if (w && v >= 0) w->resize(twipsToPixels(v), w->height()); }
    void setHeight(int v) { if (w && v >= 0) w->resize(w->width(), twipsToPixels(v)); }
};

int innerW(QWidget* j) { return int(pixelsToTwips(j->width())); }
int innerH(QWidget* j) { return int(pixelsToTwips(j->height())); }
int prop(QWidget* j, const char* n) { return j->property(n).toInt(); }

void barra(QWidget* j, T& frBTBar, int topo)
{
    T BTBar(j, "BTBar");
    if (frBTBar) {
        frBTBar.setTop(topo);
        frBTBar.setLeft(60);
    }
    if (BTBar) {
        BTBar.setTop(135);
        BTBar.setLeft(45);
        if (frBTBar) frBTBar.setWidth(BTBar.width() + 90);
    }
}

void dados(QWidget* j, T& frBTBar, T& frDados, int fundo)
{
    if (!frDados || !frBTBar) return;
    frDados.setTop(frBTBar.top());
    frDados.setLeft(frBTBar.left() + frBTBar.width() + 60);
    frDados.setWidth(innerW(j) - 60 - frDados.left());
    frDados.setHeight(fundo - 60 - frDados.top());
    frBTBar.setHeight(frDados.height());
    T BTBar(j, "BTBar");
    if (BTBar) BTBar.setHeight(frBTBar.height() - 135 - 45);
}

} // namespace

void ArrumaFormLista(QWidget* j)
{
    if (!j) return;
    const int myW = prop(j, "myWidth"), myH = prop(j, "myHeight");
    if (innerW(j) < myW || (!j->isMinimized() && innerH(j) < myH))
        j->resize(twipsToPixels(myW), twipsToPixels(myH));
    T frBTBar(j, "frBTBar"), frDados(j, "frDados");
    barra(j, frBTBar, 390);
    dados(j, frBTBar, frDados, innerH(j));
    if (!frDados) return;
    T titulo(j, "lblTitulo0"), img(j, "ImgLista"), grid(j, "GridEX1");
    if (titulo) {
        titulo.setLeft(120);
        titulo.setTop(240);
        titulo.setWidth(frDados.width() - 240);
    }
    if (img) {
        img.setLeft(frDados.width() - 800);
        img.setTop(240);
    }
    if (grid && titulo) {
        grid.setTop(titulo.top() + titulo.height() + 30);
        grid.setLeft(120);
        grid.setHeight(frDados.height() - grid.top() - 180);
        grid.setWidth(frDados.width() - 240);
    }
}

void ArrumaFormFicha(QWidget* j)
{
    if (!j) return;
    const int myW = prop(j, "myWidth"), myH = prop(j, "myHeight");
    if (!j->isMinimized() && innerW(j) < myW && innerH(j) < myH) j->resize(twipsToPixels(myW), twipsToPixels(myH));
    T teclado(j, "Teclado"), tbar(j, "TBar"), frBTBar(j, "frBTBar"), frDados(j, "frDados");
    if (teclado) {
        teclado.setLeft(60 + (innerW(j) - teclado.width() - 120) / 2);
        teclado.setTop(innerH(j) - teclado.height() - 60);
    }
    barra(j, frBTBar, tbar ? tbar.height() : 0);
    const int fundo = teclado && teclado.w->isVisibleTo(j) ? innerH(j) - 60 - teclado.height() : innerH(j);
    dados(j, frBTBar, frDados, fundo);
    if (!frDados) return;
    T frGrid(j, "FrGrid"), t0(j, "lblTitulo0"), t1(j, "lblTitulo1"), img(j, "ImgLista"), ficha(j, "Frficha"),
        grid(j, "GridDados");
    if (frGrid) frGrid.w->setGeometry(frDados.w->geometry());
    for (T* t : {&t0, &t1})
        if (*t) {
            t->setLeft(120);
            t->setTop(240);
            t->setWidth(frDados.width() - 240);
        }
    if (img) {
        img.setLeft(frDados.width() - 800);
        img.setTop(240);
    }
    if (ficha && t1) {
        ficha.setLeft(120 + (frDados.width() - 240 - ficha.width()) / 2);
        ficha.setTop(t1.top() + t1.height() + 30);
    }
    if (grid && t0 && frGrid) {
        grid.setTop(t0.top() + t0.height() + 30);
        grid.setLeft(120);
        grid.setHeight(frGrid.height() - grid.top() - 120);
        grid.setWidth(frGrid.width() - 240);
    }
}

} // namespace Configurar
