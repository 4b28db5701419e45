#include "print/report/CompressorPaginas.h"
#include "print/report/Pagina.h"

#include <QtEndian>
#include <zlib.h>

namespace report {

CompressorPaginas::CompressorPaginas() : z_(std::make_unique<z_stream_s>())
{
    *z_ = {};
    // The fastest level; a 16 KB window holds a whole page's record, and small tables keep the
    // stream small and quick to reset for each page.
    if (deflateInit2(z_.get(), 1, Z_DEFLATED, 14, 5, Z_DEFAULT_STRATEGY) != Z_OK) z_.reset();
}

CompressorPaginas::~CompressorPaginas()
{
    if (z_) deflateEnd(z_.get());
}

QByteArray CompressorPaginas::comprime(const QByteArray& dados)
{
    if (!z_ || dados.isEmpty() || deflateReset(z_.get()) != Z_OK) return qCompress(dados, 1);
    const uLong limite = deflateBound(z_.get(), uLong(dados.size()));
    saida_.resize(qsizetype(4 + limite));
    qToBigEndian(quint32(dados.size()), saida_.data());
    z_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z_->avail_in = uInt(dados.size());
    z_->next_out = reinterpret_cast<Bytef*>(saida_.data() + 4);
    z_->avail_out = uInt(limite);
    if (deflate(z_.get(), Z_FINISH) != Z_STREAM_END) return qCompress(dados, 1);
    return QByteArray(saida_.constData(), qsizetype(4 + z_->total_out));
}

QByteArray CompressorPaginas::guarda(const Pagina& p)
{
    codificaPagina(p, codificada_);
    return comprime(codificada_);
}

} // namespace report
