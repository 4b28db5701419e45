#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <cstdint>

namespace db { class Connection; }

// Records a tax-authority code obtained by telephone for a document: its DocumentoEnvio row
// (made when missing) marked communicated with the code, and one DocumentoEnvioE history
// row, in one transaction; a failure is the database's, after "REG. COD. AT TEL.:".
class ClsEnvioAT {
public:
    db::Connection* AdoCn = nullptr; // not owned

    platform::Resultado RegistarCodigo(int32_t idDocumento, const QString& codigo);
};
