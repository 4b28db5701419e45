#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <sys/types.h>

// The SQLite files this process's connections hold, by device and inode, and the path each was
// opened by. Every other routine of the process asks here (through platform::ficheiroVivo,
// installed at the first entry) before it opens a file, so that nothing reads, copies or
// replaces a live database as a plain file.
//
// A connection is tied to the file it opened: where its path now names another file, or none
// (the file moved away, another company's put in its place), it stops (Connection), and until
// the path names that file again no connection of the process opens the path.
namespace db {

struct FicheiroVivo {
    dev_t dispositivo = 0;
    ino_t inode = 0;
    bool valido() const { return inode != 0; }
    bool operator==(const FicheiroVivo&) const = default;
};

// The file path names now (links followed: stat only); empty when none or ":memory:".
FicheiroVivo ficheiroEm(const QString& path);
// The same for a path already in the file system's encoding (asked at every call of a
// connection: no conversion each time).
FicheiroVivo ficheiroEm(const char* caminho);

// A connection has opened f by path. Refused (textoSubstituido) when the path is tied in this
// process to another file: a connection holds another file under that path, or found it
// replaced and the path does not name it again yet. Counted: each entry is left once.
platform::Resultado entraFicheiroVivo(const QString& path, const FicheiroVivo& f);
// Whether f may be opened by path (as entraFicheiroVivo would take it), asked before the
// engine reads anything of it.
bool ficheiroAceite(const QString& path, const FicheiroVivo& f);
void saiFicheiroVivo(const QString& path, const FicheiroVivo& f);
// A connection found that path no longer names f: the path stays tied to f after the
// connections leave, until it names f again.
void ficheiroSubstituido(const QString& path, const FicheiroVivo& f);
bool ficheiroVivo(dev_t dispositivo, ino_t inode);
// The name a connection of the process opened the file at path by (a link to a live database
// is that database, its journal named after that name); empty when the file is not live.
QString caminhoVivo(const QString& path);

// What the operator is told when the company file was moved or replaced under the program.
QString textoSubstituido(const QString& path);

} // namespace db
