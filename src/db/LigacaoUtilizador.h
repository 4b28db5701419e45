#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace db {

class Connection;
class SQLUtilizador;
class Recordset;

// Where a user's own SQL runs (a listing's commands and final query, a text listing, a ticket
// template's field, the listing editor's trial): a connection of its own to the company's
// database, opened for the run and closed with this object, never one the program's own code
// uses, so whatever the text does to its session (search path, settings, temporary objects,
// locks, large objects) ends with it. Every statement on it is a user's (SQLUtilizador.h), with
// a work limit (SQLite: the engine's steps; PostgreSQL: the statement limit) and the screen's
// stop. SQLite: through the process's registry of live files like every connection; PostgreSQL:
// a login of the run's own, whoever is logged in (never the owner's rights): of the sale group,
// or for Leitura (the features that only show) of the reading group, which reads the tables
// they may show and nothing else; dropped with what it made when this object goes. Its work
// tables are in its session's temporary schema, seen by no other.
class LigacaoUtilizador {
public:
    enum Modo { Escrita, Leitura };
    explicit LigacaoUtilizador(Connection& programa, Modo modo = Escrita);
    // The same from the program's connection string and limits (a thread of its own).
    LigacaoUtilizador(const QString& programa, Modo modo, int limiteComando, int limiteLigacao);
    ~LigacaoUtilizador();
    LigacaoUtilizador(const LigacaoUtilizador&) = delete;
    LigacaoUtilizador& operator=(const LigacaoUtilizador&) = delete;

    // Opened; else abertura() says why, the kind the connection gave it and the engine's words
    // apart ("Não foi possível abrir a ligação da listagem: ...").
    bool ok() const { return abertura_.ok(); }
    const platform::Resultado& abertura() const { return abertura_; }
    Connection& cn() { return *cn_; }
    // Asked now and then while a statement works: true stops it ("Comando interrompido").
    void setParar(std::function<bool()> parar);
    // The run made work tables, which only its own session sees (PostgreSQL) or which go when
    // the run ends (SQLite): a listing's final query that reads them runs here, with no more
    // rights than the script that made them.
    bool temTrabalho();
    // Held by whoever uses the connection from another thread (a grid's reader).
    std::mutex& uso() { return uso_; }
    // A query that only reads (a template's field), its rows in rs; else false with erro. On
    // PostgreSQL in a transaction of its own made read-only before it runs: once a query has
    // run the server keeps it so, whatever the text turns off (a setting, under any name).
    bool leSoLeitura(const QString& sql, Recordset& rs, QString& erro);
    // A query that only reads (checked before: recusaSoLeitura) read in pages on this
    // connection (Connection::LePaginas), the run's rights its wall.
    bool lePaginas(const QString& sql, int primeira, int maxima, const std::function<bool(Recordset&&)>& pagina);

private:
    std::unique_ptr<Connection> cn_;
    std::unique_ptr<Connection> pedido_; // PostgreSQL: the program's login, which asks for the run's
    QString login_;
    std::unique_ptr<SQLUtilizador> ambito_;
    std::mutex uso_;
    platform::Resultado abertura_;
};

// A listing's or a template field's connection that did not open (abertura), or the program's
// own one that a listing's screen opened for itself (cn), as its screen tells it: "FALHA NA
// LIGAÇÃO À BASE DE DADOS: " and the cause in Portuguese (the engine's where the program knows
// it, else what failed and the way on), the engine's words apart for the technician.
platform::Resultado falhaLigacaoListagem(const platform::Resultado& abertura);
platform::Resultado falhaLigacaoListagem(const Connection& cn);

// What a document type's rule, run on the sale's own connection, may not leave changed in its
// session: the search path, the settings, temporary objects other than its Z_ work tables,
// advisory locks, large objects. A text to compare before and after each rule ("" when it
// cannot be read: never equal to a state read).
QString estadoSessao(Connection& cn);
// After a rule that changed it, rolled back: what a rollback keeps (session advisory locks).
void limpaSessao(Connection& cn);
// A document type's rule runs on the sale's connection (it must see the sale's rows), so with
// that connection's rights: on a connection of the owner's (PostgreSQL: a till that sells as
// the owner) it does not run at all, since no role taken for it holds there (the session's
// login takes its own back inside one statement). The refusal told, empty where rules run.
QString recusaRegraDono(Connection& cn);
// Told when a rule changed the session: the sale is undone.
QString mensagemSessaoMudada(const QString& regra);

// A user's statement read as the run will read it, before it runs (a definition's import):
// empty when allowed, else the refusal.
QString recusaTextoUtilizador(Connection& cn, const QString& sql);

} // namespace db
