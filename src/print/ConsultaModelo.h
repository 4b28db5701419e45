#pragma once
#include "db/Recordset.h"
#include "platform/Resultado.h"

#include <QString>
#include <memory>

namespace db {
class Connection;
class LigacaoUtilizador;
} // namespace db

// A ticket template's SQL field: its author's query, run on a connection of its own that only
// reads (opened at the first field of a print, closed with this object), with the work limit
// of a user's SQL. A field refused or stopped prints nothing and the operator is told once
// per print, after any write that is open; the ticket prints the rest.
class ConsultaModelo {
public:
    explicit ConsultaModelo(db::Connection* programa = nullptr) : programa_(programa) {}
    ~ConsultaModelo();
    void setPrograma(db::Connection* programa);
    // The field's rows; false when it failed: *vazio true when it was refused or stopped
    // (printed empty, told), false for any other failure (the template's own error marker).
    bool consulta(const QString& sql, db::Recordset& rs, bool* vazio);

private:
    void avisaAbertura(const platform::Resultado& abertura);
    db::Connection* programa_ = nullptr;
    std::shared_ptr<db::LigacaoUtilizador> ligacao_;
    bool avisado_ = false;
};
