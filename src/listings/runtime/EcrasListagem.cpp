#include "listings/runtime/EcrasListagem.h"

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

bool AbreEcra(EcraListagem ecra, const EntradasListagem& e, QString& erro)
{
    const auto it = tabela().find(ecra);
    if (it == tabela().end()) {
        erro = QStringLiteral("O ecrã desta listagem não está disponível nesta versão.");
        return false;
    }
    // The opener may register or unregister screens itself: call a copy.
    const AbreEcraListagem abre = it->second;
    try {
        return abre(e, erro);
    } catch (const std::exception& x) {
        erro = QString::fromUtf8(x.what());
        return false;
    }
}

} // namespace listagens
