/*
 * A tick box with a caption, whose state is set by name or, when DataField is filled, read from
 * the current row.
 */
#pragma once
#include "print/report/Controlo.h"

namespace report {

class CheckBox : public Controlo {
public:
    CheckBox() : Controlo(QStringLiteral("CheckBox")) {}
    QString Caption, DataField;
    bool Value = false;
    bool setProperty(const QString& nome, const QVariant& valor) override;
    QVariant property(const QString& nome) const override;
    void Liga(Relatorio& rel) override;
    void Coloca(Disposicao& d) const override;
};

} // namespace report
