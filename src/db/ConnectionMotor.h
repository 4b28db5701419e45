#pragma once
// The database layer's own types, shared by Connection.cpp and each engine's statement and
// result path (ConnectionSqlite.cpp, ConnectionPg.cpp). Not for use outside src/db.
#include "db/Connection.h"
#include "db/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <libpq-fe.h>
#include <memory>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <utility>
#include <vector>

namespace db {

// A failure of the engine: what the program was doing, the engine's own message and its code
// (SQLite's result code, PostgreSQL's SQLSTATE). Its text is the engine's message followed by
// what failed.
struct ErroMotor {
    QString accao;    // e.g. "Unable to fetch row"
    QString mensagem; // the engine's message
    QString codigo;
    QString severidade{}; // PostgreSQL's, untranslated (FATAL: the server ends the session)
    bool valido() const { return !accao.isEmpty() || !mensagem.isEmpty() || !codigo.isEmpty(); }
    QString texto() const
    {
        QString t = mensagem;
        if (!t.isEmpty() && !accao.isEmpty() && !t.endsWith(u'\n')) t += u' ';
        return t + accao;
    }
};

// CREATE / ALTER / DROP change what prepared statements were planned against.
bool changesStructure(const QString& sql);
inline constexpr int kCacheSize = 200;
inline std::atomic<int> g_geracaoEstrutura{0}; // see Connection::esqueceEstrutura
inline AvisoEspera* g_aviso = nullptr;
inline thread_local bool g_avisando = false; // inside the notice: a wait there shows nothing more
inline constexpr int kAvisoAposMs = 1000;    // a wait this long is told to the operator
inline constexpr int kFatiaMs = 100;         // how often the notice hears of a wait
inline QString enderecoPg(const ConnectionParams& p) { return QStringLiteral("%1:%2").arg(p.host.trimmed()).arg(p.port); }

// A SQLite failure: the engine's last message, its result code as the number.
ErroMotor erroSqlite(sqlite3* h, const char* descricao, int codigo);
// A PostgreSQL failure: the server's message with the SQLSTATE, which is also the number.
ErroMotor erroPg(PGconn* c, const char* texto, const PGresult* r, bool doResultado = false);

// A bound value that stands for NULL: no value, a null one, an invalid date or time.
inline bool valorNulo(const QVariant& v)
{
    // As !isValid() || isNull(), read inline: asked of every value bound.
    const QVariant::Private& d = v.data_ptr();
    if (d.is_null || !d.packedType) return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime: return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate: return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime: return !static_cast<const QTime*>(v.constData())->isValid();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool: return false;
    default: return v.isNull(); // a null pointer type, too
    }
}

// A date as "yyyy-MM-dd" and a date and time as "yyyy-MM-dd HH:mm:ss" ("yyyy-MM-dd" at
// midnight), the texts the program stores them as, written straight for the years 1 to 9999.
inline void escreveAlgarismos(char* p, int n, int v)
{
    for (int i = n - 1; i >= 0; --i, v /= 10)
        p[i] = char('0' + v % 10);
}

inline QByteArray textoData(QDate d)
{
    int a = 0, m = 0, dia = 0;
    d.getDate(&a, &m, &dia);
    if (a < 1 || a > 9999) return d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    char b[10] = {0, 0, 0, 0, '-', 0, 0, '-', 0, 0};
    escreveAlgarismos(b, 4, a);
    escreveAlgarismos(b + 5, 2, m);
    escreveAlgarismos(b + 8, 2, dia);
    return QByteArray(b, 10);
}

inline QByteArray textoDataHora(const QDateTime& dt)
{
    const QTime t = dt.time();
    QByteArray r = textoData(dt.date());
    if (t == QTime(0, 0)) return r;
    char b[9] = {' ', 0, 0, ':', 0, 0, ':', 0, 0};
    escreveAlgarismos(b + 1, 2, t.hour());
    escreveAlgarismos(b + 4, 2, t.minute());
    escreveAlgarismos(b + 7, 2, t.second());
    return r.append(b, 9);
}

// SQLite: a kept statement of the engine, with the names of its columns as the engine last
// prepared it.
struct Nativa {
    sqlite3_stmt* st = nullptr;
    std::shared_ptr<const Colunas> colunas;
    int preparacao = -1; // the engine's count of preparations when the names were read
    ~Nativa() { sqlite3_finalize(st); }
};

// The bytes a statement's bound texts and blobs point at, alive while it may read them: the
// texts of one statement in one buffer, reserved once for all of them (so none moves), not a
// buffer each.
struct Ligados {
    QByteArray textos;
    QVarLengthArray<QByteArray, 4> aParte; // blobs (shared, not copied) and texts past the reserve

    // Room for the texts of these values as UTF-8 (at most three bytes a UTF-16 unit).
    void reserva(const QVariantList& params);
    // p, n kept where they stay put: the reserved buffer, else a buffer of their own.
    const char* guarda(const char* p, qsizetype n);
};

// PostgreSQL: a statement prepared on the server under a name of this connection, with the
// types the server gave its parameters.
// Inside a transaction a statement that returns rows runs unnamed (parsed with every run,
// with the same types): a named one fails, and with it the whole transaction, once another
// connection changes the shape of its result ("cached plan must not change result type").
struct Connection::PgPreparada {
    QByteArray nome;
    std::vector<Oid> tipos;
    QByteArray linhas; // the text to run unnamed; empty: the statement returns no rows
    std::shared_ptr<const Colunas> colunas; // the names last read
};

struct Connection::Cache {
    QHash<QString, Nativa*> nativas;
    QHash<QString, PgPreparada*> pgs;
    QByteArrayList largar; // server statements let go of, not deallocated yet
    bool stale = false;
    int geracao = 0; // of the structure the statements were prepared on (esqueceEstrutura)
    ~Cache() { clear(); }
    qsizetype size() const { return nativas.size() + pgs.size(); }
    void clear()
    {
        qDeleteAll(nativas);
        nativas.clear();
        for (PgPreparada* p : std::as_const(pgs))
            largar << p->nome;
        qDeleteAll(pgs);
        pgs.clear();
        stale = false;
    }
    void larga(const QString& sql)
    {
        if (PgPreparada* p = pgs.take(sql)) {
            largar << p->nome;
            delete p;
        }
    }
};

// One wait on the server's socket: the notice told after a moment, its cancel taken. Calls
// on the connection from what the notice runs meanwhile are refused (see usable()).
class Connection::Espera {
public:
    Espera(Connection& cn, int limite) : cn_(cn), antes_(std::exchange(cn.esperando_, true)), limite_(limite) { relogio_.start(); }
    ~Espera()
    {
        cn_.esperando_ = antes_;
        if (avisado_ && g_aviso) {
            g_avisando = true;
            g_aviso->fim();
            g_avisando = false;
        }
    }
    Espera(const Espera&) = delete;
    Espera& operator=(const Espera&) = delete;
    // 1: the socket is ready; 0: not yet; -1: the operator gave up (the socket is shut).
    // inteira: the caller needs no turn of its own while it waits (an answer, cut by the
    // watchdog if it never comes), so with no notice to tell the wait is one sleep.
    int espera(int fd, short eventos, bool inteira = false)
    {
        pollfd p{fd, eventos, 0};
        const bool avisa = g_aviso && !g_avisando;
        int ms = kFatiaMs;
        if (avisa) ms = int(std::max<qint64>(kFatiaMs, kAvisoAposMs - relogio_.elapsed()));
        else if (inteira && fd >= 0) ms = -1;
        if (::poll(&p, 1, ms) != 0) return 1;
        if (!avisa || relogio_.elapsed() < kAvisoAposMs) return 0;
        avisado_ = true;
        g_avisando = true;
        const bool continua = g_aviso->aguardaResposta(enderecoPg(cn_.params_), int(relogio_.elapsed() / 1000), limite_);
        g_avisando = false;
        if (continua) return 0;
        cn_.cancelada_ = true;
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
        return -1;
    }
    qint64 ms() const { return relogio_.elapsed(); }

private:
    Connection& cn_;
    const bool antes_;
    const int limite_; // seconds, as the notice tells it
    QElapsedTimer relogio_;
    bool avisado_ = false;
};

// One statement's result, read straight from the engine's library (a SQLite statement, a
// libpq result) without copies of rows. Handed back when it goes: a statement run once is
// finalized, one kept for reuse stays in the cache and is only reset. Each engine's reading
// is in its own file (ConnectionSqlite.cpp, ConnectionPg.cpp).
struct Connection::Resultado {
    sqlite3* h = nullptr;
    sqlite3_stmt* st = nullptr;
    Nativa* guardada = nullptr; // st is kept (else it is finalized here)
    Connection* utilizador = nullptr; // a user's statement: each step under its limits
    bool proprio = false;   // st is finalized here (not kept)
    bool pendente = false;  // the execution read a row not handed out yet
    int passo = SQLITE_DONE;
    long long afectadas = 0;
    Ligados ligados;        // the bound bytes, alive while st may read them
    ErroMotor erro;         // a failure while rows were read
    PGresult* pg = nullptr; // PostgreSQL: the whole result of the statement
    PgPreparada* pgp = nullptr;
    int linha = -1;

    Resultado() = default;
    Resultado(const Resultado&) = delete;
    Resultado& operator=(const Resultado&) = delete;
    ~Resultado() { liberta(); }
    void liberta()
    {
        if (st) {
            if (proprio) sqlite3_finalize(st);
            else sqlite3_reset(st);
            st = nullptr;
        }
        guardada = nullptr;
        if (pg) {
            PQclear(pg);
            pg = nullptr;
        }
        pgp = nullptr;
        linha = -1;
    }
    bool next() { return pg ? seguintePg() : seguinteSqlite(); }
    // A statement that gives rows counts none while they are unread.
    long long numRowsAffected() const { return pg ? afectadasPg() : afectadas; }
    std::shared_ptr<const Colunas> nomes() const { return pg ? nomesPg() : nomesSqlite(); }
    int colunas() const { return pg ? PQnfields(pg) : st ? sqlite3_column_count(st) : 0; }
    QVariant value(int i) const { return pg ? valorPg(i) : valorSqlite(i); }
    // The current row's n values as value() gives them, each made in its place in the row.
    // anterior: the row read just before from this result, whose equal values are shared.
    void poeLinha(std::vector<QVariant>& row, int n, const std::vector<QVariant>* anterior = nullptr) const
    {
        row.reserve(size_t(n));
        if (pg) poeLinhaPg(row, n, anterior);
        else poeLinhaSqlite(row, n);
    }

private:
    bool seguintePg();
    long long afectadasPg() const;
    std::shared_ptr<const Colunas> nomesPg() const;
    QVariant valorPg(int i) const;
    void poeLinhaPg(std::vector<QVariant>& row, int n, const std::vector<QVariant>* anterior) const;
    bool seguinteSqlite();
    std::shared_ptr<const Colunas> nomesSqlite() const;
    QVariant valorSqlite(int i) const;
    void poeLinhaSqlite(std::vector<QVariant>& row, int n) const;
    template <class F>
    decltype(auto) colunaSqlite(int i, F&& faz) const;
};

} // namespace db
