#pragma once
#include "base/CopiaSeguranca.h"
#include "platform/Resultado.h"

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
// The events are callbacks; each is optional. Each step answers its failure (a job or connection
// file that says what cannot be done: refused; the disk's, the engine's or pg_dump's: theirs, their
// words apart); the screen puts it in the job's log.
class TrabalhoCopia {
public:
    std::function<void(int)> OnBegin, OnAddOp;
    std::function<void()> OnExecute, OnBeginZIP, OnEndZIP;
    std::function<void(const QString&)> OnInformacao, OnInformacaoLinha;
    std::function<void(const QString&, qint64, qint64, double, double, bool)> FileStatusZIP;
    // The ZIP component's own error event, raised before CriarFicheiroZIP answers the same failure.
    std::function<void(const platform::Resultado&)> ErroComponenteZIP;
    // Told after each database backup that succeeded: the database's name and the file.
    std::function<void(const QString&, const QString&)> AposBackup;
    // Asked before each database and while pg_dump runs; true stops the backups with an error.
    std::function<bool()> Cancelar;
    // Told as each database's backup goes: its tables or pages done, of how many.
    std::function<void(const CopiaSeguranca::ProgressoCopia&)> OnProgresso;

    // Resets the job, reads the job file and takes the main connection string. A failure when the
    // job file cannot be read or no connection is defined.
    // The job file is read first, then the connection file when it exists (else the program's
    // main connection string serves).
    platform::Resultado LoadAllCfg(const QString& ficheiroLigacao, const QString& ficheiroJob, bool processar,
                    const QDateTime& agora = QDateTime::currentDateTime());
    // The job file alone, after resetting everything (the connection values too). A failure when
    // the file cannot be read or N= lies beyond the 16-bit range (refused).
    platform::Resultado LoadConfiguracao(const QString& ficheiro, bool paraCorrer, const QDateTime& agora = QDateTime::currentDateTime());
    // The job's lines in the editor's fixed order (T, B..., L, F..., D, C..., A, E=1 and N, @=1, W).
    QStringList LinhasConfiguracao() const;
    // Writes them whole (Windows-1252, CR LF between lines, none after the last).
    platform::Resultado GravarConfiguracao(const QString& ficheiro) const;

    // InstDV.txt: line 1 is the connection string; SERVER=, DATABASE=, UID= and PWD= found
    // case-sensitively at their first occurrence, a "PWD=[DV]" password running to the end of
    // the line. A failure "LER LIGAÇÃO: " and the cause (an empty file: refused).
    platform::Resultado LoadLigacaoINSTDV(const QString& ficheiro);
    // Line 1 rebuilt: the other items in front, then SERVER, DATABASE, UID and PWD (the
    // password enciphered anew).
    QString GetConnectionDados(bool = true);
    // Writes InstDV.txt: line 1, then the creation note.
    platform::Resultado GravarLigacao(const QString& ficheiro, const QDateTime& agora = QDateTime::currentDateTime());
    static QString EncriptarSenha(const QString& senha, const QTime& instante = QTime::currentTime());
    static QString DescriptarSenha(const QString& guardado);
    QString Server, User, Senha;
    QString Ficheiro;
    QString BaseDados() const { return baseDados_; }
    QString MostraConfiguracao() const;
    // The backups in the job's order; the first failure stops them, named by its database.
    platform::Resultado ExecutarBackups();
    // The archive is made beside the earlier one and put over it only when whole.
    platform::Resultado CriarFicheiroZIP();
    platform::Resultado DeleteOldFiles(int dias, const QString& pasta, const QDate& hoje = QDate::currentDate());
    platform::Resultado CopiarFicheirosIndicados();

    bool TemBDS() const { return !bases_.isEmpty(); }
    bool TemZIP() const { return !zipar_.isEmpty(); }
    bool TemCopy() const { return !copiar_.isEmpty(); }
    QString PrefixoBackup() const { return prefixo_; }
    QString FicheiroZIP() const { return zip_; }
    QString PastaCopy() const { return pastaCopy_; }
    int nDias() const { return dias_; }
    bool EliminarFiles() const { return eliminar_; }
    QString Titulo() const { return titulo_; }
    bool CompressBD() const { return compress_; }
    int TempoCn() const { return tempoCn_; }
    const QStringList& ListaBD() const { return bases_; }
    const QStringList& FilesZIP() const { return zipar_; }
    const QStringList& FilesCopy() const { return copiar_; }
    // The editor's side.
    void setTitulo(const QString& t) { titulo_ = t; }
    void setPrefixoBackup(const QString& t) { prefixo_ = t; }
    void setFicheiroZIP(const QString& t) { zip_ = t; }
    void setPastaCopy(const QString& t) { pastaCopy_ = t; }
    void setNDias(int n) { dias_ = n; }
    void setEliminarFiles(bool e) { eliminar_ = e; }
    void setCompressBD(bool c) { compress_ = c; }
    void setTempoCn(int s) { tempoCn_ = s; }
    void setListaBD(const QStringList& l) { bases_ = l; }
    void setFilesZIP(const QStringList& l) { zipar_ = l; }
    void setFilesCopy(const QStringList& l) { copiar_ = l; }

private:
    void info(const QString& t) const { if (OnInformacao) OnInformacao(t); }
    QString titulo_, prefixo_, zip_, pastaCopy_, ligacao_;
    QStringList bases_, zipar_, copiar_;
    QString linhaLigacao_, baseDados_ = QStringLiteral("master");
    int dias_ = 0;
    bool eliminar_ = false;
    bool compress_ = false;
    int tempoCn_ = 45;
};
