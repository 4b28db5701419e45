#include "listings/runtime/EcrasListagem.h"

#include "db/TipoFalha.h"

#include <map>

namespace listagens {

namespace {
std::map<EcraListagem, AbreEcraListagem>& tabela()
{
    static std::map<EcraListagem, AbreEcraListagem> t;
    return t;
}
} // namespace

void RegistaEcraListagem(EcraListagem ecra, AbreEcraListagem abre)
{
    if (abre) tabela()[ecra] = std::move(abre);
    else tabela().erase(ecra);
}

bool EcraListagemRegistado(EcraListagem ecra)
{
    return tabela().count(ecra) > 0;
}

platform::Resultado AbreEcra(EcraListagem ecra, const EntradasListagem& e)
{
    const auto it = tabela().find(ecra);
    if (it == tabela().end()) return platform::Resultado::recusada(QStringLiteral("O ecrã desta listagem não está disponível nesta versão."));
    // The opener may register or unregister screens itself: call a copy.
    const AbreEcraListagem abre = it->second;
    try {
        return abre(e);
    } catch (const std::exception& x) {
        return db::falhaDaExcepcao(x, platform::Falha::Motor);
    }
}

} // namespace listagens
