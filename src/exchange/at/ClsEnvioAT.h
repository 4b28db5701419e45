#pragma once
#include <QString>
#include <cstdint>

namespace db { class Connection; }

// Records a tax-authority code obtained by telephone for a document: its DocumentoEnvio row
// (made when missing) marked communicated with the code, and one DocumentoEnvioE history
// row, in one transaction.
class ClsEnvioAT {
public:
    int32_t Erro = 0;
    QString Mensagem;
    db::Connection* AdoCn = nullptr; // not owned

    bool RegistarCodigo(int32_t idDocumento, const QString& codigo);
};
