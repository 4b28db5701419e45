#pragma once
#include <QString>

namespace db { class Connection; }

namespace base {

// Creates a company database on an open, empty connection: every table declaration,
// then every upgrade step, then (demo) the demo company's rows. False with the reason.
bool CriarBaseDadosEmpresa(db::Connection& cn, bool demo, QString* error = nullptr);

// Runs the demo company's seed statements (data/demo/seed/*.sql, in name order).
bool CarregarDadosDemo(db::Connection& cn, QString* error = nullptr);

} // namespace base
