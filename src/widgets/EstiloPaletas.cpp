#include "widgets/EstiloPaletas.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <vector>

namespace widgets {
namespace {

class EstiloPaletas : public QProxyStyle
{
public:
    explicit EstiloPaletas(QStyle* base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        const Troca t(o);
        QProxyStyle::drawPrimitive(e, o, p, w);
    }
    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        const Troca t(o);
        QProxyStyle::drawControl(e, o, p, w);
    }
    void drawComplexControl(ComplexControl e, const QStyleOptionComplex* o, QPainter* p, const QWidget* w) const override
    {
        const Troca t(o);
        QProxyStyle::drawComplexControl(e, o, p, w);
    }

private:
    // Past this many sets of colours the palettes pass as they come: the search stays short.
    static constexpr size_t MaxPaletas = 256;

    static const QPalette* conhecida(const QPalette& p)
    {
        static std::vector<QPalette> conhecidas;
        static size_t ultima = 0;
        if (ultima < conhecidas.size() && conhecidas[ultima].isCopyOf(p)) return &conhecidas[ultima];
        for (size_t i = 0; i < conhecidas.size(); ++i) {
            if (conhecidas[i] == p) {
                ultima = i;
                return &conhecidas[i];
            }
        }
        if (conhecidas.size() >= MaxPaletas) return nullptr;
        conhecidas.reserve(MaxPaletas);
        conhecidas.push_back(p);
        ultima = conhecidas.size() - 1;
        return &conhecidas.back();
    }

    // The option is the caller's own object, made for this one call: its palette is swapped
    // for the known one of the same colours while it is drawn, then given back.
    struct Troca
    {
        QStyleOption* opcao = nullptr;
        QPalette antes;
        explicit Troca(const QStyleOption* o)
        {
            if (!o) return;
            const QPalette* k = conhecida(o->palette);
            if (!k || k->isCopyOf(o->palette)) return;
            opcao = const_cast<QStyleOption*>(o);
            antes = o->palette;
            QPalette c = *k; // a copy shares the data and so the serial number
            c.setCurrentColorGroup(antes.currentColorGroup());
            opcao->palette = c;
        }
        ~Troca()
        {
            if (opcao) opcao->palette = antes;
        }
        Troca(const Troca&) = delete;
        Troca& operator=(const Troca&) = delete;
    };
};

QPointer<QStyle> instalado;

} // namespace

QStyle* estiloPaletasEstaveis(QStyle* base)
{
    if (!base) base = QStyleFactory::create(QApplication::style()->name());
    return new EstiloPaletas(base);
}

void instalaEstiloPaletas()
{
    if (instalado && QApplication::style() == instalado) return;
    QStyle* s = estiloPaletasEstaveis();
    QApplication::setStyle(s);
    instalado = s;
}

} // namespace widgets
