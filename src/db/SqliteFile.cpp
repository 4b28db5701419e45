#include "db/SqliteFile.h"
#include "db/SqliteFuncoes.h"
#include "db/LacoFicheiro.h"
#include "db/TipoFalha.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <sys/stat.h>

namespace db {

namespace {

using platform::Falha;
using platform::Resultado;

const char* const kDiarios[] = {"-wal", "-shm", "-journal"};

// The first bytes of the file, read through the engine's own handle of it: the engine keeps
// one record of locks per file for the whole process (its locks on a description of their
// own, see BloqueiosProprios.h), and a file of this process's connections is read as they
// read it.
Resultado cabecaPeloMotor(const QString& path, char* cabeca, int n)
{
    sqlite::configuraMotor();
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_file* f = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &f);
    if (rc == SQLITE_OK && (!f || !f->pMethods)) rc = SQLITE_CANTOPEN;
    // A short read fills the rest with zeros, which no header matches.
    if (rc == SQLITE_OK) rc = f->pMethods->xRead(f, cabeca, n, 0);
    // The open's failure is told by the handle; the read's only by its code.
    const QString texto = QString::fromUtf8(h && sqlite3_errcode(h) != SQLITE_OK ? sqlite3_errmsg(h) : sqlite3_errstr(rc));
    sqlite3_close_v2(h);
    if (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ) return {};
    return Resultado::falha(Falha::Motor, QStringLiteral("O ficheiro %1 não se pode ler").arg(path), texto);
}

} // namespace

Resultado checkSqliteFile(const QString& path, bool mayCreate)
{
    if (path == u":memory:") return {};
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink()) {
        if (mayCreate) return {};
        return Resultado::recusada(QStringLiteral("Base de dados não encontrada: %1").arg(path));
    }
    // Told from the file's status, which opens nothing: a pipe would hold the engine's open.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return Resultado::recusada(QStringLiteral("O ficheiro %1 não existe.").arg(path));
    if (!S_ISREG(st.st_mode))
        return Resultado::recusada(QStringLiteral("O ficheiro %1 não é um ficheiro normal (pasta, canal, dispositivo ou socket).").arg(path));
    if (st.st_size == 0) return Resultado::recusada(QStringLiteral("O ficheiro %1 está vazio: não é uma base de dados.").arg(path));
    char cabeca[16] = {};
    if (Resultado lida = cabecaPeloMotor(path, cabeca, int(sizeof cabeca)); !lida) return lida;
    if (st.st_size < qint64(sizeof cabeca) || QByteArray(cabeca, sizeof cabeca) != QByteArray("SQLite format 3\0", 16))
        return Resultado::recusada(QStringLiteral("O ficheiro %1 não é uma base de dados SQLite.").arg(path));
    return {};
}

bool sqliteEmUso(const QString& path)
{
    return QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo::exists(path + QStringLiteral("-shm"));
}

bool diarioSqlite(const QString& path)
{
    for (const char* s : kDiarios) {
        const QLatin1String sufixo(s);
        if (path.endsWith(sufixo) && path.size() > sufixo.size() && QFileInfo(path.chopped(sufixo.size())).isFile()) return true;
    }
    return false;
}

QString textoErroSqlite(int codigo, const QString& motor)
{
    switch (codigo & 0xff) {
    case SQLITE_FULL: return QStringLiteral("Disco cheio: ") + motor;
    case SQLITE_CORRUPT: return QStringLiteral("Ficheiro danificado: ") + motor;
    case SQLITE_NOTADB: return QStringLiteral("O ficheiro não é uma base de dados SQLite: ") + motor;
    default: return motor;
    }
}

namespace {

// The engine's backup of origem into destino, one write transaction of destino's; from the
// connection aberto when one is given (origem then only names it).
Resultado copiaPeloMotor(const QString& origem, const QString& destino, bool novo, int esperaMs, sqlite3* aberto = nullptr,
                         const ProgressoPaginas& progresso = {})
{
    sqlite3* de = aberto;
    sqlite3* para = nullptr;
    Resultado feito;
    const auto texto = [](sqlite3* h, int rc) { return textoErroSqlite(rc, QString::fromUtf8(h ? sqlite3_errmsg(h) : sqlite3_errstr(rc))); };
    const auto doMotor = [](int rc, const QString& oQue, const QString& motivo) { return Resultado::falha(tipoFalhaSqlite(rc), oQue, motivo); };
    sqlite::configuraMotor();
    int rc = aberto ? SQLITE_OK : sqlite3_open_v2(QFile::encodeName(origem).constData(), &de, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        feito = doMotor(rc, QStringLiteral("Não foi possível abrir %1").arg(origem), texto(de, rc));
    } else {
        rc = sqlite3_open_v2(QFile::encodeName(destino).constData(), &para,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) feito = doMotor(rc, QStringLiteral("Não foi possível abrir %1").arg(destino), texto(para, rc));
    }
    if (feito) {
        // A writer on either side holds it for a moment at most: it is waited for (the open
        // connection's own limit stands).
        if (!aberto) sqlite3_busy_timeout(de, esperaMs);
        sqlite3_busy_timeout(para, esperaMs);
        if (!novo) sqlite3_exec(para, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_backup* b = sqlite3_backup_init(para, "main", de, "main");
        // Slices told as they go need the source's read held between them: a write by another
        // connection meanwhile would otherwise start the copy over.
        const bool lida = progresso && b && sqlite3_get_autocommit(de)
                          && sqlite3_exec(de, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!b) rc = sqlite3_errcode(para);
        else if (!lida) rc = sqlite3_backup_step(b, -1);
        else
            do {
                rc = sqlite3_backup_step(b, 1024);
                progresso(sqlite3_backup_pagecount(b) - sqlite3_backup_remaining(b), sqlite3_backup_pagecount(b));
            } while (rc == SQLITE_OK);
        const int fim = b ? sqlite3_backup_finish(b) : rc;
        if (lida) sqlite3_exec(de, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_DONE) rc = fim;
        if (rc != SQLITE_OK) {
            // The engine's text is on whichever side failed.
            sqlite3* lado = sqlite3_errcode(para) != SQLITE_OK ? para : de;
            const int codigo = sqlite3_errcode(lado) != SQLITE_OK ? sqlite3_errcode(lado) : rc;
            QString motivo = texto(lado, codigo);
            if ((codigo & 0xff) == SQLITE_BUSY || (codigo & 0xff) == SQLITE_LOCKED)
                motivo = QStringLiteral("a base de dados esteve ocupada por outra ligação todo o tempo de espera (%1)").arg(motivo);
            feito = doMotor(codigo, QStringLiteral("Não foi possível copiar %1 para %2").arg(origem, destino), motivo);
        } else if (novo && sqlite3_exec(para, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // A new copy stands on its own: no journal beside it.
            feito = doMotor(sqlite3_errcode(para), QStringLiteral("Não foi possível fechar a cópia %1").arg(destino),
                            texto(para, sqlite3_errcode(para)));
        }
    }
    if (!aberto) sqlite3_close_v2(de);
    sqlite3_close_v2(para);
    return feito;
}

void removeComDiarios(const QString& path)
{
    for (const char* s : kDiarios) QFile::remove(path + QLatin1String(s));
    QFile::remove(path);
}

} // namespace

namespace {
// A new copy, whole or absent: nothing of an earlier one under its name, nothing left on failure.
Resultado copiaNova(const QString& origem, const QString& destino, int esperaMs, sqlite3* aberto, const ProgressoPaginas& progresso = {})
{
    removeComDiarios(destino);
    Resultado feita = copiaPeloMotor(origem, destino, true, esperaMs, aberto, progresso);
    if (!feita) removeComDiarios(destino);
    return feita;
}
} // namespace

Resultado copiaSqlite(const QString& origem, const QString& destino) { return copiaNova(origem, destino, 10000, nullptr); }

Resultado copiaSqlite(sqlite3* origem, const QString& nome, const QString& destino, const ProgressoPaginas& progresso)
{
    return copiaNova(nome, destino, 0, origem, progresso);
}

Resultado substituiSqlite(const QString& origem, const QString& destino, int esperaMs)
{
    // Put in as the company's own file moved on (its mark, its count of units one more), not
    // as a copy found written over it: the connections open on it go on.
    const platform::ResultadoDe<QString> marcada = laco::copiaComMarcaDe(origem, destino);
    if (!marcada) return marcada.resultado();
    Resultado posta = copiaPeloMotor(*marcada, destino, false, esperaMs);
    removeComDiarios(*marcada);
    return posta;
}

} // namespace db
