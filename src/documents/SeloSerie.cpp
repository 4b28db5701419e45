#include "documents/SeloSerie.h"
#include "crypto/cls2004Criptar.h"

namespace SeloSerie {

QString CodigoSeguranca(const QString& texto, const QString& chave)
{
    crypto::cls2004Criptar c;
    c.DoEncrypta(texto, chave);
    return c.Valido() ? c.CodigoSeguranca() : QString();
}

} // namespace SeloSerie
