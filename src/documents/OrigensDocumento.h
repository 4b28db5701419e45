#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <cstdint>

namespace db { class Connection; }

// What the stored-document operations need of the areas above them: the web order a
// document came from, the import from the outside order system, and an order's production
// process. The program installs the implementation at start (exchange and production own
// the classes); each call runs on the caller's connection and transaction and answers its
// result. With none installed a call answers the "not available" text of that service, so a
// state change that needs it is refused whole.
class OrigensDocumento {
public:
    virtual ~OrigensDocumento() = default;
    // Web order status: open again (confirmar false) or closed (true).
    virtual platform::Resultado FecharEncomendaWeb(db::Connection& cn, int32_t idEncWeb, bool confirmar) = 0;
    virtual platform::Resultado AnularEncomendaWeb(db::Connection& cn, int32_t idEncWeb) = 0;
    // Cancels the import of a document that came from the outside order system.
    virtual platform::Resultado AnularImportacao(db::Connection& cn, int32_t idDocumento) = 0;
    // Registers the order's new lines in its production process (removing those whose line is
    // gone); done, doing nothing, when the order has no process.
    virtual platform::Resultado RegistarLinhasProcesso(db::Connection& cn, int32_t idTipoDoc, int32_t numero, const QString& utilizador) = 0;
};

namespace documents {
// The installed implementation (not owned), or one that answers "not available".
OrigensDocumento& origens();
// Installs (or, with null, removes) the implementation; the program does it at start.
void instalaOrigens(OrigensDocumento* o);
} // namespace documents
