#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <cstdint>

namespace db { class Connection; }

// The status of a web order (EncomendaWeb) kept in step with the document made from it.
// Each operation runs one UPDATE on AdoCn, inside the caller's transaction if one is open:
// done when it changed a row; refused when the order or document is not there; the
// database's failure as the connection classed it, after the operation's tag.
class ClsEncWeb {
public:
    db::Connection* AdoCn = nullptr; // not owned

    // 2 (closed) when confirmed, 1 (open) otherwise.
    platform::Resultado CloseEncomenda(int32_t id, bool confirmacao);
    platform::Resultado AnulaEncomenda(int32_t id);    // 5
    platform::Resultado RecusarEncomenda(int32_t id);  // 9
    platform::Resultado ReabreEncomenda(int32_t id);   // 1
    platform::Resultado EncerraEncomenda(int32_t id);  // 4
    // Marks the document as made from web order idEncWeb.
    platform::Resultado ActualizarDoc(int32_t idDocumento, int32_t idEncWeb);

private:
    platform::Resultado muda(const QString& sql, const QString& naoEncontrado, const QString& etiqueta);
};
