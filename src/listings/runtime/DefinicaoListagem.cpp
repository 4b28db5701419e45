#include "listings/runtime/DefinicaoListagem.h"

namespace listagens {

bool LerDefinicao(const QString& layoutTexto, qint32 numero, DefinicaoListagem& d, QString& erro)
{
    try {
        const bool ok = CarregaDefinicaoListagem(layoutTexto, numero, d.Grelha, d.Propriedades, &erro);
        d.TituloGuardado = d.Grelha.TextosB[1];
        if (!ok) d.Propriedades.Numero = 0;
        return ok;
    } catch (const std::exception& e) {
        d.Propriedades.Numero = 0;
        erro = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace listagens
