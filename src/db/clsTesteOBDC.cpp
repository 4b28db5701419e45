#include "db/clsTesteOBDC.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/LigacaoPrincipal.h"
#include "db/SqliteFuncoes.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace db {

using platform::Falha;
using platform::Resultado;

Resultado clsTesteOBDC::Connect(const QString& connectionString)
{
    Connection cn;
    return Connect(connectionString, cn);
}

Resultado clsTesteOBDC::Connect(const QString& connectionString, Connection& cn)
{
    // A test changes nothing: read-only, so a missing SQLite file is not made and a foreign
    // one is not touched.
    cn.Close();
    cn.ReadOnly = true;
    if (cn.Open(connectionString)) return {};
    // Some drivers echo the string in their error: its password item is hidden where it
    // stands, and the rest of the reason is left as the driver wrote it.
    const Resultado f = cn.ultimaFalha();
    const QString erro = maskPassword(cn.lastError());
    return Resultado::falha(f.ok() ? Falha::Motor : f.tipo(),
                            QStringLiteral("LIGAÇÃO N/ESTABELECIDA:") + maskPassword(connectionString) + QStringLiteral("\r\n(") + erro + u')',
                            erro);
}

QString clsTesteOBDC::tipoSistemaFicheiros(const QString& path, const QString& mounts)
{
    // The longest mount point that holds the path decides.
    QString best, type;
    const QString p = path.endsWith(u'/') ? path : path + u'/';
    for (const QString& line : mounts.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() < 3) continue;
        QString mp = f[1];
        mp.replace(QStringLiteral("\\040"), QStringLiteral(" "));
        const QString mps = mp.endsWith(u'/') ? mp : mp + u'/';
        if (p.startsWith(mps) && mps.size() >= best.size()) {
            best = mps;
            type = f[2];
        }
    }
    return type;
}

bool clsTesteOBDC::sistemaFicheirosRede(const QString& fsType)
{
    static const char* const rede[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p", "ceph",
                                        "glusterfs", "lustre", "davfs", "fuse.sshfs", "sshfs", "fuse.smbnetfs",
                                        "fuse.davfs2", "fuse.rclone", "fuse.s3fs", "fuse.glusterfs"};
    const QString t = fsType.toLower();
    for (const char* r : rede)
        if (t == QLatin1String(r)) return true;
    return false;
}

Resultado clsTesteOBDC::OpenExclusivo(const QString& connectionString)
{
    const QString emUso = QStringLiteral("LIGAÇAO EM USO POR OUTRO UTILIZADOR.");
    const ConnectionParams params = parseConnectionString(connectionString.isEmpty() ? ligacaoPrincipal() : connectionString);
    if (params.engine != Engine::SQLite) return Resultado::recusada(emUso);
    const QFileInfo fi(params.file);
    if (!fi.exists() || !fi.isFile()) return Resultado::recusada(emUso);
    const QString path = fi.canonicalFilePath();
    {
        // A fresh connection that does not wait: the exclusive lock is refused at once
        // while any other connection reads or writes the file.
        bool ok = false;
        QString motivo;
        sqlite3* h = nullptr;
        sqlite::configuraMotor();
        if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            const auto corre = [h](const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
            // In WAL mode an exclusive transaction alone lets readers in; the exclusive
            // locking mode makes the first read fail while any other connection holds the file.
            ok = corre("PRAGMA locking_mode=EXCLUSIVE") && corre("BEGIN EXCLUSIVE");
            if (ok) {
                ok = corre("SELECT count(*) FROM sqlite_master");
                corre("ROLLBACK");
            }
        }
        if (!ok) motivo = QString::fromUtf8(h ? sqlite3_errmsg(h) : "out of memory");
        sqlite3_close_v2(h);
        if (!ok) return Resultado::falha(Falha::Conflito, emUso, motivo);
    }
    QFile mounts(QStringLiteral("/proc/mounts"));
    if (!mounts.open(QIODevice::ReadOnly)) return Resultado::falha(Falha::Motor, emUso, mounts.errorString());
    const QString type = tipoSistemaFicheiros(path, QString::fromLocal8Bit(mounts.readAll()));
    if (type.isEmpty() || sistemaFicheirosRede(type)) return Resultado::recusada(QStringLiteral("DADOS INSTALADOS EM REDE."));
    return {};
}

} // namespace db
