#pragma once
#include <QString>

namespace db { class Connection; }

namespace base {

// Creates a company database on an open, empty connection: every table declaration,
// then every upgrade step, then (demo) the demo company's rows. False with the reason.
bool CriarBaseDadosEmpresa(db::Connection& cn, bool demo, QString* error = nullptr);

// Whether the database of the connection string is a company database of this program
// that can be worked on, found out read-only before anything writes to it: on SQLite the
// engine's quick integrity check; on both engines each table the start reads (company
// identity and configuration, users, backup record) must be there and readable. False
// with a message naming the file or table; nothing is changed.
bool VerificaBaseDadosEmpresa(const QString& connectionString, QString* error = nullptr);
// The tables VerificaBaseDadosEmpresa looks at.
const QStringList& TabelasEssenciais();

// Runs the demo company's seed statements (data/demo/seed/*.sql, in name order).
bool CarregarDadosDemo(db::Connection& cn, QString* error = nullptr);

} // namespace base
