#pragma once
#include "print/report/Controlo.h"

namespace report {

class Line : public Controlo {
public:
    Line() : Controlo(QStringLiteral("Line")) {}
    double X1 = 0, Y1 = 0, X2 = 1440, Y2 = 0, LineWeight = 15;
    bool setProperty(const QString& nome, const QVariant& valor) override;
    QVariant property(const QString& nome) const override;
    // Measured from Top to the lower end, so a horizontal line lying at Top gives 0.
    double AlturaFinal() const override { return std::max(Y1, Y2) - Top; }
    void Coloca(Disposicao& d) const override;
};

} // namespace report
