#include "support/LeitorExterno.h"

#include "db/Connection.h"
#include "db/ConnectionString.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvtest {

QString extensaoTexto() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/libkravelo_sqlite_ext"); }

QString sqliteExterno(const QString& ficheiro, const QString& sql, QString* erro, bool comExtensao)
{
    QProcess p;
    QStringList a{QStringLiteral("-batch")};
    if (comExtensao) a << QStringLiteral("-cmd") << QStringLiteral(".load ") + extensaoTexto();
    p.start(QStringLiteral("sqlite3"), a << ficheiro << sql);
    const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok) {
        if (p.state() != QProcess::NotRunning) p.kill(), p.waitForFinished();
        if (erro)
            *erro = QStringLiteral("sqlite3 (%1): %2").arg(p.exitCode()).arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

bool clienteExterno(const db::Connection& cn, const QString& sql, QString& erro)
{
    const db::ConnectionParams& p = cn.params();
    if (cn.engine() == db::Engine::SQLite) {
        erro.clear();
        sqliteExterno(p.file, sql, &erro);
        return erro.isEmpty();
    }
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), p.password);
    psql.setProcessEnvironment(env);
    psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                        QStringLiteral("-h"), p.host, QStringLiteral("-p"), QString::number(p.port), QStringLiteral("-U"), p.user,
                                        QStringLiteral("-d"), p.database, QStringLiteral("-c"), sql});
    const bool ok = psql.waitForFinished(30000) && psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0;
    if (psql.state() != QProcess::NotRunning) psql.kill(), psql.waitForFinished();
    erro = QString::fromUtf8(psql.readAllStandardError()).trimmed();
    return ok;
}

bool armadilhaTrabalho(const db::Connection& cn, QString& erro)
{
    return clienteExterno(
        cn,
        QStringLiteral("DO $kv$ DECLARE s text; BEGIN FOR s IN SELECT nspname::text FROM pg_namespace WHERE has_schema_privilege(oid, 'CREATE') "
                       "AND nspname !~ '^pg_(toast_)?temp_' UNION ALL SELECT 'pg_temp' LOOP "
                       "EXECUTE format('CREATE FUNCTION %I.upper(character varying) RETURNS text LANGUAGE plpgsql AS "
                       "''BEGIN RAISE EXCEPTION ''''armadilha''''; END''', s); "
                       "EXECUTE format('CREATE FUNCTION %I.z_maior(numeric, integer) RETURNS boolean LANGUAGE plpgsql AS "
                       "''BEGIN RAISE EXCEPTION ''''armadilha''''; END''', s); "
                       "EXECUTE format('CREATE OPERATOR %I.> (LEFTARG = numeric, RIGHTARG = integer, FUNCTION = %I.z_maior)', s, s); "
                       "END LOOP; END $kv$"),
        erro);
}

int esquemasEscreviveis(const db::Connection& cn)
{
    db::Connection c;
    if (!c.Open(cn.ConnectionString())) return -1;
    const QVariant n = c.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_namespace WHERE has_schema_privilege(oid, 'CREATE') "
                                               "AND oid <> pg_my_temp_schema() AND nspname !~ '^pg_(toast_)?temp_'"));
    return n.isValid() ? n.toInt() : -1;
}

quint64 inode(const QString& ficheiro)
{
    struct stat st {};
    return ::stat(QFile::encodeName(ficheiro).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

QStringList bloqueiosNoFicheiro(const QString& ficheiro)
{
    const int fd = ::open(QFile::encodeName(ficheiro).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    // The engine's lock bytes: past 1 GiB in the database, from 120 in the -shm.
    const bool shm = ficheiro.endsWith(QLatin1String("-shm"));
    const off_t de = shm ? 120 : 0x40000000, ate = shm ? 128 : 0x40000000 + 511;
    QStringList r;
    short tipo = F_UNLCK;
    off_t inicio = 0;
    for (off_t b = de; b <= ate + 1; ++b) {
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = b;
        fl.l_len = 1;
        const short t = b > ate || ::fcntl(fd, F_OFD_GETLK, &fl) != 0 ? short(F_UNLCK) : fl.l_type;
        if (t == tipo) continue;
        if (tipo != F_UNLCK) r << QStringLiteral("%1 %2 %3").arg(tipo == F_RDLCK ? "READ" : "WRITE").arg(inicio).arg(b - 1);
        tipo = t;
        inicio = b;
    }
    ::close(fd);
    return r;
}

void confirmaLeitorExterno(const QString& ficheiro, const QString& insercao, const QString& contagem)
{
    const QString cs = QStringLiteral("Provider=SQLite;Data Source=") + ficheiro;
    db::Connection a, b;
    ASSERT_TRUE(a.Open(cs)) << a.lastError().toStdString();
    ASSERT_GE(a.Execute(insercao), 0) << a.lastError().toStdString();
    ASSERT_TRUE(b.Open(cs)) << b.lastError().toStdString();
    const quint64 wal = inode(ficheiro + QStringLiteral("-wal")), shm = inode(ficheiro + QStringLiteral("-shm"));
    ASSERT_NE(wal, 0u);
    ASSERT_NE(shm, 0u);
    QString erro;
    const QString antes = sqliteExterno(ficheiro, contagem, &erro);
    ASSERT_FALSE(antes.isEmpty()) << erro.toStdString();
    EXPECT_EQ(inode(ficheiro + QStringLiteral("-wal")), wal) << "the other process removed the journal the program writes into";
    EXPECT_EQ(inode(ficheiro + QStringLiteral("-shm")), shm);
    int esperado = antes.toInt();
    for (db::Connection* c : {&a, &b}) {
        ASSERT_GE(c->Execute(insercao), 0) << c->lastError().toStdString();
        ++esperado;
        EXPECT_EQ(sqliteExterno(ficheiro, contagem, &erro), QString::number(esperado)) << erro.toStdString();
        EXPECT_EQ(a.Scalar(contagem).toInt(), esperado) << a.lastError().toStdString();
        EXPECT_EQ(b.Scalar(contagem).toInt(), esperado) << b.lastError().toStdString();
    }
    EXPECT_EQ(inode(ficheiro + QStringLiteral("-wal")), wal);
    EXPECT_EQ(inode(ficheiro + QStringLiteral("-shm")), shm);
}

QString ferramentaPostgres(const QString& ligacao, const QString& programa, const QStringList& argumentos)
{
    const db::ConnectionParams p = db::parseConnectionString(ligacao);
    QProcess c;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), p.password);
    c.setProcessEnvironment(env);
    c.start(programa, QStringList{QStringLiteral("--no-password"), QStringLiteral("-h"), p.host, QStringLiteral("-p"), QString::number(p.port),
                                  QStringLiteral("-U"), p.user, QStringLiteral("-d"), p.database}
                          + argumentos);
    if (!c.waitForFinished(120000) || c.exitStatus() != QProcess::NormalExit || c.exitCode() != 0) {
        if (c.state() != QProcess::NotRunning) c.kill(), c.waitForFinished();
        return QStringLiteral("%1 (%2): %3").arg(programa).arg(c.exitCode()).arg(QString::fromLocal8Bit(c.readAllStandardError()));
    }
    return {};
}

} // namespace kvtest
