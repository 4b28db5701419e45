/*
 * Returns the enciphered text's security code, testing the result first because a refusal holds
 * nothing to dereference.
 */
#include "documents/SeloSerie.h"
#include "crypto/cls2004Criptar.h"

namespace SeloSerie {

QString CodigoSeguranca(const QString& texto, const QString& chave)
{
    const auto c = crypto::cls2004Criptar::Encripta(texto, chave);
    return c ? c->CodigoSeguranca() : QString();
}

} // namespace SeloSerie
