#pragma once
// What a unit's COMMIT left on the server, read from the server's answers in the order they
// came. One rule for every unit that commits (a sale, a receipt, the register's append...).
#include <QString>

#include <vector>

typedef struct pg_result PGresult;

namespace db {

enum class DesfechoCommit {
    Gravado,     // the COMMIT's completion came: stored, whatever followed it
    NaoGravado,  // refused by the server while it still answered: nothing of the unit stored
    Desconhecido // the completion never came and nothing says why: looked up before anything is told
};

// One answer of the last round trip of a unit, in the order it came.
struct RespostaCommit {
    enum class Tipo {
        Concluida, // a statement's completion
        Erro,      // an error in place of a statement's completion
        Saltada,   // a statement the server skipped after an error before it
        Fim        // the connection ended (nothing more came)
    };
    Tipo tipo = Tipo::Fim;
    bool doCommit = false; // the COMMIT's own answer
    QString severidade;    // an error's, as the server names it untranslated (ERROR, FATAL, PANIC)
    QString codigo;        // an error's SQLSTATE
    QString etiqueta;      // a completion's command tag: a COMMIT of a unit the server had failed says ROLLBACK
};

// An error the server gave while it goes on answering, about the unit alone: not FATAL or
// PANIC, not a lost connection (08), an operator's or an administrator's intervention (57) nor
// the server's own fault (XX). Without a SQLSTATE it is the client library's: not the server's refusal.
bool recusaSimples(const QString& severidade, const QString& codigo);
// The server ends the session after an error of this severity (FATAL, PANIC).
bool terminaSessao(const QString& severidade);

DesfechoCommit desfechoCommit(const std::vector<RespostaCommit>& respostas);
// The server ended the session among these answers (a FATAL or PANIC error, or the connection's end).
bool sessaoTerminada(const std::vector<RespostaCommit>& respostas);
// Stored, and the session ended after it: only the next call finds it gone.
inline bool terminaDepois(const std::vector<RespostaCommit>& respostas)
{
    return desfechoCommit(respostas) == DesfechoCommit::Gravado && sessaoTerminada(respostas);
}

// A libpq result as one of the answers above (null: the connection ended).
RespostaCommit respostaCommitPg(const PGresult* r, bool doCommit);

} // namespace db
