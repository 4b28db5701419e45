/*
 * Declares a control that prints a fixed Caption and reports the measured height of that text.
 */
#pragma once
#include "print/report/Controlo.h"

namespace report {

class Label : public Controlo {
public:
    Label() : Controlo(QStringLiteral("Label")) {}
    QString Caption;
    bool setProperty(const QString& nome, const QVariant& valor) override;
    QVariant property(const QString& nome) const override;
    platform::Resultado Prepara(Relatorio& rel) override;
    double AlturaFinal() const override { return altura_; }
    void Coloca(Disposicao& d) const override;

private:
    // Set by Prepara; 0 until it has run.
    double altura_ = 0;
};

} // namespace report
