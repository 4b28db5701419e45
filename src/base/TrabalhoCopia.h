#pragma once
#include "base/CopiaSeguranca.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// The workstation's backup and copy job as the backup run screen drives it, read from the
// job file "copy.txt" (one "K=value" per line):
//   T= title ("Processar Cópias" when absent)
//   B= a database to back up, on the server of the main connection (SQLite: a file of that
//      name in the company database's folder); with "*", "?" or "%" every database whose
//      name matches, the server's own left out
//   L= folder and file prefix of the backups (each database into <L><name>.BAK)    D= ZIP file   F= a file to compress
//   A= copy folder   C= a file to copy there   N= age in days   E=1 delete old copies
// With processing on, "%DATA%" and "%HORA%" in L=, D=, F= and C= become yyyyMMdd / HHmmss.
// The events are callbacks; each is optional.
class TrabalhoCopia {
public:
    std::function<void(int)> OnBegin, OnAddOp;
    std::function<void()> OnExecute, OnBeginZIP, OnEndZIP;
    std::function<void(const QString&)> OnInformacao, OnInformacaoLinha, OnErrorBackup, OnErrorZIP;
    std::function<void(const QString&, qint64, qint64, double, double, bool)> FileStatusZIP;
    // The ZIP component's own error event (code, description), raised before OnErrorZIP.
    std::function<void(int, const QString&)> ErroComponenteZIP;
    // Told after each database backup that succeeded: the database's name and the file.
    std::function<void(const QString&, const QString&)> AposBackup;
    // Asked before each database and while pg_dump runs; true stops the backups with an error.
    std::function<bool()> Cancelar;

    // Resets the job, reads the job file and takes the main connection string. False with
    // Mensagem when the job file cannot be read or no connection is defined.
    bool LoadAllCfg(const QString& ficheiroLigacao, const QString& ficheiroJob, bool processar,
                    const QDateTime& agora = QDateTime::currentDateTime());
    QString MostraConfiguracao() const;
    bool ExecutarBackups();
    bool CriarFicheiroZIP();
    bool DeleteOldFiles(int dias, const QString& pasta, const QDate& hoje = QDate::currentDate());
    bool CopiarFicheirosIndicados();

    bool TemBDS() const { return !bases_.isEmpty(); }
    bool TemZIP() const { return !zipar_.isEmpty(); }
    bool TemCopy() const { return !copiar_.isEmpty(); }
    QString PrefixoBackup() const { return prefixo_; }
    QString FicheiroZIP() const { return zip_; }
    QString PastaCopy() const { return pastaCopy_; }
    int nDias() const { return dias_; }
    bool EliminarFiles() const { return eliminar_; }
    QString Titulo() const { return titulo_; }
    QString Mensagem;

private:
    void info(const QString& t) const { if (OnInformacao) OnInformacao(t); }
    QString titulo_, prefixo_, zip_, pastaCopy_, ligacao_;
    QStringList bases_, zipar_, copiar_;
    int dias_ = 0;
    bool eliminar_ = false;
};
