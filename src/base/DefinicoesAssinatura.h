#pragma once
#include "crypto/clsRSACrypto.h"
#include "platform/Resultado.h"

#include <QString>

// Where the installation keeps the signing settings: the per-user store section "ASSINATURA"
// of the program ("FRASE": the pass phrase, enciphered under the machine's own key
// (SegredoMaquina, crypto::CaixaSegredo); "CODIGO": the key hash code in decimal), each key
// named after the signing key of the sale point folder it belongs to ("FRASE_<mark of the
// folder's public key>"), so that one user's sale points never replace each other's. The keys themselves are in the program
// folder, so the settings are found whichever program number the folder starts under (the
// running one's first). The unnamed "FRASE"/"CODIGO" of an older version are taken by the
// folder whose key they open, once, and kept as its own. Without a folder: the program's.
namespace DefinicoesAssinatura {
// The pass phrase: opened under the machine's key. A "[DV]" value (an older version's, under
// the program's built-in key) is read and at once stored again under the machine's key; any
// other value is taken as it is.
QString Frase();
QString Frase(const QString& pasta);
// Why the stored pass phrase does not open on this sale point, naming the missing or wrong
// file or setting; empty when it opens (or no phrase is stored and the key needs none).
QString ProblemaFrase();
QString ProblemaFrase(const QString& pasta);
quint32 CodigoChave();
quint32 CodigoChave(const QString& pasta);
// The pass phrase enciphered under the machine's key (made now when there is none) and the
// code stored; the machine's key refused or failing, the cipher's or the settings' failure
// otherwise.
platform::Resultado GuardarFrase(const QString& frase, quint32 codigo);
platform::Resultado GuardarFrase(const QString& frase, quint32 codigo, const QString& pasta);
// The values stored as given; a failure when the settings cannot be written.
platform::Resultado Guardar(const QString& fraseGuardada, quint32 codigo);
platform::Resultado Guardar(const QString& fraseGuardada, quint32 codigo, const QString& pasta);
// The program's signer: the keys of the program folder with the stored pass phrase and code,
// read now (a signer made before the settings change keeps the old ones).
clsRSACrypto Assinante();
clsRSACrypto Assinante(const QString& pasta);
}
