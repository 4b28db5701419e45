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

Espera::Espera(const QString& texto, qint64 limiteMs)
{
    if (g_servicos) janela_ = g_servicos->esperaExterna(texto, limiteMs);
}

bool Espera::continua(qint64 decorridoMs)
{
    if (janela_ && !cancelada_) cancelada_ = !janela_->continua(decorridoMs);
    return !cancelada_;
}

void avisoNaoDisponivel(const QString& oQue)
{
    dialogs().showInfo(QStringLiteral("%1: não está disponível nesta versão.").arg(oQue), 64,
                       QString::fromLatin1(DV2004RotinasBase::TituloPrograma));
}

} // namespace base
