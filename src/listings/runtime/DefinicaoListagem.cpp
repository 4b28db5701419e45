#include "listings/runtime/DefinicaoListagem.h"

#include "db/TipoFalha.h"

namespace listagens {

platform::Resultado LerDefinicao(const QString& layoutTexto, qint32 numero, DefinicaoListagem& d)
{
    try {
        platform::Resultado lida = CarregaDefinicaoListagem(layoutTexto, numero, d.Grelha, d.Propriedades);
        d.TituloGuardado = d.Grelha.TextosB[1];
        if (!lida) d.Propriedades.Numero = 0;
        return lida;
    } catch (const std::exception& e) {
        d.Propriedades.Numero = 0;
        return db::falhaDaExcepcao(e, platform::Falha::Motor);
    }
}

} // namespace listagens
