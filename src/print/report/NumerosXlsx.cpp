/*
 * Shortens the numbers in an xlsx file's worksheets by rewriting the zip container in memory.
 * Encurta walks the central directory, inflates each deflated sheet, passes its XML through
 * EncurtaFolha and compresses the result again if it changed. It then lays out all entries anew
 * with corrected offsets. The caller's array is assigned only at the very end, so a false return
 * leaves it as it was.
 */
#include "print/report/NumerosXlsx.h"

#include <QList>
#include <QLocale>
#include <QRegularExpression>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace NumerosXlsx {

namespace {

// The quint8 casts stop a byte of 0x80 or more from being sign-extended into the higher bits.
quint32 le32(const char* p) { return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 | quint32(quint8(p[3])) << 24; }
quint16 le16(const char* p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }
void poe32(QByteArray& b, quint32 v) { for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff)); }

// Raw deflate (no zlib header), as zip entries hold it.
bool inflaCru(const QByteArray& de, qint64 tamanho, QByteArray& para)
{
    // The buffer has exactly the size the directory declares, so one inflate call must finish the
    // stream; data that is longer or shorter than declared fails the check below.
    para.resize(tamanho);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(de.constData()));
    z.avail_in = uInt(de.size());
    z.next_out = reinterpret_cast<Bytef*>(para.data());
    z.avail_out = uInt(para.size());
    const int r = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return r == Z_STREAM_END && z.total_out == uLong(tamanho);
}

bool deflaCru(const QByteArray& de, QByteArray& para)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // deflateBound gives the worst-case size, which lets a single Z_FINISH call complete; the
    // array is cut to the real length afterwards.
    para.resize(qsizetype(deflateBound(&z, uLong(de.size()))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(de.constData()));
    z.avail_in = uInt(de.size());
    z.next_out = reinterpret_cast<Bytef*>(para.data());
    z.avail_out = uInt(para.size());
    const int r = deflate(&z, Z_FINISH);
    para.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return r == Z_STREAM_END;
}

struct Entrada {
    QByteArray central; // its central directory record, as read (offset and sizes rewritten)
    QByteArray local;   // its local header, name and extra field
    QByteArray dados;   // compressed data
    bool folha = false;
};

} // namespace

QByteArray EncurtaFolha(const QByteArray& xml)
{
    // Matches only plain decimal numbers that fill a whole v element; other content passes through
    // untouched.
    static const QRegularExpression valor(QStringLiteral("<v>(-?[0-9]+(?:\\.[0-9]+)?(?:[Ee][-+]?[0-9]+)?)</v>"));
    const QString texto = QString::fromUtf8(xml);
    QString r;
    r.reserve(texto.size());
    qsizetype desde = 0;
    for (auto it = valor.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QByteArray n = m.captured(1).toLatin1();
        char* fim = nullptr;
        const double d = std::strtod(n.constData(), &fim);
        // strtod follows the C locale's decimal separator. If it stops early the number is
        // skipped, and since desde doesn't move, its original text is copied with the next piece.
        if (fim != n.constData() + n.size()) continue;
        r += QStringView(texto).mid(desde, m.capturedStart(1) - desde);
        // Shortest text that reads back as the same double: 0.10000000000000001 becomes 0.1.
        r += QLocale::c().toString(d, 'g', QLocale::FloatingPointShortest);
        desde = m.capturedEnd(1);
    }
    r += QStringView(texto).mid(desde);
    return r.toUtf8();
}

bool Encurta(QByteArray& xlsx)
{
    const char* b = xlsx.constData();
    const qint64 n = xlsx.size();
    // The end of central directory record, no comment after it (the library writes none).
    if (n < 22 || le32(b + n - 22) != 0x06054b50u) return false;
    const quint16 total = le16(b + n - 22 + 10);
    const quint32 tamCentral = le32(b + n - 22 + 12), inicioCentral = le32(b + n - 22 + 16);
    if (qint64(inicioCentral) + tamCentral > n - 22) return false;
    QList<Entrada> entradas;
    qint64 p = inicioCentral;
    for (int i = 0; i < total; ++i) {
        if (p + 46 > n || le32(b + p) != 0x02014b50u) return false;
        const quint16 flags = le16(b + p + 8), metodo = le16(b + p + 10);
        const quint32 comprimido = le32(b + p + 20), tamanho = le32(b + p + 24), local = le32(b + p + 42);
        const quint16 nome = le16(b + p + 28), extra = le16(b + p + 30), comentario = le16(b + p + 32);
        // Bit 3 means the sizes follow the data in a separate descriptor, and 0xffffffff marks a
        // Zip64 value; neither layout is handled here.
        if ((flags & 0x0008) || comprimido == 0xffffffffu || tamanho == 0xffffffffu || local == 0xffffffffu) return false;
        if (metodo != 0 && metodo != 8) return false;
        Entrada e;
        e.central = xlsx.mid(p, 46 + nome + extra + comentario);
        const QByteArray nomeEntrada = xlsx.mid(p + 46, nome);
        e.folha = metodo == 8 && nomeEntrada.startsWith("xl/worksheets/") && nomeEntrada.endsWith(".xml");
        if (qint64(local) + 30 > n || le32(b + local) != 0x04034b50u) return false;
        // Name and extra lengths come from the local header, since its extra field may differ in
        // length from the central one.
        const qint64 cab = 30 + le16(b + local + 26) + le16(b + local + 28);
        if (qint64(local) + cab + comprimido > n) return false;
        e.local = xlsx.mid(local, cab);
        e.dados = xlsx.mid(local + cab, comprimido);
        if (e.folha) {
            QByteArray xml, novo;
            if (!inflaCru(e.dados, tamanho, xml)) return false;
            const QByteArray curto = EncurtaFolha(xml);
            // An unchanged sheet keeps its original compressed bytes and header fields.
            if (curto != xml) {
                if (!deflaCru(curto, novo)) return false;
                const quint32 crc = quint32(crc32(0L, reinterpret_cast<const Bytef*>(curto.constData()), uInt(curto.size())));
                for (QByteArray* h : {&e.local, &e.central}) {
                    // CRC, compressed size and uncompressed size are adjacent in both headers, at
                    // byte 14 in the local and 16 in the central, so one 12-byte replace covers
                    // all three.
                    const int base = h == &e.local ? 14 : 16;
                    QByteArray v;
                    poe32(v, crc);
                    poe32(v, quint32(novo.size()));
                    poe32(v, quint32(curto.size()));
                    h->replace(base, 12, v);
                }
                e.dados = novo;
            }
        }
        entradas << e;
        p += e.central.size();
    }
    QByteArray saida, central;
    for (Entrada& e : entradas) {
        QByteArray v;
        // Taken before the entry is appended, so it is the new position of its local header; a
        // shortened sheet moves every later entry.
        poe32(v, quint32(saida.size()));
        e.central.replace(42, 4, v);
        saida += e.local;
        saida += e.dados;
        central += e.central;
    }
    // The entry count in the old end record still holds because no entry is dropped; only the
    // directory's size and offset, the 8 bytes from 12, change.
    QByteArray fim = xlsx.right(22);
    QByteArray v;
    poe32(v, quint32(central.size()));
    poe32(v, quint32(saida.size()));
    fim.replace(12, 8, v);
    xlsx = saida + central + fim;
    return true;
}

} // namespace NumerosXlsx
