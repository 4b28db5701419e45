#pragma once
#include <QByteArray>
#include <QString>

// The machine's own key for the secrets kept in the per-user settings (the signing key's
// pass phrase): 32 random bytes made when the sale point is made, in a file of the settings
// folder that only its owner reads. A copy of the settings without it opens nothing.
namespace SegredoMaquina {

// The file: <settings folder>/segredo-maquina.key.
QString Caminho();
// The key; with criar, made now when there is none. Empty (and the reason) when there is
// none, or it cannot be read or made.
QByteArray Chave(bool criar, QString* erro = nullptr);

} // namespace SegredoMaquina
