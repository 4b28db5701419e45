/*
 * Keeps and reads the table RegistoBackup, one row for each backup made. RegistarBackup adds a row
 * and cuts the texts to fixed lengths; UltimoBackup picks the newest row of one database.
 * LeRegistoBackups and RepoeRegistoBackups work as a pair around a restore: the first takes the
 * rows out beforehand, the second puts back those the restored table lacks.
 */
#include "config/RegistoBackup.h"
#include "config/RotinasConfig.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"

namespace config {

platform::Resultado UltimoBackup(db::Connection& cn, const QString& baseDados, QString& nome, QString& dataHora,
                                 QString& dispositivo, QString& local, bool& criada)
{
    criada = false;
    // Null becomes empty here just as in RegistarBackup, so both use the same key; in SQL a
    // comparison with NULL would match no row.
    const QString bd = baseDados.isNull() ? QStringLiteral("") : baseDados;
    const auto& m = cn.motor();
    // IdBackup settles which backup is the newest when two carry the same second. The row limit
    // comes from the engine object, at the start or the end of the statement.
    db::Recordset rs = cn.OpenRecordset(
        QStringLiteral("SELECT %1NomeBackup, DataBackup, Dispositivo, Local FROM RegistoBackup "
                       "WHERE BaseDados = ? ORDER BY DataBackup DESC, IdBackup DESC%2")
            .arg(m.Top(1), m.Limit(1)),
        {bd});
    // On this path the four texts keep whatever the caller had in them.
    if (!rs.ok()) return db::falhaSob(cn.ultimaFalha(), QStringLiteral("VERIFICAR BACKUP DA BASEDADOS"));
    if (rs.Eof()) {
        nome = QStringLiteral("#Sem Backup#");
        dataHora = QStringLiteral("1900-01-01 00:00:00");
        dispositivo = local = QStringLiteral("#NONE#");
        return {};
    }
    nome = rs.Text(QStringLiteral("NomeBackup"));
    dataHora = rs.Text(QStringLiteral("DataBackup"));
    dispositivo = rs.Text(QStringLiteral("Dispositivo"));
    local = rs.Text(QStringLiteral("Local"));
    return {};
}

platform::Resultado RegistarBackup(db::Connection& cn, const QString& baseDados, const QString& nome, const QString& dataHora,
                                   const QString& dispositivo, const QString& local, const QString& utilizador)
{
    // The cuts matter to RepoeRegistoBackups, which compares with the cut name and date: change a
    // length here and it must change there too. The 19 characters hold "yyyy-MM-dd HH:mm:ss", so a
    // fraction of a second is dropped.
    const long long n = cn.Insert(QStringLiteral("RegistoBackup"),
                                  {{QStringLiteral("BaseDados"), baseDados.isNull() ? QStringLiteral("") : baseDados},
                                   {QStringLiteral("NomeBackup"), nome.left(128)},
                                   {QStringLiteral("DataBackup"), dataHora.left(19)},
                                   {QStringLiteral("Dispositivo"), dispositivo.left(128)},
                                   {QStringLiteral("Local"), local.left(250)},
                                   {QStringLiteral("ControloUser"), utilizador.left(10)}});
    if (n < 0) return cn.ultimaFalha();
    return {};
}

platform::ResultadoDe<QList<CopiaRegistada>> LeRegistoBackups(db::Connection& cn)
{
    QList<CopiaRegistada> copias;
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT BaseDados, NomeBackup, DataBackup, Dispositivo, Local, ControloUser "
                                                       "FROM RegistoBackup ORDER BY DataBackup, IdBackup"));
    if (!rs.ok()) return cn.ultimaFalha();
    for (; !rs.Eof(); rs.MoveNext())
        copias.append({rs.Text(QStringLiteral("BaseDados")), rs.Text(QStringLiteral("NomeBackup")), rs.Text(QStringLiteral("DataBackup")),
                        rs.Text(QStringLiteral("Dispositivo")), rs.Text(QStringLiteral("Local")), rs.Text(QStringLiteral("ControloUser"))});
    return copias;
}

platform::Resultado RepoeRegistoBackups(db::Connection& cn, const QList<CopiaRegistada>& copias)
{
    // The early returns below leave without Commit, so nothing added so far is kept.
    db::Transaccao t(cn);
    if (!t.ok()) return cn.ultimaFalha();
    for (const CopiaRegistada& c : copias) {
        // The name and date are cut as they were when stored. A name of 130 characters is held as
        // 128; looked up whole it would not be found, and the backup would be added a second time.
        db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM RegistoBackup WHERE BaseDados = ? AND NomeBackup = ? AND DataBackup = ?"),
                                            {c.baseDados, c.nome.left(128), c.dataHora.left(19)});
        if (!rs.ok()) return cn.ultimaFalha();
        // Rows added earlier in this loop are counted as well, so a backup listed twice goes in
        // once. A row already there is left as it is, even if its device or location differs.
        if (rs.Long(QStringLiteral("N")) > 0) continue;
        if (platform::Resultado r = RegistarBackup(cn, c.baseDados, c.nome, c.dataHora, c.dispositivo, c.local, c.utilizador); !r) return r;
    }
    if (!t.Commit()) return cn.ultimaFalha();
    return {};
}

} // namespace config
