#include "db/Connection.h"
#include "db/SQLUtilizador.h"
#include "db/Direitos.h"
#include "db/FicheirosVivos.h"
#include "db/LacoFicheiro.h"
#include "platform/MotivoFalha.h"
#include "db/Recordset.h"
#include "db/SqliteFile.h"
#include "db/ConversaoColacao.h"
#include "db/SqliteFuncoes.h"
#include "db/Watchdog.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <QHash>
#include <mutex>
#include <QMutex>
#include <QRegularExpression>
#include <QSysInfo>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace db {

namespace {
QAtomicInt g_seq;

// CREATE / ALTER / DROP change what prepared statements were planned against.
bool changesStructure(const QString& sql)
{
    int i = 0;
    while (i < sql.size() && sql.at(i).isSpace()) ++i;
    if (i == sql.size()) return false;
    const char16_t c = sql.at(i).unicode() | 0x20; // lower case for letters
    if (c != u'c' && c != u'a' && c != u'd') return false;
    const QStringView head = QStringView(sql).mid(i, 6);
    return head.startsWith(u"CREATE", Qt::CaseInsensitive) || head.startsWith(u"ALTER", Qt::CaseInsensitive)
           || head.startsWith(u"DROP", Qt::CaseInsensitive);
}

const QString kRolledBack = QStringLiteral("The transaction was rolled back: %1");
const QString kInnerLeft = QStringLiteral("an inner operation of the transaction did not complete.");
const QString kFechada = QStringLiteral("A ligação à base de dados não está aberta. (Operation is not allowed when the object is closed.)");
constexpr int kCacheSize = 200;
constexpr long kNumeroSubstituido = -2147467259; // the classic "unspecified error"

std::atomic<int> g_rondaLimitePadrao{30};
// A user statement's work on SQLite, in thousands of the engine's steps (Connection.h).
std::atomic<long long> g_limiteTrabalho{1000000};
constexpr int kPassosProgresso = 1000;
std::atomic<int> g_aberturas{0}; // connections opened by this process (reopens included)
std::atomic<int> g_intervaloNovaTentativa{10000}; // ms after a failed contact before the next try
std::atomic<int> g_geracaoEstrutura{0};         // see Connection::esqueceEstrutura

// The PostgreSQL servers that lately let a wait run out, by address: when, and what was said.
struct ServidorCalado {
    std::chrono::steady_clock::time_point em;
    QString erro;
    long numero = 0;
};
std::mutex g_caladosMutex;
QHash<QString, ServidorCalado> g_calados;

QString chaveServidor(const ConnectionParams& p)
{
    if (p.engine != Engine::PostgreSQL) return {};
    return p.host.trimmed().toLower() + u':' + QString::number(p.port);
}
AvisoEspera* g_aviso = nullptr;
thread_local bool g_avisando = false; // inside the notice: a wait there shows nothing more
constexpr int kAvisoAposMs = 1000;   // a wait this long is told to the operator
constexpr int kFatiaMs = 100;         // how often the notice hears of a wait

// SQLite failures that mean the file or its handle went bad under the connection (an I/O
// error, the file gone, replaced or no longer writable), not a fault of the statement: the
// connection is opened again, which checks the file afresh.
bool sqliteAvariada(int codigo, bool soLeitura)
{
    switch (codigo & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB: return true;
    case SQLITE_READONLY: return !soLeitura;
    default: return false;
    }
}

// Seconds past the limit before the client cuts a silent server: a healthy server cancels
// a long statement itself first (statement_timeout) and the connection stays usable.
constexpr int kRondaFolga = 3;

// The folder of a database file, where the engine writes its journal (WAL and index files).
bool pastaEscrevivel(const QString& ficheiro)
{
    if (ficheiro == u":memory:") return true;
    return ::access(QFile::encodeName(QFileInfo(ficheiro).absolutePath()).constData(), W_OK | X_OK) == 0;
}

// The server's notices (below WARNING none are sent) go to the program's log, not to stderr.
void avisoPg(void*, const char* texto) { qWarning("PostgreSQL: %s", QByteArray(texto).trimmed().constData()); }
} // namespace

// A failure of the engine: what the program was doing, the engine's own message and its code
// (SQLite's result code, PostgreSQL's SQLSTATE). Its text is the engine's message followed by
// what failed.
struct ErroMotor {
    QString accao;    // e.g. "Unable to fetch row"
    QString mensagem; // the engine's message
    QString codigo;
    bool valido() const { return !accao.isEmpty() || !mensagem.isEmpty() || !codigo.isEmpty(); }
    QString texto() const
    {
        QString t = mensagem;
        if (!t.isEmpty() && !accao.isEmpty() && !t.endsWith(u'\n')) t += u' ';
        return t + accao;
    }
};


// One call's round trips on PostgreSQL: when they take longer than the limit (plus a little,
// extra seconds more for the open), the server socket is shut from the watchdog thread, the
// blocked libpq call returns with an error, and the connection is given up. Only the
// outermost call of a nest is timed, so no deadline outlives the socket it would cut.
class Connection::RoundTrip {
public:
    explicit RoundTrip(Connection& cn, int extraSeconds = 0) : cn_(cn)
    {
        // A call outside a transaction first finds a lost connection (or one whose open
        // failed) and opens it again (under limits of its own), before this one's deadline is
        // armed on its socket.
        // A SQLite one first finds its file still at its path.
        if (cn.roundTripDepth_ == 0 && !cn.esperando_ && cn.frames_.empty() && cn.confirmaFicheiro()
            && (cn.perdida_ || cn.porAbrir_ || cn.pg_))
            cn.verificaLigacao();
        if (cn.roundTripDepth_++ > 0 || cn.params_.engine != Engine::PostgreSQL) return;
        armado_ = true;
        segundos_ = cn.roundTripLimit() + extraSeconds;
        // While the open runs there is no socket yet: libpq's connect_timeout limits it.
        const int fd = cn.socket_;
        scope_.arm(std::chrono::seconds(segundos_ + kRondaFolga), [fd] {
            if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
        });
    }
    ~RoundTrip()
    {
        expired();
        if (--cn_.roundTripDepth_ == 0 && std::exchange(cn_.avisouOcupada_, false) && g_aviso) {
            g_avisando = true;
            g_aviso->fim();
            g_avisando = false;
        }
    }
    RoundTrip(const RoundTrip&) = delete;
    RoundTrip& operator=(const RoundTrip&) = delete;
    // Disarms; true (the connection closed, lastError() set) when the server did not answer.
    bool expired()
    {
        if (!armado_) return tratado_;
        armado_ = false;
        if (!scope_.release()) return false;
        cn_.lost(segundos_);
        tratado_ = true;
        return true;
    }

private:
    Connection& cn_;
    WatchdogScope scope_;
    int segundos_ = 0;
    bool armado_ = false;
    bool tratado_ = false;
};

int Connection::roundTripLimit() const
{
    if (params_.commandTimeout > 0) return params_.commandTimeout;
    if (CommandTimeout > 0) return CommandTimeout;
    return g_rondaLimitePadrao.load();
}

void Connection::setLimiteTrabalhoUtilizador(long long milhares) { g_limiteTrabalho = milhares > 0 ? milhares : 1000000; }

long long Connection::limiteTrabalhoUtilizador() { return g_limiteTrabalho.load(); }

void Connection::setDefaultRoundTripLimit(int seconds) { g_rondaLimitePadrao = seconds > 0 ? seconds : 30; }

int Connection::defaultRoundTripLimit() { return g_rondaLimitePadrao.load(); }

QString Connection::nomeSessaoPg()
{
    // The server keeps 63 bytes: the machine's name is what may be cut.
    return QStringLiteral("kravelo %1 %2").arg(::getpid()).arg(QSysInfo::machineHostName()).left(60);
}

void Connection::lost(int seconds)
{
    // The socket is already shut: close without a word to the server, which rolls back
    // whatever transaction was open when it sees the connection gone.
    forgetPrepared();
    fechaMotor();
    perdida_ = true;
    setError(-2147217871, // the classic "Query timeout expired"
             QStringLiteral("O servidor de base de dados %1:%2 não respondeu em %3 segundos; a ligação foi fechada.")
                 .arg(params_.host.trimmed())
                 .arg(params_.port)
                 .arg(seconds));
    falhouContacto(true);
    // An open unit is gone with the connection: its guards fail until left, and nothing runs
    // outside it meanwhile (the next call after them opens the connection again).
    if (!frames_.empty() && failedFrame_ < 0) {
        failedFrame_ = 0;
        failedError_ = lastError_;
        failedNumber_ = lastErrorNumber_;
    }
}

static QString enderecoPg(const ConnectionParams& p) { return QStringLiteral("%1:%2").arg(p.host.trimmed()).arg(p.port); }

static QString canceladaPg(const ConnectionParams& p)
{
    return QStringLiteral("A espera pelo servidor de base de dados %1 foi cancelada pelo operador.").arg(enderecoPg(p));
}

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
        const bool continua = g_aviso->aguarda(enderecoPg(cn_.params_), int(relogio_.elapsed() / 1000), limite_);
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

void Connection::setAvisoEspera(AvisoEspera* aviso) { g_aviso = aviso; }

PGresult* Connection::respostaPg(int enviado)
{
    if (!enviado) return nullptr;
    Espera espera(*this, roundTripLimit());
    PGresult* ultimo = nullptr;
    for (;;) {
        while (PQisBusy(pg_)) {
            if (espera.espera(socket_, POLLIN, true) == 0) continue;
            if (!PQconsumeInput(pg_)) break;
        }
        PGresult* r = PQgetResult(pg_);
        if (!r) break;
        PQclear(ultimo);
        ultimo = r;
        const ExecStatusType estado = PQresultStatus(r);
        if (estado == PGRES_COPY_IN || estado == PGRES_COPY_OUT || estado == PGRES_COPY_BOTH || PQstatus(pg_) == CONNECTION_BAD)
            break;
    }
    return ultimo;
}

PGconn* Connection::ligaPg(const char* const* chaves, const char* const* valores, int segundos, QString* desistiu)
{
    PGconn* c = PQconnectStartParams(chaves, valores, 0);
    if (!c || PQstatus(c) == CONNECTION_BAD) return c;
    Espera espera(*this, segundos);
    PostgresPollingStatusType estado = PGRES_POLLING_WRITING;
    while (estado != PGRES_POLLING_OK && estado != PGRES_POLLING_FAILED) {
        int pronto = 0;
        if (espera.ms() >= qint64(segundos) * 1000) {
            *desistiu = QStringLiteral("O servidor de base de dados %1 não respondeu em %2 segundos ao abrir a ligação.")
                            .arg(enderecoPg(params_))
                            .arg(segundos);
        } else {
            pronto = espera.espera(PQsocket(c), estado == PGRES_POLLING_READING ? POLLIN : POLLOUT);
            if (pronto < 0) *desistiu = canceladaPg(params_);
        }
        if (!desistiu->isEmpty()) {
            cancelada_ = false; // never opened: nothing lost
            PQfinish(c);
            return nullptr;
        }
        if (pronto > 0) estado = PQconnectPoll(c);
    }
    return c;
}

void Connection::perdeu()
{
    if (perdida_) return;
    perdida_ = true;
    if (std::exchange(cancelada_, false)) {
        // Given up by the operator: not tried again at once, as a server that did not answer.
        setError(-2147217871, canceladaPg(params_) + QStringLiteral(" A ligação foi fechada."));
        falhouContacto();
        return;
    }
    const QString motivo = lastError_;
    setError(-2147467259, QStringLiteral("A ligação %1 perdeu-se (%2).").arg(nomeBase(), motivo));
}

QString Connection::nomeBase() const
{
    if (params_.engine == Engine::SQLite) return QStringLiteral("à base de dados %1").arg(params_.file);
    return QStringLiteral("ao servidor de base de dados %1:%2").arg(params_.host.trimmed()).arg(params_.port);
}

void Connection::esqueceEstrutura() { ++g_geracaoEstrutura; }

void Connection::setIntervaloNovaTentativa(int ms) { g_intervaloNovaTentativa = std::max(0, ms); }

int Connection::intervaloNovaTentativa() { return g_intervaloNovaTentativa.load(); }

void Connection::falhouContacto(bool silencio)
{
    falhou_ = true;
    falhaEm_ = std::chrono::steady_clock::now();
    erroContacto_ = lastError_;
    numeroContacto_ = lastErrorNumber_;
    const QString chave = chaveServidor(params_);
    if (!silencio || chave.isEmpty()) return;
    const std::lock_guard<std::mutex> l(g_caladosMutex);
    g_calados.insert(chave, {falhaEm_, erroContacto_, numeroContacto_});
}

bool Connection::servidorCalado()
{
    const QString chave = chaveServidor(params_);
    if (chave.isEmpty()) return false;
    ServidorCalado c;
    {
        const std::lock_guard<std::mutex> l(g_caladosMutex);
        const auto i = g_calados.constFind(chave);
        if (i == g_calados.constEnd()) return false;
        if (std::chrono::steady_clock::now() - i->em >= std::chrono::milliseconds(g_intervaloNovaTentativa.load())) {
            g_calados.erase(i);
            return false;
        }
        c = *i;
    }
    // This connection takes the failure as its own, with its time: its next try waits as long.
    falhou_ = true;
    falhaEm_ = c.em;
    erroContacto_ = c.erro;
    numeroContacto_ = c.numero;
    setError(c.numero, c.erro);
    return true;
}

bool Connection::aguardaNovaTentativa() const
{
    // A commit whose answer was lost is looked up at once: the operator waits for that answer.
    if (consultaPendente_) return false;
    if (falhou_ && std::chrono::steady_clock::now() - falhaEm_ < std::chrono::milliseconds(g_intervaloNovaTentativa.load())) return true;
    // Another connection of the process found the server silent meanwhile.
    const QString chave = chaveServidor(params_);
    if (chave.isEmpty()) return false;
    const std::lock_guard<std::mutex> l(g_caladosMutex);
    const auto i = g_calados.constFind(chave);
    return i != g_calados.constEnd()
           && std::chrono::steady_clock::now() - i->em < std::chrono::milliseconds(g_intervaloNovaTentativa.load());
}

bool Connection::semMotor()
{
    if (connectionString_.isEmpty()) {
        setError(3704, kFechada);
        return false;
    }
    setError(3704, QStringLiteral("o motor da base de dados fechou a ligação"));
    perdeu();
    return false;
}

bool Connection::verificaLigacao()
{
    if (perdida_ || porAbrir_) return reabre();
    if (!pg_ || socket_ < 0) return true;
    // With the server's transaction open (its COMMIT is sent with no guard left) nothing may be
    // opened again: the COMMIT would run on a new session, which has no transaction, and say it
    // was stored. A lost connection fails that statement instead; no probe is spent on it.
    const PGTransactionStatusType estado = PQtransactionStatus(pg_);
    if (estado == PQTRANS_INTRANS || estado == PQTRANS_INERROR) return true;
    // A server that restarted (or closed this connection) has left its last words and the end
    // of the stream on an idle socket: read them without a round trip. An idle connection
    // has nothing to read otherwise, so once something came the end is waited for a moment.
    for (int i = 0; i < 4 && PQstatus(pg_) == CONNECTION_OK; ++i) {
        pollfd p{socket_, POLLIN, 0};
        if (::poll(&p, 1, i == 0 ? 0 : 200) <= 0) break;
        if (!PQconsumeInput(pg_)) break;
    }
    if (PQstatus(pg_) == CONNECTION_OK) return true;
    lastError_ = QString::fromUtf8(PQerrorMessage(pg_)).trimmed();
    perdeu();
    return reabre();
}

bool Connection::reabre()
{
    if (aguardaNovaTentativa()) {
        if (!falhou_ || std::chrono::steady_clock::now() - falhaEm_ >= std::chrono::milliseconds(g_intervaloNovaTentativa.load()))
            servidorCalado();
        setError(numeroContacto_, erroContacto_);
        return false;
    }
    const bool perdida = perdida_;
    // Nothing is said to a server that is gone: the connection is dropped as it is.
    forgetPrepared();
    fechaMotor();
    frames_.clear();
    failedFrame_ = -1;
    acabaUnidade(false);
    // The file that was open, never a new empty one made in its place nor another file now
    // under its name (see openSqlite).
    const bool ficheiroFoi = params_.engine == Engine::SQLite && params_.file != u":memory:" && !QFileInfo::exists(params_.file);
    const bool antes = std::exchange(reabrindo_, true);
    bool aberta = false;
    if (ficheiroFoi) {
        Close();
        setError(26, QStringLiteral("Base de dados não encontrada: %1").arg(params_.file));
    } else {
        aberta = Open(connectionString_);
    }
    reabrindo_ = antes;
    if (aberta) return true;
    if (substituido_) {
        perdida_ = porAbrir_ = false;
        setError(kNumeroSubstituido, textoParado());
        return false;
    }
    const QString erro = lastError_;
    const long numero = lastErrorNumber_;
    perdida_ = perdida;
    porAbrir_ = !perdida;
    setError(numero, (perdida ? QStringLiteral("A ligação %1 perdeu-se e não foi possível abri-la de novo: %2")
                              : QStringLiteral("Não foi possível abrir a ligação %1: %2"))
                         .arg(nomeBase(), erro));
    falhouContacto();
    return false;
}

// Prepared statements of one connection, by their text.
namespace {
// SQLite: a kept statement of the engine, with the names of its columns as the engine last
// prepared it.
struct Nativa {
    sqlite3_stmt* st = nullptr;
    std::shared_ptr<const Colunas> colunas;
    int preparacao = -1; // the engine's count of preparations when the names were read
    ~Nativa() { sqlite3_finalize(st); }
};

// A name as the program holds it against the server's (UTF-8): ASCII compared straight.
bool mesmoNome(const QString& nome, const char* servidor)
{
    const QChar* p = nome.constData();
    for (qsizetype i = 0; i < nome.size(); ++i) {
        const auto c = static_cast<unsigned char>(servidor[i]);
        if (c >= 0x80 || p[i].unicode() >= 0x80) return QAnyStringView::compare(nome, QUtf8StringView(servidor)) == 0;
        if (c == 0 || p[i].unicode() != c) return false;
    }
    return servidor[nome.size()] == '\0';
}

// PostgreSQL type numbers the values below depend on.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kRegproc = 24, kText = 25, kXid = 28,
              kCid = 29, kFloat4 = 700, kFloat8 = 701, kAbstime = 702, kReltime = 703, kBpchar = 1042,
              kVarchar = 1043, kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184,
              kTimeTz = 1266, kNumeric = 1700, kVoid = 2278;

// The cached names when the result still has them.
bool mesmosNomes(const Colunas& c, const PGresult* r)
{
    const int n = PQnfields(r);
    if (n != c.nomes().size()) return false;
    for (int i = 0; i < n; ++i)
        if (!mesmoNome(c.nomes().at(i), PQfname(r, i)) || c.decimal(i) != (PQftype(r, i) == kNumeric)) return false;
    return true;
}
} // namespace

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

namespace {
// A SQLite failure: the engine's last message, its result code as the number.
ErroMotor erroSqlite(sqlite3* h, const char* descricao, int codigo)
{
    return {QString::fromLatin1(descricao), QString(reinterpret_cast<const QChar*>(sqlite3_errmsg16(h))), QString::number(codigo)};
}

// A bound value that stands for NULL: no value, a null one, an invalid date or time.
bool valorNulo(const QVariant& v)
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
void escreveAlgarismos(char* p, int n, int v)
{
    for (int i = n - 1; i >= 0; --i, v /= 10)
        p[i] = char('0' + v % 10);
}

QByteArray textoData(QDate d)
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

QByteArray textoDataHora(const QDateTime& dt)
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

// The bytes a statement's bound texts and blobs point at, alive while it may read them: the
// texts of one statement in one buffer, reserved once for all of them (so none moves), not a
// buffer each.
struct Ligados {
    QByteArray textos;
    QVarLengthArray<QByteArray, 4> aParte; // blobs (shared, not copied) and texts past the reserve

    // Room for the texts of these values as UTF-8 (at most three bytes a UTF-16 unit).
    void reserva(const QVariantList& params)
    {
        qsizetype n = 0;
        for (const QVariant& v : params) {
            switch (v.typeId()) {
            case QMetaType::QString: n += 3 * static_cast<const QString*>(v.constData())->size(); break;
            case QMetaType::QDate:
            case QMetaType::QDateTime:
            case QMetaType::QTime: n += 24; break;
            default: break;
            }
        }
        textos.clear();
        if (n > 0) textos.reserve(n);
    }
    // p, n kept where they stay put: the reserved buffer, else a buffer of their own.
    const char* guarda(const char* p, qsizetype n)
    {
        const qsizetype em = textos.size();
        if (em + n <= textos.capacity()) {
            textos.append(p, n); // within the reserve: nothing bound before it moves
            return textos.constData() + em;
        }
        aParte.push_back(QByteArray(p, n));
        return aParte.back().constData();
    }
};

// Binds one value as the program stores it: integers, doubles and blobs as themselves, texts
// as UTF-8 (the file's own encoding, so the engine converts nothing), dates and dates with
// times as their text, booleans as 1 or 0, amounts as integers when whole (exact, and summed
// exactly) and otherwise as the nearest double, which reads back to the same four decimals
// for any amount of up to 15 significant digits. l holds the bytes while the statement may
// read them.
int ligaValor(sqlite3_stmt* st, int i, const QVariant& v, Ligados& l)
{
    if (valorNulo(v)) return sqlite3_bind_null(st, i);
    const auto texto = [&](const char* p, qsizetype n) { return sqlite3_bind_text(st, i, l.guarda(p, n), int(n), SQLITE_STATIC); };
    const auto textoDe = [&](const QByteArray& b) { return texto(b.constData(), b.size()); };
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        l.aParte.push_back(*static_cast<const QByteArray*>(v.constData()));
        return sqlite3_bind_blob(st, i, l.aParte.back().constData(), int(l.aParte.back().size()), SQLITE_STATIC);
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(st, i, v.toInt());
    case QMetaType::Double: return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        // Plain ASCII (nearly every text) goes straight into the buffer.
        const char16_t* u = reinterpret_cast<const char16_t*>(s.constData());
        qsizetype fim = 0;
        while (fim < s.size() && u[fim] < 0x80) ++fim;
        if (fim < s.size() || l.textos.size() + fim > l.textos.capacity()) return textoDe(s.toUtf8());
        const qsizetype em = l.textos.size();
        l.textos.resize(em + fim);
        char* d = l.textos.data() + em;
        for (qsizetype k = 0; k < fim; ++k) d[k] = char(u[k]);
        return sqlite3_bind_text(st, i, d, int(fim), SQLITE_STATIC);
    }
    case QMetaType::QDate: return textoDe(textoData(*static_cast<const QDate*>(v.constData())));
    case QMetaType::QDateTime: return textoDe(textoDataHora(*static_cast<const QDateTime*>(v.constData())));
    case QMetaType::QTime: return textoDe(v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1());
    default:
        if (v.metaType() == QMetaType::fromType<Currency>()) {
            const Currency c = *static_cast<const Currency*>(v.constData());
            if (c.raw() % Currency::Scale == 0) return sqlite3_bind_int64(st, i, c.raw() / Currency::Scale);
            return sqlite3_bind_double(st, i, platform::moedaParaDuplo(c));
        }
        return textoDe(v.toString().toUtf8());
    }
}

// The value type a column of a server type reads as (void stands where it means oid).
QMetaType tipoColunaPg(Oid t)
{
    switch (t) {
    case kBool: return QMetaType::fromType<bool>();
    case kInt8: return QMetaType::fromType<qlonglong>();
    case kInt2:
    case kInt4:
    case kVoid:
    case kRegproc:
    case kXid:
    case kCid: return QMetaType::fromType<int>();
    case kNumeric:
    case kFloat4:
    case kFloat8: return QMetaType::fromType<double>();
    case kAbstime:
    case kReltime:
    case kDate: return QMetaType::fromType<QDate>();
    case kTime:
    case kTimeTz: return QMetaType::fromType<QTime>();
    case kTimestamp:
    case kTimestampTz: return QMetaType::fromType<QDateTime>();
    case kBytea: return QMetaType::fromType<QByteArray>();
    default: return QMetaType::fromType<QString>();
    }
}

// One value of a result (numbers in high precision: a NUMERIC is its exact text).
QVariant valorPg(const PGresult* r, int linha, int i)
{
    if (i >= PQnfields(r)) return QVariant();
    const Oid tipo = PQftype(r, i);
    const QMetaType mt = tipoColunaPg(tipo);
    if (PQgetisnull(r, linha, i)) return QVariant(mt, nullptr);
    const char* val = PQgetvalue(r, linha, i);
    const int n = PQgetlength(r, linha, i);
    switch (mt.id()) {
    case QMetaType::Bool: return QVariant(bool(val[0] == 't'));
    case QMetaType::QString: return QString::fromUtf8(val, n);
    case QMetaType::LongLong:
        if (val[0] == '-') return QByteArray::fromRawData(val, n).toLongLong();
        return QByteArray::fromRawData(val, n).toULongLong();
    case QMetaType::Int: return atoi(val);
    case QMetaType::Double: {
        if (tipo == kNumeric) return QString::fromLatin1(val, n);
        bool ok = false;
        double d = QByteArray::fromRawData(val, n).toDouble(&ok);
        if (!ok) {
            if (qstricmp(val, "NaN") == 0) d = qQNaN();
            else if (qstricmp(val, "Infinity") == 0) d = qInf();
            else if (qstricmp(val, "-Infinity") == 0) d = -qInf();
            else return QVariant();
        }
        return d;
    }
    case QMetaType::QDate: return QVariant(QDate::fromString(QString::fromLatin1(val, n), Qt::ISODate));
    case QMetaType::QTime: return QVariant(QTime::fromString(QString::fromLatin1(val, n), Qt::ISODate));
    case QMetaType::QDateTime: {
        QString t = QString::fromLatin1(val, n);
        if (t.size() < 10) return QVariant(QDateTime());
        const QChar sinal = t.at(t.size() - 3);
        if (sinal == u'-' || sinal == u'+') t += QStringLiteral(":00");
        return QVariant(QDateTime::fromString(t, Qt::ISODate).toLocalTime());
    }
    case QMetaType::QByteArray: {
        size_t len = 0;
        unsigned char* data = PQunescapeBytea(reinterpret_cast<const unsigned char*>(val), &len);
        QByteArray ba(reinterpret_cast<const char*>(data), qsizetype(len));
        PQfreemem(data);
        return QVariant(ba);
    }
    default: return QVariant();
    }
}

// A PostgreSQL failure: the server's message with the SQLSTATE, which is also the number.
ErroMotor erroPg(PGconn* c, const char* texto, const PGresult* r, bool doResultado = false)
{
    // doResultado: a result of a pipeline carries its own message (the connection's may be another's).
    const char* proprio = doResultado && r ? PQresultErrorMessage(r) : nullptr;
    QString msg = QString::fromUtf8(proprio && *proprio ? proprio : PQerrorMessage(c));
    // The server's note on which parameter it could not take: the values are bound, not text.
    static const QRegularExpression parametro(QStringLiteral("^(CONTEXT:  )?unnamed portal parameter \\$\\d+ = [^\\n]*\\n"),
                                              QRegularExpression::MultilineOption);
    if (msg.contains(QLatin1String("unnamed portal parameter"))) msg.remove(parametro);
    QString codigo;
    if (r) {
        codigo = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        msg += QStringLiteral("(%1)").arg(codigo);
    }
    return {QLatin1String(texto), msg, codigo};
}

// A kept statement planned on a structure another connection has since made anew: its result
// changed shape (0A000, from the plan cache's check), or a type it names is gone (XX000; an
// internal message, never translated).
bool planoObsoleto(const ErroMotor& e, const PGresult* r)
{
    if (e.codigo == u"0A000") return qstrcmp(PQresultErrorField(r, PG_DIAG_SOURCE_FUNCTION), "RevalidateCachedQuery") == 0;
    return e.codigo == u"XX000" && e.mensagem.contains(QLatin1String("cache lookup failed for type"));
}

// "?" outside quotes becomes $1, $2...
QString marcasPg(const QString& sql)
{
    QString r;
    r.reserve(sql.size() + 16);
    QChar fecho;
    int n = 0;
    for (const QChar ch : sql) {
        if (!fecho.isNull()) {
            if (ch == fecho) fecho = QChar();
            r += ch;
        } else if (ch == u'?') {
            r += u'$' + QString::number(++n);
        } else {
            if (ch == u'\'' || ch == u'"' || ch == u'`') fecho = ch;
            r += ch;
        }
    }
    return r;
}

// "1.5e-7" as the plain decimal "0.00000015": a number written in SQL with an exponent is a
// NUMERIC, and a NUMERIC stored in a text column has no exponent.
QByteArray semExpoente(const QString& t)
{
    const qsizetype e = t.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e < 0) return t.toLatin1();
    QString m = t.left(e);
    const int exp = t.mid(e + 1).toInt();
    const bool menos = m.startsWith(u'-');
    if (menos) m.remove(0, 1);
    qsizetype ponto = m.indexOf(u'.');
    if (ponto < 0) ponto = m.size();
    else m.remove(ponto, 1);
    ponto += exp;
    if (ponto <= 0) m = QStringLiteral("0.") + QString(-ponto, u'0') + m;
    else if (ponto >= m.size()) m += QString(ponto - m.size(), u'0');
    else m.insert(ponto, u'.');
    return (menos ? QByteArrayLiteral("-") : QByteArray()) + m.toLatin1();
}

// The name of a type that holds no number, or null for any other.
const char* naoNumerico(Oid t)
{
    switch (t) {
    case kBool: return "boolean";
    case kBytea: return "bytea";
    case kDate: return "date";
    case kTime: return "time";
    case kTimeTz: return "time with time zone";
    case kTimestamp: return "timestamp";
    case kTimestampTz: return "timestamp with time zone";
    default: return nullptr;
    }
}

// The text of a parameter of type tipo, read by the server as a value of that type. A number
// goes as it would be written in SQL, so a fraction into an integer column is rounded (half
// away from zero) as an assignment rounds it, not refused as a text "1.5" would be; a number
// where a boolean, a date or a blob is wanted is refused (false), not read as its text. The
// text is appended to arena, ended by a NUL (nothing for a NULL).
bool textoParametro(const QVariant& v, Oid tipo, QByteArray& arena, bool& nulo)
{
    nulo = valorNulo(v);
    if (nulo) return true;
    // Every text of a statement goes into one buffer, each ended by a NUL: no allocation of
    // its own per value.
    const auto poe = [&arena](const char* p, qsizetype n) {
        const qsizetype em = arena.size();
        arena.resize(em + n + 1); // within what runPg reserved, as a rule: no allocation
        char* d = arena.data() + em;
        std::memcpy(d, p, size_t(n));
        d[n] = '\0';
    };
    const auto poeBytes = [&poe](const QByteArray& b) { poe(b.constData(), b.size()); };
    const auto poeInteiro = [&poe](qlonglong i) {
        char b[24];
        int p = 24;
        unsigned long long a = i < 0 ? 0ULL - (unsigned long long)i : (unsigned long long)i;
        do {
            b[--p] = char('0' + a % 10);
            a /= 10;
        } while (a);
        if (i < 0) b[--p] = '-';
        poe(b + p, 24 - p);
    };
    switch (v.typeId()) {
    case QMetaType::QDate: poeBytes(textoData(*static_cast<const QDate*>(v.constData()))); return true;
    case QMetaType::QDateTime: poeBytes(textoDataHora(*static_cast<const QDateTime*>(v.constData()))); return true;
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        // Plain ASCII (nearly every text) goes straight into the buffer.
        const char16_t* u = reinterpret_cast<const char16_t*>(s.constData());
        qsizetype fim = 0;
        while (fim < s.size() && u[fim] != 0 && u[fim] < 0x80) ++fim;
        if (fim == s.size() || u[fim] == 0) {
            const qsizetype em = arena.size();
            arena.resize(em + fim + 1);
            char* d = arena.data() + em;
            for (qsizetype i = 0; i < fim; ++i) d[i] = char(u[i]);
            d[fim] = '\0';
            return true;
        }
        const QByteArray t = s.toUtf8();
        const qsizetype zero = t.indexOf('\0'); // a text parameter ends at its first NUL
        poe(t.constData(), zero >= 0 ? zero : t.size());
        return true;
    }
    case QMetaType::QByteArray:
        poeBytes(QByteArrayLiteral("\\x") + static_cast<const QByteArray*>(v.constData())->toHex());
        return true;
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        poeInteiro(v.toLongLong());
        return !naoNumerico(tipo);
    case QMetaType::ULongLong:
        poeBytes(QByteArray::number(v.toULongLong()));
        return !naoNumerico(tipo);
    case QMetaType::Double: {
        if (naoNumerico(tipo)) return false;
        const double d = v.toDouble();
        if (qIsNaN(d) || qIsInf(d)) {
            poeBytes(qIsNaN(d) ? QByteArrayLiteral("NaN") : d < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity"));
            return true;
        }
        // A small whole number is its digits whatever the column (the shortest text below
        // has no exponent for it).
        if (std::fabs(d) < 10000 && d == std::trunc(d)) {
            poeInteiro(qlonglong(d));
            return true;
        }
        const QString t = v.toString(); // the shortest text that reads back as the same double
        bool inteiro = false;
        const qlonglong comoInteiro = t.toLongLong(&inteiro);
        if (inteiro) {
            poeInteiro(comoInteiro);
            return true;
        }
        if ((tipo == kInt2 || tipo == kInt4 || tipo == kInt8) && std::fabs(std::round(d)) < 9223372036854775808.0) {
            poeInteiro(qlonglong(std::round(d)));
            return true;
        }
        // A float or a NUMERIC reads the exponent; anything else gets the plain decimal.
        poeBytes(tipo == kNumeric || tipo == kFloat4 || tipo == kFloat8 ? t.toLatin1() : semExpoente(t));
        return true;
    }
    default:
        if (v.metaType() == QMetaType::fromType<Currency>()) {
            // The exact decimal text (into NUMERIC(19,4)).
            char buf[24];
            poe(buf, static_cast<const Currency*>(v.constData())->escreve(buf));
            return true;
        }
        poeBytes(v.toString().toUtf8());
        return true;
    }
}
} // namespace

// One statement's result, read straight from the engine's library (a SQLite statement, a
// libpq result) without copies of rows. Handed back when it goes: a statement run once is
// finalized, one kept for reuse stays in the cache and is only reset.
struct Connection::Resultado {
    sqlite3* h = nullptr;
    sqlite3_stmt* st = nullptr;
    Nativa* guardada = nullptr; // st is kept (else it is finalized here)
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
    bool next()
    {
        if (pg) {
            const int n = PQntuples(pg);
            if (linha < n) ++linha;
            return linha < n;
        }
        if (!st) return false;
        if (pendente) {
            pendente = false;
            return true;
        }
        if (passo != SQLITE_ROW) return false;
        passo = sqlite3_step(st);
        if (passo == SQLITE_ROW) return true;
        if (passo != SQLITE_DONE) erro = erroSqlite(h, "Unable to fetch row", passo);
        return false;
    }
    long long numRowsAffected() const
    {
        // A statement that gives rows counts none while they are unread.
        if (pg) {
            if (PQntuples(pg) > 0 && linha < PQntuples(pg)) return 0;
            long long n = 0; // the count's digits ("" for a statement that counts nothing)
            for (const char* t = PQcmdTuples(pg); *t >= '0' && *t <= '9'; ++t) n = n * 10 + (*t - '0');
            return n;
        }
        return afectadas;
    }
    std::shared_ptr<const Colunas> nomes() const
    {
        QStringList n;
        if (pg) {
            if (pgp && pgp->colunas && (pgp->linhas.isEmpty() || mesmosNomes(*pgp->colunas, pg))) return pgp->colunas;
            const int c = PQnfields(pg);
            n.reserve(c);
            std::vector<bool> decimais(size_t(c), false);
            for (int i = 0; i < c; ++i) {
                n << QString::fromUtf8(PQfname(pg, i));
                decimais[size_t(i)] = PQftype(pg, i) == kNumeric;
            }
            auto colunas = std::make_shared<const Colunas>(std::move(n), std::move(decimais));
            if (pgp) pgp->colunas = colunas;
            return colunas;
        }
        if (!st) return std::make_shared<const Colunas>(QStringList());
        const int preparacao = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (guardada && guardada->colunas && guardada->preparacao == preparacao) return guardada->colunas;
        const int c = sqlite3_column_count(st);
        n.reserve(c);
        for (int i = 0; i < c; ++i) {
            QString nome(reinterpret_cast<const QChar*>(sqlite3_column_name16(st, i)));
            if (nome.contains(u'"')) nome.remove(u'"');
            n << nome;
        }
        auto colunas = std::make_shared<const Colunas>(std::move(n));
        if (guardada) {
            guardada->colunas = colunas;
            guardada->preparacao = preparacao;
        }
        return colunas;
    }
    int colunas() const { return pg ? PQnfields(pg) : st ? sqlite3_column_count(st) : 0; }
    // Column i of the current SQLite row handed to faz as what a QVariant of it is made from.
    template <class F>
    decltype(auto) valorSqlite(int i, F&& faz) const
    {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_BLOB: return faz(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
        case SQLITE_INTEGER: return faz(qlonglong(sqlite3_column_int64(st, i)));
        case SQLITE_FLOAT: return faz(sqlite3_column_double(st, i));
        case SQLITE_NULL: return faz(QMetaType::fromType<QString>());
        default: // stored as UTF-8: converted once here, not by the engine into a buffer of its own first
            return faz(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
        }
    }
    QVariant value(int i) const
    {
        if (pg) return linha >= 0 && linha < PQntuples(pg) ? valorPg(pg, linha, i) : QVariant();
        if (!st || i < 0 || i >= sqlite3_column_count(st)) return QVariant();
        return valorSqlite(i, [](auto&& v) { return QVariant(std::forward<decltype(v)>(v)); });
    }
    // The current row's n values as value() gives them, each made in its place in the row: a
    // temporary QVariant moved in and destroyed a value costs a whole read a sixth more.
    void poeLinha(std::vector<QVariant>& row, int n) const
    {
        row.reserve(size_t(n));
        if (pg || !st || n > sqlite3_column_count(st)) {
            for (int i = 0; i < n; ++i) row.push_back(value(i));
            return;
        }
        for (int i = 0; i < n; ++i) valorSqlite(i, [&row](auto&& v) { row.emplace_back(std::forward<decltype(v)>(v)); });
    }
};

Connection::Connection()
    : name_(QStringLiteral("kv_cn_%1").arg(g_seq.fetchAndAddOrdered(1))), cache_(std::make_unique<Cache>())
{
}

Connection::Connection(const QString& connectionString) : Connection() { Open(connectionString); }

Connection::~Connection() { Close(); }

bool Connection::Open(const QString& connectionString)
{
    // A commit whose answer was lost is looked up whatever the server did lately.
    const bool consulta = consultaPendente_;
    Close();
    lastError_.clear();
    lastErrorNumber_ = 0;
    connectionString_ = connectionString;
    params_ = parseConnectionString(connectionString);
    motor_.Iniciar(cls2004MotorSQL::kindOf(params_.engine));
    if (params_.engine == Engine::None) {
        lastErrorNumber_ = 3706;
        lastError_ = params_.provider.isEmpty()
                         ? QStringLiteral("Provider cannot be found. It may not be properly installed.")
                         : QStringLiteral("Provider cannot be found: %1").arg(params_.provider);
        return false;
    }
    const int timeout = params_.connectTimeout > 0 ? params_.connectTimeout : ConnectionTimeout;
    // A server another connection of the process just found silent is not waited for again:
    // its message, at once, until the retry interval has passed.
    if (!consulta && servidorCalado()) {
        porAbrir_ = true;
        return false;
    }
    semRespostaAbrir_ = false;
    const bool ok = params_.engine == Engine::SQLite ? openSqlite(timeout) : openPg(timeout);
    if (ok) {
        g_aberturas.fetch_add(1, std::memory_order_relaxed);
        if (const QString chave = chaveServidor(params_); !chave.isEmpty()) {
            const std::lock_guard<std::mutex> l(g_caladosMutex);
            g_calados.remove(chave);
        }
    } else if (params_.engine == Engine::SQLite ? !params_.file.trimmed().isEmpty() : params_.sslModeValid) {
        // Not a fault of the string: the next call tries again (see reabre).
        porAbrir_ = true;
        const QString erro = lastError_;
        setError(lastErrorNumber_, QStringLiteral("Não foi possível abrir a ligação %1: %2").arg(nomeBase(), erro));
        falhouContacto(semRespostaAbrir_);
        lastError_ = erro;
    }
    return ok;
}

int Connection::Aberturas() { return g_aberturas.load(std::memory_order_relaxed); }

bool Connection::mesmoFicheiro() const
{
    if (ficheiroEm(params_.file) != identidade_) return false;
    // The journal and its index as they were opened (the engine never makes them anew while
    // a connection holds the file).
    if (!sqlite_ || (!wal_.valido() && !shm_.valido())) return true;
    const laco::Companheiros c = laco::companheirosEm(params_.file);
    return (!wal_.valido() || c.wal == wal_) && (!shm_.valido() || c.shm == shm_);
}

QString Connection::textoParado() const { return paragem_.isEmpty() ? textoSubstituido(params_.file) : paragem_; }

bool Connection::confirmaFicheiro()
{
    if (params_.engine != Engine::SQLite || !identidade_.valido()) return true;
    if (!paragem_.isEmpty()) {
        setError(kNumeroSubstituido, paragem_);
        return false;
    }
    if (sqlite_ && ficheiroEm(params_.file) == identidade_ && !mesmoFicheiro()) {
        // The file is where it was, its journal or index not: another opener would make them
        // anew and lay another's pages over it. A journal gone is written into the file first
        // (through the engine's own descriptors, whatever the names say); an index gone is not
        // (another sale point may have made a new one: the old one no longer says where the
        // journal ends).
        const laco::Companheiros c = laco::companheirosEm(params_.file);
        const bool indice = shm_.valido() && c.shm != shm_;
        paragem_ = laco::textoDiario(params_.file, indice);
        largaSubstituido(!indice);
        setError(kNumeroSubstituido, paragem_);
        return false;
    }
    if (mesmoFicheiro()) {
        if (substituido_) {
            // Put back where it was: the same file, opened again by the next step.
            substituido_ = false;
            perdida_ = true;
            falhou_ = false;
        }
        return leituraDaEmpresa();
    }
    if (!substituido_) largaSubstituido();
    setError(kNumeroSubstituido, textoParado());
    return false;
}

bool Connection::leituraDaEmpresa()
{
    // Between units: what the next read would see is still this company's, not another's put
    // over the file (or an older copy), so no screen shows another company's rows.
    if (!sqlite_ || marca_ == 0 || params_.file == u":memory:" || !sqlite3_get_autocommit(sqlite_)) return true;
    const laco::Conteudo motor = laco::pelaLigacao(sqlite_), disco = laco::noDisco(sqlite_);
    if (!motor.lido) return true; // the read itself then says what failed
    bool doDisco = false;
    const QString diferente = conteudoDiferente(true, motor.marca, motor.geracao, disco.lido, disco.marca, disco.geracao, &doDisco);
    if (diferente.isEmpty()) {
        geracao_ = std::max(geracao_, motor.geracao);
        if (disco.lido) {
            geracaoDisco_ = std::max(geracaoDisco_, disco.geracao);
            discoVisto_ = true;
        }
        return true;
    }
    // As a write unit does: the journal of the file that was there made void under the write
    // lock, so that no other sale point lays it over the file now there.
    if ((doDisco || laco::diarioTodoNoFicheiro(sqlite_)) && !ReadOnly
        && sqlite3_exec(sqlite_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        laco::esqueceDiario(sqlite_);
        sqlite3_exec(sqlite_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    paragem_ = diferente;
    largaSubstituido(false);
    setError(kNumeroSubstituido, paragem_);
    return false;
}

void Connection::largaSubstituido(bool escreveNoFicheiro)
{
    if (sqlite_ && paragem_.isEmpty() && laco::apagado(identidade_)) {
        // Deleted while held: the process's descriptors are the file's last links, and what
        // they hold is copied out before they go.
        if (!sqlite3_get_autocommit(sqlite_)) sqlite3_exec(sqlite_, "ROLLBACK", nullptr, nullptr, nullptr);
        QString guardado, erro;
        laco::guardaApagado(sqlite_, params_.file, identidade_, &guardado, &erro);
        paragem_ = laco::textoApagado(params_.file, guardado, erro);
    }
    qWarning("%s", qPrintable(textoParado()));
    if (sqlite_) {
        // An open unit is given up: nothing of it is stored anywhere.
        if (!sqlite3_get_autocommit(sqlite_)) sqlite3_exec(sqlite_, "ROLLBACK", nullptr, nullptr, nullptr);
        // What this connection's commits left in the journal goes into its own file now,
        // written through the engine's descriptors whatever the path names, so that the
        // journal beside the other file is left empty. The close then checkpoints nothing
        // and removes no journal by name.
        sqlite3_busy_timeout(sqlite_, 2000);
        if (escreveNoFicheiro) sqlite3_wal_checkpoint_v2(sqlite_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        int persiste = 1;
        sqlite3_file_control(sqlite_, "main", SQLITE_FCNTL_PERSIST_WAL, &persiste);
        sqlite3_db_config(sqlite_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    ficheiroSubstituido(params_.file, identidade_);
    forgetPrepared();
    fechaMotor();
    perdida_ = porAbrir_ = false;
    substituido_ = true;
}

bool Connection::openSqlite(int)
{
    if (params_.file.trimmed().isEmpty()) {
        lastErrorNumber_ = 3706;
        lastError_ = QStringLiteral("No database file given (Data Source).");
        return false;
    }
    // Recognised before the engine touches it. Only the connection that makes a new file may
    // create it: any other, finding it gone (renamed, a share away), would put an empty
    // database in its place and checkpoint the live journal into it.
    // Nor another file put under the name of one this process holds or held (not even its
    // header is read).
    const FicheiroVivo antes = ficheiroEm(params_.file);
    const auto recusa = [this](const FicheiroVivo& f) {
        lastErrorNumber_ = kNumeroSubstituido;
        lastError_ = textoSubstituido(params_.file);
        if (reabrindo_ && identidade_.valido() && f != identidade_) {
            ficheiroSubstituido(params_.file, identidade_);
            substituido_ = true;
        }
        return false;
    };
    if (!ficheiroAceite(params_.file, antes) || (reabrindo_ && antes.valido() && identidade_.valido() && antes != identidade_))
        return recusa(antes);
    QString erro;
    const bool cria = CriaFicheiro && !ReadOnly;
    // Another process holds the file, its journal or index gone: this one would make them anew
    // and each would write by its own (reading and overwriting the other's pages).
    if (antes.valido() && params_.file != u":memory:") {
        const laco::Companheiros c = laco::companheirosEm(params_.file);
        if ((!c.wal.valido() || !c.shm.valido()) && laco::outroProcessoAbriu(params_.file) == 1) {
            lastErrorNumber_ = kNumeroSubstituido;
            lastError_ = laco::textoIndiceApagadoNoutro(params_.file);
            return false;
        }
    }
    if (!checkSqliteFile(params_.file, cria, &erro)) {
        lastErrorNumber_ = 26;
        lastError_ = erro;
        return false;
    }
    sqlite::configuraMotor();
    sqlite3* h = nullptr;
    const int modo = (ReadOnly ? SQLITE_OPEN_READONLY : cria ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE)
                     | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
    const int rc = sqlite3_open_v2(params_.file.toUtf8().constData(), &h, modo, nullptr);
    if (rc != SQLITE_OK) {
        setError(erroSqlite(h, "Error opening database", rc));
        lastError_ = lastError_.trimmed();
        sqlite3_close_v2(h);
        return false;
    }
    // From the first statement on: even reading the journal mode may meet another writer.
    sqlite3_busy_timeout(h, busyTimeoutMs());
    // The engine quietly opens a file it may not write for reading only: every sale would
    // then fail at its first write. Refused here, saying so.
    if (!ReadOnly && (sqlite3_db_readonly(h, "main") == 1 || !pastaEscrevivel(params_.file))) {
        lastErrorNumber_ = 26;
        lastError_ = QStringLiteral("A base de dados %1 não se pode escrever (ficheiro ou pasta só de leitura, ou sem permissão).")
                         .arg(params_.file);
        sqlite3_close_v2(h);
        return false;
    }
    // Tied to the file the engine opened, before anything of it is read: a file put under the
    // name meanwhile, or (opening again) another file than the one the connection had, or
    // another than the one this process's connections hold under that name, is refused.
    const FicheiroVivo f = ficheiroEm(params_.file);
    if ((antes.valido() && f != antes) || (reabrindo_ && identidade_.valido() && f != identidade_)
        || !entraFicheiroVivo(params_.file, f)) {
        sqlite3_close_v2(h);
        return recusa(f);
    }
    sqlite_ = h;
    vivo_ = identidade_ = f;
    wal_ = shm_ = {}; // tied below, once the journal is the one this open made or found
    // A file from before the collation had its name is converted before anything writes to it.
    QString conversao;
    if (!setUpSqlite() || (!ReadOnly && !converteColacao(*this, &conversao))) {
        if (!conversao.isEmpty()) {
            lastErrorNumber_ = -1;
            lastError_ = conversao;
        }
        forgetPrepared();
        largaSqlite();
        return false;
    }
    if (params_.file != u":memory:") {
        const laco::Companheiros c = laco::companheirosEm(params_.file);
        wal_ = c.wal;
        shm_ = c.shm;
        // The file and its journal as one: the journal's pages belong to this file, and a
        // connection opened again finds what it last saw (nothing gone back).
        const laco::Conteudo motor = laco::pelaLigacao(sqlite_), disco = laco::noDisco(sqlite_);
        bool doDisco = false;
        const QString diferente = conteudoDiferente(motor.lido, motor.marca, motor.geracao, disco.lido, disco.marca, disco.geracao, &doDisco);
        if (!diferente.isEmpty()) {
            qWarning("%s", qPrintable(diferente));
            forgetPrepared();
            largaSqlite();
            lastErrorNumber_ = kNumeroSubstituido;
            lastError_ = diferente;
            return false;
        }
        if (motor.lido) {
            if (marca_ == 0) marca_ = motor.marca;
            geracao_ = std::max(geracao_, motor.geracao);
        }
        if (disco.lido) {
            geracaoDisco_ = std::max(geracaoDisco_, disco.geracao);
            discoVisto_ = true;
        }
    }
    return true;
}

QString Connection::conteudoDiferente(bool peloMotor, quint32 marcaMotor, quint32 geracaoMotor, bool noDisco, quint32 marcaDisco,
                                      quint32 geracaoDisco, bool* doDisco) const
{
    // The file on disk first: what is found there voids the journal (confirmaConteudo).
    *doDisco = true;
    const quint32 marca = marca_ != 0 ? marca_ : peloMotor ? marcaMotor : 0;
    if (discoVisto_ && !noDisco) return laco::textoReescrito(params_.file);
    if (noDisco) {
        if (marcaDisco != 0 && marca != 0 && marcaDisco != marca) return laco::textoOutraEmpresa(params_.file);
        if (geracaoDisco < geracaoDisco_) return laco::textoReescrito(params_.file);
    }
    *doDisco = false;
    if (peloMotor) {
        if (marca_ != 0 && marcaMotor != marca_) return laco::textoOutraEmpresa(params_.file);
        if (geracaoMotor < geracao_) return laco::textoReescrito(params_.file);
    }
    return {};
}

bool Connection::confirmaConteudo(bool antesCommit)
{
    if (!sqlite_ || params_.file == u":memory:") return true;
    const laco::Conteudo motor = antesCommit ? laco::Conteudo{} : laco::pelaLigacao(sqlite_);
    const laco::Conteudo disco = laco::noDisco(sqlite_);
    bool doDisco = false;
    const QString diferente = conteudoDiferente(motor.lido, motor.marca, motor.geracao, disco.lido, disco.marca, disco.geracao, &doDisco);
    if (!diferente.isEmpty()) {
        // Found on disk: the journal is of the file that was there, and laid over this one it
        // would spoil it; so it is made void while this unit still holds the write lock.
        if ((doDisco || laco::diarioTodoNoFicheiro(sqlite_)) && !ReadOnly) laco::esqueceDiario(sqlite_);
        paragem_ = diferente;
        largaSubstituido(false);
        setError(kNumeroSubstituido, paragem_);
        return false;
    }
    if (disco.lido) {
        geracaoDisco_ = std::max(geracaoDisco_, disco.geracao);
        discoVisto_ = true;
    }
    if (antesCommit || !motor.lido) return true;
    if (marca_ == 0) marca_ = motor.marca;
    geracao_ = motor.geracao;
    proximaGeracao_ = 0;
    if (marca_ == 0 || ReadOnly) return true;
    if (!laco::avancaGeracao(sqlite_, motor.geracao + 1)) {
        setError(erroSqlite(sqlite_, "Unable to execute statement", sqlite3_errcode(sqlite_)));
        sqlite3_exec(sqlite_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    proximaGeracao_ = motor.geracao + 1;
    return true;
}

bool Connection::openPg(int timeout)
{
    if (!params_.sslModeValid) {
        lastErrorNumber_ = 3706;
        lastError_ = QStringLiteral("SSL Mode inválido na ligação (disable, allow, prefer, require, verify-ca ou verify-full).");
        return false;
    }
    // Every round trip is limited from the first query on: the server's statement time-out,
    // keep-alives and the kernel's limit on unacknowledged data. The session is set in the
    // start-up packet: no round trip of its own.
    const int limite = roundTripLimit();
    QByteArray servidor = "-c statement_timeout=" + QByteArray::number(qint64(limite) * 1000)
                          + " -c client_min_messages=warning"
                            " -c DateStyle=ISO -c bytea_output=escape"
                            " -c search_path=\"$user\",public";
    // A user's SQL finds its work tables after the company's (SQLUtilizador.h). The program's
    // own connections never search the work schema: a function or operator one sale point's
    // login put there never stands in for the engine's in another's statements, and the
    // program names its work tables there with the schema (db::tabelaTrabalho).
    if (Utilizador) servidor += "," + kEsquemaTrabalho.toLatin1();
    if (ReadOnly) servidor += " -c default_transaction_read_only=on";
    const QByteArray host = params_.host.trimmed().toUtf8(), porta = QByteArray::number(params_.port),
                     base = params_.database.trimmed().toUtf8(), utilizador = params_.user.trimmed().toUtf8(),
                     senha = params_.password.toUtf8(), espera = QByteArray::number(timeout > 0 ? timeout : 15),
                     tcp = QByteArray::number(qint64(limite + kRondaFolga) * 1000), ssl = params_.sslMode.toUtf8();
    // Known on the server by process and machine: a restore tells this process's sessions
    // from other sale points' (nomeSessaoPg).
    const QByteArray aplicacao = nomeSessaoPg().toUtf8();
    const char* chaves[] = {"host", "port", "dbname", "user", "password", "connect_timeout", "keepalives", "keepalives_idle",
                            "keepalives_interval", "keepalives_count", "tcp_user_timeout", "options", "client_encoding",
                            "application_name", "sslmode", nullptr};
    const char* valores[] = {host.constData(), params_.port > 0 ? porta.constData() : nullptr, base.constData(),
                             utilizador.constData(), senha.constData(), espera.constData(), "1", "15", "5", "3",
                             tcp.constData(), servidor.constData(), "UTF8", aplicacao.constData(),
                             ssl.isEmpty() ? nullptr : ssl.constData(), nullptr};
    socket_ = -1;
    PGconn* c = nullptr;
    QString desistiu;
    {
        RoundTrip r(*this, timeout > 0 ? timeout : 15);
        c = ligaPg(chaves, valores, timeout > 0 ? timeout : 15, &desistiu);
        if (r.expired()) {
            PQfinish(c);
            perdida_ = false; // never opened: nothing to open again
            return false;
        }
    }
    if (!c || PQstatus(c) != CONNECTION_OK) {
        semRespostaAbrir_ = !desistiu.isEmpty() && desistiu != canceladaPg(params_);
        // libpq's text names the server, never the password.
        lastErrorNumber_ = -1;
        // A refused or failed contact in Portuguese first; libpq's lines after it, for the log.
        const QString motor = ErroMotor{QStringLiteral("Unable to connect"), c ? QString::fromUtf8(PQerrorMessage(c)) : QString(), {}}
                                  .texto()
                                  .trimmed();
        lastError_ = !desistiu.isEmpty() ? desistiu : platform::comCausa(platform::causaTexto(motor), motor);
        PQfinish(c);
        return false;
    }
    PQsetNoticeProcessor(c, avisoPg, nullptr);
    pg_ = c;
    socket_ = PQsocket(c);
    // One round trip before the connection is handed out: a server that lets the client in
    // and then never answers fails the open, under the round-trip limit.
    // The same round trip says whether this role may make objects in the company's schema.
    RoundTrip r(*this);
    PGresult* primeira = respostaPg(PQsendQuery(pg_, "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ COMMITTED; "
                                                     "SELECT has_schema_privilege(current_schema(), 'CREATE')"));
    criaNoEsquema_ = primeira && PQresultStatus(primeira) == PGRES_TUPLES_OK && PQntuples(primeira) == 1
                         ? (QByteArray(PQgetvalue(primeira, 0, 0)) == "t" ? 1 : 0)
                         : -1;
    PQclear(primeira);
    if (r.expired()) {
        perdida_ = false;
        return false;
    }
    if (PQstatus(pg_) != CONNECTION_OK) { // the operator gave up the wait
        lastErrorNumber_ = -1;
        lastError_ = std::exchange(cancelada_, false) ? canceladaPg(params_) : QString::fromUtf8(PQerrorMessage(pg_)).trimmed();
        fechaMotor();
        return false;
    }
    return true;
}

bool Connection::setUpSqlite()
{
    // A file that is not a database opens fine and fails at the first read: read it before
    // anything is changed in it. Read-only, nothing is changed at all.
    const auto corre = [this](const char* sql) {
        char* msg = nullptr;
        const int rc = sqlite3_exec(sqlite_, sql, nullptr, nullptr, &msg);
        sqlite3_free(msg);
        return rc == SQLITE_OK;
    };
    if (!corre("SELECT count(*) FROM sqlite_master") || (!ReadOnly && !corre("PRAGMA journal_mode=WAL"))) {
        lastErrorNumber_ = 26;
        lastError_ = QStringLiteral("O ficheiro %1 não se pode ler como base de dados: %2")
                         .arg(params_.file, erroSqlite(sqlite_, "Unable to execute statement", sqlite3_errcode(sqlite_)).texto().trimmed());
        return false;
    }
    // FULL: a commit is on disk when it returns, so a printed ticket survives a power cut.
    corre("PRAGMA synchronous=FULL");
    corre("PRAGMA foreign_keys=OFF");
    // REPLACE then deletes the row it collides with through the delete triggers (the guard of
    // signed rows has its own triggers for a connection without it).
    corre("PRAGMA recursive_triggers=ON");
    sqlite3_set_authorizer(sqlite_, &Connection::autoriza, this);
    sqlite3_progress_handler(sqlite_, kPassosProgresso, &Connection::progresso, this);
    QString err;
    // Read-only, a file from before the collation had its name is read by the program's rules.
    if (!sqlite::preparaLigacao(sqlite_, busyTimeoutMs(), &err, ReadOnly)) {
        lastErrorNumber_ = -1;
        lastError_ = err;
        return false;
    }
    // The same limit, with the notice and its cancel.
    sqlite3_busy_handler(sqlite_, &Connection::esperaOcupada, this);
    return true;
}

int Connection::esperaOcupada(void* p, int vez)
{
    auto* cn = static_cast<Connection*>(p);
    const auto agora = std::chrono::steady_clock::now();
    if (vez == 0) cn->ocupadaDesde_ = agora;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(agora - cn->ocupadaDesde_).count();
    const int limite = cn->busyTimeoutMs();
    if (ms >= limite) return 0;
    if (g_aviso && !g_avisando && ms >= kAvisoAposMs) {
        cn->avisouOcupada_ = true;
        const bool antes = std::exchange(cn->esperando_, true);
        g_avisando = true;
        const bool continua = g_aviso->aguarda(cn->params_.file, int(ms / 1000), (limite + 999) / 1000);
        g_avisando = false;
        cn->esperando_ = antes;
        if (!continua) return 0;
    }
    sqlite3_sleep(int(std::min<qint64>(20, limite - ms)));
    return 1;
}

void Connection::forgetPrepared()
{
    cache_->clear();
    cache_->largar.clear(); // the connection goes, and its statements with it
}

void Connection::largaSqlite()
{
    if (sqlite_) sqlite3_close_v2(sqlite_);
    sqlite_ = nullptr;
    saiFicheiroVivo(params_.file, std::exchange(vivo_, FicheiroVivo{}));
}

void Connection::fechaMotor()
{
    largaSqlite();
    if (pg_) PQfinish(pg_);
    pg_ = nullptr;
    fixasPg_ = false;
    socket_ = -1;
}

void Connection::Close()
{
    if ((sqlite_ || pg_) && !frames_.empty() && failedFrame_ != 0 && !(pg_ && PQstatus(pg_) != CONNECTION_OK)) {
        RoundTrip r(*this);
        runSimple(QStringLiteral("ROLLBACK"));
    }
    // A file whose path names another now is let go as such: nothing removed by name.
    if (sqlite_ && identidade_.valido() && !mesmoFicheiro())
        largaSubstituido(!shm_.valido() || laco::companheirosEm(params_.file).shm == shm_);
    forgetPrepared();
    fechaMotor();
    perdida_ = porAbrir_ = falhou_ = consultaPendente_ = false;
    frames_.clear();
    failedFrame_ = -1;
    acabaUnidade(false);
    if (!reabrindo_) {
        identidade_ = {};
        substituido_ = false;
        wal_ = shm_ = {};
        marca_ = geracao_ = geracaoDisco_ = proximaGeracao_ = 0;
        discoVisto_ = false;
        paragem_.clear();
    }
}

bool Connection::IsOpen() const { return perdida_ || substituido_ || sqlite_ || pg_; }

void Connection::setError(const ErroMotor& e)
{
    lastErrorNumber_ = e.codigo.toLong();
    if (!lastErrorNumber_) lastErrorNumber_ = -2147217900; // the classic "syntax error or access violation"
    lastError_ = e.texto().trimmed();
    if (lastError_.isEmpty()) lastError_ = QStringLiteral("Database error");
    // What the operator can act on (a full disk, a lost server...) first, in Portuguese; the
    // engine's text stays after it for the technician.
    const bool perdida = pg_ && PQstatus(pg_) != CONNECTION_OK;
    lastError_ = platform::comCausa(params_.engine == Engine::SQLite ? platform::causaSqlite(int(lastErrorNumber_))
                                    : perdida && e.codigo.isEmpty()  ? platform::causaPostgres(QStringLiteral("08006"))
                                                                     : platform::causaPostgres(e.codigo),
                                    lastError_);
    if (perdida) perdeu();
    if (sqlite_ && !e.codigo.isEmpty() && sqliteAvariada(e.codigo.toInt(), ReadOnly)) perdeu();
    // A user's statement stopped by its limit or by the operator: said in Portuguese alone.
    if (deUtilizador() && sqlite_ && lastErrorNumber_ == SQLITE_INTERRUPT && !interrompido_.isEmpty()) lastError_ = interrompido_;
    else if (deUtilizador() && pg_ && e.codigo == u"57014") lastError_ = mensagemTrabalhoInterrompido(false, roundTripLimit());
    // Refused by the server's rights, the wall behind the reading of the text.
    else if (deUtilizador() && pg_ && e.codigo == u"42501") lastError_ = mensagemSemDireito(e.texto().trimmed());
}

int Connection::progresso(void* cn)
{
    auto* c = static_cast<Connection*>(cn);
    if (!c->deUtilizador()) return 0;
    ++c->passos_;
    if (c->passos_ > g_limiteTrabalho.load()) {
        c->interrompido_ = mensagemTrabalhoInterrompido(false, 0);
        return 1;
    }
    if (c->PararUtilizador && c->passos_ % 64 == 0 && c->PararUtilizador()) {
        c->interrompido_ = mensagemTrabalhoInterrompido(true, 0);
        return 1;
    }
    return 0;
}

void Connection::setError(long number, const QString& text)
{
    lastErrorNumber_ = number;
    lastError_ = text;
}

void Connection::throwLastError() const { throw DbError(lastErrorNumber_, lastError_, lastSql_); }

int Connection::unitRoot() const
{
    for (int i = int(frames_.size()) - 1; i > 0; --i)
        if (frames_[size_t(i)].partial) return i;
    return 0;
}

bool Connection::runSimple(const QString& sql)
{
    RoundTrip r(*this);
    lastSql_ = sql;
    if (substituido_) {
        setError(kNumeroSubstituido, textoParado());
        return false;
    }
    QString fault;
    int perda = 0;
    const bool injectable = !sql.startsWith(u"ROLLBACK") && !sql.startsWith(u"RELEASE");
    if (injectable && FaultInjection::check(*this, sql, {}, &fault, &perda)) {
        setError(FaultInjection::ErrorNumber, fault);
        return false;
    }
    if (perda == 1) cortaLigacao();
    if (sqlite_) {
        Resultado e;
        e.h = sqlite_;
        // The two of every transaction are kept prepared.
        const bool guardar = sql == u"BEGIN IMMEDIATE" || sql == u"COMMIT";
        e.guardada = guardar ? cache_->nativas.value(sql) : nullptr;
        if (e.guardada) {
            e.st = e.guardada->st;
        } else {
            if (!prepara(sql, e.st)) return false;
            if (guardar && e.st) {
                e.guardada = new Nativa;
                e.guardada->st = e.st;
                cache_->nativas.insert(sql, e.guardada);
            }
        }
        e.proprio = !e.guardada;
        const int rc = e.st ? sqlite3_step(e.st) : SQLITE_DONE;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            setError(erroSqlite(sqlite_, "Unable to fetch row", rc));
            return false;
        }
        if (perda == 2) {
            // Ran, and the handle goes before the caller hears so.
            e.liberta();
            cortaLigacao();
            return semMotor();
        }
        return true;
    }
    if (!pg_) return semMotor();
    // BEGIN and COMMIT, twice in every transaction, run prepared (the server parses them once
    // per connection), both prepared at the connection's first BEGIN.
    const char* fixa = sql == u"BEGIN" ? "kv_begin" : sql == u"COMMIT" ? "kv_commit" : nullptr;
    if (fixa && !fixasPg_ && sql == u"BEGIN") {
        PGresult* b = respostaPg(PQsendPrepare(pg_, "kv_begin", "BEGIN", 0, nullptr));
        const bool ok = PQresultStatus(b) == PGRES_COMMAND_OK;
        PQclear(b);
        PGresult* c = ok ? respostaPg(PQsendPrepare(pg_, "kv_commit", "COMMIT", 0, nullptr)) : nullptr;
        fixasPg_ = PQresultStatus(c) == PGRES_COMMAND_OK;
        PQclear(c);
    }
    PGresult* res = respostaPg(fixa && fixasPg_ ? PQsendQueryPrepared(pg_, fixa, 0, nullptr, nullptr, nullptr, 0)
                                                : PQsendQuery(pg_, sql.toUtf8().constData()));
    const ExecStatusType estado = PQresultStatus(res);
    if (!res || (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK)) {
        setError(res ? erroPg(pg_, "Unable to create query", res) : erroPg(pg_, "Unable to send query", nullptr));
        PQclear(res);
        return false;
    }
    PQclear(res);
    if (perda == 2) {
        // Ran, and the answer is lost with the connection.
        cortaLigacao();
        PQconsumeInput(pg_);
        setError(erroPg(pg_, "Unable to execute query", nullptr));
        return false;
    }
    return true;
}

void Connection::cortaLigacao()
{
    if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
    // SQLite: the handle closed under the connection, as a descriptor closed by a fault.
    if (sqlite_) {
        forgetPrepared();
        largaSqlite();
    }
}

void Connection::failUnit(int frame)
{
    if (frames_.empty() || failedFrame_ >= 0) return;
    failedFrame_ = frame;
    failedError_ = lastError_;
    failedNumber_ = lastErrorNumber_;
    const QString sql = lastSql_;
    if (frame == 0)
        runSimple(QStringLiteral("ROLLBACK"));
    else
        runSimple(QStringLiteral("ROLLBACK TO SAVEPOINT ") + frames_[size_t(frame)].savepoint);
    lastError_ = failedError_;
    lastErrorNumber_ = failedNumber_;
    lastSql_ = sql;
}

int Connection::autoriza(void* cn, int accao, const char* a, const char* b, const char* base, const char*)
{
    auto* c = static_cast<Connection*>(cn);
    if (!c->autorizando_) return SQLITE_OK;
    const QString r = recusaAccaoSqlite(accao, a, b, base);
    if (r.isEmpty()) return SQLITE_OK;
    if (c->recusa_.isEmpty()) c->recusa_ = r;
    return SQLITE_DENY;
}

bool Connection::prepara(const QString& sql, sqlite3_stmt*& st)
{
    st = nullptr;
    const void* resto = nullptr;
    const int rc = sqlite3_prepare16_v2(sqlite_, sql.utf16(), int((sql.size() + 1) * sizeof(QChar)), &st, &resto);
    if (rc != SQLITE_OK) {
        setError(erroSqlite(sqlite_, "Unable to execute statement", rc));
        sqlite3_finalize(st);
        st = nullptr;
        return false;
    }
    if (resto && !QStringView(static_cast<const QChar*>(resto)).trimmed().isEmpty()) {
        setError(erroSqlite(sqlite_, "Unable to execute multiple statements at a time", SQLITE_MISUSE));
        sqlite3_finalize(st);
        st = nullptr;
        return false;
    }
    return true;
}

bool Connection::run(Resultado& out, const QString& sql, const QVariantList& params, bool tolerant)
{
    out.liberta();
    lastSql_ = sql;
    if (!usable()) return false;
    QString fault;
    int perda = 0;
    if (FaultInjection::check(*this, sql, params, &fault, &perda)) {
        setError(FaultInjection::ErrorNumber, fault);
        if (!tolerant) failUnit(unitRoot());
        return false;
    }
    if (perda) { // only before, here
        cortaLigacao();
        if (params_.engine == Engine::SQLite) {
            semMotor();
            if (!tolerant) failUnit(unitRoot());
            return false;
        }
    }
    if (cache_->stale || cache_->geracao != g_geracaoEstrutura.load()) {
        cache_->clear();
        cache_->geracao = g_geracaoEstrutura.load();
    }
    if (sql.isEmpty()) {
        setError(ErroMotor{});
        if (!tolerant) failUnit(unitRoot());
        return false;
    }
    if (sqlite_) return runSqlite(out, sql, params, tolerant);
    if (sqlUtilizador_ > 0) {
        QString texto;
        bool cria = false;
        const QString recusa = recusaComandoPg(sql, &texto, &cria, &trabalhosFeitos_);
        if (!recusa.isEmpty()) {
            setError(-1, recusa);
            if (!tolerant) failUnit(unitRoot());
            return false;
        }
        // A rule on the sale's own connection, which never searches the work schema: the work
        // tables it made are named there.
        if (!Utilizador && !criaNoEsquema()) return runPg(out, texto, params, tolerant);
    }
    return runPg(out, emTrabalho(sql), params, tolerant);
}

bool Connection::criaNoEsquema()
{
    if (params_.engine != Engine::PostgreSQL) return true;
    if (criaNoEsquema_ < 0) {
        const QVariant v = Scalar(QStringLiteral("SELECT has_schema_privilege(current_schema(), 'CREATE')"));
        if (!v.isValid()) return true;
        criaNoEsquema_ = v.toBool() ? 1 : 0;
    }
    return criaNoEsquema_ == 1;
}

// A table or view a sale point's role makes at run time (a listing's work table) goes into
// the work schema: the company's schema is the owner's alone. The program's own statements
// name it there (db::tabelaTrabalho); a user's SQL finds it through its search path.
QString Connection::emTrabalho(const QString& sql)
{
    static const QRegularExpression cria(QStringLiteral("^(\\s*CREATE\\s+(?:TABLE|VIEW)\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?)"
                                                        "([A-Za-z_][A-Za-z0-9_$]*)(?=\\s|\\(|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = cria.match(sql);
    if (!m.hasMatch() || criaNoEsquema()) return sql;
    return m.captured(1) + kEsquemaTrabalho + u'.' + m.captured(2) + sql.mid(m.capturedEnd(2));
}

// The schemas a table of this name is looked for in: the one it is named in ("kv_trabalho.x"),
// else the company's, and for a user's SQL the work schema after it, as its search path has it.
QString Connection::esquemasProcura(const QString& nome)
{
    static const QRegularExpression esquema(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\."));
    const QRegularExpressionMatch m = esquema.match(nome.trimmed());
    if (m.hasMatch()) return QStringLiteral("ARRAY[to_regnamespace('%1')]").arg(m.captured(1).toLower());
    return !Utilizador || criaNoEsquema()
               ? QStringLiteral("ARRAY[current_schema()::regnamespace]")
               : QStringLiteral("ARRAY[current_schema()::regnamespace, to_regnamespace('%1')]").arg(kEsquemaTrabalho);
}

// The table's own name, without the schema it is named in.
static QString semEsquema(const QString& nome)
{
    return nome.mid(nome.indexOf(u'.') + 1).toLower();
}

bool Connection::runSqlite(Resultado& out, const QString& sql, const QVariantList& params, bool tolerant)
{
    // It prepares a kept statement again by itself when another connection changed the
    // structure, and the columns are read at every run.
    const auto falha = [&](const ErroMotor& e) {
        setError(e);
        if ((e.codigo.toInt() & 0xff) == SQLITE_AUTH && !recusa_.isEmpty()) setError(SQLITE_AUTH, recusa_);
        const bool guardada = out.guardada;
        out.liberta();
        if (guardada) delete cache_->nativas.take(sql); // prepared anew next time
        // SQLite ends the transaction itself on some failures (disk full, I/O): the unit is gone.
        if (!frames_.empty() && sqlite3_get_autocommit(sqlite_) != 0) failUnit(0);
        else if (!tolerant) failUnit(unitRoot());
        return false;
    };
    out.h = sqlite_;
    Nativa* guardada = params.isEmpty() ? nullptr : cache_->nativas.value(sql);
    sqlite3_stmt* st = guardada ? guardada->st : nullptr;
    const bool utilizador = deUtilizador();
    if (utilizador) {
        passos_ = 0;
        interrompido_.clear();
    }
    if (!st) {
        autorizando_ = utilizador;
        recusa_ = autorizando_ ? recusaTextoSqlite(sql) : QString();
        const bool preparada = recusa_.isEmpty() && prepara(sql, st);
        autorizando_ = false;
        if (!preparada) {
            if (!recusa_.isEmpty()) setError(SQLITE_AUTH, recusa_);
            if (!tolerant) failUnit(unitRoot());
            return false;
        }
    }
    if (!st) return falha(ErroMotor{QStringLiteral("Unable to fetch row"), QStringLiteral("No query"), {}});
    if (!guardada && !params.isEmpty()) {
        if (cache_->size() >= kCacheSize) cache_->clear();
        guardada = new Nativa;
        guardada->st = st;
        cache_->nativas.insert(sql, guardada);
    }
    out.st = st;
    out.guardada = guardada;
    out.proprio = !guardada;
    if (sqlite3_bind_parameter_count(st) != params.size())
        return falha(ErroMotor{QStringLiteral("Parameter count mismatch"), {}, {}});
    out.ligados.reserva(params);
    for (int i = 0; i < params.size(); ++i) {
        const int rc = ligaValor(st, i + 1, params[i], out.ligados);
        if (rc != SQLITE_OK) return falha(erroSqlite(sqlite_, "Unable to bind parameters", rc));
    }
    // What the statement makes the engine prepare as it runs (VACUUM INTO's attached copy) asks
    // the authoriser too.
    autorizando_ = utilizador;
    recusa_.clear();
    out.passo = sqlite3_step(st);
    autorizando_ = false;
    if (out.passo != SQLITE_ROW && out.passo != SQLITE_DONE) return falha(erroSqlite(sqlite_, "Unable to fetch row", out.passo));
    out.pendente = out.passo == SQLITE_ROW;
    out.afectadas = sqlite3_changes(sqlite_);
    if (changesStructure(sql)) cache_->stale = true;
    // The connection's own change of journal mode makes or removes its journal: tied anew.
    if (sql.startsWith(u"PRAGMA", Qt::CaseInsensitive) && sql.contains(u"journal_mode", Qt::CaseInsensitive)
        && params_.file != u":memory:") {
        const laco::Companheiros c = laco::companheirosEm(params_.file);
        wal_ = c.wal;
        shm_ = c.shm;
    }
    return true;
}

void Connection::largaPg()
{
    if (cache_->largar.isEmpty() || !pg_) return;
    // Not inside a failed transaction, which refuses them: they wait for its rollback.
    const PGTransactionStatusType estado = PQtransactionStatus(pg_);
    if (estado != PQTRANS_IDLE && estado != PQTRANS_INTRANS) return;
    QByteArray sql;
    for (const QByteArray& nome : std::as_const(cache_->largar))
        sql += "DEALLOCATE " + nome + ';';
    cache_->largar.clear();
    PQclear(respostaPg(PQsendQuery(pg_, sql.constData())));
}

Connection::PgPreparada* Connection::preparadaPg(const QString& sql, bool tolerant)
{
    if (PgPreparada* p = cache_->pgs.value(sql)) return p;
    if (cache_->size() >= kCacheSize) {
        cache_->clear();
        largaPg();
    }
    // PREPARE in text, under a name of this connection.
    const QByteArray nome = "kv_p" + QByteArray::number(++pgSeq_);
    PgPreparada* p = nullptr;
    PGresult* r = respostaPg(PQsendQuery(pg_, ("PREPARE " + nome + " AS " + marcasPg(sql).toUtf8()).constData()));
    if (PQresultStatus(r) == PGRES_COMMAND_OK) {
        PQclear(r);
        r = respostaPg(PQsendDescribePrepared(pg_, nome.constData()));
        p = new PgPreparada;
        p->nome = nome;
        cache_->pgs.insert(sql, p);
    }
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        setError(erroPg(pg_, "Unable to prepare statement", r));
        PQclear(r);
        if (p) cache_->larga(sql);
        if (!tolerant) failUnit(unitRoot());
        return nullptr;
    }
    p->tipos.resize(size_t(PQnparams(r)));
    for (size_t i = 0; i < p->tipos.size(); ++i)
        p->tipos[i] = PQparamtype(r, int(i));
    if (PQnfields(r) > 0 && !formaFixa_) p->linhas = marcasPg(sql).toUtf8();
    PQclear(r);
    return p;
}

struct Connection::ValoresPg {
    QByteArray textos;
    QVarLengthArray<const char*, 24> valores;
};

bool Connection::valoresPg(const PgPreparada& p, const QVariantList& params, ValoresPg& v)
{
    const int n = int(params.size());
    if (size_t(n) != p.tipos.size()) {
        setError(ErroMotor{QStringLiteral("Parameter count mismatch"), {}, {}});
        return false;
    }
    v.textos.reserve(64 + 16 * n);
    QVarLengthArray<qsizetype, 24> inicios(n);
    for (int i = 0; i < n; ++i) {
        bool nulo = false;
        inicios[i] = v.textos.size();
        if (!textoParametro(params[i], p.tipos[size_t(i)], v.textos, nulo)) {
            setError(ErroMotor{QStringLiteral("Unable to bind parameters"),
                               QStringLiteral("parameter $%1 is a number where the statement wants a %2")
                                   .arg(i + 1)
                                   .arg(QLatin1String(naoNumerico(p.tipos[size_t(i)]))),
                               QStringLiteral("42804")});
            return false;
        }
        if (nulo) inicios[i] = -1;
    }
    v.valores.resize(n);
    for (int i = 0; i < n; ++i)
        v.valores[i] = inicios[i] < 0 ? nullptr : v.textos.constData() + inicios[i];
    return true;
}

int Connection::enviaPg(const PgPreparada& p, const ValoresPg& v)
{
    // Outside a transaction a statement that returns rows runs prepared too: if another
    // sale point changed its result meanwhile, the failure prepares it again and nothing is
    // lost. Inside one it runs unnamed, as such a failure would undo the unit.
    const int n = int(v.valores.size());
    const bool preparada = p.linhas.isEmpty() || (frames_.empty() && PQtransactionStatus(pg_) == PQTRANS_IDLE);
    return preparada ? PQsendQueryPrepared(pg_, p.nome.constData(), n, v.valores.data(), nullptr, nullptr, 0)
                     : PQsendQueryParams(pg_, p.linhas.constData(), n, p.tipos.data(), v.valores.data(), nullptr, nullptr, 0);
}

bool Connection::falhaPg(const ErroMotor& e, const PGresult* r, const QString& sql)
{
    const bool obsoleta = r && planoObsoleto(e, r);
    // Let go of after the rollback: PostgreSQL refuses to deallocate inside a failed
    // transaction. Another program made the tables or their types anew under what this
    // connection prepared (a restore or an upgrade step on another sale point): every kept
    // statement may name what is gone, so all of them go.
    if (obsoleta) cache_->clear();
    else cache_->larga(sql);
    return obsoleta;
}

void Connection::erroObsoleto()
{
    lastError_ = platform::comCausa({QStringLiteral("A base de dados foi restaurada ou mudada noutro posto"), QStringLiteral("repita a operação")},
                                    lastError_);
}

bool Connection::runPg(Resultado& out, const QString& sql, const QVariantList& params, bool tolerant)
{
    if (!pg_) return semMotor();
    largaPg();
    if (params.isEmpty()) {
        // Run as it is: nothing to prepare, and a text of several statements runs whole.
        PGresult* r = respostaPg(PQsendQuery(pg_, sql.toUtf8().constData()));
        const ExecStatusType estado = PQresultStatus(r);
        if (r && (estado == PGRES_TUPLES_OK || estado == PGRES_COMMAND_OK)) {
            if (changesStructure(sql)) cache_->stale = true;
            out.pg = r;
            return true;
        }
        setError(r ? erroPg(pg_, "Unable to create query", r) : erroPg(pg_, "Unable to send query", nullptr));
        PQclear(r);
        if (!tolerant) failUnit(unitRoot());
        return false;
    }
    for (int tentativa = 0;; ++tentativa) {
        PgPreparada* p = preparadaPg(sql, tolerant);
        if (!p) return false;
        ValoresPg v;
        if (!valoresPg(*p, params, v)) {
            if (!tolerant) failUnit(unitRoot());
            return false;
        }
        PGresult* r = respostaPg(enviaPg(*p, v));
        const ExecStatusType estado = PQresultStatus(r);
        if (r && (estado == PGRES_TUPLES_OK || estado == PGRES_COMMAND_OK)) {
            if (changesStructure(sql)) cache_->stale = true;
            out.pg = r;
            out.pgp = p;
            return true;
        }
        const ErroMotor e = r ? erroPg(pg_, "Unable to create query", r) : erroPg(pg_, "Unable to send query", nullptr);
        const bool obsoleta = falhaPg(e, r, sql);
        PQclear(r);
        // Outside a transaction the statement did nothing yet: it runs once more, prepared
        // afresh. Inside one the server has already aborted the unit, so it fails as any
        // error does; the next unit (the caller's retry, the operator's next try) prepares afresh.
        if (obsoleta && tentativa == 0 && frames_.empty() && PQtransactionStatus(pg_) == PQTRANS_IDLE) {
            largaPg();
            continue;
        }
        setError(e);
        if (obsoleta) erroObsoleto();
        if (!tolerant) failUnit(unitRoot());
        return false;
    }
}

std::vector<long long> Connection::ExecLote(const std::vector<Instrucao>& lote)
{
    RoundTrip ronda(*this);
    std::vector<long long> contagens;
    contagens.reserve(lote.size());
    const bool ok = params_.engine == Engine::PostgreSQL && sqlUtilizador_ == 0 && lote.size() > 1 ? lotePg(lote, contagens) : [&] {
        for (const Instrucao& i : lote) {
            Resultado e;
            const bool antes = std::exchange(formaFixa_, i.formaFixa);
            const bool correu = run(e, i.sql, i.params, false);
            formaFixa_ = antes;
            if (!correu) return false;
            if (e.colunas() == 0) {
                contagens.push_back(e.numRowsAffected());
                continue;
            }
            Recordset proprias;
            Recordset& rs = i.linhas ? *i.linhas : proprias;
            rs = Recordset();
            leLinhas(e, rs);
            if (!rs.ok()) {
                setError(e.erro);
                failUnit(unitRoot());
                return false;
            }
            contagens.push_back(rs.RecordCount());
        }
        return true;
    }();
    if (ronda.expired() || !ok) throwLastError();
    return contagens;
}

bool Connection::lotePg(const std::vector<Instrucao>& lote, std::vector<long long>& contagens)
{
    // What run() does before a statement, for each, in order: the first the fault injection
    // fails fails the batch before anything is sent, as that statement alone would.
    size_t enviar = lote.size();
    for (size_t k = 0; k < lote.size(); ++k) {
        lastSql_ = lote[k].sql;
        if (!usable()) return false;
        QString fault;
        int perda = 0;
        if (FaultInjection::check(*this, lote[k].sql, lote[k].params, &fault, &perda)) {
            setError(FaultInjection::ErrorNumber, fault);
            failUnit(unitRoot());
            return false;
        }
        if (perda) {
            cortaLigacao();
            enviar = k + 1;
            break;
        }
        if (lote[k].sql.isEmpty()) {
            setError(ErroMotor{});
            failUnit(unitRoot());
            return false;
        }
    }
    if (cache_->stale || cache_->geracao != g_geracaoEstrutura.load()) {
        cache_->clear();
        cache_->geracao = g_geracaoEstrutura.load();
    }
    if (!pg_) return semMotor();
    // Room for all of them first: a cache cleared halfway would take the earlier ones with it.
    if (cache_->size() + qsizetype(enviar) >= kCacheSize) cache_->clear();
    largaPg();
    // Prepared first, one by one (only a statement this connection has not met yet costs a
    // round trip), and their values bound, before the pipeline opens.
    std::vector<PgPreparada*> preparadas(enviar, nullptr);
    std::vector<ValoresPg> valores(enviar);
    std::vector<QByteArray> textos(enviar);
    for (size_t k = 0; k < enviar; ++k) {
        lastSql_ = lote[k].sql;
        if (lote[k].params.isEmpty()) {
            textos[k] = lote[k].sql.toUtf8();
            continue;
        }
        const bool antes = std::exchange(formaFixa_, lote[k].formaFixa);
        preparadas[k] = preparadaPg(lote[k].sql, false);
        formaFixa_ = antes;
        if (!preparadas[k]) return false;
        if (!valoresPg(*preparadas[k], lote[k].params, valores[k])) {
            failUnit(unitRoot());
            return false;
        }
    }
    // A batch is a few small statements: in blocking mode the sync flushes them all before
    // any answer is read, without filling the server's side.
    bool enviado = PQenterPipelineMode(pg_) == 1;
    for (size_t k = 0; enviado && k < enviar; ++k)
        enviado = (preparadas[k] ? enviaPg(*preparadas[k], valores[k])
                                 : PQsendQueryParams(pg_, textos[k].constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
                  == 1;
    if (enviado) enviado = PQpipelineSync(pg_) == 1;
    ErroMotor erro;
    qsizetype falhada = -1;
    bool obsoleta = false;
    if (!enviado) {
        erro = erroPg(pg_, "Unable to send query", nullptr);
        falhada = 0;
    } else {
        Espera espera(*this, roundTripLimit());
        const auto seguinte = [&]() -> PGresult* {
            while (PQisBusy(pg_)) {
                if (espera.espera(socket_, POLLIN, true) == 0) continue;
                if (!PQconsumeInput(pg_)) break;
            }
            return PQstatus(pg_) == CONNECTION_BAD ? nullptr : PQgetResult(pg_);
        };
        // Each statement's result, then the null that ends it; the sync's own result last.
        // After a failure the server skips the rest up to the sync (PGRES_PIPELINE_ABORTED).
        for (size_t k = 0; k < enviar; ++k) {
            PGresult* r = seguinte();
            if (!r) {
                if (falhada < 0) {
                    erro = erroPg(pg_, "Unable to send query", nullptr);
                    falhada = qsizetype(k);
                }
                break;
            }
            const ExecStatusType estado = PQresultStatus(r);
            if (estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK) {
                Resultado e;
                e.pg = r;
                e.pgp = preparadas[k];
                if (PQnfields(r) > 0) {
                    contagens.push_back(PQntuples(r));
                    if (lote[k].linhas) {
                        *lote[k].linhas = Recordset();
                        leLinhas(e, *lote[k].linhas);
                    }
                } else {
                    contagens.push_back(e.numRowsAffected());
                }
                e.pg = nullptr;
                if (changesStructure(lote[k].sql)) cache_->stale = true;
            } else if (estado != PGRES_PIPELINE_ABORTED && falhada < 0) {
                erro = erroPg(pg_, "Unable to create query", r, true);
                falhada = qsizetype(k);
                obsoleta = falhaPg(erro, r, lote[k].sql);
            }
            PQclear(r);
            while (PGresult* mais = seguinte())
                PQclear(mais);
        }
        if (PQstatus(pg_) != CONNECTION_BAD) {
            PGresult* fim = seguinte();
            if (PQresultStatus(fim) != PGRES_PIPELINE_SYNC && falhada < 0) {
                erro = erroPg(pg_, "Unable to send query", fim);
                falhada = qsizetype(enviar) - 1;
            }
            PQclear(fim);
        }
    }
    if (PQexitPipelineMode(pg_) != 1 && falhada < 0) {
        erro = erroPg(pg_, "Unable to send query", nullptr);
        falhada = qsizetype(enviar) - 1;
    }
    if (falhada < 0 && enviar == lote.size()) return true;
    if (falhada < 0) { // the connection was cut before the rest went
        erro = erroPg(pg_, "Unable to send query", nullptr);
        falhada = qsizetype(enviar) - 1;
    }
    lastSql_ = lote[size_t(falhada)].sql;
    setError(erro);
    if (obsoleta) erroObsoleto();
    failUnit(unitRoot());
    return false;
}

long long Connection::Execute(const QString& sql) { return Execute(sql, {}); }

long long Connection::Execute(const QString& sql, const QVariantList& params)
{
    RoundTrip r(*this);
    Resultado e;
    if (!run(e, sql, params, false)) return -1;
    const long long n = e.numRowsAffected();
    return n < 0 ? 0 : n;
}

long long Connection::Exec(const QString& sql) { return Exec(sql, {}); }

long long Connection::Exec(const QString& sql, const QVariantList& params)
{
    const long long n = Execute(sql, params);
    if (n < 0) throwLastError();
    return n;
}

long long Connection::ExecuteTolerant(const QString& sql)
{
    RoundTrip r(*this);
    if (params_.engine != Engine::PostgreSQL || frames_.empty() || failedFrame_ >= 0) {
        Resultado e;
        if (!run(e, sql, {}, true)) return -1;
        const long long n = e.numRowsAffected();
        return n < 0 ? 0 : n;
    }
    // PostgreSQL aborts a transaction on any error: the statement gets a savepoint of its own.
    Transaccao sp(*this, Transaccao::Partial);
    if (!sp.ok()) return -1;
    const long long n = Execute(sql);
    if (n < 0) {
        const QString err = lastError_, s = lastSql_;
        const long no = lastErrorNumber_;
        sp.Rollback();
        setError(no, err);
        lastSql_ = s;
        return -1;
    }
    if (!sp.Commit()) return -1;
    return n;
}

Recordset Connection::OpenRecordset(const QString& sql) { return OpenRecordset(sql, {}); }

void Connection::leLinhas(Resultado& e, Recordset& rs)
{
    rs.cols_ = e.nomes();
    const int n = rs.FieldCount();
    while (e.next()) e.poeLinha(rs.rows_.emplace_back(), n);
    rs.ok_ = !e.erro.valido();
}

Recordset Connection::OpenRecordset(const QString& sql, const QVariantList& params)
{
    Recordset rs;
    RoundTrip r(*this);
    Resultado e;
    if (!run(e, sql, params, false)) {
        rs.error_ = lastError_;
        return rs;
    }
    leLinhas(e, rs);
    rs.ok_ = false;
    // A result cut short (the server failed or went silent while rows came) is no result.
    const ErroMotor erroLeitura = e.erro;
    if (r.expired()) {
        e.pgp = nullptr;
        rs.rows_.clear();
        rs.error_ = lastError_;
        return rs;
    }
    if (erroLeitura.valido()) {
        setError(erroLeitura);
        rs.rows_.clear();
        rs.error_ = lastError_;
        return rs;
    }
    rs.ok_ = true;
    return rs;
}

Recordset Connection::Query(const QString& sql, const QVariantList& params)
{
    Recordset rs = OpenRecordset(sql, params);
    if (!rs.ok()) throwLastError();
    return rs;
}

bool Connection::LePaginas(const QString& sql, int primeira, int maxima, const std::function<bool(Recordset&&)>& pagina)
{
    int tamanho = std::max(1, primeira);
    const auto cresce = [&] { tamanho = std::max(tamanho, std::min(maxima, tamanho * 5)); };
    if (params_.engine == Engine::PostgreSQL) {
        // Leaving the guard rolls back: inside another unit that would be the caller's work.
        if (!frames_.empty()) {
            setError(0, QStringLiteral("A leitura por páginas não pode correr dentro de uma transacção."));
            return false;
        }
        Transaccao leitura(*this); // a read: rolled back when left, nothing to keep
        if (!leitura.ok() || Execute(QStringLiteral("DECLARE kv_paginas NO SCROLL CURSOR FOR ") + sql) < 0) return false;
        for (bool primeiraPagina = true;; primeiraPagina = false) {
            Recordset rs = OpenRecordset(QStringLiteral("FETCH %1 FROM kv_paginas").arg(tamanho));
            if (!rs.ok()) return false;
            const int n = rs.RecordCount();
            if ((n > 0 || primeiraPagina) && !pagina(std::move(rs))) return true;
            if (n < tamanho) return true;
            cresce();
        }
    }
    // One statement stepped through: the rows are read once, none skipped again per page.
    RoundTrip r(*this);
    Resultado e;
    if (!run(e, sql, {}, false)) return false;
    const std::shared_ptr<const Colunas> cols = e.nomes();
    const int n = int(cols->nomes().size());
    const auto nova = [&] {
        Recordset p;
        p.ok_ = true;
        p.cols_ = cols;
        p.rows_.reserve(size_t(tamanho));
        return p;
    };
    Recordset p = nova();
    bool entregou = false;
    while (e.next()) {
        e.poeLinha(p.rows_.emplace_back(), n);
        if (int(p.rows_.size()) == tamanho) {
            entregou = true;
            if (!pagina(std::move(p))) return true;
            cresce();
            p = nova();
        }
    }
    if (e.erro.valido()) {
        setError(e.erro);
        return false;
    }
    if (!p.rows_.empty() || !entregou) pagina(std::move(p));
    return true;
}

Recordset Connection::QueryFixa(const QString& sql, const QVariantList& params)
{
    Recordset rs = OpenRecordsetFixa(sql, params);
    if (!rs.ok()) throwLastError();
    return rs;
}

Recordset Connection::OpenRecordsetFixa(const QString& sql, const QVariantList& params)
{
    const bool antes = std::exchange(formaFixa_, true);
    Recordset rs = OpenRecordset(sql, params);
    formaFixa_ = antes;
    return rs;
}

QVariant Connection::Scalar(const QString& sql, const QVariantList& params)
{
    RoundTrip r(*this);
    Resultado e;
    if (!run(e, sql, params, false)) return {};
    if (!e.next() || e.colunas() == 0) return {};
    return e.value(0);
}

bool Connection::Existe(const QString& sql, const QVariantList& params)
{
    RoundTrip r(*this);
    Resultado e;
    // A boolean whatever the tables hold: kept prepared on the server.
    const bool antes = std::exchange(formaFixa_, true);
    const bool correu = run(e, QStringLiteral("SELECT EXISTS (") + sql + u')', params, false);
    formaFixa_ = antes;
    if (!correu) throwLastError();
    const bool sim = e.next() && e.value(0).toBool();
    if (e.erro.valido()) {
        setError(e.erro);
        throwLastError();
    }
    return sim;
}

QString Connection::InsertText(const QString& table, const std::vector<std::pair<QString, QVariant>>& values, QVariantList& params)
{
    // Written straight into a text of the right size: every insert of a save builds one.
    const qsizetype n = qsizetype(values.size());
    qsizetype tamanho = table.size() + 25 + 2 * n;
    for (const auto& cv : values)
        tamanho += cv.first.size() + 1;
    QString sql(tamanho, Qt::Uninitialized);
    QChar* p = sql.data();
    const auto poe = [&p](QStringView v) {
        std::memcpy(static_cast<void*>(p), v.data(), size_t(v.size()) * sizeof(QChar));
        p += v.size();
    };
    poe(u"INSERT INTO ");
    poe(table);
    poe(u" (");
    for (qsizetype i = 0; i < n; ++i) {
        if (i) *p++ = u',';
        poe(values[size_t(i)].first);
    }
    poe(u") VALUES (");
    for (qsizetype i = 0; i < n; ++i) {
        if (i) *p++ = u',';
        *p++ = u'?';
    }
    *p++ = u')';
    sql.truncate(p - sql.constData());
    params.reserve(params.size() + n);
    for (const auto& cv : values)
        params.append(cv.second);
    return sql;
}

long long Connection::Insert(const QString& table, const std::vector<std::pair<QString, QVariant>>& values)
{
    QVariantList params;
    const QString sql = InsertText(table, values, params);
    return Execute(sql, params);
}

long long Connection::InsertIdentity(const QString& table, const QString& identityColumn,
                                     const std::vector<std::pair<QString, QVariant>>& values)
{
    QVariantList params;
    QString sql = InsertText(table, values, params);
    RoundTrip r(*this);
    Resultado e;
    if (params_.engine == Engine::PostgreSQL) {
        // A fixed shape whatever the table's columns become: kept prepared on the server.
        sql += QStringLiteral(" RETURNING CAST(") + identityColumn + QStringLiteral(" AS BIGINT)");
        const bool antes = std::exchange(formaFixa_, true);
        const bool correu = run(e, sql, params, false);
        formaFixa_ = antes;
        if (!correu) return -1;
        return e.next() ? e.value(0).toLongLong() : -1;
    }
    if (!run(e, sql, params, false)) return -1;
    return sqlite3_last_insert_rowid(sqlite_);
}

long long Connection::LastIdentity(const QString& table, const QString& column)
{
    if (params_.engine == Engine::SQLite) return sqlite_ ? sqlite3_last_insert_rowid(sqlite_) : 0;
    return Scalar(QStringLiteral("SELECT currval(pg_get_serial_sequence(?, ?))"), {table.toLower(), column.toLower()})
        .toLongLong();
}

bool Connection::usable()
{
    if (substituido_) {
        setError(kNumeroSubstituido, textoParado());
        return false;
    }
    if (esperando_) {
        // Called from what runs while the notice waits: the connection is busy with that call.
        setError(-1, QStringLiteral("A ligação %1 está à espera de uma resposta.").arg(nomeBase()));
        return false;
    }
    if (perdida_) {
        // Not opened again (see RoundTrip): the error says why. A unit it held is gone.
        if (!frames_.empty() && failedFrame_ < 0) {
            failedFrame_ = 0;
            failedError_ = lastError_;
            failedNumber_ = lastErrorNumber_;
        }
        if (frames_.empty()) return false;
    }
    if (porAbrir_) {
        // Not opened again (see RoundTrip): the failed open's message stands.
        setError(numeroContacto_, erroContacto_);
        return false;
    }
    if (!IsOpen()) {
        setError(3704, kFechada);
        return false;
    }
    if (failedFrame_ >= 0) {
        setError(failedNumber_, kRolledBack.arg(failedError_));
        return false;
    }
    return true;
}

namespace {
// The guards of this thread, the last opened first.
thread_local Transaccao* g_guardas = nullptr;
thread_local std::vector<std::function<void()>> g_aposUnidade; // see Transaccao::AposUnidade
} // namespace

void Transaccao::regista()
{
    anterior_ = g_guardas;
    g_guardas = this;
}

void Transaccao::desregista()
{
    for (Transaccao** g = &g_guardas; *g; g = &(*g)->anterior_)
        if (*g == this) {
            *g = anterior_;
            break;
        }
    if (g_aposUnidade.empty() || UnidadeAberta()) return;
    // Taken out first: what runs may open guards of its own.
    std::vector<std::function<void()>> fila;
    fila.swap(g_aposUnidade);
    for (auto& f : fila) {
        try {
            f();
        } catch (...) {
            // Run from a guard's destructor: nothing may leave it.
        }
    }
}

void Transaccao::AposUnidade(std::function<void()> f)
{
    if (!f) return;
    if (UnidadeAberta()) g_aposUnidade.push_back(std::move(f));
    else f();
}

bool Transaccao::UnidadeAberta()
{
    for (const Transaccao* g = g_guardas; g; g = g->anterior_)
        if (g->aberta_) return true;
    return false;
}

void Transaccao::FalharAbertas(const QString& motivo)
{
    for (Transaccao* g = g_guardas; g; g = g->anterior_) {
        Connection& cn = g->cn_;
        if (!g->aberta_ || cn.frames_.empty() || cn.failedFrame_ >= 0) continue;
        cn.setError(-1, motivo);
        cn.failUnit(cn.unitRoot());
    }
}

bool Connection::beginFrame(bool partial)
{
    RoundTrip r(*this);
    if (!usable()) return false;
    if (frames_.empty()) {
        commitDesconhecido_ = false;
        if (!runSimple(params_.engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
            return false;
        // Holding the write lock: the file is still the company's, as this connection left it.
        if (sqlite_ && !confirmaConteudo(false)) return false;
        frames_.push_back({partial, {}});
        return true;
    }
    if (!partial) {
        frames_.push_back({false, {}});
        return true;
    }
    const QString sp = QStringLiteral("kv_sp_%1").arg(++savepointSeq_);
    if (!runSimple(QStringLiteral("SAVEPOINT ") + sp)) {
        failUnit(unitRoot());
        return false;
    }
    frames_.push_back({true, sp});
    return true;
}

void Connection::aoFimUnidade(std::function<void(bool)> fim)
{
    if (frames_.empty()) fim(true);
    else fimUnidade_.push_back(std::move(fim));
}

void Connection::acabaUnidade(bool gravado)
{
    std::vector<std::function<void(bool)>> fim;
    fim.swap(fimUnidade_);
    for (const auto& f : fim) f(gravado);
}

bool Connection::endFrame(bool commit)
{
    const bool raiz = frames_.size() == 1;
    const bool ok = fechaFrame(commit);
    if (raiz && frames_.empty()) acabaUnidade(commit && (ok || commitDesconhecido_));
    return ok;
}

bool Connection::fechaFrame(bool commit)
{
    if (frames_.empty()) {
        setError(3251, QStringLiteral("No transaction is active."));
        return false;
    }
    const int idx = int(frames_.size()) - 1;
    const Frame f = frames_.back();
    if (failedFrame_ >= 0) {
        frames_.pop_back();
        if (failedFrame_ == idx) {
            // This guard owns the failed unit, which is rolled back already.
            failedFrame_ = -1;
            if (!f.savepoint.isEmpty()) runSimple(QStringLiteral("RELEASE SAVEPOINT ") + f.savepoint);
        }
        if (commit) setError(failedNumber_, kRolledBack.arg(failedError_));
        return !commit;
    }
    if (commit) {
        if (idx == 0) {
            frames_.pop_back();
            if (sqlite_ && identidade_.valido() && (!mesmoFicheiro() || !confirmaConteudo(true))) {
                // Moved, replaced or rewritten while the unit ran: nothing of it is stored anywhere.
                if (sqlite_) confirmaFicheiro();
                setError(kNumeroSubstituido, textoParado());
                lastSql_ = QStringLiteral("COMMIT");
                return false;
            }
            if (runSimple(QStringLiteral("COMMIT"))) {
                if (const quint32 g = std::exchange(proximaGeracao_, 0)) geracao_ = std::max(geracao_, g);
                // The unit written into the company file as well, as far as no reader holds it
                // back: a journal deleted from outside then takes nothing acknowledged with it,
                // and a copy put over the file is older than the file itself, seen at once.
                if (sqlite_ && marca_ != 0 && !ReadOnly) sqlite3_wal_checkpoint_v2(sqlite_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                return true;
            }
            if (perdida_) {
                // Sent, and the connection went before its answer came: it may be stored.
                commitDesconhecido_ = true;
                consultaPendente_ = true;
                setError(lastErrorNumber_,
                         QStringLiteral("A ligação à base de dados perdeu-se ao confirmar a transacção: não se sabe se ficou gravada. (%1)")
                             .arg(lastError_));
                lastSql_ = QStringLiteral("COMMIT");
                return false;
            }
            const QString err = lastError_;
            const long no = lastErrorNumber_;
            runSimple(QStringLiteral("ROLLBACK"));
            setError(no, err);
            lastSql_ = QStringLiteral("COMMIT");
            return false;
        }
        if (f.savepoint.isEmpty() || runSimple(QStringLiteral("RELEASE SAVEPOINT ") + f.savepoint)) {
            frames_.pop_back();
            return true;
        }
        // The release failed: the unit around this savepoint fails with it.
        const QString err = lastError_;
        failUnit(unitRoot());
        frames_.pop_back();
        if (failedFrame_ == idx) failedFrame_ = -1;
        setError(lastErrorNumber_, err);
        return false;
    }
    if (idx == 0) {
        frames_.pop_back();
        return runSimple(QStringLiteral("ROLLBACK"));
    }
    if (!f.savepoint.isEmpty()) {
        const bool ok = runSimple(QStringLiteral("ROLLBACK TO SAVEPOINT ") + f.savepoint)
                        && runSimple(QStringLiteral("RELEASE SAVEPOINT ") + f.savepoint);
        frames_.pop_back();
        if (!ok) failUnit(unitRoot());
        return ok;
    }
    // A joining guard left without commit: the unit it joined fails as a whole.
    frames_.pop_back();
    setError(3251, kInnerLeft);
    failUnit(unitRoot());
    return true;
}

bool Connection::TableExists(const QString& table)
{
    const QString t = table.trimmed();
    if (!IsOpen() || t.isEmpty() || failedFrame_ >= 0) return false;
    if (params_.engine == Engine::SQLite)
        return Scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE"), {t})
            .isValid();
    // The session's temporary tables too, as its statements see them.
    return Scalar(QStringLiteral("SELECT 1 FROM pg_class c WHERE (c.relnamespace = ANY(%1) OR c.relnamespace = pg_my_temp_schema()) "
                                 "AND c.relname = ? AND c.relkind IN ('r','v','m','p','f')").arg(esquemasProcura(t)),
                  {semEsquema(t)})
        .isValid();
}

bool Connection::ColumnExists(const QString& table, const QString& column)
{
    const QString t = table.trimmed(), c = column.trimmed();
    if (!IsOpen() || t.isEmpty() || c.isEmpty() || failedFrame_ >= 0) return false;
    if (params_.engine == Engine::SQLite)
        return Scalar(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"), {t, c}).isValid();
    // The catalogue itself: information_schema is many times slower, and every step asks.
    return Scalar(QStringLiteral("SELECT 1 FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                 "WHERE c.relnamespace = ANY(%1) AND c.relname = ? "
                                 "AND a.attname = ? AND a.attnum > 0 AND NOT a.attisdropped").arg(esquemasProcura(t)),
                  {semEsquema(t), c.toLower()})
        .isValid();
}

short Connection::TextLength(const QString& table, const QString& column)
{
    if (!IsOpen() || failedFrame_ >= 0) return -1;
    static const QRegularExpression comprimento(QStringLiteral("^\\s*(?:N?VARCHAR|kv_text)\\s*\\(?\\s*(\\d+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString tipo;
    if (params_.engine == Engine::SQLite) {
        Recordset rs = OpenRecordset(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                                     {table.trimmed(), column.trimmed()});
        if (!rs.ok()) return -1;
        if (rs.Eof()) return 0;
        tipo = rs.Text(QStringLiteral("type")).trimmed();
        if (tipo.compare(QStringLiteral("TEXT"), Qt::CaseInsensitive) == 0) return -1;
    } else {
        Recordset rs = OpenRecordset(
            QStringLiteral("SELECT COALESCE(domain_name, '') AS dominio, data_type, COALESCE(character_maximum_length, 0) AS maximo,"
                           " udt_name FROM information_schema.columns WHERE table_schema = COALESCE((SELECT n.nspname FROM pg_class c"
                           " JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.oid = to_regclass(quote_ident(lower(?)))), current_schema())"
                           " AND table_name = lower(?) AND column_name = lower(?)"),
            {table.trimmed(), table.trimmed(), column.trimmed()});
        if (!rs.ok()) return -1;
        if (rs.Eof()) return 0;
        tipo = rs.Text(QStringLiteral("dominio"));
        if (tipo.isEmpty()) {
            const QString dt = rs.Text(QStringLiteral("data_type"));
            if (dt == u"character varying" && rs.Long(QStringLiteral("maximo")) > 0) return short(rs.Long(QStringLiteral("maximo")));
            if (dt == u"character varying" || rs.Text(QStringLiteral("udt_name")) == u"citext" || dt == u"text") return -1;
            return 0;
        }
    }
    const auto m = comprimento.match(tipo);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    return ok && n <= 32767 ? short(n) : short(-1);
}

bool Connection::IsSystemDatabase(const QString& databaseName)
{
    static const char* const sistema[] = {"MODEL", "MASTER", "TEMPDB", "MSDB", "POSTGRES", "TEMPLATE0", "TEMPLATE1"};
    const QString n = databaseName.toUpper();
    for (const char* s : sistema)
        if (n == QLatin1String(s)) return true;
    return false;
}

bool EmUsoPorOutro(const DbError& e)
{
    if (e.number() == SQLITE_BUSY || e.number() == SQLITE_LOCKED) return true;
    for (const char* estado : {"(40P01)", "(55P03)", "(40001)"})
        if (e.description().contains(QLatin1String(estado))) return true;
    // The statement's time limit ran out while it waited for a row another connection holds
    // (the server names the row: "while updating tuple (0,5) in relation ...").
    return e.description().contains(QLatin1String("(57014)")) && e.description().contains(QLatin1String(" tuple ("));
}

bool ExecutaEmTransaccao(Connection& cn, const std::vector<std::pair<QString, QStringList>>& grupos, QString* error)
{
    Transaccao t(cn);
    if (!t.ok()) {
        if (error) *error = cn.lastError();
        return false;
    }
    for (const auto& [label, sqls] : grupos)
        for (const QString& sql : sqls)
            if (cn.Execute(sql) < 0) {
                if (error) *error = QStringLiteral("%1: %2").arg(label, cn.lastError());
                return false;
            }
    if (!t.Commit()) {
        if (error) *error = cn.lastError();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Fault injection

namespace {
struct Plano {
    QMutex mutex;
    QAtomicInt armed;
    const Connection* only = nullptr;
    int nth = 0;
    QRegularExpression pattern;
    int counted = 0;
    bool fired = false;
    int perda = 0; // 1: the connection is lost before the statement, 2: after it
    QString sql;
    QStringList seen;
    QList<QVariantList> valores;
};

Plano& plano()
{
    static Plano p;
    return p;
}

// Starts counting afresh; armed when there is something to fail.
void arma(int nth, const QRegularExpression& pattern, const Connection* only, bool armed, int perda = 0)
{
    Plano& p = plano();
    QMutexLocker l(&p.mutex);
    p.perda = perda;
    p.only = only;
    p.nth = nth;
    p.pattern = pattern;
    p.counted = 0;
    p.fired = false;
    p.sql.clear();
    p.seen.clear();
    p.valores.clear();
    p.armed.storeRelease(armed ? 1 : 0);
}

template <typename T>
T lido(T Plano::*campo)
{
    Plano& p = plano();
    QMutexLocker l(&p.mutex);
    return p.*campo;
}
} // namespace

void FaultInjection::failNth(int n, const Connection* only) { arma(n, QRegularExpression(), only, n > 0); }

void FaultInjection::failMatching(const QString& pattern, const Connection* only)
{
    arma(0, QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption), only, true);
}

void FaultInjection::loseMatching(const QString& pattern, bool afterRunning, const Connection* only)
{
    arma(0, QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption), only, true, afterRunning ? 2 : 1);
}

void FaultInjection::clear() { arma(0, QRegularExpression(), nullptr, false); }
bool FaultInjection::fired() { return lido(&Plano::fired); }
QStringList FaultInjection::seen() { return lido(&Plano::seen); }
QList<QVariantList> FaultInjection::seenValues() { return lido(&Plano::valores); }
QString FaultInjection::firedSql() { return lido(&Plano::sql); }
int FaultInjection::counted() { return lido(&Plano::counted); }

bool FaultInjection::check(const Connection& cn, const QString& sql, const QVariantList& params, QString* text, int* perda)
{
    Plano& p = plano();
    if (!p.armed.loadAcquire()) return false;
    QMutexLocker l(&p.mutex);
    if (p.fired || (p.only && p.only != &cn)) return false;
    ++p.counted;
    if (p.seen.size() < 100000) {
        p.seen << sql;
        p.valores << params;
    }
    const bool hit = p.nth > 0 ? p.counted == p.nth : p.pattern.isValid() && p.pattern.match(sql).hasMatch();
    if (!hit) return false;
    p.fired = true;
    p.sql = sql;
    p.armed.storeRelease(0);
    if (p.perda) {
        if (perda) *perda = p.perda;
        return false;
    }
    *text = QStringLiteral("Injected fault at statement %1: %2").arg(p.counted).arg(sql.left(120));
    return true;
}

} // namespace db
