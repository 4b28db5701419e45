#pragma once
#include "db/Connection.h"
#include "db/Recordset.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kvtest {

// "A failure at any statement leaves nothing": runs a write once cleanly, counting the
// statements it sends, then once per statement with that statement failed through
// db::FaultInjection; after each failed run the listed tables (rows and columns) must be as
// they were before, and no transaction may be left open on the reading connection. Between
// runs the starting state comes back through repor, or else by putting back the rows saved at
// the start (data tables only: a write that changes structure needs repor).
//
//   kvtest::CadaFalha f(cn());
//   f.tabelas = {"ConfigParam"};
//   f.escrita = [&] { return objecto.Grava(); };   // true: the write reported success
//   const int n = f.corre();                        // statements of a clean run
//
// A write may survive a failed statement on purpose (a probe, a drop that may find nothing, a
// retry): name those statements in toleradas; a run that reports success after one of them
// failed must leave the tables as the clean run did. With cadaTabela, the write is a chain of
// units: each listed table must be wholly as before or wholly as after the clean run.
class CadaFalha {
public:
    explicit CadaFalha(db::Connection& leitura) : cn_(leitura) {}

    QStringList tabelas;
    std::function<bool()> escrita;
    const db::Connection* so = nullptr; // count this connection's statements only (null: all)
    QString toleradas;                  // pattern of statements the write may survive
    std::function<void()> repor;        // brings back the starting state after a success
    bool cadaTabela = false;
    QStringList ignoradas;              // columns left out of the comparison (clock stamps, identities)
    // A first run, not counted, before the counted one: what the process reads once and keeps
    // (the database's mark, the structure's names) is then read before counting starts. Off for
    // a write whose later runs read what its first one read (the chain's check of a document
    // this process has not signed yet).
    bool aquece = true;
    // Run before every run of the write: what the process keeps of earlier runs (the chain's
    // memory of what it signed and verified) put back as after a start.
    std::function<void()> antesDeCada;
    // A run of statements that differ only in their literals (a batch of inserts) has its first
    // and last failed; todas fails every one of them.
    bool todas = false;

    // Statements of the clean run (0 when a check failed: the test has already failed).
    int corre();

    // Rows and column names of a table as comparable text ("<no table>" when missing).
    static QString retrato(db::Connection& cn, const QString& tabela, const QStringList& ignoradas = {});

private:
    QStringList retratos();
    void restaura(const QStringList& antes);
    db::Connection& cn_;
    std::vector<db::Recordset> linhas_;
    // The sale point's record of the numbers it issued ("NumerosEmitidos.txt" in the program
    // folder) goes back with the rows, as it would with the sale point's own files.
    std::optional<QByteArray> registo_;
};

} // namespace kvtest
