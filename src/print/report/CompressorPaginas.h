#pragma once
#include <QByteArray>
#include <memory>

struct z_stream_s;

namespace report {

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

private:
    std::unique_ptr<z_stream_s> z_;
};

} // namespace report
