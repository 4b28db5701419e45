#pragma once
#include "crypto/clsRSACrypto.h"

#include <QString>

// Where the installation keeps the signing settings: the per-user store section "ASSINATURA"
// of the program ("FRASE": the pass phrase, enciphered under the machine's own key
// (SegredoMaquina, crypto::CaixaSegredo); "CODIGO": the key hash code in decimal). The keys
// themselves are in the program folder, so the settings are found whichever program number
// the folder starts under (the running one's first).
namespace DefinicoesAssinatura {
// The pass phrase: opened under the machine's key. A "[DV]" value (an older version's, under
// the program's built-in key) is read and at once stored again under the machine's key; any
// other value is taken as it is.
QString Frase();
// Why the stored pass phrase does not open on this sale point, naming the missing or wrong
// file or setting; empty when it opens (or no phrase is stored and the key needs none).
QString ProblemaFrase();
quint32 CodigoChave();
// The pass phrase enciphered under the machine's key (made now when there is none) and the
// code stored; false with the reason when it cannot be enciphered.
bool GuardarFrase(const QString& frase, quint32 codigo, QString* erro = nullptr);
// The values stored as given.
void Guardar(const QString& fraseGuardada, quint32 codigo);
// The program's signer: the keys of the program folder with the stored pass phrase and code,
// read now (a signer made before the settings change keeps the old ones).
clsRSACrypto Assinante();
}
