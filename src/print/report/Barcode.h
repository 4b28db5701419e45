#pragma once
#include "print/report/Controlo.h"

namespace report {

// A linear barcode through libzint: text in DATA (or Text/Caption), symbology in Style
// (Code128, Code39, EAN13, EAN8, UPCA, I2of5, Code93, Codabar, ITF14 or zint's number);
// ShowText (ShowDesc) prints the text under it; BarHeight (twips, 0 the control's height)
// shortens the bars; Rotation turns the symbol clockwise by quarters (0 to 3, larger values
// count round), a turned symbol printing no text. DimX sets the narrow bar's width (millimetres;
// 0 stretches the symbol over the control), HoriAlign places a narrower symbol (0 left,
// 1 centre, 2 right) and VertAlign the shortened bars (0 top, 1 middle, 2 bottom); CheckDigit
// adds the optional check digit, C39Ascii draws Code 39 in full ASCII; C128User and MatchFrame
// are kept for the layouts that set them. A text the symbology refuses fails the report.
class Barcode : public Controlo {
public:
    Barcode() : Controlo(QStringLiteral("Barcode")) {}
    QString Data, DataField, Style = QStringLiteral("Code128");
    bool ShowText = true;
    int Rotation = 0;
    double BarHeight = 0;
    double DimX = 0;
    int HoriAlign = 0, VertAlign = 0;
    bool CheckDigit = false, C39Ascii = false, C128User = false, MatchFrame = false;
    bool setProperty(const QString& nome, const QVariant& valor) override;
    QVariant property(const QString& nome) const override;
    void Liga(Relatorio& rel) override;
    platform::Resultado Prepara(Relatorio& rel) override;
    void Coloca(Disposicao& d) const override;

private:
    int recurso_ = -1;
};

} // namespace report
