#pragma once
#include "platform/Resultado.h"

#include <QString>

namespace db {

class Connection;

// Short-lived connection tester: can a connection string be opened? Never throws; the
// password is masked in every text it gives.
class clsTesteOBDC {
public:
    // What the operator reads when the test passed.
    static QString TextoLigada() { return QStringLiteral("LIGAÇÃO ESTABELECIDA C/ SUCESSO"); }

    // Opens (read-only) and closes the string. A failure keeps the kind the connection gave it;
    // the operator reads "LIGAÇÃO N/ESTABELECIDA:" + the string with its PWD= value masked +
    // CR LF + "(" + the driver's error + ")", the driver's words (masked) also apart.
    platform::Resultado Connect(const QString& connectionString);
    // The same, the read-only connection left open on `aberta` for the reads that follow.
    platform::Resultado Connect(const QString& connectionString, Connection& aberta);

    // Whether the SQLite file behind the connection string (default: the program's main
    // connection string, db::ligacaoPrincipal()) can be opened exclusively (no other connection holds it) and
    // lies on a local disk (not a network file system of /proc/mounts). PostgreSQL and other
    // strings are refused with the in-use text, as a data source that cannot be opened; a file
    // another connection holds is a conflict under the same text.
    platform::Resultado OpenExclusivo(const QString& connectionString = {});

    // File-system type of the mount holding path, from mounts (the text of /proc/mounts).
    static QString tipoSistemaFicheiros(const QString& path, const QString& mounts);
    static bool sistemaFicheirosRede(const QString& fsType);
};

} // namespace db
