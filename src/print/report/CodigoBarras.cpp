/*
 * Encodes texts with zint and qrencode and returns the dark parts as rectangles scaled to the box
 * asked for. For linear codes, simbologia first turns a style name into zint's number, which
 * Linear takes; QR stands alone. Both tell a library that did not open (an engine failure) from a
 * text that the symbol refuses.
 */
#include "print/report/CodigoBarras.h"
#include "print/report/BibliotecasTardias.h"

#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <memory>

namespace report::CodigoBarras {

int simbologia(const QString& nome)
{
    // Blanks, hyphens and underscores are dropped, so "Code 128", "code-128" and "CODE_128" all
    // become "CODE128".
    QString n = nome.simplified().remove(u' ').remove(u'-').remove(u'_').toUpper();
    bool numero = false;
    const int v = n.toInt(&numero);
    // A whole number is taken as zint's own symbology number, ahead of the names; one zint does
    // not know gives 0.
    if (numero) return ZBarcode_ValidID(v) ? v : 0;
    static const std::pair<const char*, int> nomes[] = {
        {"CODE128", BARCODE_CODE128}, {"128", BARCODE_CODE128}, {"CODE39", BARCODE_CODE39}, {"39", BARCODE_CODE39},
        {"EAN13", BARCODE_EANX}, {"EAN8", BARCODE_EANX}, {"EAN", BARCODE_EANX}, {"UPCA", BARCODE_UPCA},
        {"I2OF5", BARCODE_C25INTER}, {"INTERLEAVED2OF5", BARCODE_C25INTER}, {"CODE93", BARCODE_CODE93},
        {"CODABAR", BARCODE_CODABAR}, {"ITF14", BARCODE_ITF14}};
    for (const auto& [k, id] : nomes)
        if (n == QLatin1String(k)) return id;
    return 0;
}

platform::ResultadoDe<std::vector<QRectF>> Linear(int simb, const QString& texto, double largura, double altura,
                                                  const OpcoesLinear& o)
{
    // This must come before ZBarcode_Create, which gives null without the library, and the symbol
    // is written to right after.
    if (const QString falta = BibliotecasTardias::faltaZint(); !falta.isEmpty()) return platform::Resultado::falha(platform::Falha::Motor, falta);
    if (simb == 0) return platform::Resultado::recusada(QStringLiteral("tipo de código de barras desconhecido"));
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    s->symbology = simb == BARCODE_CODE39 && o.asciiCompleto ? BARCODE_EXCODE39 : simb;
    // Tests simb and not s->symbology, so Code 39 gets its check digit in the full-ASCII form too.
    if (o.digitoControlo && (simb == BARCODE_CODE39 || simb == BARCODE_C25INTER || simb == BARCODE_CODABAR)) s->option_2 = 1;
    s->show_hrt = 0;
    s->input_mode = UNICODE_MODE;
    const QByteArray dados = texto.toUtf8();
    const int r = ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char*>(dados.constData()), int(dados.size()), 0);
    // Codes below ZINT_ERROR are warnings, and the symbol is still drawn. The width test also
    // guards the division that follows.
    if (r >= ZINT_ERROR || !s->vector || s->vector->width <= 0) {
        return platform::Resultado::recusada(QStringLiteral("o código de barras recusa \"%1\": %2").arg(texto, QString::fromUtf8(s->errtxt)));
    }
    // zint's vector unit is one module: a set width may not overflow the box.
    const double cheio = largura / s->vector->width;
    // In a box 2000 wide, a symbol of 100 modules may use up to 20 a module. A modulo of 14.4 is
    // kept and leaves 560 over, so x0 is 280 when centred; a modulo of 25 is cut to 20 and leaves
    // nothing.
    const double sx = o.modulo > 0 ? std::min(o.modulo, cheio) : cheio, sy = altura / s->vector->height;
    const double sobra = largura - sx * s->vector->width;
    const double x0 = o.alinhamento == 1 ? sobra / 2 : o.alinhamento == 2 ? sobra : 0;
    std::vector<QRectF> barras;
    for (auto* q = s->vector->rectangles; q; q = q->next)
        if (q->colour <= 0 || q->colour == 7) barras.emplace_back(x0 + q->x * sx, q->y * sy, q->width * sx, q->height * sy);
    return barras;
}

platform::ResultadoDe<std::vector<QRectF>> QR(const QString& texto, int nivel, double lado)
{
    static const QRecLevel niveis[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    const QByteArray dados = texto.toUtf8();
    if (dados.isEmpty()) {
        return platform::Resultado::recusada(QStringLiteral("código QR sem texto"));
    }
    std::unique_ptr<QRcode, void (*)(QRcode*)> q(QRcode_encodeString8bit(dados.constData(), 0, niveis[std::clamp(nivel, 0, 3)]), QRcode_free);
    if (!q) {
        // Null can mean either a missing library or a refused text, so the library is asked about
        // first.
        if (const QString falta = BibliotecasTardias::faltaQrencode(); !falta.isEmpty()) return platform::Resultado::falha(platform::Falha::Motor, falta);
        return platform::Resultado::recusada(QStringLiteral("o código QR recusa o texto (%1 bytes)").arg(dados.size()));
    }
    const int w = q->width;
    // Four quiet modules on each side make the 8: a 21-module code in a side of 2900 has modules
    // of 100, the first at 400.
    const double m = lado / (w + 8);
    std::vector<QRectF> modulos;
    for (int y = 0; y < w; ++y) {
        int x = 0;
        while (x < w) {
            if (!(q->data[y * w + x] & 1)) { ++x; continue; }
            // Dark neighbours in a row become one rectangle, which keeps the list short and leaves
            // no seams between them. Seven dark modules from x 0 give one 7 * m wide. The module
            // at x is dark, so fim always passes it and the loop advances.
            int fim = x;
            while (fim < w && (q->data[y * w + fim] & 1)) ++fim;
            modulos.emplace_back((x + 4) * m, (y + 4) * m, (fim - x) * m, m);
            x = fim;
        }
    }
    return modulos;
}

} // namespace report::CodigoBarras
