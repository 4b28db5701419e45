#pragma once
#include <QString>

namespace db {

class Connection;

// Short-lived connection tester: can a connection string be opened? Never throws; every
// failure is a False result with the reason in MsgErro (the password masked).
class clsTesteOBDC {
public:
    QString MsgErro;

    // Opens (read-only) and closes the string. True: "LIGAÇÃO ESTABELECIDA C/ SUCESSO".
    // False: "LIGAÇÃO N/ESTABELECIDA:" + the string with its PWD= value masked + CR LF +
    // "(" + the driver's error + ")".
    bool Connect(const QString& connectionString);
    // The same, the read-only connection left open on `aberta` for the reads that follow.
    bool Connect(const QString& connectionString, Connection& aberta);

    // Whether the SQLite file behind the connection string (default: the program's main
    // connection string, db::ligacaoPrincipal()) can be opened exclusively (no other connection holds it) and
    // lies on a local disk (not a network file system of /proc/mounts). PostgreSQL and other
    // strings give False with the in-use text, as a data source that cannot be opened.
    bool OpenExclusivo(const QString& connectionString = {});

    // File-system type of the mount holding path, from mounts (the text of /proc/mounts).
    static QString tipoSistemaFicheiros(const QString& path, const QString& mounts);
    static bool sistemaFicheirosRede(const QString& fsType);
};

} // namespace db
