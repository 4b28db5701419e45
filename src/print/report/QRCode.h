#pragma once
#include "print/report/Controlo.h"

namespace report {

// A QR code through libqrencode: DataString, ErrorCorrectionLevel 0 L, 1 M, 2 Q, 3 H.
class QRCode : public Controlo {
public:
    QRCode() : Controlo(QStringLiteral("QRCode")) { Width = Height = 1440; }
    QString DataString, DataField;
    int ErrorCorrectionLevel = 1;
    bool setProperty(const QString& nome, const QVariant& valor) override;
    QVariant property(const QString& nome) const override;
    void Liga(Relatorio& rel) override;
    platform::Resultado Prepara(Relatorio& rel) override;
    void Coloca(Disposicao& d) const override;

private:
    int recurso_ = -1;
};

} // namespace report
