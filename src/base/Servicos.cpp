#include "base/Servicos.h"

#include "base/DialogService.h"
#include "base/ValoresPrograma.h"

#include <stdexcept>

namespace base {

namespace {
Servicos* g_servicos = nullptr;
}

void instalaServicos(Servicos* servicos) { g_servicos = servicos; }

bool servicosInstalados() { return g_servicos != nullptr; }

Servicos& servicos()
{
    if (!g_servicos) throw std::logic_error("the program's services are not installed (base::instalaServicos)");
    return *g_servicos;
}

void avisoNaoDisponivel(const QString& oQue)
{
    dialogs().showInfo(QStringLiteral("%1: não está disponível nesta versão.").arg(oQue), 64,
                       QString::fromLatin1(DV2004RotinasBase::TituloPrograma));
}

} // namespace base
