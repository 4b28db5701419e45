#pragma once
#include <QString>

namespace db { class Connection; }

namespace config {

// The newest backup of a database in the program's own record (table RegistoBackup),
// in the form the backup reminder reads: name, date "yyyy-MM-dd HH:mm:ss", device and
// location. With no backup: "#Sem Backup#", "1900-01-01 00:00:00", "#NONE#", "#NONE#".
// True in those cases; false, after the error dialog "VERIFICAR BACKUP DA BASEDADOS",
// when the record cannot be read.
bool UltimoBackup(db::Connection& cn, const QString& baseDados, QString& nome, QString& dataHora,
                  QString& dispositivo, QString& local, bool& criada);

// Adds a backup to the record (the backup jobs call it after each copy). False with the
// reason on failure.
bool RegistarBackup(db::Connection& cn, const QString& baseDados, const QString& nome, const QString& dataHora,
                    const QString& dispositivo, const QString& local, const QString& utilizador,
                    QString* erro = nullptr);

} // namespace config
