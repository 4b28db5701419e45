#pragma once
#include <QRectF>
#include <QString>
#include <vector>

// Barcode and QR symbols as rectangles (vectors: a PDF keeps them sharp), scaled into a
// box of the given size (twips), the QR code with its four-module quiet zone.
namespace report::CodigoBarras {

// zint's symbology for a name ("Code128", "Code39", "EAN13", "EAN8", "UPCA", "I2of5",
// "Code93", "Codabar", "ITF14", case and blanks ignored) or a number; 0 for an unknown name.
int simbologia(const QString& nome);
// The bars of texto; false and erro (zint's reason) when the symbology refuses it.
bool Linear(int simbologia, const QString& texto, double largura, double altura, std::vector<QRectF>& barras, QString* erro);
// nivel: 0 L, 1 M, 2 Q, 3 H.
bool QR(const QString& texto, int nivel, double lado, std::vector<QRectF>& modulos, QString* erro);

} // namespace report::CodigoBarras
