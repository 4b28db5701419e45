#pragma once
#include <QString>
#include <cstdint>

class clsDocumento;
namespace db { class Connection; }

// Cancelling a bill (guide or account document) already issued for a table, without the
// screen: the bill is annulled and closed as cancelled through the stored-document
// operations, then, when the deleted account line carried no document line, the closed
// documents the bill was made from; last the table's account lines are unlinked from it.
// All of it is one transaction on cn: a refusal at any step leaves the bill, its origins and
// the lines as they were.
namespace tables {

enum class ResultadoAnulaGuia {
    Anulada,  // committed
    Recusada, // rolled back; texto holds the reason
};

// doc works on cn (its AdoDoc is set here) and carries the progress events of the caller.
// A database error (a failed commit included) rolls everything back and is thrown as
// db::DbError.
ResultadoAnulaGuia AnulaGuia(db::Connection& cn, clsDocumento& doc, int32_t docId, int32_t linhaId, const QString& codMesa,
                             QString& texto);

} // namespace tables
