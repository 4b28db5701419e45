#pragma once
#include "db/Recordset.h"
#include "platform/Currency.h"

#include <QString>

namespace db { class Connection; }

// The open account as the customer displays show it: its lines in MesaPedidoLinha, in the
// order they were entered, with the product's name (DescProduto) and the open value of each
// line (PvpLinha: the quantity not yet paid times the unit price), and their total.
namespace ContaClientes {

// The lines of the account; an empty recordset for an account without lines. Throws
// db::DbError when the query fails.
db::Recordset Linhas(db::Connection& cn, const QString& mesa);
// The sum of PvpLinha.
Currency Total(const db::Recordset& linhas);

} // namespace ContaClientes
