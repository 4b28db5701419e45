/*
 * Gathers statements with their owners' callbacks, sends them as one batch and turns the answers
 * into a message and a Resultado. The private envia() is the common path: it builds the batch with
 * instrucoes(), runs it, then calls falhada() on a database failure or ouvidas() to let the owners
 * judge their counts. enviaSemOuvir() and ouve() split that path in two, with enviado_ holding the
 * state in between. Counts and rows are matched to their statements by position.
 */
#include "db/Lote.h"

#include "platform/MotivoFalha.h"

#include <utility>

namespace db {

Lote::~Lote()
{
    // The connection is reached through a plain pointer, so it must outlive a batch that is still
    // waiting.
    if (enviado_ && enviado_->aEsperar) enviado_->cn->LargaLote(enviado_->id);
}

void Lote::junta(const QString& sql, const QVariantList& params, Resposta resposta, Falha falha, bool comLinhas, bool formaFixa)
{
    itens_.push_back({sql, params, std::move(resposta), std::move(falha), comLinhas, formaFixa});
}

void Lote::antecipa(const Connection::Instrucao& leitura)
{
    if (leitura.sql.isEmpty()) return;
    leituras_.push_back(leitura);
    leituras_.back().linhas = nullptr;
    leituras_.back().antecipa = true;
}

QString Lote::envia(Connection& cn)
{
    platform::Resultado r;
    return envia(cn, r);
}

platform::Resultado Lote::enviaResultado(Connection& cn)
{
    platform::Resultado r;
    envia(cn, r);
    return r;
}

platform::Resultado Lote::enviaDepoisDe(Connection& cn, const std::vector<Connection::Instrucao>& primeiras, std::vector<long long>& contagens)
{
    platform::Resultado r;
    envia(cn, r, primeiras, &contagens);
    return r;
}

namespace {

// An owner's message for a database failure, which tells the error's text within its own
// words: the operator reads it with the error's operator text in place of the whole.
platform::Resultado falhaDoDono(const QString& mensagem, const DbError& e)
{
    const platform::Resultado motor = e.resultado();
    QString texto = mensagem;
    // A message "Not saved: X" with description X becomes "Not saved: " and the operator's text;
    // one that doesn't quote the description stays as it is. An empty description is skipped,
    // since replacing an empty text would insert the operator's text all through the message.
    if (!e.description().isEmpty()) texto.replace(e.description(), motor.texto());
    return platform::Resultado::falha(motor.tipo(), texto, motor.textoMotor());
}

} // namespace

std::vector<Connection::Instrucao> Lote::instrucoes(const std::vector<Item>& itens, std::vector<Recordset>& linhas,
                                                     const std::vector<Connection::Instrucao>& primeiras,
                                                     const std::vector<Connection::Instrucao>& leituras)
{
    // Sized in full before addresses are taken: the batch points into this vector, so resizing it
    // afterwards would leave those pointers dangling.
    linhas.assign(itens.size(), Recordset());
    std::vector<Connection::Instrucao> lote = primeiras;
    lote.reserve(primeiras.size() + itens.size() + leituras.size());
    for (size_t i = 0; i < itens.size(); ++i)
        lote.push_back({itens[i].sql, itens[i].params, itens[i].comLinhas ? &linhas[i] : nullptr, itens[i].formaFixa});
    // The reads last: nothing after them changes what they read.
    lote.insert(lote.end(), leituras.begin(), leituras.end());
    return lote;
}

QString Lote::falhada(const std::vector<Item>& itens, const DbError& e, platform::Resultado& resultado)
{
    // The statement that failed: the first gathered with its text (one owner per text).
    QString mensagem = e.description();
    for (const Item& i : itens)
        if (i.sql == e.sql()) {
            if (i.falha) mensagem = i.falha(e);
            break;
        }
    resultado = falhaDoDono(mensagem, e);
    return mensagem;
}

QString Lote::ouvidas(const std::vector<Item>& itens, const std::vector<Recordset>& linhas, const std::vector<long long>& contagens, size_t antes,
                      platform::Resultado& resultado)
{
    for (size_t i = 0; i < itens.size(); ++i) {
        if (!itens[i].resposta) continue;
        QString recusa;
        try {
            // With two statements in primeiras, item 0 reads contagens[2] but linhas[0], because
            // linhas has places for the items alone.
            recusa = itens[i].resposta(contagens[antes + i], linhas[i]);
        } catch (const DbError& e) {
            // What the owner asked the database after its answer failed: told with its kind.
            resultado = e.resultado();
            return e.description();
        }
        if (!recusa.isEmpty()) {
            // An owner's message may tell an engine's text in brackets: kept for the log.
            const QString curta = platform::semTextoMotor(recusa);
            resultado = platform::Resultado::falha(platform::Falha::Recusada, curta, curta == recusa ? QString() : recusa);
            // The first refusal ends the hearing: the callbacks of later items aren't called.
            return recusa;
        }
    }
    return {};
}

QString Lote::envia(Connection& cn, platform::Resultado& resultado, const std::vector<Connection::Instrucao>& primeiras,
                    std::vector<long long>* contagensPrimeiras)
{
    // Taken out before anything can return or throw, so a failed batch isn't sent again by the
    // next call.
    const std::vector<Item> itens = std::exchange(itens_, {});
    const std::vector<Connection::Instrucao> leituras = std::exchange(leituras_, {});
    // Reads gathered without a write are dropped here and nothing is sent.
    if (itens.empty() && primeiras.empty()) return {};
    std::vector<Recordset> linhas;
    const std::vector<Connection::Instrucao> lote = instrucoes(itens, linhas, primeiras, leituras);
    const size_t antes = primeiras.size();
    std::vector<long long> contagens;
    try {
        contagens = cn.ExecLote(lote);
    } catch (const DbError& e) {
        // One of the other owner's: theirs to tell.
        for (const Connection::Instrucao& p : primeiras)
            if (p.sql == e.sql()) throw;
        return falhada(itens, e, resultado);
    }
    // Copied before the owners are heard, so the caller has its counts even when a refusal
    // follows.
    if (contagensPrimeiras) contagensPrimeiras->assign(contagens.begin(), contagens.begin() + qsizetype(antes));
    return ouvidas(itens, linhas, contagens, antes, resultado);
}

platform::Resultado Lote::enviaSemOuvir(Connection& cn)
{
    auto e = std::make_unique<Enviado>();
    // On the heap, because the batch points into its rows: handing the pointer to enviado_ later
    // leaves their addresses unchanged.
    e->itens = std::exchange(itens_, {});
    const std::vector<Connection::Instrucao> leituras = std::exchange(leituras_, {});
    platform::Resultado r;
    // A batch with reads isn't split; it runs whole further down.
    if (!e->itens.empty() && leituras.empty()) {
        e->lote = instrucoes(e->itens, e->linhas, {}, {});
        try {
            e->aEsperar = cn.EnviaLote(e->lote, e->id);
            e->cn = &cn;
        } catch (const DbError& x) {
            // Told now, and again by ouve().
            falhada(e->itens, x, r);
            // aEsperar is still false here, so ouve() hands back this result and the destructor
            // has nothing to release.
            e->resultado = r;
            e->itens.clear();
            enviado_ = std::move(e);
            return r;
        }
    }
    if (!e->aEsperar) {
        // Run now, whole: what ouve() answers.
        itens_ = std::move(e->itens);
        leituras_ = leituras;
        envia(cn, e->resultado);
        e->itens.clear();
    }
    enviado_ = std::move(e);
    return r;
}

platform::Resultado Lote::ouve(Connection& cn)
{
    // Taken out first, so a batch is heard once: a second call answers a default Resultado, and
    // the destructor finds nothing waiting.
    const std::unique_ptr<Enviado> e = std::move(enviado_);
    if (!e) return {};
    if (!e->aEsperar) return e->resultado;
    platform::Resultado r;
    std::vector<long long> contagens;
    try {
        contagens = cn.OuveLote(e->id);
    } catch (const DbError& x) {
        falhada(e->itens, x, r);
        return r;
    }
    // No other owner's statements went ahead in this batch, so the items' counts start at 0.
    ouvidas(e->itens, e->linhas, contagens, 0, r);
    return r;
}

} // namespace db
