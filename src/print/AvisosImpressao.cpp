/*
 * Turns the outcome of a print into notices and shows them in the operator's boxes. Failures enter
 * through descricaoDe and falhaDe, avisosDe flattens an Impressao into an ordered list, and the
 * Mostra overloads display it. The remaining functions word or ask the questions put around a
 * print, such as whether to repeat it.
 */
#include "print/AvisosImpressao.h"

#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "platform/VbError.h"
#include "print/RotinasImpressao.h"
#include "print/SaidaRaw.h"

namespace impressao {

DescricaoFalha descricaoDe(const std::exception& e)
{
    // The pointer casts give null when the type does not match, so an exception of neither kind
    // falls through to what() with number 0.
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

Impressao Impressao::depoisDe(const Avisos& avisos) const
{
    // The first star gives this Impressao, the second its list of notices. A success holds them as
    // its value, a failure in antes_, so each case prepends to a different list.
    if (ok()) return Avisos(avisos + **this);
    return Impressao(resultado(), avisos + antes_, caixa_);
}

Impressao falhaDe(const QString& texto, const std::exception& e)
{
    const DescricaoFalha f = descricaoDe(e);
    // The Resultado is given no error number, so the box is built here with it; avisosDe prefers
    // that box, and would otherwise show number 0.
    return Impressao(platform::Resultado::falha(platform::Falha::Motor, texto, f.descricao), {}, Aviso::erro(texto, f.descricao, f.numero));
}

Avisos avisosDe(const Impressao& r, const QString& titulo)
{
    if (r) return *r;
    Avisos avisos = r.antes();
    const platform::Resultado& f = r.resultado();
    if (r.caixa()) {
        avisos << *r.caixa();
    } else if (f.tipo() != platform::Falha::Cancelada && !f.texto().isEmpty()) {
        // Engine words alone are enough for the error dialog, whatever the kind; a refusal with
        // text but no such words gets the information dialog.
        const bool sistema = f.tipo() == platform::Falha::Motor || f.tipo() == platform::Falha::Incerta || !f.textoMotor().isEmpty();
        avisos << (sistema ? Aviso::erro(f.texto(), f.textoMotor()) : Aviso::informacao(f.texto(), titulo));
    }
    return avisos;
}

bool Mostra(const Impressao& r, const QString& titulo)
{
    Mostra(avisosDe(r, titulo));
    return r.ok();
}

bool MostraGaveta(const Relato& r)
{
    // The notices are shown at once even when the failure itself is held back, and a held failure
    // still returns false.
    Mostra(r.avisos);
    // Most often the ticket's own printer: one box for both, not one for each.
    if (!r && r.resultado.tipo() == platform::Falha::Motor && SaidaRaw::Momento::JuntaAvisos()) SaidaRaw::Momento::adia(r.resultado.texto());
    else if (!r) RotinasPosto::MostraMsgBox(r.resultado.texto(), 64, QString());
    return r.ok();
}

QString gravado() { return QStringLiteral("DOCUMENTO GRAVADO."); }
QString gravadoNaoImpresso(const QString& como)
{
    // como follows "NOVO" directly, so it must bring its own punctuation; when empty, a full stop
    // closes the sentence.
    return QStringLiteral("DOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO. PODE IMPRIMI-LO DE NOVO") + (como.isEmpty() ? QStringLiteral(".") : como);
}

bool PerguntaRepetir(const platform::Resultado& falha)
{
    // The printer and the cause between the two lines: the error log is not where the till looks.
    const QString causa = falha.textoMotor().trimmed();
    // Style 4 + 32 is Yes/No with the question icon, and 6 is the answer Yes. Without a cause its
    // line is dropped, leaving two lines instead of three.
    return RotinasPosto::MostraMsgBox(falha.texto() + (causa.isEmpty() ? QString() : u'\r' + causa) + QStringLiteral("\rREPETIR A IMPRESSAO"), 4 + 32,
                                      QString())
           == 6;
}

void EntreVias(const platform::Resultado& anterior)
{
    // Only a failure is turned into an Impressao; a cancelled one or one without text yields no
    // box, and the prompt below follows in every case.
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
