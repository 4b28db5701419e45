#pragma once
#include "crypto/clsRSACrypto.h"

#include <QString>

// Where the installation keeps the signing settings: the per-user store section "ASSINATURA"
// of the program ("FRASE": the pass phrase, optionally "[DV]"-enciphered; "CODIGO": the key
// hash code in decimal). The keys themselves are in the program folder, so the settings are
// found whichever program number the folder starts under (the running one's first).
namespace DefinicoesAssinatura {
QString Frase();
quint32 CodigoChave();
void Guardar(const QString& fraseCifrada, quint32 codigo);
// The program's signer: the keys of the program folder with the stored pass phrase and code,
// read now (a signer made before the settings change keeps the old ones).
clsRSACrypto Assinante();
}
