#pragma once
#include "platform/Currency.h"

#include <QString>

namespace db { class Connection; }

namespace MesaInfo {

// Records the payment of a table's account in the MesaInfo log (session, amount, user, the
// server's date and time) and empties the table (every order line of it goes), as one unit:
// a failure of either leaves both as they were and shows "FALHA GRAVE A REGISTAR PAGAMENTO".
// False on a failure.
bool RegistarPagamentoMesa(db::Connection& cn, int32_t sessao, Currency valor, const QString& utilizador, const QString& mesa);

} // namespace MesaInfo
