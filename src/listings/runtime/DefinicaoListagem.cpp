#include "listings/runtime/DefinicaoListagem.h"

namespace listagens {

namespace {
LeitorDefinicao& leitor()
{
    static LeitorDefinicao l;
    return l;
}
} // namespace

void RegistaLeitorDefinicao(LeitorDefinicao l)
{
    leitor() = std::move(l);
}

bool LerDefinicao(const QString& layoutTexto, qint32 numero, DefinicaoListagem& d, QString& erro)
{
    d.Propriedades.Numero = numero;
    if (!leitor()) {
        d.Propriedades.Numero = 0;
        erro = QStringLiteral("Leitura da definição da listagem não disponível.");
        return false;
    }
    try {
        return leitor()(layoutTexto, d, erro);
    } catch (const std::exception& e) {
        d.Propriedades.Numero = 0;
        erro = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace listagens
