#pragma once
#include <QString>
#include <cstdint>

namespace db { class Connection; }

// The status of a web order (EncomendaWeb) kept in step with the document made from it.
// Each operation runs one UPDATE on AdoCn, inside the caller's transaction if one is open:
// true when it changed a row; false with Mensagem otherwise (not found, or the database's
// error after the operation's tag). A success leaves Mensagem as it was.
class ClsEncWeb {
public:
    QString Mensagem;
    db::Connection* AdoCn = nullptr; // not owned

    // 2 (closed) when confirmed, 1 (open) otherwise.
    bool CloseEncomenda(int32_t id, bool confirmacao);
    bool AnulaEncomenda(int32_t id);    // 5
    bool RecusarEncomenda(int32_t id);  // 9
    bool ReabreEncomenda(int32_t id);   // 1
    bool EncerraEncomenda(int32_t id);  // 4
    // Marks the document as made from web order idEncWeb.
    bool ActualizarDoc(int32_t idDocumento, int32_t idEncWeb);

private:
    bool estado(int32_t id, int status, const QString& etiqueta);
};
