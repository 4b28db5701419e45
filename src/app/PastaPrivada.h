#pragma once
#include <QString>

// What the program makes is its user's alone: the company database and its -wal/-shm, the
// sale point folder and what is written in it, the per-user settings. New files and folders
// take the creation mask set at start; folders made by an older version, or copied in with
// other modes, are mended at start.
namespace PastaPrivada {

// The process's creation mask: nothing for group or others. Children inherit it. The mask
// it replaced, for a caller that runs the program inside a longer-lived process.
unsigned RestringeCriacao();
void RepoeCriacao(unsigned anterior);

// Takes group and others' rights off the folder and everything in it that this user owns
// (links are not followed, nor are other users' entries touched); with recursivo false only
// the folder and the files directly in it. The count of entries changed (-1 when the folder
// cannot be read).
int Repara(const QString& pasta, bool recursivo = true);
// What the start says of n entries mended in `pasta`, named by `rotulo` ("Pasta", "Definições").
QString AvisoReparados(const QString& rotulo, const QString& pasta, int n);

// A crash leaves no core file (the process's memory holds the passwords in the clear) unless
// a technician has turned them on in the per-user settings (section "TECNICO", key
// "FicheirosCore" = 1). True when core files stay allowed.
bool LimitaFicheirosCore();

// The per-user settings folder (KRAVELO_SETTINGS_DIR, else the user's configuration folder
// of the program).
QString PastaDefinicoes();

} // namespace PastaPrivada
