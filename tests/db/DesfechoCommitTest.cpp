/*
 * Checks how db::desfechoCommit turns a list of server answers into stored, not stored or unknown,
 * with no database involved. Small builders make each answer, a table pairs answer lists with the
 * expected outcome, and one loop runs them all. The order within a list matters, since the same
 * error means different things before and after the commit's completion.
 */
#include "db/DesfechoCommit.h"

#include <gtest/gtest.h>

namespace {

using db::DesfechoCommit;
using db::RespostaCommit;
using Tipo = RespostaCommit::Tipo;

// The flag marks the answer that carries the commit. Without a tag given, feito(true) is tagged
// COMMIT and feito() INSERT 0 1; a tag of ROLLBACK on the commit's answer turns the expected
// outcome into not stored.
RespostaCommit feito(bool commit = false, const char* etiqueta = nullptr)
{
    return {Tipo::Concluida, commit, {}, {}, QString::fromLatin1(etiqueta ? etiqueta : commit ? "COMMIT" : "INSERT 0 1")};
}
// The flag tells a refusal of the COMMIT itself from one of an earlier statement. With it, ERROR
// 23505 followed by fim() is still not stored; without it, the skipped COMMIT and fim() leave the
// outcome unknown.
RespostaCommit erro(const char* severidade, const char* codigo, bool commit = false)
{
    return {Tipo::Erro, commit, QString::fromLatin1(severidade), QString::fromLatin1(codigo), {}};
}
RespostaCommit saltada(bool commit = false) { return {Tipo::Saltada, commit, {}, {}, {}}; }
// A default-built answer stands for the ended connection, so these cases depend on the type's
// default values.
RespostaCommit fim() { return {}; }

// The unit's outcome from its last round trip's answers, in the order the server gave them.
TEST(DesfechoCommitTest, TheCommitsCompletionIsStoredWhateverFollowsAndOnlyAPlainRefusalIsNotStored)
{
    // Near-identical rows pin the boundaries: after a completion tagged COMMIT a later ERROR
    // changes nothing, but after one tagged UPDATE 1 it means not stored.
    const struct {
        const char* caso;
        std::vector<RespostaCommit> respostas;
        DesfechoCommit desfecho;
    } casos[] = {
        {"completed", {feito(), feito(true)}, DesfechoCommit::Gravado},
        {"completed, then FATAL 57P01 before the ready message", {feito(true), erro("FATAL", "57P01"), fim()}, DesfechoCommit::Gravado},
        {"completed, then the connection ended", {feito(), feito(true), fim()}, DesfechoCommit::Gravado},
        {"completed, then a plain error", {feito(true), erro("ERROR", "23505")}, DesfechoCommit::Gravado},
        {"FATAL in place of the completion", {feito(), erro("FATAL", "57P01", true), fim()}, DesfechoCommit::Desconhecido},
        {"PANIC in place of the completion", {erro("PANIC", "XX000", true)}, DesfechoCommit::Desconhecido},
        {"an administrator's ERROR in place (57)", {erro("ERROR", "57014", true)}, DesfechoCommit::Desconhecido},
        {"a connection ERROR in place (08)", {erro("ERROR", "08006", true)}, DesfechoCommit::Desconhecido},
        {"an internal ERROR in place (XX)", {erro("ERROR", "XX001", true)}, DesfechoCommit::Desconhecido},
        {"the client library's own error, no SQLSTATE", {erro("", "", true)}, DesfechoCommit::Desconhecido},
        {"the connection ended before any answer", {fim()}, DesfechoCommit::Desconhecido},
        {"the connection ended after a statement before the COMMIT", {feito(), fim()}, DesfechoCommit::Desconhecido},
        {"no answer at all", {}, DesfechoCommit::Desconhecido},
        {"a plain ERROR to the COMMIT", {feito(), erro("ERROR", "40001", true)}, DesfechoCommit::NaoGravado},
        {"a plain ERROR to the COMMIT, then the connection ended", {erro("ERROR", "23505", true), fim()}, DesfechoCommit::NaoGravado},
        {"a plain ERROR before the COMMIT, the COMMIT skipped, the server ready", {erro("ERROR", "23505"), saltada(true)}, DesfechoCommit::NaoGravado},
        {"a plain ERROR before the COMMIT, then the connection ended", {erro("ERROR", "23505"), saltada(true), fim()}, DesfechoCommit::Desconhecido},
        {"FATAL to a statement before the COMMIT", {erro("FATAL", "57P01"), fim()}, DesfechoCommit::Desconhecido},
        {"the COMMIT of a unit the server had failed", {feito(true, "ROLLBACK")}, DesfechoCommit::NaoGravado},
        // A statement outside a unit: its completion comes before its own commit.
        {"a statement that commits by itself", {feito(true, "UPDATE 1")}, DesfechoCommit::Gravado},
        {"the same, its commit refused by a deferred check", {feito(true, "UPDATE 1"), erro("ERROR", "P0001")}, DesfechoCommit::NaoGravado},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and caso names the row that failed.
    for (const auto& c : casos) EXPECT_EQ(db::desfechoCommit(c.respostas), c.desfecho) << c.caso;
}

} // namespace
