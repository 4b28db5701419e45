#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <functional>

// Copies a file, or the files of a folder that a wildcard mask ("*", "?" in the last part)
// matches, into a folder: the folder is made when missing, existing files of the same name are
// replaced without asking. Each file is written under a temporary name beside its final one,
// synced and renamed when whole, so a failed copy leaves the earlier file. A failure names the
// file and the cause (a journal of a database asked alone, a missing file: refused; the disk's:
// the engine's, its words apart); Progresso (when set and not OffLine) is told each file copied.
class ClsCopyFiles {
public:
    bool OffLine = false;
    std::function<void(const QString& ficheiro, int feitos, int total)> Progresso;

    platform::Resultado FazerACopy(const QString& origem, const QString& pastaDestino) const;
    static bool FicheiroUnico(const QString& caminho); // a file that opens for reading
};
