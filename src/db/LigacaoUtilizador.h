#pragma once
#include <QString>
#include <functional>
#include <memory>

namespace db {

class Connection;
class SQLUtilizador;

// Where a user's own SQL runs (a listing's commands and final query, a text listing, a ticket
// template's field, the listing editor's trial): a connection of its own to the company's
// database, opened for the run and closed with this object, never one the program's own code
// uses, so whatever the text does to its session (search path, settings, temporary objects,
// locks, large objects) ends with it. Every statement on it is a user's (SQLUtilizador.h), with
// a work limit (SQLite: the engine's steps; PostgreSQL: the statement limit) and the screen's
// stop. SQLite: through the process's registry of live files like every connection; PostgreSQL:
// the sale point's login, never the owner's rights (an owner's login takes the sale points'
// role for the run). Leitura: the connection only reads (the features that only show).
class LigacaoUtilizador {
public:
    enum Modo { Escrita, Leitura };
    explicit LigacaoUtilizador(Connection& programa, Modo modo = Escrita);
    ~LigacaoUtilizador();
    LigacaoUtilizador(const LigacaoUtilizador&) = delete;
    LigacaoUtilizador& operator=(const LigacaoUtilizador&) = delete;

    // Opened; else erro() says why (in Portuguese, the engine's text after it).
    bool ok() const { return ok_; }
    const QString& erro() const { return erro_; }
    Connection& cn() { return *cn_; }
    // Asked now and then while a statement works: true stops it ("Comando interrompido").
    void setParar(std::function<bool()> parar);

private:
    std::unique_ptr<Connection> cn_;
    std::unique_ptr<SQLUtilizador> ambito_;
    bool ok_ = false;
    QString erro_;
};

// What a document type's rule, run on the sale's own connection, may not leave changed in its
// session: the search path, the settings, temporary objects other than its Z_ work tables,
// advisory locks, large objects. A text to compare before and after each rule ("" when it
// cannot be read: never equal to a state read).
QString estadoSessao(Connection& cn);
// After a rule that changed it, rolled back: what a rollback keeps (session advisory locks).
void limpaSessao(Connection& cn);
// Told when a rule changed the session: the sale is undone.
QString mensagemSessaoMudada(const QString& regra);

// A user's statement read as the run will read it, before it runs (a definition's import):
// empty when allowed, else the refusal.
QString recusaTextoUtilizador(Connection& cn, const QString& sql);

} // namespace db
