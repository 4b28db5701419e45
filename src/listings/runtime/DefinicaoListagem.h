#pragma once
#include "listings/model/GrelhaListagem.h"
#include "listings/model/cls2004ListaProp.h"

#include <QString>

// A listing's layout text loaded into its hidden layout grid and its header read from it, as
// every listing screen of the runtime starts. The grid stays with the definition for the
// report that draws the listing.
namespace listagens {

struct DefinicaoListagem {
    GrelhaListagem Grelha;
    cls2004ListaProp Propriedades; // Numero below 1: no valid header
    QString TituloGuardado;        // the grid's title-and-remarks text, as stored
};

// Numero is set on the header before reading, as the header reader expects. A refusal with the
// reason, and Numero 0, when the text is not a listing layout, names no listing or its script
// does not decipher (CarregaDefinicaoListagem).
platform::Resultado LerDefinicao(const QString& layoutTexto, qint32 numero, DefinicaoListagem& d);

} // namespace listagens
