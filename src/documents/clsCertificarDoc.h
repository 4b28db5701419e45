#pragma once
#include "platform/Resultado.h"

#include <QString>

namespace db { class Connection; }

// Verifies the signature of a stored document: rebuilds its signed text from the stored
// columns and the previous document's signature, and compares its SHA-1 with the digest the
// stored signature carries.
class clsCertificarDoc {
public:
    db::Connection* AdoCn = nullptr; // not owned

    // tipoTabela 0: Documento; any other value: CCorrente. Done when the signature holds;
    // refused when the document is not there or its signature does not hold; the database's
    // failure as the connection classed it.
    platform::Resultado ValidarCertificacao(int tipoTabela, long tipoDocID, long numDocumento);
    static bool GetTemValidar(int iTipoSaftDoc);
    // The signed text: issue date;saving date-time;number;total with two decimals;previous signature.
    static QString TextoAssinatura(const QString& dataEmissao, const QString& dataGravacao, const QString& numero,
                                   const QString& total, const QString& assinaturaAnterior);
};
