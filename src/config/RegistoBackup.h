#pragma once
#include "platform/Resultado.h"

#include <QList>
#include <QString>

namespace db { class Connection; }

namespace config {

// The newest backup of a database in the program's own record (table RegistoBackup),
// in the form the backup reminder reads: name, date "yyyy-MM-dd HH:mm:ss", device and
// location. With no backup: "#Sem Backup#", "1900-01-01 00:00:00", "#NONE#", "#NONE#".
// Done in those cases; shows nothing. When the record cannot be read: "VERIFICAR BACKUP DA
// BASEDADOS" of the kind the connection gave it, the engine's words apart.
platform::Resultado UltimoBackup(db::Connection& cn, const QString& baseDados, QString& nome, QString& dataHora,
                                 QString& dispositivo, QString& local, bool& criada);

// Adds a backup to the record (the backup jobs call it after each copy). On failure, the
// engine's, of the kind the connection gave it.
platform::Resultado RegistarBackup(db::Connection& cn, const QString& baseDados, const QString& nome, const QString& dataHora,
                                   const QString& dispositivo, const QString& local, const QString& utilizador);

// One backup of the record, as RegistarBackup wrote it.
struct CopiaRegistada {
    QString baseDados, nome, dataHora, dispositivo, local, utilizador;
};

// Every backup of the record, oldest first; the engine's failure when it cannot be read.
platform::ResultadoDe<QList<CopiaRegistada>> LeRegistoBackups(db::Connection& cn);

// Adds the backups of `copias` the record lacks (same database, name and date), all or none:
// a database put back from a copy holds the record as it stood before that copy was made,
// and the copies it knew of, the restored one among them, still exist outside it.
platform::Resultado RepoeRegistoBackups(db::Connection& cn, const QList<CopiaRegistada>& copias);

} // namespace config
