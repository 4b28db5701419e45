#pragma once
#include "db/Connection.h"
#include "db/Recordset.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

// Writes of one unit that need nothing from each other's answers, gathered by their owners and
// sent to the server together (Connection::ExecLote: one round trip on PostgreSQL). Each owner
// says what it makes of its statement's answer: resposta is told the count (and the rows, when
// asked for) and answers an empty text when they are what the work expects, else the message
// that refuses it (or throws the DbError of what it asked the database on hearing it, told
// with its kind); falha gives the owner's message for a database failure of its statement
// (none: the error's own text). The statements run when envia() is called, inside the
// caller's transaction, whose unit a refusal must roll back.
class Lote {
public:
    Lote() = default;
    // Not copied nor moved: a batch sent may hold rows of it until heard.
    Lote(const Lote&) = delete;
    Lote& operator=(const Lote&) = delete;
    // A batch sent and never heard is heard here, so that no answer lands in rows gone; its
    // unit still does not commit.
    ~Lote();
    using Resposta = std::function<QString(long long linhas, const Recordset& rs)>;
    using Falha = std::function<QString(const DbError& e)>;

    // formaFixa: the rows asked for have a fixed shape (see Connection::Instrucao).
    void junta(const QString& sql, const QVariantList& params, Resposta resposta = {}, Falha falha = {}, bool comLinhas = false,
               bool formaFixa = false);
    // A read that needs nothing of the writes gathered and is asked right after they run (by
    // whoever asks it, with that very text and those values): it goes after them in the same
    // round trip and its answer waits for that call (Connection::Instrucao::antecipa).
    void antecipa(const Connection::Instrucao& leitura);
    bool vazio() const { return itens_.empty(); }
    // Sends what was gathered and hears each answer in order: empty when all passed, else the
    // first refusal's (or failure's) message. What was gathered is gone either way.
    QString envia(Connection& cn);
    // The same, answered as a result: a refusal of an owner's check is Recusada; a database
    // failure has the kind the connection gave it, the owner's message (the engine's text left
    // out, kept apart) for the operator.
    platform::Resultado enviaResultado(Connection& cn);
    // As enviaResultado, after another owner's statements in the same round trip (they need
    // nothing of these, nor these of their answers): theirs fill their rows and counts (one
    // each, in contagens) and their failure throws DbError as ExecLote's does; what was gathered
    // is heard as enviaResultado hears it.
    platform::Resultado enviaDepoisDe(Connection& cn, const std::vector<Connection::Instrucao>& primeiras, std::vector<long long>& contagens);
    // As enviaResultado in two halves, where the connection can (PostgreSQL, inside a unit):
    // sent now without waiting, so that the server runs them while the caller does something
    // else on the client, and heard by ouve() as enviaResultado hears them. Elsewhere they run
    // now and ouve() answers their outcome. What enviaSemOuvir answers is a failure before
    // anything went (ouve() answers it again). Either way ouve() must be called before the
    // unit commits (a batch whose answers were not heard is not committed). Nothing else is
    // gathered meanwhile.
    platform::Resultado enviaSemOuvir(Connection& cn);
    platform::Resultado ouve(Connection& cn);

private:
    QString envia(Connection& cn, platform::Resultado& resultado, const std::vector<Connection::Instrucao>& primeiras = {},
                  std::vector<long long>* contagensPrimeiras = nullptr);
    struct Item;
    // The statements of the items (the first ones before them, the reads after), each that
    // asks for rows receiving them in linhas.
    static std::vector<Connection::Instrucao> instrucoes(const std::vector<Item>& itens, std::vector<Recordset>& linhas,
                                                         const std::vector<Connection::Instrucao>& primeiras,
                                                         const std::vector<Connection::Instrucao>& leituras);
    // The owners' checks of what their statements answered (the first `antes` counts are not
    // theirs), or the owner's message for the failure e.
    static QString ouvidas(const std::vector<Item>& itens, const std::vector<Recordset>& linhas, const std::vector<long long>& contagens,
                           size_t antes, platform::Resultado& resultado);
    static QString falhada(const std::vector<Item>& itens, const DbError& e, platform::Resultado& resultado);
    struct Item {
        QString sql;
        QVariantList params;
        Resposta resposta;
        Falha falha;
        bool comLinhas = false;
        bool formaFixa = false;
    };
    std::vector<Item> itens_;
    std::vector<Connection::Instrucao> leituras_;
    // What enviaSemOuvir sent (its statements and rows the connection's until heard), or the
    // outcome of what it ran at once.
    struct Enviado {
        std::vector<Item> itens;
        std::vector<Recordset> linhas;
        std::vector<Connection::Instrucao> lote;
        Connection* cn = nullptr;
        quint64 id = 0;
        bool aEsperar = false;
        platform::Resultado resultado;
    };
    std::unique_ptr<Enviado> enviado_;
};

} // namespace db
