/*
 * Keeps parameters and words in two vectors addressed by positions from 1, stored at index
 * position - 1. Inserting grows the vector when needed, and reading outside it returns the
 * caller's default. ParametroInterno builds on LerParametro to turn a reference inside a text into
 * the parameter's formatted value.
 */
#include "listings/Cls2004ListaParSql.h"

#include "platform/Format.h"
#include "platform/Val.h"

#include <cmath>

void Cls2004ListaParSql::InserirParametro(qint16 posicao, const QVariant& valor)
{
    if (posicao < 1) return;
    if (posicao > NumeroParametros()) parametros_.resize(size_t(posicao));
    parametros_[size_t(posicao - 1)] = valor;
}

void Cls2004ListaParSql::InserirPalavra(qint16 posicao, const QString& texto)
{
    if (posicao < 1) return;
    if (posicao > NumeroPalavras()) palavras_.resize(size_t(posicao));
    palavras_[size_t(posicao - 1)] = texto;
}

QVariant Cls2004ListaParSql::LerParametro(qint16 posicao, const QString& omissao) const
{
    if (posicao < 1 || posicao > NumeroParametros()) return omissao;
    return parametros_[size_t(posicao - 1)];
}

QString Cls2004ListaParSql::LerPalavra(qint16 posicao, const QString& omissao) const
{
    if (posicao < 1 || posicao > NumeroPalavras()) return omissao;
    return palavras_[size_t(posicao - 1)];
}

QString Cls2004ListaParSql::ParametroInterno(const QString& texto) const
{
    const QString cab = texto.left(2).toUpper();
    if (cab != u"X:" && cab != u"P:") return texto;
    const double n = std::nearbyint(platform::Val(texto.mid(2)));
    // The clamp comes before the cast because converting an out-of-range double to an integer is
    // undefined. "P:40000" becomes 32767, and "P:0" falls outside the list and yields the default.
    const qint16 pos = n > 32767 ? qint16(32767) : n < -32768 ? qint16(-32768) : qint16(n);
    QString omissao;
    if (texto.size() > 3 && texto[3] == u'|') omissao = texto.mid(4);
    const QVariant v = LerParametro(pos, omissao);
    if (!v.isValid() || v.isNull()) return QString();
    return platform::FormatVariant(v);
}
