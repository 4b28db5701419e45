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

bool Espera::passo(const QString& texto, qint64 feito, qint64 total)
{
    if (janela_ && !cancelada_) cancelada_ = !janela_->passo(texto, feito, total);
    return !cancelada_;
}

namespace {
QString escolhe(PedidoFicheiro p)
{
    const RespostaFicheiro r = servicos().escolheFicheiro(p);
    return r.escolhido ? r.caminho : QString();
}
} // namespace

QString escolheCaminho(bool gravar, const QString& titulo, const QString& inicial, const QString& filtro)
{
    PedidoFicheiro p;
    p.gravar = gravar;
    p.titulo = titulo;
    p.ficheiro = inicial;
    if (!filtro.isEmpty()) p.filtros = QStringList{filtro};
    p.flags = gravar ? 2 : 4096;
    return escolhe(p);
}

QString escolhePasta(const QString& titulo, const QString& inicial)
{
    PedidoFicheiro p;
    p.pasta = true;
    p.titulo = titulo;
    p.pastaInicial = inicial;
    return escolhe(p);
}

void avisoNaoDisponivel(const QString& oQue)
{
    dialogs().showInfo(QStringLiteral("%1: não está disponível nesta versão.").arg(oQue), 64,
                       QString::fromLatin1(DV2004RotinasBase::TituloPrograma));
}

} // namespace base
