#include "listings/runtime/DefinicaoListagem.h"

namespace listagens {

bool LerDefinicao(const QString& layoutTexto, qint32 numero, DefinicaoListagem& d, QString& erro)
{
    d.Propriedades.Numero = numero;
    try {
        if (!d.Grelha.CarregaLayout(layoutTexto, &erro)) {
            d.Propriedades.Numero = 0;
            if (erro.isEmpty()) erro = QStringLiteral("Definição da listagem ilegível.");
            return false;
        }
        d.TituloGuardado = d.Grelha.TextosB[1];
        d.Propriedades.LoadDadosListagem(d.Grelha);
        if (d.Propriedades.ScriptIlegivel()) {
            d.Propriedades.Numero = 0;
            erro = QStringLiteral("O comando SQL da listagem não pode ser lido (definição danificada ou senha errada).");
            return false;
        }
        return d.Propriedades.Numero > 0;
    } catch (const std::exception& e) {
        d.Propriedades.Numero = 0;
        erro = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace listagens
