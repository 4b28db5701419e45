#pragma once
#include <QString>

namespace platform {

// The program's own folder for scratch files (button templates, pictures handed from one
// control to another): made once per process under the system's temporary folder and
// removed with the process, so nothing of the kind is left in the sale point's folder.
QString pastaTemporaria();
// pastaTemporaria() + "/" + nome.
QString ficheiroTemporario(const QString& nome);
// The path (as given or with its links resolved) lies inside that folder. Its files die with
// the process, so writing them needs no sync to the disk.
bool naPastaTemporaria(const QString& caminho);

} // namespace platform
