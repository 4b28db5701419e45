#pragma once
#include "platform/Resultado.h"

#include <QRectF>
#include <QString>
#include <vector>

// Barcode and QR symbols as rectangles (vectors: a PDF keeps them sharp), scaled into a
// box of the given size (twips), the QR code with its four-module quiet zone.
namespace report::CodigoBarras {

// zint's symbology for a name ("Code128", "Code39", "EAN13", "EAN8", "UPCA", "I2of5",
// "Code93", "Codabar", "ITF14", case and blanks ignored) or a number; 0 for an unknown name.
int simbologia(const QString& nome);
// How a linear symbol is drawn in its box.
struct OpcoesLinear {
    double modulo = 0;          // narrow-bar width in twips; 0 stretches the symbol over the box
    int alinhamento = 0;        // a symbol narrower than the box: 0 left, 1 centred, 2 right
    bool digitoControlo = false; // the optional check digit of Code 39, Interleaved 2 of 5, Codabar
    bool asciiCompleto = false;  // Code 39 in its full-ASCII form
};
// The bars of texto; refused (zint's reason in the text) when the symbology refuses it.
platform::ResultadoDe<std::vector<QRectF>> Linear(int simbologia, const QString& texto, double largura, double altura,
                                                  const OpcoesLinear& opcoes = {});
// The modules; nivel: 0 L, 1 M, 2 Q, 3 H. Refused for an empty text or one too long.
platform::ResultadoDe<std::vector<QRectF>> QR(const QString& texto, int nivel, double lado);

} // namespace report::CodigoBarras
