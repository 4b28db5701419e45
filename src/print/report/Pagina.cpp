/*
 * Packs a page's items into one flat buffer and rebuilds them from it. The buffer is a 32-bit item
 * count, then for each item a fixed header followed by its text as raw UTF-16. Numbers go in the
 * machine's own byte order, so writer and reader must share it, along with the header's layout.
 */
#include "print/report/Pagina.h"

#include <cstring>

namespace report {

namespace {

#pragma pack(push, 1)
// Packed to 36 bytes with no padding; a five-letter text makes its item 46 bytes. Changing a field
// changes what descodificaPagina can read.
struct PaginaCabecaItem {
    uint8_t tipo, marcado;
    uint16_t estilo;
    int32_t recurso;
    float espessura, y0, x, y, w, h;
    uint32_t letras;
};
#pragma pack(pop)

} // namespace

QByteArray codificaPagina(const Pagina& p)
{
    QByteArray b;
    codificaPagina(p, b);
    return b;
}

void codificaPagina(const Pagina& p, QByteArray& b)
{
    // Measured first, because the copies below write through a raw pointer: this sum must match
    // what they write.
    qsizetype tamanho = sizeof(uint32_t);
    for (const ItemPagina& i : p.itens) tamanho += sizeof(PaginaCabecaItem) + i.texto.size() * 2;
    b.resize(tamanho);
    char* o = b.data();
    const uint32_t n = uint32_t(p.itens.size());
    std::memcpy(o, &n, sizeof n);
    o += sizeof n;
    for (const ItemPagina& i : p.itens) {
        const PaginaCabecaItem c{uint8_t(i.tipo), uint8_t(i.marcado), i.estilo, i.recurso, i.espessura, i.y0,
                                 float(i.r.x()), float(i.r.y()), float(i.r.width()), float(i.r.height()), uint32_t(i.texto.size())};
        std::memcpy(o, &c, sizeof c);
        o += sizeof c;
        std::memcpy(o, i.texto.constData(), size_t(i.texto.size()) * 2);
        o += i.texto.size() * 2;
    }
}

Pagina descodificaPagina(const QByteArray& b)
{
    Pagina p;
    const char* o = b.constData();
    const char* fim = o + b.size();
    if (b.size() < qsizetype(sizeof(uint32_t))) return p;
    uint32_t n = 0;
    std::memcpy(&n, o, sizeof n);
    o += sizeof n;
    p.itens.reserve(n);
    for (uint32_t k = 0; k < n && o + sizeof(PaginaCabecaItem) <= fim; ++k) {
        PaginaCabecaItem c;
        std::memcpy(&c, o, sizeof c);
        o += sizeof c;
        // A text cut short ends the reading; the whole items before it are kept.
        if (o + qsizetype(c.letras) * 2 > fim) break;
        ItemPagina i;
        i.tipo = ItemPagina::Tipo(c.tipo);
        i.marcado = c.marcado != 0;
        i.estilo = c.estilo;
        i.recurso = c.recurso;
        i.espessura = c.espessura;
        i.y0 = c.y0;
        i.r = QRectF(c.x, c.y, c.w, c.h);
        i.texto = QString(reinterpret_cast<const QChar*>(o), qsizetype(c.letras));
        o += qsizetype(c.letras) * 2;
        p.itens.push_back(std::move(i));
    }
    return p;
}

} // namespace report
