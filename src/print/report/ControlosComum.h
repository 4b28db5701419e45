#pragma once
#include "print/report/Pagina.h"

#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <cmath>

// Helpers the controls share.
namespace report {
inline bool controlosIgual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

inline double controlosAlturaTexto(const Estilo& e, double largura, double minimo, const QString& texto, bool cresce)
{
    if (!cresce) return minimo;
    const QFontMetricsF fm(e.qfont());
    const int flags = e.quebra ? int(Qt::TextWordWrap) : 0;
    return std::max(minimo, fm.boundingRect(QRectF(0, 0, largura, 1e7), flags, texto).height());
}

// Lays rich text out in twips: a 1440-dots-per-inch device, so a pixel is a twip.
inline QPaintDevice* controlosTwips()
{
    static QImage d = [] {
        QImage i(1, 1, QImage::Format_Mono);
        i.setDotsPerMeterX(int(std::lround(1440 / 0.0254)));
        i.setDotsPerMeterY(int(std::lround(1440 / 0.0254)));
        return i;
    }();
    return &d;
}
} // namespace report
