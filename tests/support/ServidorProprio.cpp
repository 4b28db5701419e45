/*
 * Runs a throwaway PostgreSQL cluster by driving initdb, pg_ctl and cp as child processes. The
 * steps answer with an empty QString on success and the reason otherwise, so callers can chain
 * them and stop at the first text. cria() makes the folder and the cluster and ends in arranca(),
 * which settles the port that ligacao() writes into connection strings. copiaDados() and
 * repoeDados() work on the folders "dados" and "copia" under pasta_, with para() called before
 * them and arranca() after. aCorrer_ tells the destructor whether there is a server to stop.
 */
#include "support/ServidorProprio.h"
#include "support/LeitorExterno.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kvtest {

namespace {

const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin/");

// A port nobody listens on now (the kernel's pick); another process may still take it before
// the server binds it: arranca() then tries another.
int portaLivre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int porta = 0;
    // sin_port is still 0 here, which makes bind() choose a free port; getsockname() then reads
    // back which one.
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0) porta = ntohs(a.sin_port);
    ::close(s);
    return porta;
}

} // namespace

ServidorProprio::ServidorProprio()
{
    // The process id keeps parallel test processes apart, and the object's address keeps apart two
    // servers alive in one process. Only the name is made here; cria() makes the folder.
    pasta_ = QDir::temp().absoluteFilePath(QStringLiteral("kravelo-servidor-%1-%2").arg(::getpid()).arg(quintptr(this), 0, 16));
}

ServidorProprio::~ServidorProprio()
{
    // "immediate" skips the shutdown checkpoint, which would be wasted on data removed on the next
    // line.
    if (aCorrer_) corre(kBin + QStringLiteral("pg_ctl"), {QStringLiteral("-D"), pasta_ + QStringLiteral("/dados"), QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
    QDir(pasta_).removeRecursively();
}

bool ServidorProprio::disponivel() { return QFileInfo::exists(kBin + QStringLiteral("initdb")) && QFileInfo::exists(kBin + QStringLiteral("pg_ctl")); }

// The server's programs run as its folder's owner: as "postgres" where the test runs as root
// (the server refuses root).
QString ServidorProprio::corre(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The "--" ends runuser's own options, so that those in argumentos reach the program.
    if (::geteuid() == 0) p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), programa} + argumentos);
    else p.start(programa, argumentos);
    // The two minutes outlast the 60 seconds that arranca() gives pg_ctl, so a slow start is
    // reported by pg_ctl in its own words.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (p.state() != QProcess::NotRunning) p.kill(), p.waitForFinished();
        return QStringLiteral("%1 (%2): %3").arg(programa).arg(p.exitCode()).arg(QString::fromLocal8Bit(p.readAll()));
    }
    return {};
}

QString ServidorProprio::cria()
{
    if (!QDir().mkpath(pasta_)) return QStringLiteral("a pasta %1 não se fez").arg(pasta_);
    if (::geteuid() == 0) {
        // Made by root, the folder would be closed to initdb, which corre() runs as postgres and
        // which creates "dados" inside it.
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), pasta_});
    }
    if (QString e = corre(kBin + QStringLiteral("initdb"), {QStringLiteral("-D"), pasta_ + QStringLiteral("/dados"), QStringLiteral("-U"), QStringLiteral("postgres"),
                                                      QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                                      QStringLiteral("--locale=C.UTF-8"), QStringLiteral("-N")});
        !e.isEmpty())
        return e;
    return arranca();
}

QString ServidorProprio::arranca()
{
    QString erro;
    for (int tentativa = 0; tentativa < 5; ++tentativa) {
        // A restart tries its old port first, so connection strings already handed out stay good.
        // Only a failed attempt changes it: with porta_ at 40000, attempt 0 uses 40000 and
        // attempts 1 to 4 each ask for a new one.
        if (porta_ == 0 || tentativa > 0) porta_ = portaLivre();
        // The log lies beside "dados", so putting the data back does not erase it. -k puts the
        // Unix socket in the test's own folder, where the server's user can write.
        erro = corre(kBin + QStringLiteral("pg_ctl"),
                     {QStringLiteral("-D"), pasta_ + QStringLiteral("/dados"), QStringLiteral("-l"), pasta_ + QStringLiteral("/log"), QStringLiteral("-w"),
                      QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
                      QStringLiteral("-h 127.0.0.1 -p %1 -k %2 -c fsync=off -c full_page_writes=off -c max_connections=30 -c shared_buffers=16MB "
                                     "-c autovacuum=off -c jit=off")
                          .arg(porta_)
                          .arg(pasta_),
                      QStringLiteral("start")});
        if (erro.isEmpty()) {
            aCorrer_ = true;
            return {};
        }
    }
    return erro;
}

QString ServidorProprio::para()
{
    // "fast" disconnects the clients and writes a checkpoint, so the folder copied afterwards
    // needs no crash recovery.
    const QString e = corre(kBin + QStringLiteral("pg_ctl"), {QStringLiteral("-D"), pasta_ + QStringLiteral("/dados"), QStringLiteral("-m"), QStringLiteral("fast"),
                                                              QStringLiteral("-w"), QStringLiteral("stop")});
    // After a failed stop the flag stays true, and the destructor tries again.
    if (e.isEmpty()) aCorrer_ = false;
    return e;
}

QString ServidorProprio::copiaDados()
{
    // With an old copy still there, cp would put the new one inside it, as copia/dados.
    QDir(pasta_ + QStringLiteral("/copia")).removeRecursively();
    // -a keeps owner and permissions, which the server checks on its data folder when it starts.
    return corre(QStringLiteral("cp"), {QStringLiteral("-a"), pasta_ + QStringLiteral("/dados"), pasta_ + QStringLiteral("/copia")});
}

QString ServidorProprio::repoeDados()
{
    if (!QDir(pasta_ + QStringLiteral("/dados")).removeRecursively()) return QStringLiteral("a pasta de dados não se apagou");
    return corre(QStringLiteral("cp"), {QStringLiteral("-a"), pasta_ + QStringLiteral("/copia"), pasta_ + QStringLiteral("/dados")});
}

QString ServidorProprio::ligacao(const QString& base) const
{
    return QStringLiteral("Provider=PostgreSQL;SERVER=127.0.0.1;PORT=%1;DATABASE=%2;UID=postgres;PWD=postgres").arg(porta_).arg(base);
}

QString ServidorProprio::restaura(const QString& base, const QString& ficheiro)
{
    // Connects to the database "postgres", since the new one does not exist yet. The quotes keep
    // the capitals in its name.
    if (QString e = ferramentaPostgres(ligacao(QStringLiteral("postgres")), QStringLiteral("psql"),
                                       {QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                                        QStringLiteral("CREATE DATABASE \"%1\"").arg(base)});
        !e.isEmpty())
        return e;
    // Owners and grants are left out because the roles a dump names need not exist in this new
    // cluster.
    return ferramentaPostgres(ligacao(base), QStringLiteral("pg_restore"), {QStringLiteral("--no-owner"), QStringLiteral("--no-acl"), ficheiro});
}

} // namespace kvtest
