/*
 * A report control that draws an outline, rectangle or ellipse, over its own box at a set line
 * weight.
 */
#pragma once
#include "print/report/Controlo.h"

namespace report {

class Shape : public Controlo {
public:
    Shape() : Controlo(QStringLiteral("Shape")) {}
    int Style = 0; // 0 rectangle, 1 ellipse
    double LineWeight = 15;
    bool setProperty(const QString& nome, const QVariant& valor) override;
    void Coloca(Disposicao& d) const override;
};

} // namespace report
