#pragma once
#include "print/report/Controlo.h"
#include <QImage>

namespace report {

// A picture from a file (Picture, FileName) or given as a QImage; a file that is missing
// or cannot be read fails the report naming it. SizeMode 1 stretches it over the control,
// any other value fits it inside, keeping its shape, centred.
class Image : public Controlo {
public:
    Image() : Controlo(QStringLiteral("Image")) {}
    QString Picture;
    QImage imagem;
    int SizeMode = 2;
    bool setProperty(const QString& nome, const QVariant& valor) override;
    platform::Resultado Prepara(Relatorio& rel) override;
    void Coloca(Disposicao& d) const override;

private:
    int recurso_ = -1;
    QString lido_;
};

} // namespace report
