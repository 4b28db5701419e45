#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QByteArray>
#include <QString>
#include <QTextDocument>
#include <memory>
#include <vector>

namespace report {

// What pagination leaves of one page: every drawn thing as a small record, positions in
// twips from the paper's top left corner. Pages are drawn from these on demand (screen,
// printer, PDF) and the exports read them; nothing is painted while paginating.

// Font, colours and alignment, shared by every item that uses them (one table per report).
struct Estilo {
    QString fonte = QStringLiteral("DejaVu Sans");
    double pontos = 10;
    bool negrito = false, italico = false, sublinhado = false;
    QColor cor = Qt::black;
    QColor fundo; // invalid: transparent
    int alinhamento = 0; // 0 left, 1 right, 2 centre
    bool quebra = false; // word wrap
    int angulo = 0;      // text turned counterclockwise, tenths of a degree
    int vertical = 0;    // 0 top, 1 middle, 2 bottom
    bool riscado = false;
    bool operator==(const Estilo&) const = default;
    // The font sized in twips (a painter scaled to twips draws it at its size).
    QFont qfont() const;
};

// The first time a layout names a face this machine lacks, the log says which face stands in
// for it (a layout designed for Arial's metrics prints otherwise with another width).
void notaFonteSubstituta(const QFont& f);

// Things several items (or none on the page itself) keep a reference to.
struct Recurso {
    QImage imagem;
    std::shared_ptr<QTextDocument> documento; // rich text, laid out in twips
    std::vector<QRectF> barras;               // barcode and QR modules, twips from the item's corner
    std::vector<std::pair<QPointF, QString>> legenda; // a barcode's human-readable text
    double legendaPontos = 8;
};

struct ItemPagina {
    enum Tipo : uint8_t { Texto, Linha, Rectangulo, Elipse, Imagem, Caixa, RichText, Barras, NumeroPagina, TotalPaginas };
    Tipo tipo = Texto;
    bool marcado = false; // check box value
    uint16_t estilo = 0;  // index into the report's style table
    int recurso = -1;     // index into the report's resources
    float espessura = 15; // lines and borders, twips
    float y0 = 0;         // rich text: where on its document this piece starts (twips)
    QRectF r;             // Linha: from topLeft to bottomRight
    QString texto;        // NumeroPagina/TotalPaginas: the output format
};

struct Pagina {
    std::vector<ItemPagina> itens;
};

// A finished page packed for keeping (positions as floats, texts inline), and back.
QByteArray codificaPagina(const Pagina& p);
// The same into b, which keeps its room from one page to the next.
void codificaPagina(const Pagina& p, QByteArray& b);
Pagina descodificaPagina(const QByteArray& b);

// A table-of-contents entry: its levels, the page (from 1) and the height on it (twips).
struct EntradaIndice {
    QStringList niveis;
    int pagina = 1;
    double y = 0;
};

} // namespace report
