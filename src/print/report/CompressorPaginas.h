#pragma once
#include <QByteArray>
#include <memory>

struct z_stream_s;

namespace report {

struct Pagina;

// Compresses a report's finished pages one after another through one deflate stream, made once:
// a stream made for each page (qCompress) allocates and touches its tables anew every time, which
// costs more than compressing the page. The bytes are those of qCompress (the length ahead,
// big-endian, then a zlib stream), so qUncompress reads them back.
class CompressorPaginas {
public:
    CompressorPaginas();
    ~CompressorPaginas();
    CompressorPaginas(const CompressorPaginas&) = delete;
    CompressorPaginas& operator=(const CompressorPaginas&) = delete;

    QByteArray comprime(const QByteArray& dados);
    // A page packed (codificaPagina) and compressed, in a buffer of its exact size: the work
    // buffers are the compressor's, kept from page to page, so a long run leaves no holes of
    // them between the pages it keeps.
    QByteArray guarda(const Pagina& p);

private:
    std::unique_ptr<z_stream_s> z_;
    QByteArray codificada_, saida_;
};

} // namespace report
