#pragma once
#include <QString>

// File and path helpers. Paths take "/" or "\" as separators.
namespace DV2004RotinasBase {
// A visible regular file matches the path or mask (wildcards * and ?).
bool ExisteFicheiro(const QString& caminho);
QString PrimeiroFicheiro(const QString& mascara); // name without folder; "" when none
bool ExistePasta(const QString& caminho);
bool ExisteFicheiroFS(const QString& caminho);     // hidden files count
QString PastaDoCaminho(const QString& caminho);
QString NomeDoCaminho(const QString& caminho);
QString ExtensaoFicheiro(const QString& nome);
QString NomeFicheiroValido(const QString& texto);
}
