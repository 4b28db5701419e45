/*
 * Sorts database failures into the program's kinds and builds the Resultado that carries them, the
 * message apart from the engine's text. Two classifiers map an engine's code to a kind; the rest
 * start from an exception, an earlier result or a connection's last failure. The exception
 * overloads pass through falhaDaExcepcao into the Resultado ones, so both word a failure alike.
 */
#include "db/TipoFalha.h"

#include "db/Connection.h"
#include "platform/MotivoFalha.h"

#include <sqlite3.h>

namespace db {

using platform::Falha;
using platform::Resultado;

Falha tipoFalhaSqlite(int codigo)
{
    // Whole extended codes go first: the mask below turns SQLITE_CONSTRAINT_UNIQUE (2067) into 19,
    // SQLITE_CONSTRAINT, which would answer Recusada.
    switch (codigo) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return Falha::Conflito;
    default:
        break;
    }
    switch (codigo & 0xff) {
    case SQLITE_CONSTRAINT: // a guard trigger's RAISE(ABORT) among them
    case SQLITE_AUTH:
        return Falha::Recusada;
    // SQLITE_BUSY stays the engine's: it already waited its limit for the other
    // writer.
    default:
        return Falha::Motor;
    }
}

Falha tipoFalhaPostgres(const QString& sqlstate)
{
    // 23505 must be tested before the "23" prefix, which would take it as Recusada.
    if (sqlstate == u"23505" || sqlstate == u"40001" || sqlstate == u"40P01") return Falha::Conflito;
    // Class 23: integrity constraints; P0001: a guard's RAISE EXCEPTION; 42501: a
    // right refused.
    if (sqlstate.startsWith(u"23") || sqlstate == u"P0001" || sqlstate == u"42501") return Falha::Recusada;
    return Falha::Motor;
}

platform::Resultado falhaDaExcepcao(const std::exception& e, Falha tipoOutra)
{
    // A DbError keeps its own kind; tipoOutra serves only other exceptions.
    if (const auto* d = dynamic_cast<const DbError*>(&e)) return d->resultado();
    const QString mensagem = QString::fromStdString(e.what());
    const QString curta = platform::semTextoMotor(mensagem);
    return platform::Resultado::falha(tipoOutra, curta, curta == mensagem ? QString() : mensagem);
}

Resultado falhaDe(const Resultado& f, const QString& antes, const QString& depois)
{
    // An ok f still yields a failure, of kind Motor.
    return Resultado::falha(f.ok() ? Falha::Motor : f.tipo(), antes + f.texto() + depois, f.textoMotor());
}

Resultado falhaDe(const std::exception& e, const QString& antes, const QString& depois)
{
    return falhaDe(falhaDaExcepcao(e, Falha::Motor), antes, depois);
}

Resultado falhaSob(const Resultado& f, const QString& texto)
{
    // texto replaces f's message, which survives only through paraRegisto.
    return Resultado::falha(f.ok() ? Falha::Motor : f.tipo(), texto, f.paraRegisto());
}

Resultado falhaSob(const std::exception& e, const QString& texto)
{
    return falhaSob(falhaDaExcepcao(e, Falha::Motor), texto);
}

Resultado recusaDe(const Connection& cn, const QString& texto)
{
    const QString curto = platform::semTextoMotor(texto);
    // With the transaction intact this is a plain refusal; otherwise the connection's last failure
    // gives kind and engine text.
    if (!cn.TransactionFailed()) return Resultado::falha(Falha::Recusada, curto, curto == texto ? QString() : texto);
    const Resultado m = cn.ultimaFalha();
    return Resultado::falha(m.ok() ? Falha::Motor : m.tipo(), curto, m.textoMotor());
}

platform::Resultado falhaDoPasso(const Connection& cn, const QString& erro)
{
    const platform::Resultado m = cn.ultimaFalha();
    // erro replaces the wording, never the kind.
    return erro.isEmpty() ? m : platform::falhaDaMensagem(m.tipo(), erro);
}

} // namespace db
