#include "listings/runtime/DefinicaoListagem.h"

namespace listagens {

bool LerDefinicao(const QString& layoutTexto, qint32 numero, DefinicaoListagem& d, QString& erro)
{
    try {
        const platform::Resultado lida = CarregaDefinicaoListagem(layoutTexto, numero, d.Grelha, d.Propriedades);
        d.TituloGuardado = d.Grelha.TextosB[1];
        if (!lida) {
            d.Propriedades.Numero = 0;
            erro = lida.texto();
        }
        return lida.ok();
    } catch (const std::exception& e) {
        d.Propriedades.Numero = 0;
        erro = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace listagens
