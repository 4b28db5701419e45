#pragma once
#include <QString>
#include <cstdint>
#include <vector>

namespace db { class Connection; }

// The rows of MsgCmdQRT that hand-held order terminals (or the program that serves them)
// write for a sale point. A station reads the rows addressed to its code and claims each one
// by deleting it: only the poll whose delete removed the row carries it out, so a command
// runs once even when several sale points poll the table. Database failures throw db::DbError.
namespace ComandosRemotos {

constexpr int16_t Terminar = -1, Fecho = 1, ContaImprime = 2, Pedidos = 3, ContaSo = 4, Ligacao = 10;

struct Comando {
    int32_t id = 0;
    int16_t tipo = 0;
    QString utilizador, mesa;
    int32_t pda = 0;
};

// The rows for this station's code (a NULL code counts as empty) of a kind up to 100, by IdMsg.
std::vector<Comando> Pendentes(db::Connection& cn, const QString& codServer);

// Deletes the row; true only when this delete removed it.
bool Reclama(db::Connection& cn, int32_t id);

// The receiver log's line for a terminal's connection request.
QString LinhaLigacao(int32_t pda);

// The poll interval in milliseconds: TimeMsg seconds, 15 seconds when that gives 0 or does not
// fit (the interval was a 16-bit count of milliseconds).
int IntervaloMs(int timeMsg);

} // namespace ComandosRemotos
