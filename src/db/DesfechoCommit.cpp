#include "db/DesfechoCommit.h"

#include <libpq-fe.h>

namespace db {

bool terminaSessao(const QString& severidade) { return severidade == u"FATAL" || severidade == u"PANIC"; }

bool recusaSimples(const QString& severidade, const QString& codigo)
{
    if (codigo.size() != 5 || terminaSessao(severidade)) return false;
    return !codigo.startsWith(u"08") && !codigo.startsWith(u"57") && !codigo.startsWith(u"XX");
}

DesfechoCommit desfechoCommit(const std::vector<RespostaCommit>& respostas)
{
    using Tipo = RespostaCommit::Tipo;
    // An error to a statement before the COMMIT: the server skips what follows up to its sync,
    // the COMMIT with it, and ends the unit when it says it is ready again.
    bool recusada = false;
    for (size_t i = 0; i < respostas.size(); ++i) {
        const RespostaCommit& r = respostas[i];
        switch (r.tipo) {
        case Tipo::Concluida:
            if (!r.doCommit) break;
            if (r.etiqueta == u"ROLLBACK") return DesfechoCommit::NaoGravado;
            // A statement that commits by itself completes before its commit is made: a plain
            // refusal right after it (a check the server defers to the commit) undid it.
            if (r.etiqueta != u"COMMIT" && i + 1 < respostas.size() && respostas[i + 1].tipo == Tipo::Erro
                && recusaSimples(respostas[i + 1].severidade, respostas[i + 1].codigo))
                return DesfechoCommit::NaoGravado;
            return DesfechoCommit::Gravado;
        case Tipo::Erro:
            if (!recusaSimples(r.severidade, r.codigo)) return DesfechoCommit::Desconhecido;
            if (r.doCommit) return DesfechoCommit::NaoGravado;
            recusada = true;
            break;
        case Tipo::Saltada:
            break;
        case Tipo::Fim:
            return DesfechoCommit::Desconhecido;
        }
    }
    // Every answer came and the connection stays: a refusal before the COMMIT stored nothing.
    return recusada ? DesfechoCommit::NaoGravado : DesfechoCommit::Desconhecido;
}

bool sessaoTerminada(const std::vector<RespostaCommit>& respostas)
{
    for (const RespostaCommit& r : respostas)
        if (r.tipo == RespostaCommit::Tipo::Fim || (r.tipo == RespostaCommit::Tipo::Erro && terminaSessao(r.severidade))) return true;
    return false;
}

RespostaCommit respostaCommitPg(const PGresult* r, bool doCommit)
{
    RespostaCommit a;
    a.doCommit = doCommit;
    if (!r) return a;
    switch (PQresultStatus(r)) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_EMPTY_QUERY:
        a.tipo = RespostaCommit::Tipo::Concluida;
        a.etiqueta = QString::fromLatin1(PQcmdStatus(const_cast<PGresult*>(r)));
        break;
    case PGRES_PIPELINE_ABORTED:
        a.tipo = RespostaCommit::Tipo::Saltada;
        break;
    default:
        a.tipo = RespostaCommit::Tipo::Erro;
        a.severidade = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED));
        a.codigo = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        break;
    }
    return a;
}

} // namespace db
