#include "print/AvisosImpressao.h"

#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "platform/VbError.h"
#include "print/RotinasImpressao.h"

namespace impressao {

DescricaoFalha descricaoDe(const std::exception& e)
{
    if (const auto* vb = dynamic_cast<const platform::VbError*>(&e)) return {vb->number(), vb->description()};
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) return {d->number(), d->description()};
    return {0, QString::fromLocal8Bit(e.what())};
}

// The notices of a run go out numberless, as they always did.
Aviso erroDe(const QString& texto, const std::exception& e) { return Aviso::erro(texto, descricaoDe(e).descricao); }

void Mostra(const Avisos& avisos)
{
    for (const Aviso& a : avisos) {
        switch (a.caixa) {
        case Aviso::Caixa::Mensagem: RotinasPosto::MostraMsgBox(a.texto, a.estilo, a.titulo); break;
        case Aviso::Caixa::Informacao: DV2004RotinasBase::MostraInfo(a.texto, a.titulo, a.tipo); break;
        case Aviso::Caixa::Erro: DV2004RotinasBase::MostraErro(a.texto, a.numero, a.motor); break;
        }
    }
}

bool Mostra(const Impressao& r, const QString& titulo)
{
    if (r) {
        Mostra(*r);
        return true;
    }
    const platform::Resultado& f = r.resultado();
    if (f.tipo() == platform::Falha::Cancelada || f.texto().isEmpty()) return false;
    if (f.tipo() == platform::Falha::Motor || f.tipo() == platform::Falha::Incerta || !f.textoMotor().isEmpty())
        DV2004RotinasBase::MostraErro(f.texto(), 0, f.textoMotor());
    else
        DV2004RotinasBase::MostraInfo(f.texto(), titulo);
    return false;
}

bool PerguntaRepetir(const platform::Resultado& falha)
{
    return RotinasPosto::MostraMsgBox(falha.texto() + QStringLiteral("\rREPETIR A IMPRESSAO"), 4 + 32, QString()) == 6;
}

void EntreVias(const platform::Resultado& anterior)
{
    if (!anterior) Mostra(Impressao(anterior));
    DV2004RotinasBase::MostraInfo(QStringLiteral("Prima um [OK] para imprimir a proxima página..."), QStringLiteral("Dorvamelix"));
}

void ProximaVia()
{
    RotinasPosto::MostraMsgBox(QStringLiteral("Prima uma tecla para imprimir a próxima via..."), 64, QString());
}

void ImprimeMovimentosCaixa(const QString& movimentos, qint32 sessao, const QString& modelo, const QString& impressora)
{
    Mostra(Brel2004Rotinas::ImprimirMovimentosCaixa(movimentos, sessao, modelo, impressora, PerguntaRepetir));
}

} // namespace impressao
