#include "documents/SeloSerie.h"

namespace SeloSerie {

QString CodigoSeguranca(const QString& texto, const QString& chave)
{
    Q_UNUSED(texto);
    Q_UNUSED(chave);
    // Without the cipher there is no seal: every series with a validation code then fails
    // the series test, which is the safe side.
    return {};
}

} // namespace SeloSerie
