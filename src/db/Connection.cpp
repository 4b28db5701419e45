#include "db/Connection.h"
#include "db/TiposSaft.h"
#include "db/PqTardio.h"
#include "db/CausaLigacao.h"
#include "db/ConnectionMotor.h"
#include "db/SQLUtilizador.h"
#include "db/Direitos.h"
#include "db/FicheirosVivos.h"
#include "db/LacoFicheiro.h"
#include "platform/MotivoFalha.h"
#include "platform/Relogio.h"
#include "db/Recordset.h"
#include "db/SqliteFile.h"
#include "db/ConversaoColacao.h"
#include "db/SqliteFuncoes.h"
#include "db/TipoFalha.h"
#include "db/Watchdog.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <QHash>
#include <mutex>
#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <QSysInfo>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <libpq-fe.h>
#include <optional>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace db {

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


namespace {
QAtomicInt g_seq;

const QString kRolledBack = QStringLiteral("Nada foi gravado: %1");
const QString kInnerLeft = QStringLiteral("uma parte da operação não chegou ao fim.");
const QString kFechada = QStringLiteral("A ligação à base de dados não está aberta. (Operation is not allowed when the object is closed.)");
constexpr long kNumeroSubstituido = -2147467259; // the classic "unspecified error"

std::atomic<int> g_rondaLimitePadrao{30};
// A user statement's work on SQLite, in thousands of the engine's steps (Connection.h).
std::atomic<long long> g_limiteTrabalho{1000000};
constexpr int kPassosProgresso = 1000;
// A user statement's memory on SQLite beyond what the engine held when it began, and the
// longest value it may make (a till's memory is the till's, a listing's text is not a film).
std::atomic<long long> g_limiteMemoria{512LL * 1024 * 1024};
std::atomic<int> g_limiteValor{64 * 1024 * 1024};
// -1 unknown, 0 no, 1 yes (setEmpresaComTexto).
std::atomic<int> g_empresaComTexto{-1};
std::atomic<int> g_aberturas{0}; // connections opened by this process (reopens included)
std::atomic<long long> g_idas{0};  // times this process waited on a server's answer
std::atomic<int> g_intervaloNovaTentativa{10000}; // ms after a failed contact before the next try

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


// The folder of a database file, where the engine writes its journal (WAL and index files).
bool pastaEscrevivel(const QString& ficheiro)
{
    if (ficheiro == u":memory:") return true;
    return ::access(QFile::encodeName(QFileInfo(ficheiro).absolutePath()).constData(), W_OK | X_OK) == 0;
}

// The server's notices (below WARNING none are sent) go to the program's log, not to stderr.
void avisoPg(void*, const char* texto) { qWarning("PostgreSQL: %s", QByteArray(texto).trimmed().constData()); }
} // namespace



// One call's round trips on PostgreSQL: when they take longer than the limit (extra seconds
// more for the open), the server socket is shut from the watchdog thread, the
// blocked libpq call returns with an error, and the connection is given up. Only the
// outermost call of a nest is timed, so no deadline outlives the socket it would cut.
class Connection::RoundTrip {
public:
    explicit RoundTrip(Connection& cn, int extraSeconds = 0) : cn_(cn)
    {
        // A call outside a transaction first finds a lost connection (or one whose open
        // failed) and opens it again (under limits of its own), before this one's deadline is
        // armed on its socket.
        // A SQLite one first finds its file still at its path (unless a commit's own look has
        // just done so).
        // A read sent ahead is answered first: then the socket is idle for the check.
        if (cn.roundTripDepth_ == 0 && !cn.esperando_ && cn.frames_.empty() && !std::exchange(cn.vistoAgora_, false)
            && cn.confirmaFicheiro() && (cn.perdida_ || cn.porAbrir_ || cn.pg_)) {
            if (cn.enviada_.activa) cn.recebeEnviadaPg();
            cn.verificaLigacao();
        }
        if (cn.roundTripDepth_++ > 0 || cn.params_.engine != Engine::PostgreSQL) return;
        armado_ = true;
        segundos_ = cn.roundTripLimit() + extraSeconds;
        // While the open runs there is no socket yet: libpq's connect_timeout limits it.
        const int fd = cn.socket_;
        scope_.arm(std::chrono::seconds(segundos_), [fd] {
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

int Connection::limiteServidorMs(int segundos)
{
    // A quarter of the limit, a second at most: the server's cancel has the time to arrive.
    const qint64 ms = qint64(std::max(1, segundos)) * 1000;
    return int(ms - std::min<qint64>(1000, ms / 4));
}

int Connection::roundTripLimit() const
{
    if (params_.commandTimeout > 0) return params_.commandTimeout;
    if (CommandTimeout > 0) return CommandTimeout;
    return g_rondaLimitePadrao.load();
}

void Connection::setLimiteTrabalhoUtilizador(long long milhares) { g_limiteTrabalho = milhares > 0 ? milhares : 1000000; }

long long Connection::limiteTrabalhoUtilizador() { return g_limiteTrabalho.load(); }

void Connection::setLimiteMemoriaUtilizador(long long bytes) { g_limiteMemoria = bytes > 0 ? bytes : 512LL * 1024 * 1024; }

long long Connection::limiteMemoriaUtilizador() { return g_limiteMemoria.load(); }

void Connection::setLimiteValorUtilizador(int bytes) { g_limiteValor = bytes > 0 ? bytes : 64 * 1024 * 1024; }
void Connection::setEmpresaComTexto(std::optional<bool> comTexto) { g_empresaComTexto = comTexto ? int(*comTexto) : -1; }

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


static QString canceladaPg(const ConnectionParams& p)
{
    return QStringLiteral("A espera pelo servidor de base de dados %1 foi cancelada pelo operador.").arg(enderecoPg(p));
}


void Connection::setAvisoEspera(AvisoEspera* aviso) { g_aviso = aviso; }

bool Connection::esperaPropria(qint64 ms, int limite)
{
    if (!g_aviso || g_avisando || ms < kAvisoAposMs) return true;
    avisouPropria_ = true;
    g_avisando = true;
    const bool continua = params_.engine == Engine::PostgreSQL ? g_aviso->aguardaResposta(enderecoPg(params_), int(ms / 1000), limite)
                                                               : g_aviso->aguarda(params_.file, int(ms / 1000), limite);
    g_avisando = false;
    return continua;
}

void Connection::fimEsperaPropria()
{
    if (!std::exchange(avisouPropria_, false) || !g_aviso || g_avisando) return;
    g_avisando = true;
    g_aviso->fim();
    g_avisando = false;
}

PGresult* Connection::respostaPg(int enviado, int commitEm)
{
    if (!enviado) {
        if (respostas_) respostas_->push_back({});
        return nullptr;
    }
    contaIda();
    return esperaRespostaPg(commitEm);
}

void Connection::recebeEnviadaPg()
{
    Enviada e = std::exchange(enviada_, {});
    if (!pg_) return;
    // Outside any call's round trip the wait has a limit of its own, as a round trip's.
    WatchdogScope guarda;
    const int segundos = roundTripLimit();
    if (roundTripDepth_ == 0) {
        const int fd = socket_;
        guarda.arm(std::chrono::seconds(segundos), [fd] {
            if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
        });
    }
    PGresult* r = esperaRespostaPg();
    if (guarda.release()) {
        PQclear(r);
        lost(segundos);
        return;
    }
    if (r && PQresultStatus(r) == PGRES_TUPLES_OK && PQstatus(pg_) == CONNECTION_OK) {
        antecipadas_.push_back({std::move(e.sql), std::move(e.params), r});
        return;
    }
    // Refused (its plan made stale meanwhile, or any other reason): asked, it runs anew.
    if (r) falhaPg(erroPg(pg_, "Unable to create query", r), r, e.sql);
    PQclear(r);
}

PGresult* Connection::esperaRespostaPg(int commitEm, PGresult** primeiro)
{
    Espera espera(*this, roundTripLimit());
    PGresult* ultimo = nullptr;
    for (;;) {
        while (PQisBusy(pg_)) {
            if (espera.espera(socket_, POLLIN, true) == 0) continue;
            if (!PQconsumeInput(pg_)) break;
        }
        PGresult* r = PQgetResult(pg_);
        if (!r) break;
        const ExecStatusType estado = PQresultStatus(r);
        bool guarda = true;
        if (respostas_) {
            // What follows a commit's completion only ends the session: the completion is the
            // answer, unless what follows undid it (a statement's own commit refused).
            const bool gravado = desfechoCommit(*respostas_) == DesfechoCommit::Gravado;
            respostas_->push_back(respostaCommitPg(r, qsizetype(respostas_->size()) == commitEm));
            guarda = !gravado || desfechoCommit(*respostas_) != DesfechoCommit::Gravado;
        }
        if (guarda) {
            if (primeiro && !*primeiro) *primeiro = std::exchange(ultimo, nullptr);
            PQclear(ultimo);
            ultimo = r;
        } else {
            PQclear(r);
        }
        if (estado == PGRES_COPY_IN || estado == PGRES_COPY_OUT || estado == PGRES_COPY_BOTH || PQstatus(pg_) == CONNECTION_BAD)
            break;
    }
    if (respostas_ && PQstatus(pg_) == CONNECTION_BAD) respostas_->push_back({});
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
    causa::marca(chaveCausa(), porqueSemLigacao(QStringLiteral("a ligação %1 perdeu-se"), motivo));
}

// What the operator reads of a connection lost: what happened and why, in Portuguese (the
// engine's words stay in the log).
QString Connection::porqueSemLigacao(const QString& oQue, const QString& motor) const
{
    return platform::semTextoMotor(platform::mensagemFalha(platform::causaTexto(motor), oQue.arg(nomeBase()), motor));
}

QString Connection::chaveCausa() const
{
    if (params_.engine == Engine::SQLite) return params_.file == u":memory:" ? QString() : params_.file;
    return QStringLiteral("%1:%2").arg(params_.host.trimmed()).arg(params_.port);
}

void Connection::parado(const QString& texto)
{
    setError(kNumeroSubstituido, texto);
    causa::marca(chaveCausa(), texto);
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
    comCommit_ = {};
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
        parado(textoParado());
        return false;
    }
    const QString erro = lastError_;
    const long numero = lastErrorNumber_;
    perdida_ = perdida;
    porAbrir_ = !perdida;
    setError(numero, (perdida ? QStringLiteral("A ligação %1 perdeu-se e não foi possível abri-la de novo: %2")
                              : QStringLiteral("Não foi possível abrir a ligação %1: %2"))
                         .arg(nomeBase(), erro));
    if (perdida) causa::marca(chaveCausa(), porqueSemLigacao(QStringLiteral("a ligação %1 perdeu-se e não foi possível abri-la de novo"), erro));
    falhouContacto();
    return false;
}

// Prepared statements of one connection, by their text.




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
    falhaMotor_ = {};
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
        causa::limpa(chaveCausa());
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

long long Connection::Idas() { return g_idas.load(std::memory_order_relaxed); }

void Connection::contaIda() { g_idas.fetch_add(1, std::memory_order_relaxed); }

const Connection::Caminhos& Connection::caminhos() const
{
    if (caminhos_.de != params_.file || caminhos_.ficheiro.isEmpty()) {
        caminhos_.de = params_.file;
        caminhos_.ficheiro = params_.file == u":memory:" ? QByteArray() : QFile::encodeName(params_.file);
        caminhos_.wal = caminhos_.ficheiro.isEmpty() ? QByteArray() : caminhos_.ficheiro + "-wal";
        caminhos_.shm = caminhos_.ficheiro.isEmpty() ? QByteArray() : caminhos_.ficheiro + "-shm";
    }
    return caminhos_;
}

FicheiroVivo Connection::ficheiroAgora() const { return ficheiroEm(caminhos().ficheiro.constData()); }

bool Connection::mesmoFicheiro() const { return mesmoFicheiro(ficheiroAgora()); }

bool Connection::mesmoFicheiro(const FicheiroVivo& agora) const
{
    if (agora != identidade_) return false;
    // The journal and its index as they were opened (the engine never makes them anew while
    // a connection holds the file).
    if (!sqlite_ || (!wal_.valido() && !shm_.valido())) return true;
    const Caminhos& k = caminhos();
    return (!wal_.valido() || ficheiroEm(k.wal.constData()) == wal_) && (!shm_.valido() || ficheiroEm(k.shm.constData()) == shm_);
}

QString Connection::textoParado() const { return paragem_.isEmpty() ? textoSubstituido(params_.file) : paragem_; }

bool Connection::confirmaFicheiro()
{
    if (params_.engine != Engine::SQLite || !identidade_.valido()) return true;
    if (!paragem_.isEmpty()) {
        parado(paragem_);
        return false;
    }
    const FicheiroVivo agora = ficheiroAgora();
    if (sqlite_ && agora == identidade_ && !mesmoFicheiro(agora)) {
        // The file is where it was, its journal or index not: another opener would make them
        // anew and lay another's pages over it. A journal gone is written into the file first
        // (through the engine's own descriptors, whatever the names say); an index gone is not
        // (another sale point may have made a new one: the old one no longer says where the
        // journal ends).
        const laco::Companheiros c = laco::companheirosEm(params_.file);
        const bool indice = shm_.valido() && c.shm != shm_;
        paragem_ = laco::textoDiario(params_.file, indice);
        largaSubstituido(!indice);
        parado(paragem_);
        return false;
    }
    if (mesmoFicheiro(agora)) {
        if (substituido_) {
            // Put back where it was: the same file, opened again by the next step.
            substituido_ = false;
            perdida_ = true;
            falhou_ = false;
        }
        return leituraDaEmpresa();
    }
    if (!substituido_) largaSubstituido();
    parado(textoParado());
    return false;
}

namespace {
// The journal begun anew since the last look: every page read by then went into the file first,
// so the file (its header read after that) holds no less than the count read then.
bool desceuNoDiarioNovo(const laco::Visto& antes, const laco::Visto& agora)
{
    if (!antes.conhecido || std::memcmp(antes.sal, agora.sal, sizeof antes.sal) == 0) return false;
    const unsigned char* g = agora.cabeca + 60;
    return (quint32(g[0]) << 24 | quint32(g[1]) << 16 | quint32(g[2]) << 8 | quint32(g[3])) < antes.geracao;
}
} // namespace

bool Connection::copiaPorCima(quint32 marca, quint32* piso, bool* visto)
{
    *piso = 0;
    *visto = false;
    if (marca == 0) return false;
    const laco::Visto antes = visto_;
    laco::Visto agora = antes;
    int r = laco::cabecaAlheia(sqlite_, agora);
    if (r == 1 || (r == 0 && desceuNoDiarioNovo(antes, agora))) {
        // A checkpoint under way may have been writing the first page as it was read (torn, or
        // newer than the index says): told only from a read that no checkpoint can be under.
        agora = antes;
        r = laco::cabecaAlheia(sqlite_, agora, true);
    }
    if (r == 1) return true;
    if (r != 0) return false;
    visto_ = agora;
    *visto = true;
    if (desceuNoDiarioNovo(antes, agora)) return true;
    if (antes.conhecido && std::memcmp(antes.sal, agora.sal, sizeof antes.sal) != 0) *piso = antes.geracao;
    return false;
}

bool Connection::leituraDaEmpresa()
{
    // Between units: what the next read would see is still this company's, not another's put
    // over the file (or an older copy), so no screen shows another company's rows.
    if (!sqlite_ || marca_ == 0 || params_.file == u":memory:" || !sqlite3_get_autocommit(sqlite_)) return true;
    // Nothing committed, checkpointed or written over the file since the last look found it
    // the company's: the same answer (one read of the header).
    if (laco::comoVisto(sqlite_, visto_)) return true;
    const laco::Conteudo disco = laco::noDisco(sqlite_), motor = laco::vistaDoMotor(sqlite_, disco, marcaLida_);
    if (!motor.lido) return true; // the read itself then says what failed
    bool doDisco = false;
    quint32 piso = 0;
    bool visto = false;
    const bool alheia = copiaPorCima(marca_, &piso, &visto);
    QString diferente = conteudoDiferente(true, motor.marca, motor.geracao, disco.lido, disco.marca, disco.geracao, &doDisco);
    if (diferente.isEmpty() && alheia) {
        diferente = laco::textoReescrito(params_.file);
        doDisco = true;
    }
    if (diferente.isEmpty()) {
        geracao_ = std::max(geracao_, motor.geracao);
        if (visto) visto_.geracao = geracao_;
        geracaoDisco_ = std::max(geracaoDisco_, piso);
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
    parado(paragem_);
    return false;
}

void Connection::largaSubstituido(bool escreveNoFicheiro)
{
    if (sqlite_ && paragem_.isEmpty() && laco::apagado(identidade_)) {
        // Deleted while held: the process's descriptors are the file's last links, and what
        // they hold is copied out before they go.
        if (!sqlite3_get_autocommit(sqlite_)) sqlite3_exec(sqlite_, "ROLLBACK", nullptr, nullptr, nullptr);
        const platform::ResultadoDe<QString> guardado = laco::guardaApagado(sqlite_, params_.file, identidade_);
        paragem_ = guardado ? laco::textoApagado(params_.file, *guardado, {})
                            : laco::textoApagado(params_.file, {}, guardado.resultado().textoMotor());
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
    const bool cria = CriaFicheiro && !ReadOnly;
    // Another process holds the file, its journal or index gone: this one would make them anew
    // and each would write by its own (reading and overwriting the other's pages). Another sale
    // point ending or starting at this moment leaves them missing too, for less than this.
    if (antes.valido() && params_.file != u":memory:") {
        constexpr int kEsperaCompanheirosMs = 3000;
        if (laco::companheirosApagadosNoutro(params_.file, std::min(kEsperaCompanheirosMs, busyTimeoutMs()))) {
            lastErrorNumber_ = kNumeroSubstituido;
            lastError_ = laco::textoIndiceApagadoNoutro(params_.file);
            return false;
        }
    }
    if (const platform::Resultado r = checkSqliteFile(params_.file, cria); !r) {
        lastErrorNumber_ = 26;
        lastError_ = r.paraRegisto();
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
    platform::Resultado conversao;
    if (!setUpSqlite() || (!ReadOnly && !(conversao = converteColacao(*this)))) {
        if (!conversao) {
            lastErrorNumber_ = -1;
            lastError_ = conversao.paraRegisto();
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
        quint32 piso = 0;
        bool visto = false;
        const bool alheia = copiaPorCima(marca_ ? marca_ : motor.marca, &piso, &visto);
        QString diferente = conteudoDiferente(motor.lido, motor.marca, motor.geracao, disco.lido, disco.marca, disco.geracao, &doDisco);
        if (diferente.isEmpty() && alheia) diferente = laco::textoReescrito(params_.file);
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
        if (visto) visto_.geracao = geracao_;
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
    const laco::Conteudo disco = laco::noDisco(sqlite_);
    const laco::Conteudo motor = antesCommit ? laco::Conteudo{} : laco::vistaDoMotor(sqlite_, disco, marcaLida_);
    bool doDisco = false;
    quint32 piso = 0;
    bool visto = false;
    const bool alheia = copiaPorCima(marca_ ? marca_ : motor.marca, &piso, &visto);
    QString diferente = conteudoDiferente(motor.lido, motor.marca, motor.geracao, disco.lido, disco.marca, disco.geracao, &doDisco);
    if (diferente.isEmpty() && alheia) {
        diferente = laco::textoReescrito(params_.file);
        doDisco = true;
    }
    if (!diferente.isEmpty()) {
        // Found on disk: the journal is of the file that was there, and laid over this one it
        // would spoil it; so it is made void while this unit still holds the write lock.
        if ((doDisco || laco::diarioTodoNoFicheiro(sqlite_)) && !ReadOnly) laco::esqueceDiario(sqlite_);
        paragem_ = diferente;
        largaSubstituido(false);
        parado(paragem_);
        return false;
    }
    geracaoDisco_ = std::max(geracaoDisco_, piso);
    if (disco.lido) {
        geracaoDisco_ = std::max(geracaoDisco_, disco.geracao);
        discoVisto_ = true;
    }
    if (visto) visto_.geracao = geracao_;
    if (antesCommit || !motor.lido) return true;
    if (marca_ == 0) marca_ = motor.marca;
    geracao_ = motor.geracao;
    if (visto) visto_.geracao = geracao_;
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

namespace {

// The statements of a PostgreSQL connection's first round trip (openPg), which read no more
// of the catalogue than they must: in a new session each name the server looks up, table,
// function or operator, costs about what the connection's own round trip does. The server's
// zone (SHOW looks up nothing; the session's own zone came with the welcome), and which
// logins gave themselves defaults (ALTER ROLE ... SET, IN DATABASE too; another database's
// count too, and cost only the round trip below): the table read whole, named in full, with
// no condition to plan.
const QByteArray& primeiraIdaPg()
{
    static const QByteArray sql = "SHOW log_timezone; SELECT setrole::regrole FROM pg_catalog.pg_db_role_setting";
    return sql;
}

// A role's name as the server writes a regrole: quoted where it must be (its quotes doubled).
QByteArray nomeRegrole(const char* texto)
{
    QByteArray n(texto);
    if (n.size() >= 2 && n.startsWith('"') && n.endsWith('"')) n = n.mid(1, n.size() - 2).replace("\"\"", "\"");
    return n;
}

// The server's own time zone set: the database's (ALTER DATABASE, its owner's), else the one
// the server was installed with.
const QByteArray kZonaPg = "set_config('TimeZone', coalesce((SELECT substr(c, 10) FROM pg_db_role_setting s, "
                           "unnest(s.setconfig) AS c WHERE s.setrole = 0 AND s.setdatabase = (SELECT oid FROM pg_database "
                           "WHERE datname = current_database()) AND lower(c) LIKE 'timezone=%' LIMIT 1), "
                           "current_setting('log_timezone')), false)";

// The session's date style back to ISO where the client library's environment (PGDATESTYLE,
// sent in the start-up packet after the options, so it wins over them) set another: its order
// the database's, else the built-in one, and ISO over it, as the start-up option gives.
const QByteArray kDatasPg = ", set_config('DateStyle', 'ISO' || left(set_config('DateStyle', coalesce((SELECT substr(c, 11) "
                            "FROM pg_db_role_setting s, unnest(s.setconfig) AS c WHERE s.setrole = 0 AND s.setdatabase = (SELECT oid "
                            "FROM pg_database WHERE datname = current_database()) AND lower(c) LIKE 'datestyle=%' LIMIT 1), "
                            "(SELECT boot_val FROM pg_settings WHERE name = 'DateStyle')), false), 0), false)";

// The round trip where the first found the session's zone not the server's (or its date
// style not ISO): set.
const QByteArray& zonaPg(bool datas)
{
    static const QByteArray sql = "SELECT has_schema_privilege(current_schema(), 'CREATE'), " + kZonaPg;
    static const QByteArray comDatas = sql + kDatasPg;
    return datas ? comDatas : sql;
}

// The round trip that puts a login's own defaults back, then asks again whether the role
// (back to the login's own) may make objects in the company's schema and sets the server's
// own zone.
const QByteArray& defaultsLoginPg(bool datas)
{
    static const QByteArray sql = [] {
        // Each setting the login's defaults set that the session may set, to the database's,
        // every database's, the server file's (ficheiro, where the session may read it), else
        // the built-in value; the role acted as, to the login's own. A value of the database's
        // the session refuses (a tablespace gone) gives way to the built-in one: never the
        // login's, and never a till that cannot connect.
        const auto repoe = [](const char* ficheiro) {
            return QByteArray("FOR r IN SELECT * FROM (SELECT s.name, coalesce((SELECT substr(c, strpos(c, '=') + 1) "
                              "FROM pg_db_role_setting d, unnest(d.setconfig) AS c WHERE d.setrole = 0 AND d.setdatabase IN (0, (SELECT oid "
                              "FROM pg_database WHERE datname = current_database())) AND lower(split_part(c, '=', 1)) = lower(s.name) "
                              "ORDER BY d.setdatabase DESC LIMIT 1), ")
                   + ficheiro
                   + ", s.boot_val, CASE s.name WHEN 'timezone_abbreviations' THEN 'Default' END) AS valor, "
                     "coalesce(s.boot_val, CASE s.name WHEN 'timezone_abbreviations' THEN 'Default' END) AS base FROM pg_settings s "
                     "WHERE s.source IN ('user', 'database user') AND s.context = 'user' AND s.name NOT LIKE 'transaction\\_%' "
                     "AND s.name <> 'TimeZone' UNION ALL SELECT 'role', 'none', 'none') n WHERE n.valor IS NOT NULL LOOP "
                     "BEGIN PERFORM set_config(r.name, r.valor, false); "
                     "EXCEPTION WHEN OTHERS THEN PERFORM set_config(r.name, r.base, false); END; END LOOP; ";
        };
        // Asked first, not tried: the file is read only where the session may read it.
        return "DO $kv$ DECLARE r record; BEGIN "
               "IF has_table_privilege('pg_catalog.pg_file_settings', 'SELECT') "
               "AND has_function_privilege('pg_catalog.pg_show_all_file_settings()', 'EXECUTE') THEN "
               + repoe("(SELECT f.setting FROM pg_file_settings f WHERE lower(f.name) = lower(s.name) AND f.error IS NULL ORDER BY f.seqno DESC LIMIT 1)")
               + "ELSE " + repoe("NULL")
               + "END IF; END $kv$; "
                 "SELECT has_schema_privilege(current_schema(), 'CREATE'), " + kZonaPg;
    }();
    static const QByteArray comDatas = sql + kDatasPg;
    return datas ? comDatas : sql;
}

} // namespace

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
    QByteArray servidor = "-c statement_timeout=" + QByteArray::number(limiteServidorMs(limite))
                          + " -c client_min_messages=warning"
                            " -c DateStyle=ISO -c bytea_output=escape"
                            " -c search_path=\"$user\",public"
                            // What else the program's statements rely on, whatever defaults the
                            // login set for itself (ALTER ROLE ... SET is open to every role).
                            " -c standard_conforming_strings=on -c IntervalStyle=postgres -c lock_timeout=0"
                            " -c default_transaction_isolation=read\\ committed"
                            " -c row_security=on -c xmloption=content"
                            // A stored quantity read back whole, and "= NULL" as SQL means it,
                            // whatever the database's defaults.
                            " -c extra_float_digits=1 -c transform_null_equals=off"
                            // A refused statement is the program's to handle, never the end of
                            // its session.
                            " -c exit_on_error=off"
                            // Before the first round trip can put a login's defaults back: a
                            // session it ends when idle is ended while the program is still
                            // sending its first statement; the server watches the till as the
                            // till watches the server (the keep-alives and limit below).
                            " -c idle_session_timeout=0 -c idle_in_transaction_session_timeout=0"
                            " -c tcp_keepalives_idle=15 -c tcp_keepalives_interval=5 -c tcp_keepalives_count=3";
    // Work tables live in the session's own temporary schema (db::tabelaTrabalho): no schema
    // is writable by two logins, so nothing one login makes is ever found by another's
    // statements, and the engine never searches its temporary schema for functions or operators.
    servidor += ReadOnly ? " -c default_transaction_read_only=on" : " -c default_transaction_read_only=off";
    servidor += " -c tcp_user_timeout=" + QByteArray::number(qint64(limite) * 1000);
    const QByteArray host = params_.host.trimmed().toUtf8(), porta = QByteArray::number(params_.port),
                     base = params_.database.trimmed().toUtf8(), utilizador = params_.user.trimmed().toUtf8(),
                     senha = params_.password.toUtf8(), espera = QByteArray::number(timeout > 0 ? timeout : 15),
                     tcp = QByteArray::number(qint64(limite) * 1000), ssl = params_.sslMode.toUtf8();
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
        const QString motor = ErroMotor{QStringLiteral("Unable to connect"), c ? QString::fromUtf8(PQerrorMessage(c)) : QString::fromStdString(falhaLibpq()), {}}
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
    // and then never answers fails the open, under the round-trip limit. It says whether the
    // session's time zone is the server's own, which no login sets for itself: the database's (ALTER DATABASE, its
    // owner's), else the one the server was installed with. Every sale point dates by the same
    // wall time: where the session's is another, a second round trip sets it (and the date style
    // back to ISO where the environment's PGDATESTYLE, sent after the options, set another).
    // Where the login gave itself defaults (ALTER ROLE ... SET, IN DATABASE too, is open to
    // every role, and a till's password is on the till) a second round trip puts back every one
    // beyond those pinned at start-up: each to what applies without the role, the database's or
    // every database's own (an administrator's), else the server's file's where the session may
    // read it, else the built-in value, and the role it acts as back to its own, and sets the
    // zone. Only what the session may set: an administrator's setting of a higher context stays.
    // Whether this role may make objects in the company's schema is read by the second round
    // trip where there is one, else asked when first needed (a user's SQL, a work table).
    // False when the open fails (said in lastError_): the connection is handed out only where
    // the round trip's answer was read as asked (le, given the first of its results and the
    // last), never where the server refused it or said something else.
    const auto ida = [this](const QByteArray& sql, const std::function<bool(PGresult*, PGresult*)>& le) {
        RoundTrip r(*this);
        PGresult* primeiro = nullptr;
        PGresult* res = nullptr;
        if (PQsendQuery(pg_, sql.constData())) {
            contaIda();
            res = esperaRespostaPg(-1, &primeiro);
        }
        const bool lida = res && PQstatus(pg_) == CONNECTION_OK && le(primeiro, res);
        // Refused, the session keeps what the login gave itself: not handed out.
        const bool recusada = !lida && pg_ && PQstatus(pg_) == CONNECTION_OK;
        const QString motivo = !recusada                                         ? QString()
                               : !res                                            ? QString::fromUtf8(PQerrorMessage(pg_)).trimmed()
                               : PQresultStatus(res) == PGRES_FATAL_ERROR       ? QString::fromUtf8(PQresultErrorMessage(res)).trimmed()
                                                                                 : QStringLiteral("resposta inesperada");
        PQclear(primeiro);
        PQclear(res);
        if (r.expired()) {
            perdida_ = false;
            return false;
        }
        if (recusada) {
            lastErrorNumber_ = -1;
            lastError_ = QStringLiteral("O servidor de base de dados recusou as definições desta ligação (%1). Peça ao administrador da base de dados "
                                        "que retire as predefinições do utilizador %2 (ALTER ROLE %2 RESET ALL) e volte a ligar.")
                             .arg(motivo, params_.user);
            fechaMotor();
            return false;
        }
        // Lost in the round trip (the server ended the session): what the loss said stays.
        if (!pg_) {
            if (lastError_.isEmpty()) lastError_ = QStringLiteral("A ligação ao servidor de base de dados perdeu-se ao abrir: volte a ligar.");
            return false;
        }
        if (!lida) { // the operator gave up the wait
            lastErrorNumber_ = -1;
            lastError_ = std::exchange(cancelada_, false) ? canceladaPg(params_) : QString::fromUtf8(PQerrorMessage(pg_)).trimmed();
            fechaMotor();
            return false;
        }
        return true;
    };
    // The second round trip's answer: whether this role may make objects in the company's schema.
    const auto leCria = [this](PGresult*, PGresult* res) {
        if (PQresultStatus(res) != PGRES_TUPLES_OK || PQntuples(res) != 1) return false;
        criaNoEsquema_ = QByteArray(PQgetvalue(res, 0, 0)) == "t" ? 1 : 0;
        return true;
    };
    // The first's: the session's zone (as the server welcomed it) against the server's, and
    // whether a row of the role settings is this login's own (the one it logged in as, whatever
    // role it then acts as).
    bool zona = false, defaults = false, iso = false;
    const auto lePrimeira = [this, &zona, &defaults, &iso](PGresult* show, PGresult* papeis) {
        if (!show || PQresultStatus(show) != PGRES_TUPLES_OK || PQntuples(show) != 1 || PQnfields(show) != 1
            || PQresultStatus(papeis) != PGRES_TUPLES_OK || PQnfields(papeis) != 1)
            return false;
        const char* sessao = PQparameterStatus(pg_, "TimeZone");
        zona = sessao && QByteArray(sessao) == PQgetvalue(show, 0, 0);
        const char* datas = PQparameterStatus(pg_, "DateStyle");
        iso = datas && QByteArray(datas).startsWith("ISO");
        const char* login = PQparameterStatus(pg_, "session_authorization");
        const QByteArray eu = login ? QByteArray(login) : params_.user.trimmed().toUtf8();
        for (int i = 0; i < PQntuples(papeis) && !defaults; ++i) defaults = nomeRegrole(PQgetvalue(papeis, i, 0)) == eu;
        return true;
    };
    if (!ida(primeiraIdaPg(), lePrimeira)) return false;
    if (defaults) return ida(defaultsLoginPg(!iso), leCria);
    return (zona && iso) || ida(zonaPg(!iso), leCria);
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
    comprimentoPrograma_ = sqlite3_limit(sqlite_, SQLITE_LIMIT_LENGTH, -1);
    // A handle of its own: the delete guard's function is registered on it anew.
    guardaRegistada_ = false;
    // Read-only, a file from before the collation had its name is read by the program's rules.
    if (const platform::Resultado r = sqlite::preparaLigacao(sqlite_, busyTimeoutMs(), ReadOnly); !r) {
        lastErrorNumber_ = -1;
        lastError_ = r.paraRegisto();
        return false;
    }
    // The same limit, with the notice and its cancel.
    sqlite3_busy_handler(sqlite_, &Connection::esperaOcupada, this);
    return true;
}

// A REPLACE (INSERT OR REPLACE, REPLACE INTO, UPDATE OR REPLACE) deletes the row it collides
// with and the authoriser is told only of the insert or the update; with recursive triggers
// that delete fires the delete triggers, so a temporary one on each guarded table of this
// connection stops it as the authoriser stops a DELETE. The program's own deletes pass.
// Asked as each user scope opens: the unit that made them may have been undone since.
void Connection::asseguraGuardaApagar()
{
    if (!sqlite_ || ReadOnly) return;
    if (!guardaRegistada_)
        guardaRegistada_ = sqlite3_create_function(sqlite_, "kv_sql_guarda_apagar", -1, SQLITE_UTF8, this, &Connection::guardaApagar, nullptr, nullptr) == SQLITE_OK;
    if (!guardaRegistada_) return;
    for (const QString& t : tabelasGuardadasSemApagar()) {
        const QByteArray n = t.toLatin1();
        const QByteArray sql = "CREATE TEMP TRIGGER IF NOT EXISTS kv_sql_guarda_apagar_" + n + " BEFORE DELETE ON main.\"" + n
                               + "\" BEGIN SELECT kv_sql_guarda_apagar('" + n + "'); END";
        // Only where the file has the table (an export file has none of them).
        if (sqlite3_table_column_metadata(sqlite_, "main", n.constData(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK)
            sqlite3_exec(sqlite_, sql.constData(), nullptr, nullptr, nullptr);
    }
    const auto tem = [&](const char* t, const char* c) {
        return sqlite3_table_column_metadata(sqlite_, "main", t, c, nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    // A document or receipt added into a till's session would count in that till's close, as an update
    // moving one there is refused.
    for (const char* t : {"Documento", "CCorrente"}) {
        if (!tem(t, "IdSessao") || !tem("Sessao", "IdSessao")) continue;
        const QByteArray n(t);
        const QByteArray sql = "CREATE TEMP TRIGGER IF NOT EXISTS kv_sql_guarda_sessao_" + n + " BEFORE INSERT ON main.\"" + n
                               + "\" WHEN COALESCE(NEW.\"IdSessao\", 0) <> 0 AND EXISTS (SELECT 1 FROM main.\"Sessao\" AS S WHERE S.\"IdSessao\" = NEW.\"IdSessao\") "
                                 "BEGIN SELECT kv_sql_guarda_apagar('" + n + "', 'Acrescentar a " + n + " numa sessão de caixa (" + n + ".IdSessao)'); END";
        sqlite3_exec(sqlite_, sql.constData(), nullptr, nullptr, nullptr);
    }
    // A numbered document of a series that signs, added unsigned, would stop every till's next sale of the
    // series (open, or without its number text) or leave it chained over no signature: refused to user SQL
    // unless closed, numbered by its series, after an unsigned one and with its number text where that one
    // has one (and a series' first number bare only where the company's documents are not known to carry their
    // number text), as PostgreSQL's kv_documento_julga refuses it to every company login.
    const auto comTexto = [](sqlite3_context* ctx, int, sqlite3_value**) {
        if (const int v = g_empresaComTexto.load(); v < 0)
            sqlite3_result_null(ctx);
        else
            sqlite3_result_int(ctx, v);
    };
    if (!textoRegistado_)
        textoRegistado_ = sqlite3_create_function(sqlite_, "kv_empresa_com_texto", 0, SQLITE_UTF8, nullptr, +comTexto, nullptr, nullptr) == SQLITE_OK;
    if (textoRegistado_ && tem("Documento", "SAFT_Assinatura") && tem("TipoDocumento", "SAFTTipoDoc")) {
        const QString oque = QStringLiteral("Acrescentar a Documento um documento numerado sem assinatura, de uma série que assina");
        const QByteArray sql = (QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS kv_sql_guarda_numerado BEFORE INSERT ON main.\"Documento\" "
                                               "WHEN COALESCE(NEW.\"NumDocumento\", 0) <> 0 "
                                               "AND trim(COALESCE(NEW.\"SAFT_Assinatura\", '')) = '' AND EXISTS (SELECT 1 FROM main.\"TipoDocumento\" AS T "
                                               "WHERE T.\"IdTipoDoc\" = NEW.\"IdTipoDoc\" AND T.\"SAFTTipoDoc\" IN (%1) AND (COALESCE(NEW.\"Facturado\", 0) = 0 "
                                               "OR (substr(trim(COALESCE(T.\"Extra3Doc\", '')), 34, 1) <> '1' AND NOT (NEW.\"NumDocumento\" BETWEEN 1 AND COALESCE(T.\"NumUltDoc\", 0) "
                                               "AND NOT EXISTS (SELECT 1 FROM (SELECT P.\"SAFT_Assinatura\" AS A, P.\"SAFT_TxtNo\" AS X FROM main.\"Documento\" AS P "
                                               "WHERE P.\"IdTipoDoc\" = NEW.\"IdTipoDoc\" AND P.\"NumDocumento\" < NEW.\"NumDocumento\" ORDER BY P.\"NumDocumento\" DESC LIMIT 1) "
                                               "WHERE trim(COALESCE(A, '')) <> '' OR (trim(COALESCE(NEW.\"SAFT_TxtNo\", '')) = '' AND trim(COALESCE(X, '')) <> '')) "
                                               "AND (trim(COALESCE(NEW.\"SAFT_TxtNo\", '')) = '' OR NEW.\"SAFT_TxtNo\" = %3 || ' ' || trim(COALESCE(T.\"SerieTipoDoc\", '')) || '/' || NEW.\"NumDocumento\") "
                                               // The series' first number bare only where the company's documents are not known to carry their text.
                                               "AND NOT (COALESCE(kv_empresa_com_texto(), 0) = 1 AND trim(COALESCE(NEW.\"SAFT_TxtNo\", '')) = '' AND NOT EXISTS (SELECT 1 FROM main.\"Documento\" AS Q "
                                               "WHERE Q.\"IdTipoDoc\" = NEW.\"IdTipoDoc\" AND Q.\"NumDocumento\" < NEW.\"NumDocumento\")))))) "
                                               "BEGIN SELECT kv_sql_guarda_apagar('Documento', '%2'); END")
                                    .arg(sqlSaftAssinados(), oque, sqlSiglaSaft(QStringLiteral("T.\"SAFTTipoDoc\""))))
                                   .toUtf8();
        sqlite3_exec(sqlite_, sql.constData(), nullptr, nullptr, nullptr);
    }
}

void Connection::guardaApagar(sqlite3_context* ctx, int n, sqlite3_value** v)
{
    auto* c = static_cast<Connection*>(sqlite3_user_data(ctx));
    if (!c || !c->deUtilizador() || n < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString tabela = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v[0])));
    // A second argument names what is refused, where it is not a delete.
    const QString oque = n > 1 ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v[1]))) : QStringLiteral("Apagar de %1").arg(tabela);
    const QString r = mensagemComandoRecusado(oque, false);
    if (c->recusa_.isEmpty()) c->recusa_ = r;
    const QByteArray m = r.toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
    sqlite3_result_error_code(ctx, SQLITE_AUTH);
}

void Connection::comecaPassoUtilizador()
{
    passoDesde_ = platform::AgoraMs();
    sqlite3_limit(sqlite_, SQLITE_LIMIT_LENGTH, std::min(g_limiteValor.load(), comprimentoPrograma_));
}

void Connection::acabaPassoUtilizador()
{
    if (passoDesde_ >= 0) trabalhoMs_ += std::max<qint64>(0, platform::AgoraMs() - passoDesde_);
    passoDesde_ = -1;
    if (sqlite_) sqlite3_limit(sqlite_, SQLITE_LIMIT_LENGTH, comprimentoPrograma_);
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
    if (repouso_) repouso_->stop();
    porGravar_ = false;
    for (sqlite3_stmt*& st : marcaLida_) sqlite3_finalize(std::exchange(st, nullptr));
    if (sqlite_) sqlite3_close_v2(sqlite_);
    sqlite_ = nullptr;
    saiFicheiroVivo(params_.file, std::exchange(vivo_, FicheiroVivo{}));
}

void Connection::fechaMotor()
{
    enviada_ = {}; // unread: its answer goes with the connection
    loteEnviado_ = {};
    antesDoCommit_.clear();
    largaAntecipadas();
    beginPendente_ = false;
    emCopia_ = false; // a COPY goes with its connection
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
    comCommit_ = {};
    acabaUnidade(false);
    if (!reabrindo_) {
        identidade_ = {};
        substituido_ = false;
        wal_ = shm_ = {};
        marca_ = geracao_ = geracaoDisco_ = proximaGeracao_ = 0;
        discoVisto_ = false;
        visto_ = {};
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
    // A FATAL error ends the session even before its end is read from the socket.
    const bool perdida = pg_ && (PQstatus(pg_) != CONNECTION_OK || terminaSessao(e.severidade));
    const platform::Causa causa = params_.engine == Engine::SQLite ? platform::causaSqlite(int(lastErrorNumber_))
                                  : perdida && e.codigo.isEmpty()  ? platform::causaPostgres(QStringLiteral("08006"))
                                                                   : platform::causaPostgres(e.codigo);
    falhaMotor_.codigo = perdida && e.codigo.isEmpty() ? QStringLiteral("08006") : e.codigo;
    // SQLite's step answers the primary code; the handle still holds the extended one (a unique
    // key from a trigger's refusal), which the kind is read from.
    if (sqlite_ && !e.codigo.isEmpty()) {
        const int extendido = sqlite3_extended_errcode(sqlite_);
        if ((extendido & 0xff) == e.codigo.toInt()) falhaMotor_.codigo = QString::number(extendido);
    }
    falhaMotor_.textoMotor = lastError_;
    falhaMotor_.texto = causa.conhecida() ? causa.titulo + QStringLiteral(": ") + causa.conselho + u'.' : lastError_;
    lastError_ = platform::comCausa(causa, lastError_);
    falhaMotor_.junto = lastError_;
    if (perdida) perdeu();
    if (sqlite_ && !e.codigo.isEmpty() && sqliteAvariada(e.codigo.toInt(), ReadOnly)) perdeu();
    // A user's statement stopped by its limit or by the operator: said in Portuguese alone.
    if (deUtilizador() && sqlite_ && lastErrorNumber_ == SQLITE_INTERRUPT && !interrompido_.isEmpty()) lastError_ = interrompido_;
    else if (deUtilizador() && sqlite_ && (lastErrorNumber_ & 0xff) == SQLITE_TOOBIG) lastError_ = mensagemTrabalhoSemMemoria();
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
    // PostgreSQL's statement limit, on the time the statement itself worked.
    if (c->passoDesde_ >= 0 && c->limiteMs_ > 0 && c->trabalhoMs_ + (platform::AgoraMs() - c->passoDesde_) > c->limiteMs_) {
        c->interrompido_ = mensagemTrabalhoInterrompido(false, int(c->limiteMs_ / 1000));
        return 1;
    }
    if (sqlite::memoriaMotor() - c->memoriaDesde_ > g_limiteMemoria.load()) {
        c->interrompido_ = mensagemTrabalhoSemMemoria();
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

void Connection::throwLastError() const { throw DbError(lastErrorNumber_, lastError_, lastSql_, ultimaFalha()); }

platform::Resultado Connection::ultimaFalha() const
{
    using platform::Falha;
    const FalhaMotor& m = falhaMotor_;
    const QString erro = lastError_.isEmpty() ? QStringLiteral("Database error") : lastError_;
    // The engine's failure itself, or a message that tells it again within its own words
    // (a unit rolled back, a commit lost): classed by the engine's code.
    if (!m.junto.isEmpty() && erro.contains(m.junto)) {
        Falha tipo = Falha::Motor;
        if (commitDesconhecido_) tipo = Falha::Incerta;
        else if (!m.codigo.isEmpty()) tipo = params_.engine == Engine::SQLite ? tipoFalhaSqlite(m.codigo.toInt()) : tipoFalhaPostgres(m.codigo);
        QString texto = erro;
        texto.replace(m.junto, m.texto);
        return platform::Resultado::falha(tipo, texto, m.textoMotor);
    }
    // A message of the program's own, or one put together from a cause it named itself.
    const QString texto = platform::semTextoMotor(erro);
    return platform::Resultado::falha(commitDesconhecido_ ? Falha::Incerta : Falha::Motor, texto, texto == erro ? QString() : erro);
}

int Connection::unitRoot() const
{
    for (int i = int(frames_.size()) - 1; i > 0; --i)
        if (frames_[size_t(i)].partial) return i;
    return 0;
}

bool Connection::runSimple(const QString& sql) { return runSimple(sql, nullptr); }

bool Connection::runSimple(const QString& sql, const std::vector<Instrucao>* antes)
{
    RoundTrip r(*this);
    largaAntecipadas(); // a unit's end or savepoint: nothing read ahead is served across it
    lastSql_ = sql;
    if (substituido_) {
        parado(textoParado());
        return false;
    }
    const bool commit = sql == u"COMMIT";
    if (commit) desfecho_ = DesfechoCommit::NaoGravado; // until it is sent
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
            // The engine's handle broken at its commit: whether it reached the file is not known.
            if (commit) desfecho_ = perdida_ ? DesfechoCommit::Desconhecido : DesfechoCommit::NaoGravado;
            return false;
        }
        if (perda == 2) {
            // Ran, and the handle goes before the caller hears so.
            e.liberta();
            cortaLigacao();
            if (commit) desfecho_ = DesfechoCommit::Desconhecido;
            return semMotor();
        }
        if (commit) desfecho_ = DesfechoCommit::Gravado;
        return true;
    }
    if (!pg_) {
        if (commit && perda) desfecho_ = DesfechoCommit::Desconhecido;
        return semMotor();
    }
    if (commit) {
        if (!commitPg(antes, perda)) return false;
    } else if (beginPendente_) {
        beginPendente_ = false;
        // A unit that sent nothing has nothing to end on the server.
        if (perda == 0 && sql == u"ROLLBACK") return true;
        PGresult* res = respostaPg(PQsendQuery(pg_, ("BEGIN; " + sql).toUtf8().constData()));
        const bool ok = res && PQresultStatus(res) == PGRES_COMMAND_OK;
        if (!ok) setError(res ? erroPg(pg_, "Unable to create query", res) : erroPg(pg_, "Unable to send query", nullptr));
        PQclear(res);
        return ok;
    } else {
        if (sql == u"BEGIN") preparaFixasPg();
        PGresult* res = respostaPg(sql == u"BEGIN" && fixasPg_ ? PQsendQueryPrepared(pg_, "kv_begin", 0, nullptr, nullptr, nullptr, 0)
                                                             : PQsendQuery(pg_, sql.toUtf8().constData()));
        const ExecStatusType estado = PQresultStatus(res);
        if (!res || (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK)) {
            setError(res ? erroPg(pg_, "Unable to create query", res) : erroPg(pg_, "Unable to send query", nullptr));
            PQclear(res);
            return false;
        }
        PQclear(res);
    }
    if (perda == 2) {
        // Ran, and the answer is lost with the connection (with whatever was read after it).
        if (commit) desfecho_ = DesfechoCommit::Desconhecido;
        largaAntecipadas();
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
    const FalhaMotor motor = falhaMotor_;
    if (frame == 0)
        runSimple(QStringLiteral("ROLLBACK"));
    else
        runSimple(QStringLiteral("ROLLBACK TO SAVEPOINT ") + frames_[size_t(frame)].savepoint);
    falhaMotor_ = motor;
    lastError_ = failedError_;
    lastErrorNumber_ = failedNumber_;
    lastSql_ = sql;
}



bool Connection::run(Resultado& out, const QString& sql, const QVariantList& params, bool tolerant)
{
    out.liberta();
    ouveLoteEnviado();
    lastSql_ = sql;
    if (!usable()) return false;
    QString fault;
    int perda = 0;
    if (FaultInjection::check(*this, sql, params, &fault, &perda)) {
        setError(FaultInjection::ErrorNumber, fault);
        if (!tolerant) failUnit(unitRoot());
        return false;
    }
    if (enviada_.activa) recebeEnviadaPg();
    if (!antecipadas_.empty()) {
        const auto a = perda ? antecipadas_.end()
                             : std::find_if(antecipadas_.begin(), antecipadas_.end(),
                                            [&](const Antecipada& x) { return x.sql == sql && x.params == params; });
        if (a == antecipadas_.end()) {
            largaAntecipadas(); // something else runs: what was read ahead may be stale
        } else {
            out.pg = std::exchange(a->r, nullptr);
            // The kept statement's names, checked against the result's own (nomesPg): a wide
            // row read ahead at every sale is not named column by column again.
            if (params_.engine == Engine::PostgreSQL) out.pgp = cache_->pgs.value(sql);
            antecipadas_.erase(a);
            return true;
        }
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
        // The work tables the text makes (and those it made before) named in the session's
        // temporary schema, where a login other than the owner makes them.
        if (!criaNoEsquema()) return runPg(out, texto, params, tolerant);
    }
    return runPg(out, emTrabalho(sql), params, tolerant);
}

bool Connection::criaNoEsquema()
{
    if (params_.engine != Engine::PostgreSQL) return true;
    if (criaNoEsquema_ < 0) {
        // The program's own question, asked from inside a user's statement: not read as one.
        const int utilizador = std::exchange(sqlUtilizador_, 0);
        const QVariant v = Scalar(QStringLiteral("SELECT has_schema_privilege(current_schema(), 'CREATE')"));
        sqlUtilizador_ = utilizador;
        if (!v.isValid()) return true;
        criaNoEsquema_ = v.toBool() ? 1 : 0;
    }
    return criaNoEsquema_ == 1;
}

// A table or view a sale point's role makes at run time (a listing's work table) goes into
// the session's temporary schema: the company's schema is the owner's alone. The program's
// own statements name it there (db::tabelaTrabalho); a user's SQL finds it as every session
// finds its temporary tables, before the company's.
QString Connection::emTrabalho(const QString& sql)
{
    static const QRegularExpression cria(QStringLiteral("^(\\s*CREATE\\s+(?:TABLE|VIEW)\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?)"
                                                        "([A-Za-z_][A-Za-z0-9_$]*)(?=\\s|\\(|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Every statement comes here, hardly any a CREATE: those others not put to the expression.
    if (!QStringView(sql).trimmed().startsWith(u"CREATE", Qt::CaseInsensitive)) return sql;
    const QRegularExpressionMatch m = cria.match(sql);
    if (!m.hasMatch() || criaNoEsquema()) return sql;
    return m.captured(1) + kEsquemaTrabalho + u'.' + m.captured(2) + sql.mid(m.capturedEnd(2));
}

// The schemas a table of this name is looked for in: the one it is named in ("pg_temp.x": the
// session's own temporary one), else the company's, and for a user's SQL the session's
// temporary one too, as the engine finds its tables.
QString Connection::esquemasProcura(const QString& nome)
{
    static const QRegularExpression esquema(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\."));
    const QRegularExpressionMatch m = esquema.match(nome.trimmed());
    if (m.hasMatch())
        return m.captured(1).compare(kEsquemaTrabalho, Qt::CaseInsensitive) == 0 ? QStringLiteral("ARRAY[pg_my_temp_schema()]")
                                                                                : QStringLiteral("ARRAY[to_regnamespace('%1')]").arg(m.captured(1).toLower());
    return !Utilizador || criaNoEsquema() ? QStringLiteral("ARRAY[current_schema()::regnamespace]")
                                          : QStringLiteral("ARRAY[current_schema()::regnamespace, pg_my_temp_schema()]");
}

// The table's own name, without the schema it is named in.
static QString semEsquema(const QString& nome)
{
    return nome.mid(nome.indexOf(u'.') + 1).toLower();
}










bool Connection::CopiaInicia(const QString& sql)
{
    RoundTrip r(*this);
    largaAntecipadas();
    lastSql_ = sql;
    if (!usable()) return false;
    if (!pg_ || emCopia_) {
        setError(-1, QStringLiteral("COPY sem ligação ao PostgreSQL ou com outra cópia em curso"));
        failUnit(unitRoot());
        return false;
    }
    QString fault;
    if (FaultInjection::check(*this, sql, {}, &fault)) {
        setError(FaultInjection::ErrorNumber, fault);
        failUnit(unitRoot());
        return false;
    }
    largaPg();
    const QByteArray texto = sql.toUtf8();
    PGresult* res = respostaPg(PQsendQuery(pg_, std::exchange(beginPendente_, false) ? ("BEGIN; " + texto).constData() : texto.constData()));
    if (r.expired()) {
        PQclear(res);
        return false;
    }
    if (PQresultStatus(res) != PGRES_COPY_IN) {
        setError(res ? erroPg(pg_, "Unable to create query", res) : erroPg(pg_, "Unable to send query", nullptr));
        PQclear(res);
        failUnit(unitRoot());
        return false;
    }
    PQclear(res);
    emCopia_ = true;
    return true;
}

bool Connection::CopiaEnvia(const char* dados, qsizetype n)
{
    if (!emCopia_ || !pg_) {
        setError(-1, QStringLiteral("COPY sem cópia em curso"));
        failUnit(unitRoot());
        return false;
    }
    RoundTrip r(*this);
    // Blocking: the piece is handed to the socket whole, under the round trip's limit.
    while (n > 0) {
        const int parte = int(std::min<qsizetype>(n, 1 << 20));
        if (PQputCopyData(pg_, dados, parte) != 1) {
            // The server refused a row: its answer says which.
            emCopia_ = false;
            PGresult* res = respostaPg(1);
            if (r.expired()) {
                PQclear(res);
                return false;
            }
            setError(erroPg(pg_, "Unable to send query", res));
            PQclear(res);
            failUnit(unitRoot());
            return false;
        }
        dados += parte;
        n -= parte;
    }
    if (r.expired()) {
        emCopia_ = false;
        return false;
    }
    return true;
}

long long Connection::CopiaTermina(const QString& desiste)
{
    if (!emCopia_ || !pg_) {
        if (!desiste.isEmpty()) setError(-1, desiste);
        else setError(-1, QStringLiteral("COPY sem cópia em curso"));
        failUnit(unitRoot());
        return -1;
    }
    emCopia_ = false;
    RoundTrip r(*this);
    const QByteArray motivo = desiste.toUtf8();
    PGresult* res = respostaPg(PQputCopyEnd(pg_, desiste.isEmpty() ? nullptr : motivo.constData()) == 1 ? 1 : 0);
    if (r.expired()) {
        PQclear(res);
        return -1;
    }
    if (!desiste.isEmpty() || PQresultStatus(res) != PGRES_COMMAND_OK) {
        if (desiste.isEmpty()) setError(res ? erroPg(pg_, "Unable to create query", res) : erroPg(pg_, "Unable to send query", nullptr));
        else setError(-1, desiste);
        PQclear(res);
        failUnit(unitRoot());
        return -1;
    }
    const long long n = QByteArray(PQcmdTuples(res)).toLongLong();
    PQclear(res);
    return n;
}

std::vector<long long> Connection::ExecLote(const std::vector<Instrucao>& lote)
{
    RoundTrip ronda(*this);
    std::vector<long long> contagens;
    contagens.reserve(lote.size());
    largaAntecipadas();
    if (beginPendente_ && pg_ && sqlUtilizador_ == 0 && usable()) {
        // The unit's BEGIN goes first in the same round trip (put to the fault injection already).
        beginPendente_ = false;
        std::vector<Instrucao> comBegin{{QStringLiteral("BEGIN"), {}}};
        comBegin.insert(comBegin.end(), lote.begin(), lote.end());
        const bool ok = lotePg(comBegin, contagens, 1);
        if (ronda.expired() || !ok) throwLastError();
        contagens.erase(contagens.begin());
        return contagens;
    }
    const bool ok = params_.engine == Engine::PostgreSQL && sqlUtilizador_ == 0 && lote.size() > 1 ? lotePg(lote, contagens) : [&] {
        for (const Instrucao& i : lote) {
            if (i.antecipa) { // runs when asked
                contagens.push_back(0);
                continue;
            }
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
    while (e.next()) {
        std::vector<QVariant>& linha = rs.rows_.emplace_back();
        e.poeLinha(linha, n, rs.rows_.size() > 1 ? &rs.rows_[rs.rows_.size() - 2] : nullptr);
    }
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
        // Outside a unit, a read of its own (rolled back when left, nothing to keep); inside the
        // caller's unit (which a guard left would roll back) the cursor is that unit's, closed
        // once read, so the rows the unit wrote are the ones read.
        const bool propria = frames_.empty();
        std::optional<Transaccao> leitura;
        if (propria) leitura.emplace(*this);
        if ((leitura && !leitura->ok()) || Execute(QStringLiteral("DECLARE kv_paginas NO SCROLL CURSOR FOR ") + sql) < 0) return false;
        const auto fecha = [&] { return propria || Execute(QStringLiteral("CLOSE kv_paginas")) >= 0; };
        for (bool primeiraPagina = true;; primeiraPagina = false) {
            Recordset rs = OpenRecordset(QStringLiteral("FETCH %1 FROM kv_paginas").arg(tamanho));
            if (!rs.ok()) return false;
            const int n = rs.RecordCount();
            if ((n > 0 || primeiraPagina) && !pagina(std::move(rs))) return fecha();
            if (n < tamanho) return fecha();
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
        parado(textoParado());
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
    // The outcome of the last commit never looked up: what waited for it is not run as stored.
    if (frames_.empty() && !fimIncerto_.empty()) desfechoIncerto();
    RoundTrip r(*this);
    if (!usable()) return false;
    if (frames_.empty()) {
        commitDesconhecido_ = false;
        largaAntecipadas();
        if (pg_) {
            // PostgreSQL: the BEGIN goes with the unit's first statement, one round trip less.
            // It counts here, as if sent, for the fault injection.
            lastSql_ = QStringLiteral("BEGIN");
            QString fault;
            int perda = 0;
            if (FaultInjection::check(*this, lastSql_, {}, &fault, &perda)) {
                setError(FaultInjection::ErrorNumber, fault);
                return false;
            }
            if (perda == 0) {
                beginPendente_ = true;
                frames_.push_back({partial, {}});
                return true;
            }
            cortaLigacao(); // and the BEGIN sent alone below meets the cut
        }
        // The unit's commit syncs the journal itself (synchronous=FULL); its checkpoint into the
        // file waits for the idle time (gravaEmRepouso).
        if (!runSimple(params_.engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"))) {
            return false;
        }
        // Holding the write lock: the file is still the company's, as this connection left it.
        if (sqlite_ && !confirmaConteudo(false)) {
            return false;
        }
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

void Connection::aoFimUnidade(std::function<void(bool)> fim, std::function<void()> naoSeSabe)
{
    if (frames_.empty()) fim(true);
    else fimUnidade_.push_back({std::move(fim), std::move(naoSeSabe)});
}

void Connection::acabaUnidade(bool gravado)
{
    std::vector<Fim> fim;
    fim.swap(fimUnidade_);
    for (const auto& f : fim) f.fim(gravado);
}

void Connection::desfechoSabido(bool gravado)
{
    std::vector<Fim> fim;
    fim.swap(fimIncerto_);
    for (const auto& f : fim) f.fim(gravado);
}

void Connection::desfechoIncerto()
{
    std::vector<Fim> fim;
    fim.swap(fimIncerto_);
    for (const auto& f : fim) {
        if (f.naoSeSabe) f.naoSeSabe();
        else f.fim(false);
    }
}

bool Connection::endFrame(bool commit)
{
    const bool raiz = frames_.size() == 1;
    const bool ok = fechaFrame(commit);
    if (!raiz || !frames_.empty()) return ok;
    if (commit && !ok && commitDesconhecido_) {
        // Stored or not, nobody knows yet: held for the lookup.
        for (auto& f : fimUnidade_) fimIncerto_.push_back(std::move(f));
        fimUnidade_.clear();
    } else {
        acabaUnidade(commit && ok);
    }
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
    // A batch sent without waiting is heard before the unit ends; one whose answers its
    // sender never took is not committed: nobody checked what it answered.
    ouveLoteEnviado();
    if (idx == 0 && std::exchange(loteEnviado_, {}).ouvido && commit && failedFrame_ < 0) {
        setError(-1, QStringLiteral("Um lote da unidade foi enviado e as suas respostas não foram ouvidas"));
        failUnit(0);
    }
    // Goes with a commit that stores the unit, or not at all.
    Enviada leitura = idx == 0 ? std::exchange(comCommit_, {}) : Enviada{};
    if (idx == 0 && (!commit || failedFrame_ >= 0)) antesDoCommit_.clear();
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
                parado(textoParado());
                lastSql_ = QStringLiteral("COMMIT");
                return false;
            }
            // Just looked at: the commit's own call does not look again.
            vistoAgora_ = sqlite_ != nullptr;
            sessaoDoCommit_ = pg_ ? PQbackendPID(pg_) : 0;
            // What goes before the COMMIT is put to the fault injection first, in its order.
            const std::vector<Instrucao> antes = std::exchange(antesDoCommit_, {});
            falhouAntesDoCommit_ = false;
            for (const Instrucao& i : antes) {
                QString fault;
                int perda = 0;
                lastSql_ = i.sql;
                if (FaultInjection::check(*this, i.sql, i.params, &fault, &perda)) {
                    setError(FaultInjection::ErrorNumber, fault);
                    falhouAntesDoCommit_ = true;
                    runSimple(QStringLiteral("ROLLBACK"));
                    setError(FaultInjection::ErrorNumber, fault);
                    lastSql_ = i.sql;
                    vistoAgora_ = false;
                    return false;
                }
                if (perda) cortaLigacao();
            }
            const bool feito = runSimple(QStringLiteral("COMMIT"), &antes);
            vistoAgora_ = false;
            if (feito) {
                if (const quint32 g = std::exchange(proximaGeracao_, 0)) geracao_ = std::max(geracao_, g);
                // Synced in the journal; written into the company file when the till is idle.
                if (sqlite_ && marca_ != 0 && !ReadOnly) gravaEmRepouso();
                // Sent now that the unit is stored, its answer not waited for: the server reads
                // it while the caller writes the registers of issued numbers on their own
                // connections. In the commit's round trip it lengthened the wait for the commit.
                if (leitura.activa) enviaSemEsperar(leitura.sql, leitura.params);
                return true;
            }
            if (desfecho_ == DesfechoCommit::Desconhecido) {
                // Sent, and its completion never came: it may be stored.
                commitDesconhecido_ = true;
                consultaPendente_ = true;
                // The session that sent it answered and lives on: nothing of it is on its way.
                if (!perdida_) sessaoDoCommit_ = 0;
                setError(lastErrorNumber_,
                         (perdida_ ? QStringLiteral("A ligação à base de dados perdeu-se ao confirmar a transacção: não se sabe se ficou gravada. (%1)")
                                   : QStringLiteral("O servidor de base de dados não confirmou a transacção: não se sabe se ficou gravada. (%1)"))
                             .arg(lastError_));
                lastSql_ = QStringLiteral("COMMIT");
                return false;
            }
            const QString err = lastError_;
            const long no = lastErrorNumber_;
            const QString qual = falhouAntesDoCommit_ ? lastSql_ : QStringLiteral("COMMIT");
            runSimple(QStringLiteral("ROLLBACK"));
            setError(no, err);
            lastSql_ = qual;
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
        const bool ok = runSimple(QStringLiteral("ROLLBACK"));
        return ok;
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

namespace {
// How long after a company file's first unit not yet in the file its checkpoint waits for the
// till to be idle, and how soon it is tried again when a unit is open or a reader holds it back.
int g_repousoMs = 1000;
constexpr int kRepousoOcupadoMs = 100;
} // namespace

void Connection::setRepousoMs(int ms) { g_repousoMs = std::max(0, ms); }
int Connection::repousoMs() { return g_repousoMs; }

void Connection::gravaEmRepouso()
{
    porGravar_ = true;
    // A user's connection (read from a worker thread) or a thread with no event loop of the
    // application's: written now, as every unit was before.
    QCoreApplication* app = QCoreApplication::instance();
    if (deUtilizador() || !app || QThread::currentThread() != app->thread()) {
        (void)checkpointAgora(false);
        return;
    }
    if (!repouso_) {
        repouso_ = std::make_unique<QTimer>();
        repouso_->setSingleShot(true);
        QObject::connect(repouso_.get(), &QTimer::timeout, repouso_.get(), [this] { repousa(); });
    }
    tentativasRepouso_ = 0;
    if (!repouso_->isActive()) repouso_->start(g_repousoMs);
}

void Connection::repousa()
{
    if (!porGravar_ || !sqlite_) return;
    // A unit open (this timer's event inside a wait of its own), a call waiting: later.
    if (!frames_.empty() || esperando_ || enviada_.activa) {
        repouso_->start(kRepousoOcupadoMs);
        return;
    }
    // Held back by a reader or another checkpoint: again later, a few times (the next unit
    // arms it again). Something found about the file: left to the next unit, which tells it.
    retido_ = false;
    if (GravaNoFicheiroAgora()) {
        tentativasRepouso_ = 0;
        return;
    }
    if (retido_ && sqlite_ && ++tentativasRepouso_ < 10) repouso_->start(g_repousoMs);
}

bool Connection::GravaNoFicheiroAgora() { return checkpointAgora(true); }

bool Connection::checkpointAgora(bool recomeca)
{
    if (!porGravar_) return true;
    if (!sqlite_ || !frames_.empty() || substituido_ || !paragem_.isEmpty()) return false;
    if (repouso_) repouso_->stop();
    // Long after the unit's own look, looked at again (reading only: what is found is told by
    // the next unit, as before): the path still names the file the connection opened, its index
    // is the one it opened (another may say where a new journal ends), and the file's own header
    // is this company's and not gone back (no journal laid over another file or an older copy).
    // A journal deleted or replaced is still written into the file through the connection's own
    // descriptor, as the stop would write it.
    bool diarioProprio = true;
    if (recomeca && identidade_.valido() && params_.file != u":memory:") {
        if (ficheiroAgora() != identidade_) return false;
        const Caminhos& k = caminhos();
        if (shm_.valido() && ficheiroEm(k.shm.constData()) != shm_) return false;
        diarioProprio = !wal_.valido() || ficheiroEm(k.wal.constData()) == wal_;
        const laco::Conteudo disco = laco::noDisco(sqlite_);
        if (!disco.lido || (marca_ != 0 && disco.marca != 0 && disco.marca != marca_) || disco.geracao < geracaoDisco_) return false;
    }
    int noDiario = 0, gravados = 0;
    const int rc = sqlite3_wal_checkpoint_v2(sqlite_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &noDiario, &gravados);
    // Held back (a reader's older view, another checkpoint running): tried again. Each commit
    // is durable in the journal meanwhile.
    if (rc != SQLITE_OK || gravados < noDiario) {
        retido_ = true;
        return false;
    }
    porGravar_ = false;
    // Everything in the file, the last unit's count with it: the file holds no less from now
    // on, whatever the journal shows over it later.
    geracaoDisco_ = std::max(geracaoDisco_, geracao_);
    // One small unit now that changes nothing (the header's count written as it stands): the
    // journal begins anew here, its new header synced in the idle time and not at the next
    // sale's first write. Another writer at it: left to that one, never waited for here.
    if (recomeca && diarioProprio && noDiario > 0 && marca_ != 0 && !ReadOnly && !deUtilizador()) {
        sqlite3_busy_timeout(sqlite_, 0);
        if (sqlite3_exec(sqlite_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            bool escrito = false;
            if (sqlite3_prepare_v2(sqlite_, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
                const QByteArray igual = "PRAGMA user_version = " + QByteArray::number(sqlite3_column_int64(st, 0));
                sqlite3_finalize(std::exchange(st, nullptr));
                escrito = sqlite3_exec(sqlite_, igual.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            }
            sqlite3_finalize(st);
            sqlite3_exec(sqlite_, escrito ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
            if (!sqlite3_get_autocommit(sqlite_)) sqlite3_exec(sqlite_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_busy_handler(sqlite_, &Connection::esperaOcupada, this);
    }
    return true;
}


std::pair<QString, QVariantList> tabelaInfoSqlite(const QString& tabela)
{
    const QString nome = tabela.trimmed();
    const qsizetype ponto = nome.indexOf(u'.');
    if (ponto > 0) return {QStringLiteral("pragma_table_info(?, ?)"), {nome.mid(ponto + 1), nome.left(ponto)}};
    return {QStringLiteral("pragma_table_info(?)"), {nome}};
}

bool Connection::TableExists(const QString& table)
{
    const QString t = table.trimmed();
    if (!IsOpen() || t.isEmpty() || failedFrame_ >= 0) return false;
    if (params_.engine == Engine::SQLite) {
        // A table named in another of the connection's schemas ("temp.x"): that schema alone.
        if (t.indexOf(u'.') > 0) {
            const auto [fonte, valores] = tabelaInfoSqlite(t);
            return Scalar(QStringLiteral("SELECT 1 FROM ") + fonte + QStringLiteral(" LIMIT 1"), valores).isValid();
        }
        return Scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE"), {t})
            .isValid();
    }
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
    if (params_.engine == Engine::SQLite) {
        auto [fonte, valores] = tabelaInfoSqlite(t);
        return Scalar(QStringLiteral("SELECT 1 FROM ") + fonte + QStringLiteral(" WHERE name = ? COLLATE NOCASE"), valores << c).isValid();
    }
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
    std::function<void()> corre; // runMatching's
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
    p.corre = nullptr;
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

void FaultInjection::runMatching(const QString& pattern, std::function<void()> f, const Connection* only)
{
    arma(0, QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption), only, true);
    const QMutexLocker l(&plano().mutex);
    plano().corre = std::move(f);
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
    if (p.corre) {
        const std::function<void()> f = std::exchange(p.corre, nullptr);
        l.unlock();
        f();
        return false;
    }
    if (p.perda) {
        if (perda) *perda = p.perda;
        return false;
    }
    *text = QStringLiteral("Injected fault at statement %1: %2").arg(p.counted).arg(sql.left(120));
    return true;
}

} // namespace db
