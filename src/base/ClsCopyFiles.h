#pragma once
#include <QString>
#include <functional>

// Copies a file, or the files of a folder that a wildcard mask ("*", "?" in the last part)
// matches, into a folder: the folder is made when missing, existing files of the same name are
// replaced without asking. Each file is written under a temporary name beside its final one and
// renamed when whole, so a failed copy leaves the earlier file. False with Mensagem naming the
// file and the cause; Progresso (when set and not OffLine) is told each file copied.
class ClsCopyFiles {
public:
    bool OffLine = false;
    int Status = 0;
    QString Mensagem;
    std::function<void(const QString& ficheiro, int feitos, int total)> Progresso;

    bool FazerACopy(const QString& origem, const QString& pastaDestino);
    bool CopyOneFile(const QString& origem, const QString& destino);
    static bool FicheiroUnico(const QString& caminho); // a file that opens for reading
};
