#pragma once
#include <QString>
#include <sys/types.h>

// The files the database layer holds open as live databases (a SQLite file and its "-wal",
// "-shm" and "-journal"): no other code of the process reads, copies, replaces or offers them
// as plain files (a copy read past the engine's journal is a damaged database; the engine's
// locks, on descriptions of their own, survive another descriptor's close). The database
// layer installs the question when its first connection opens; until then nothing is live.
namespace platform {

using PerguntaVivo = bool (*)(dev_t dispositivo, ino_t inode);
void instalaPerguntaVivo(PerguntaVivo pergunta);

// Whether path (by device and inode, links followed) is a live database of this process or
// the journal of one. Only stat() is used: nothing is opened.
bool ficheiroVivo(const QString& path);
bool ficheiroVivo(dev_t dispositivo, ino_t inode);
// "O ficheiro ... é a base de dados aberta pelo programa: ..." for a refusal.
QString textoFicheiroVivo(const QString& path);

} // namespace platform
