#pragma once
#include "db/ConnectionString.h"
#include "db/DesfechoCommit.h"
#include "db/cls2004MotorSQL.h"
#include "db/FicheirosVivos.h"
#include "db/LacoFicheiro.h"
#include "platform/Resultado.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class QTimer;

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;
struct pg_conn;
struct pg_result;

namespace db {

class Recordset;
struct ErroMotor; // a failure as the engine's library reports it (ConnectionMotor.h)

// A database failure passed on to the caller's failure handler (see Connection::Exec).
class DbError : public std::runtime_error {
public:
    DbError(long number, const QString& description, const QString& sql = {})
        : std::runtime_error(description.toStdString()), number_(number), description_(description), sql_(sql) {}
    // The failure as the connection classed it (Connection::ultimaFalha).
    DbError(long number, const QString& description, const QString& sql, platform::Resultado resultado)
        : DbError(number, description, sql)
    {
        resultado_ = std::move(resultado);
    }
    long number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& sql() const { return sql_; }
    // Its kind with the operator's text and the engine's apart; an error raised without the
    // connection's classing is the engine's, its description the operator's text.
    platform::Resultado resultado() const
    {
        return resultado_.ok() ? platform::Resultado::falha(platform::Falha::Motor, description_) : resultado_;
    }

private:
    long number_;
    QString description_;
    QString sql_;
    platform::Resultado resultado_;
};

// What the screen shows while a call waits on a database server. After a moment of waiting
// aguarda() is told the server's name, the seconds waited and the call's limit, and again every
// tenth of a second or so until the answer comes; it answers false when the operator gives up
// the wait: the call then fails at once as if the server had not answered (the connection is
// closed; a commit so abandoned is an unknown outcome, looked up by the next call). fim()
// follows the last aguarda() of a wait. Installed by the program (none: nothing is shown);
// called on the thread of the waiting call, never inside another aguarda().
class AvisoEspera {
public:
    virtual ~AvisoEspera() = default;
    virtual bool aguarda(const QString& servidor, int segundos, int limite) = 0;
    // A wait for the PostgreSQL server's answer (servidor its address), not for another sale
    // point's hold on a SQLite file.
    virtual bool aguardaResposta(const QString& servidor, int segundos, int limite) { return aguarda(servidor, segundos, limite); }
    virtual void fim() = 0;
};

// One database connection (the classic AdoCn), one driver per engine on the engine's own C
// library. Engine chosen by the connection string's Provider: SQLite on sqlite3 (WAL,
// synchronous=FULL, busy timeout, write transactions BEGIN IMMEDIATE, Portuguese case folding
// in the text collation KVPT and LIKE; a file from before that collation had its name is
// converted by a read-write open, see ConversaoColacao.h) or PostgreSQL on libpq (READ
// COMMITTED). Every statement, control statements included, runs on that library; what
// differs between the engines is spelt by the connection's dialect (motor()), and the
// structure probes ask the engine's own catalogue.
// Statements with bound values are prepared once per connection and reused; when another
// program has made their tables or types anew (a restore on another sale point) they are all
// prepared afresh: the failed statement runs once more outside a transaction, inside one its
// unit fails as usual and the next unit works. Values read
// back: integers as qlonglong (SQLite) or int / qlonglong by column type (PostgreSQL), REAL
// and DOUBLE as double, NUMERIC as its exact text on PostgreSQL, text as QString, DATE / TIME
// / TIMESTAMP as QDate / QTime / QDateTime and BOOLEAN as bool on PostgreSQL, blobs as
// QByteArray, NULL as a null of the column's type (a null QString on SQLite).
// Not copyable; used from the thread that opened it. Closing happens on destruction (an open
// transaction is rolled back).
//
// Hostile input: a SQLite file is recognised before the engine touches it (see
// SqliteFile.h), and a read-write open reads it before switching it to WAL. On PostgreSQL
// every round trip (the open included) has a time limit, roundTripLimit(): the server
// cancels a statement that runs longer (statement_timeout from the first query on), TCP
// keep-alives notice a dead peer, and a server that stops answering altogether has the
// connection cut at the limit; the call then fails with a message saying
// so, the connection is closed, and an open transaction is lost whole on the server
// (nothing of it is committed).
// A lost connection (the server restarted or went silent, the network cut; on SQLite the file
// failing under it or its handle closed) is opened again on the next call outside a
// transaction (a SQLite one only onto the very file it had: see Substituido), and its kept
// statements are prepared again as they are used; inside a
// transaction the unit fails with a message saying the connection was lost. So is one whose
// Open failed (the folder read-only for a while, the server down): it stays closed
// (IsOpen() false) and the next call tries it again. A server that did not answer, or an open
// again that failed, is not tried again before intervaloNovaTentativa() has passed: until then
// every call fails at once with that failure's message, so one operator action waits for a
// silent server once, not once per statement.
// A commit whose answer never came (the connection lost at COMMIT) is neither a success nor a
// failure: CommitDesconhecido() tells it, and the caller looks up what was stored.
class Connection {
public:
    Connection();
    explicit Connection(const QString& connectionString);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the string as given (its password must already be plain). False with
    // lastError() on failure; the error text never holds the password.
    bool Open(const QString& connectionString);
    void Close();
    bool IsOpen() const;
    // Connections this process has opened so far (a lost one opened again counts again): how
    // many a piece of work costs, read before and after it.
    static int Aberturas();
    // Round trips to a database server this process has made so far (each send whose answer
    // it then waited for; a pipelined batch is one): read before and after a piece of work.
    static long long Idas();
    // SQLite: the path no longer names the file the connection opened (moved away, another
    // put in its place). The connection has put what it wrote into its own file and closed;
    // every call fails with textoSubstituido, until the path names that file again.
    bool Substituido() const { return substituido_; }
    Engine engine() const { return params_.engine; }
    const ConnectionParams& params() const { return params_; }
    const QString& ConnectionString() const { return connectionString_; }
    // The SQL dialect of this connection's engine (filled when the connection opens).
    const cls2004MotorSQL& motor() const { return motor_; }
    cls2004MotorSQL& motor() { return motor_; }

    // Runs one statement; returns the affected-row count, or -1 on failure (lastError()).
    // Inside a transaction a failure rolls back the whole unit (see Transaccao).
    long long Execute(const QString& sql);
    long long Execute(const QString& sql, const QVariantList& params); // "?" placeholders
    // As Execute, but a failure throws DbError.
    long long Exec(const QString& sql);
    long long Exec(const QString& sql, const QVariantList& params);
    // One statement of a batch: its text with "?" placeholders, and its values.
    struct Instrucao {
        QString sql;
        QVariantList params;
        Recordset* linhas = nullptr; // when given, receives the rows the statement returns
        // Its rows have a shape no change of a table alters (a count, cast columns): kept
        // prepared inside a transaction too, as QueryFixa keeps them.
        bool formaFixa = false;
        // A read at the batch's end whose answer is kept, as Antecipa keeps one, for the call
        // that asks that very statement with those very values next on this connection (the
        // fault injection counts it then); nothing is read of it here. PostgreSQL only: SQLite
        // leaves it to run when asked.
        bool antecipa = false;
    };
    // Runs the statements in order as Exec runs each, on PostgreSQL sent together in one round
    // trip (libpq's pipeline), and answers their affected-row counts in order (a statement
    // that returns rows: how many it returned). The first
    // failure throws DbError as Exec would for that statement, and the ones after it do not
    // run; inside a transaction the unit fails as a single statement's failure fails it, and the
    // connection is left ready for the next. The round trip has one statement's limit, notice
    // and handling of a silent server. SQLite runs them one by one. For statements that need
    // nothing another of the batch answers.
    std::vector<long long> ExecLote(const std::vector<Instrucao>& lote);
    // Inside a unit: the statements sent as ExecLote sends them, their answers not waited for
    // (PostgreSQL), so that the server runs them while the caller works on something else;
    // SQLite runs them now. OuveLote hears them then (their counts, or the first failure thrown
    // as ExecLote throws it), under one round trip's limit. Any other statement on this
    // connection first hears them and keeps what they answered for OuveLote; a failure among
    // them fails the unit then, so nothing after it runs on it. A unit whose batch OuveLote
    // never heard is not committed. The statements (and the rows their linhas receive) stay
    // the caller's until OuveLote. A failure before anything went throws at once. False when
    // nothing was sent (no unit or a failed one, a user's SQL, a read kept for later, a batch
    // not taken by OuveLote yet): the caller runs them with ExecLote.
    // id: the batch's own mark, for OuveLote to hear that batch only.
    bool EnviaLote(const std::vector<Instrucao>& lote, quint64& id);
    std::vector<long long> OuveLote(quint64 id);
    // Its sender gone without hearing it: heard now, so that no answer lands in rows gone, and
    // still not taken (the unit does not commit).
    void LargaLote(quint64 id);
    // Reads that need nothing of each other, about to be asked one after the other outside a
    // transaction: on PostgreSQL sent now together (one round trip), each answer kept for the
    // call that asks that very statement with those very values next (the fault injection
    // counts it then, as if sent then). Any other statement on the connection, or a unit
    // begun, drops what was not asked yet, so nothing is served across anything else; a read
    // the server refused runs again when asked, and says why. SQLite: nothing is done (each
    // read runs when asked).
    void Antecipa(const std::vector<Instrucao>& leituras);
    // Whether Antecipa keeps the answer of that very statement with those very values: asked
    // next, it costs no round trip.
    bool antecipada(const QString& sql, const QVariantList& params) const;
    // PostgreSQL, outside a transaction: one read sent now without waiting for its answer, so
    // that the server works on it while the caller does something else (on another
    // connection). The call that next asks that very statement with those very values on this
    // connection takes its answer, waiting for it under one round trip's limit (the fault
    // injection counts it then, as if sent then); a read the server refused runs again then,
    // and says why. Any other call on the connection first reads the answer and drops it, so
    // nothing is served across anything else and the connection is as if it had not been sent;
    // a close drops it unread. False when nothing was sent (SQLite, inside a unit, a user's SQL,
    // a statement without values, the connection unusable, a read already waiting): asked, the
    // read then runs by itself.
    bool enviaSemEsperar(const QString& sql, const QVariantList& params);
    // PostgreSQL, inside a unit: a read of what the unit stores, sent by enviaSemEsperar as soon
    // as the commit's answer says the unit is stored (the caller writes elsewhere meanwhile, and
    // the commit's own round trip carries nothing more); a rollback, a failed commit or one whose
    // outcome is unknown never sends it. False when nothing was kept (SQLite, no unit or a failed
    // one, a user's SQL, a statement without values, one already kept): asked, the read then
    // runs by itself.
    bool leComCommit(const QString& sql, const QVariantList& params);
    // PostgreSQL, inside a unit: a write (no rows kept) to go in the commit's round trip right
    // before the COMMIT; a statement that refuses by failing (one whose check is its own
    // error), so that the COMMIT the server then skips leaves nothing. It is put to the fault
    // injection as the commit is. Its failure is the commit's (falhouAntesDoCommit tells it
    // apart), a lost answer the commit's unknown outcome. False when nothing was kept (SQLite,
    // no unit or a failed one, a user's SQL, a statement without values): the caller runs it.
    bool juntaAntesDoCommit(const Instrucao& escrita);
    // The last commit failed at a statement joined before it (its text in lastSql()).
    bool falhouAntesDoCommit() const { return falhouAntesDoCommit_; }
    // A read sent that way waits to be asked.
    bool temEnviada() const { return enviada_.activa; }
    // Its answer read and dropped, with anything Antecipa kept (nothing when none waits).
    void largaEnviada();
    // For a statement that may fail on purpose: a failure inside a transaction does not spoil
    // it (on PostgreSQL the statement runs under a savepoint; SQLite keeps its transaction).
    long long ExecuteTolerant(const QString& sql);

    // Reads the whole result of a query. On failure the recordset is empty and !ok().
    Recordset OpenRecordset(const QString& sql);
    Recordset OpenRecordset(const QString& sql, const QVariantList& params);
    // As OpenRecordset, but a failure throws DbError.
    Recordset Query(const QString& sql, const QVariantList& params = {});
    // Reads a query's result in pages handed to pagina as they are read (so the first rows
    // can be shown while the rest is read): the first of `primeira` rows, each next five
    // times larger up to `maxima`; the last may be short, and a result without rows still
    // hands one empty page (it names the fields). pagina answers false to stop; it must not
    // use this connection. SQLite steps one statement through; PostgreSQL fetches from a
    // cursor in a read transaction of its own, or inside the caller's unit in that unit. False with
    // lastError() when the query failed.
    bool LePaginas(const QString& sql, int primeira, int maxima, const std::function<bool(Recordset&& pagina)>& pagina);
    // First column of the first row, or an invalid QVariant when none / on failure.
    QVariant Scalar(const QString& sql, const QVariantList& params = {});
    // A yes/no question asked by reading (never by a write that counts rows): whether the
    // query gives any row; it runs as SELECT EXISTS (query). A failure throws DbError.
    bool Existe(const QString& sql, const QVariantList& params = {});
    // As Query, for a statement whose result columns keep their names and types whatever is
    // changed in its tables (each a CAST, a count or an EXISTS, never "*"): on PostgreSQL it
    // stays prepared on the server, planned once, as Existe's statements do.
    Recordset QueryFixa(const QString& sql, const QVariantList& params);
    // As OpenRecordset (a failure is a recordset that is not ok), for such a statement.
    Recordset OpenRecordsetFixa(const QString& sql, const QVariantList& params);

    // Rows in bulk, inside the open unit, without holding them: on PostgreSQL by COPY ... FROM
    // STDIN, its data (COPY's text format, each row ending in a newline) handed on in pieces as
    // it comes. Between CopiaInicia and CopiaTermina nothing else runs on the connection; each
    // call has one round trip's limit. A failure of any of them fails the unit (lastError());
    // CopiaTermina with a reason gives the copy up and fails the unit with that reason.
    bool CopiaInicia(const QString& sql);
    bool CopiaEnvia(const char* dados, qsizetype n);
    long long CopiaTermina(const QString& desiste = {}); // rows copied, -1 on failure
    // SQLite: the rows leitura reads on origem (another SQLite connection) each written by
    // escrita (one "?" per column leitura gives), value for value as the engine holds it; every
    // `cada` rows aviso is told how many so far and false from it stops the copy. Rows
    // written, -1 on failure (the unit failed; stopped: lastError() is the reason given).
    long long CopiaLinhas(Connection& origem, const QString& leitura, const QString& escrita, int cada,
                          const std::function<bool(long long)>& aviso, const QString& parado = {});

    // Inserts one row from column/value pairs with bound values.
    long long Insert(const QString& table, const std::vector<std::pair<QString, QVariant>>& values);
    // Inserts one row and returns the value its identity column got (RETURNING on PostgreSQL,
    // the row id on SQLite); -1 on failure.
    long long InsertIdentity(const QString& table, const QString& identityColumn,
                             const std::vector<std::pair<QString, QVariant>>& values);
    // The text "INSERT INTO table (c1,c2...) VALUES (?,?...)" of Insert, its values appended to params.
    static QString InsertText(const QString& table, const std::vector<std::pair<QString, QVariant>>& values, QVariantList& params);
    // Value of the identity column given to the last row inserted into table on this connection.
    long long LastIdentity(const QString& table, const QString& column);

    // Structure probes, asked of this connection's own catalogue. Names are compared without
    // regard to case; any failure (closed connection, no such table) answers false / 0. They
    // never spoil an open transaction.
    bool TableExists(const QString& table);     // tables and views; "schema.table" looks in that schema only
    // PostgreSQL: this login may make objects in the company's schema (the owner); a sale
    // point's login makes its work tables in the work schema (db::tabelaTrabalho).
    bool CriaNoEsquema() { return criaNoEsquema(); }
    bool ColumnExists(const QString& table, const QString& column);
    // Declared length of a text column; 0 when there is no such text column (other types, no
    // table); -1 for an unbounded text (memo) column and on failure.
    short TextLength(const QString& table, const QString& column);
    // One of the server's own databases: the classic names and PostgreSQL's postgres,
    // template0 and template1, compared upper-cased, untrimmed.
    static bool IsSystemDatabase(const QString& databaseName);

    // Transactions are opened only through the guard Transaccao; the guards open now.
    int TransactionLevel() const { return int(frames_.size()); }
    // True when the last commit of an outermost transaction was sent and its answer lost with
    // the connection: the transaction may be stored or not. Cleared when the next one begins.
    bool CommitDesconhecido() const { return commitDesconhecido_; }
    // Work that waits for the outermost unit to end: fim(true) once it is stored, fim(false)
    // once it was rolled back or lost. Outside a transaction it runs at once, with true. A
    // commit whose answer never came holds it until its outcome is looked up (desfechoSabido);
    // one that could not be (desfechoIncerto, or the next unit begun first) runs naoSeSabe
    // instead, or fim(false) without one: never run as stored.
    void aoFimUnidade(std::function<void(bool gravado)> fim, std::function<void()> naoSeSabe = {});
    // The commit whose answer never came, looked up: stored or not. The work its unit left
    // waiting runs now.
    void desfechoSabido(bool gravado);
    // ... or the lookup could not be made.
    void desfechoIncerto();
    // PostgreSQL: the server session that sent the commit whose answer never came, 0 when
    // none or on SQLite. Until it is gone from the server its unit may still end either way.
    int sessaoDoCommitDesconhecido() const { return commitDesconhecido_ ? sessaoDoCommit_ : 0; }
    // A wait of the caller's own between its calls (a lookup waiting for the server to end the
    // session that sent that commit), told with the same notice as a call's wait once it has
    // lasted a moment: ms it has lasted, limite its limit in seconds. False when the operator
    // gave it up. fimEsperaPropria() once the wait is over.
    bool esperaPropria(qint64 ms, int limite);
    void fimEsperaPropria();
    // True while the connection is lost and waits to be opened again by the next call.
    bool Perdida() const { return perdida_; }
    // The key its failures name the database by, the program's one cause's (CausaLigacao.h).
    QString chaveDaCausa() const { return chaveCausa(); }
    // How long after a failed contact (no answer, an open that failed) calls fail at once
    // before one tries the server or the file again. Process-wide; 10 s unless set.
    static void setIntervaloNovaTentativa(int ms);
    // The database was put back from a backup by another program (its tables and types made
    // anew): every connection of this process prepares its statements afresh at its next call.
    static void esqueceEstrutura();
    static int intervaloNovaTentativa();
    // The notice told while a call waits on a server (not owned; null: none). Process-wide.
    static void setAvisoEspera(AvisoEspera* aviso);
    // Open on exactly this string, not lost and outside a transaction: another piece of work
    // may borrow it instead of opening its own.
    bool PodeEmprestar(const QString& connectionString) const
    {
        return IsOpen() && !perdida_ && !substituido_ && frames_.empty() && connectionString_ == connectionString;
    }
    // True while the open unit has failed and is already rolled back: every statement fails
    // until its guards are left.
    bool TransactionFailed() const { return failedFrame_ >= 0; }

    QString lastError() const { return lastError_; }
    long lastErrorNumber() const { return lastErrorNumber_; }
    // The last failure as a result: its kind from the engine's code (an unknown commit's
    // outcome: Incerta), what the operator reads and the engine's own text kept apart.
    // lastError() is the two together, as the log keeps them.
    platform::Resultado ultimaFalha() const;
    // The engine's own code of the last failure (SQLSTATE on PostgreSQL), empty when none.
    const QString& codigoFalha() const { return falhaMotor_.codigo; }
    const QString& lastSql() const { return lastSql_; }
    // Throws DbError with the last failure of this connection (number, text and statement).
    [[noreturn]] void throwLastError() const;

    int CommandTimeout = 0;     // seconds, 0 = the program's default round-trip limit
    int ConnectionTimeout = 0;  // seconds, 0 = driver default
    bool ReadOnly = false;      // opened for reading only: nothing can be written through it
    // Opened for a user's own SQL alone (LigacaoUtilizador.h): on SQLite every statement run
    // is under the authoriser, its first step included; on both engines with a work limit.
    bool Utilizador = false;
    // SQLite, such a connection: drops the work tables and views its user statements made in the
    // company's file (LigacaoUtilizador does it as the run ends).
    void apagaFeitosUtilizador();
    bool temFeitosUtilizador() const { return !feitosUtilizador_.isEmpty(); }
    // Asked now and then while a user's statement works (SQLite): true stops it, as cancelled.
    std::function<bool()> PararUtilizador;
    // How much work one user statement may do on SQLite (the engine's steps, in thousands);
    // past it the statement is stopped with "Comando interrompido: ...".
    static void setLimiteTrabalhoUtilizador(long long milharesDePassos);
    static long long limiteTrabalhoUtilizador();
    // SQLite: what the engine may take for one user statement beyond what it held when the
    // statement began (bytes, across the process), and the longest value it may make; past
    // either it is stopped with "Comando interrompido: ..." as past its time (roundTripLimit,
    // as PostgreSQL's statement limit).
    static void setLimiteMemoriaUtilizador(long long bytes);
    static long long limiteMemoriaUtilizador();
    static void setLimiteValorUtilizador(int bytes);
    // SQLite: whether the company's documents carry their number text and sign (its licence
    // Portuguese), as the program read it at login; unknown until then. A listing script then adds
    // no bare first number to a series that signs, as the server refuses it on PostgreSQL.
    static void setEmpresaComTexto(std::optional<bool> comTexto);
    // SQLite: the open may create the file (a new company, a new export file). Any other open
    // of a missing file fails ("Base de dados não encontrada") and is tried again later.
    bool CriaFicheiro = false;

    // Seconds a round trip may take: the string's "Command Timeout", else CommandTimeout,
    // else the program's default (set at start from the settings; 30 until then).
    int roundTripLimit() const;
    // PostgreSQL: the server's own limit of a statement for a round-trip limit of this many
    // seconds, a little short of it, so a healthy server cancels a long statement itself (the
    // connection stays) before the client gives the wait up at its limit.
    static int limiteServidorMs(int segundos);
    static void setDefaultRoundTripLimit(int seconds);
    static int defaultRoundTripLimit();
    // The name this process's PostgreSQL sessions give the server ("kravelo <pid> <machine>",
    // application_name): sessions of other processes are other sale points or outside clients.
    static QString nomeSessaoPg();

    // SQLite, a company file: what its units committed (each synced in the journal when it
    // returned) written into the file itself now, as the idle time does it, and the journal
    // begun anew with one small unit, so that the next sale's first write syncs no new header.
    // False when it could not be now (a unit open, a reader holding it back, the file let go):
    // the idle time tries again. A journal deleted from outside then loses nothing acknowledged
    // before this.
    bool GravaNoFicheiroAgora();
    // Units committed whose checkpoint waits for the idle time.
    bool GravacaoPendente() const { return porGravar_; }
    // How long the checkpoint waits for the till to be idle (process-wide; 1000 ms unless set).
    static void setRepousoMs(int ms);
    static int repousoMs();

    // The engine's own handle while a SQLite connection is open (null otherwise): for tests
    // and tools that ask the engine itself (sqlite3_total_changes, a backup).
    sqlite3* sqliteHandle() const { return sqlite_; }
    // A name unique per Connection object (for logs).
    const QString& name() const { return name_; }

private:
    friend class Transaccao;
    friend class FaultInjection;
    friend class SQLUtilizador;
    // SQLite's authoriser: while a user's statement is prepared, what it may do (SQLUtilizador.h).
    static int autoriza(void* cn, int accao, const char* a, const char* b, const char* base, const char* trigger);
    int sqlUtilizador_ = 0;   // SQLUtilizador scopes open
    bool autorizando_ = false; // a user's statement is being prepared
    QString recusa_;          // why the authoriser refused it
    // SQLite's progress handler: a user's statement's work, and why it was stopped.
    static int progresso(void* cn);
    long long passos_ = 0;
    QString interrompido_;
    // A user's statement's time, counted only while it steps (the program reading its rows in
    // between is not its work), and the memory the engine held when it began.
    void comecaPassoUtilizador();
    void acabaPassoUtilizador();
    qint64 trabalhoMs_ = 0;
    qint64 passoDesde_ = -1;
    qint64 limiteMs_ = 0;
    long long memoriaDesde_ = 0;
    int comprimentoPrograma_ = 0; // the connection's own longest value
    // The guarded tables' delete guard (a REPLACE's delete too), and the one on an open unsigned
    // numbered document of a series that signs: refuses while a user's statement runs.
    static void guardaApagar(sqlite3_context* ctx, int n, sqlite3_value** v);
    void asseguraGuardaApagar(); // made where missing (a table made since, a unit undone)
    bool guardaRegistada_ = false;
    bool textoRegistado_ = false;
    QList<QPair<bool, QString>> feitosUtilizador_; // (a view, its name) made by user statements
    bool deUtilizador() const { return sqlUtilizador_ > 0 || Utilizador; }
    struct Frame {
        bool partial = false; // its own savepoint: a failure inside rolls back to it only
        QString savepoint;
    };
    struct Cache;
    // Limits the round trips of one call on PostgreSQL for the lifetime of a scope (see
    // Connection.cpp); lost() closes the connection of a server that did not answer.
    class RoundTrip;
    friend class RoundTrip;
    void lost(int seconds);
    // PostgreSQL: the connection found gone (after a failure, or closed by the server while
    // idle); lastError() says so. Opened again by the next call outside a transaction.
    void perdeu();
    bool verificaLigacao(); // outside a transaction: notices a server that hung up, reopens
    // SQLite, outside a transaction and before a commit: the path still names the file the
    // connection opened (one stat); else it lets the file go (largaSubstituido) and answers
    // false with the error set. A connection so stopped opens again once the path names its
    // file again.
    bool confirmaFicheiro();
    // SQLite, between units: the file still holds this company's contents (its mark, its count
    // of units not gone back); else stopped as a write unit would be, false.
    bool leituraDaEmpresa();
    bool mesmoFicheiro() const;
    bool mesmoFicheiro(const FicheiroVivo& agora) const; // agora: what the path names now
    FicheiroVivo ficheiroAgora() const;                  // what the file's path names now
    // The file's path and its journal's and index's, in the file system's encoding.
    struct Caminhos {
        QString de;
        QByteArray ficheiro, wal, shm;
    };
    const Caminhos& caminhos() const;
    // escreveNoFicheiro: what the journal holds goes into the connection's own file first.
    void largaSubstituido(bool escreveNoFicheiro = true);
    // SQLite, at the start of a write unit (antesCommit: before its commit, the file on disk
    // only): the contents are still the company's and not gone back (LacoFicheiro.h); else the
    // connection stops for good (paragem_) and answers false with the error set.
    bool confirmaConteudo(bool antesCommit);
    // SQLite: the file's own header says a copy was written over it (laco::cabecaAlheia); marca:
    // the company's; *piso: the least count the file holds from now on, when the look tells one;
    // *visto: the look was told and kept (only a count read before it may go with it: one read
    // after it may be in a journal begun anew since, not in the file).
    bool copiaPorCima(quint32 marca, quint32* piso, bool* visto);
    QString conteudoDiferente(bool peloMotor, quint32 marcaMotor, quint32 geracaoMotor, bool noDisco, quint32 marcaDisco,
                              quint32 geracaoDisco, bool* doDisco) const;
    QString textoParado() const; // why calls fail once the connection let its file go
    void largaSqlite(); // closes the engine's handle and leaves the live files' registry
    // SQLite, after a company file's unit committed (synced in the journal): its checkpoint
    // into the file left to the idle time, repousoMs() after the first such unit, tried again
    // while a unit is open or a reader holds it back. Without the application's event loop on
    // this thread (a tool, a worker) or for a user's connection: written at once.
    void gravaEmRepouso();
    void repousa();
    bool checkpointAgora(bool recomeca); // recomeca: the small unit after it (outside any unit)
    std::unique_ptr<QTimer> repouso_;
    bool porGravar_ = false;   // SQLite: units committed that the file itself does not hold yet
    bool retido_ = false;      // the last checkpoint was held back (a reader, another checkpoint)
    int tentativasRepouso_ = 0;
    bool reabre();
    // A contact with the server or the file failed with this message: calls fail with it at
    // once until the interval passes.
    // silencio: the server let the wait run out (not the operator's cancel): every
    // connection of the process to that server is told so at once until the retry interval
    // has passed, instead of each waiting its own limit again.
    void falhouContacto(bool silencio = false);
    bool aguardaNovaTentativa() const;
    bool servidorCalado(); // that server failed so lately: the error set, the open refused
    QString nomeBase() const; // the server or the file, as messages name it
    bool semMotor(); // the engine's handle gone under an open connection: lost, false
    // PostgreSQL: opens within segundos, the notice told while it takes long; null with
    // desistiu set when the time ran out or the operator gave up.
    pg_conn* ligaPg(const char* const* chaves, const char* const* valores, int segundos, QString* desistiu);
    // PostgreSQL: the answer of what was just sent (enviado: the PQsend* result), waited for
    // as PQexec waits (the last result; null when nothing was sent), with the notice told
    // while it takes long.
    pg_result* respostaPg(int enviado, int commitEm = -1);
    static void contaIda();
    class Espera;
    bool avisouPropria_ = false;

    bool beginFrame(bool partial);
    bool endFrame(bool commit);
    // Runs one statement (prepared and cached when it has bound values); false with lastError.
    // The result (a libpq result, or on SQLite a statement of the engine) is read
    // through r and handed back when r goes.
    struct Resultado;
    bool run(Resultado& r, const QString& sql, const QVariantList& params, bool tolerant);
    // SQLite: prepares sql on the engine's handle; false with lastError.
    bool prepara(const QString& sql, sqlite3_stmt*& st);
    bool runSimple(const QString& sql); // a control statement (BEGIN, COMMIT, SAVEPOINT...)
    bool runSqlite(Resultado& out, const QString& sql, const QVariantList& params, bool tolerant);
    // PostgreSQL: a statement with values is prepared on the server once, one without runs as
    // it is (several statements in one text allowed).
    bool runPg(Resultado& out, const QString& sql, const QVariantList& params, bool tolerant);
    // PostgreSQL, the parts of runPg: the server's statement for sql (prepared now when the
    // connection has none; null with the error set and the unit failed), its values as text,
    // the send, and a failure's effect on what is kept (true: the structure changed under it).
    struct PgPreparada;
    struct ValoresPg;
    PgPreparada* preparadaPg(const QString& sql, bool tolerant);
    bool valoresPg(const PgPreparada& p, const QVariantList& params, ValoresPg& v);
    int enviaPg(const PgPreparada& p, const ValoresPg& v, bool foraDeUnidade);
    bool foraDeUnidadePg() const; // no unit open, here nor on the server
    bool falhaPg(const ErroMotor& e, const pg_result* r, const QString& sql);
    void erroObsoleto();
    // vistas: how many of the first statements were already put to the fault injection.
    bool lotePg(const std::vector<Instrucao>& lote, std::vector<long long>& contagens, size_t vistas = 0);
    // lotePg's two halves: the batch prepared and sent (false: a failure before anything went,
    // set as lotePg sets it), then its answers read.
    struct LotePg {
        const std::vector<Instrucao>* lote = nullptr;
        std::vector<PgPreparada*> preparadas;
        size_t enviar = 0;
        bool enviado = false;
    };
    bool lotePgEnvia(const std::vector<Instrucao>& lote, size_t vistas, LotePg& envio);
    bool lotePgOuve(const LotePg& envio, std::vector<long long>& contagens);
    // What EnviaLote sent: waiting to be heard (activo), or heard by another call before
    // OuveLote asked (ouvido, with its counts or its failure).
    struct LoteEnviado {
        std::vector<Instrucao> lote;
        LotePg envio;
        bool activo = false;
        bool ouvido = false;
        bool comBegin = false; // the unit's BEGIN went first: its count is not the caller's
        std::vector<long long> contagens;
        std::optional<DbError> falha;
        quint64 id = 0;
    };
    LoteEnviado loteEnviado_;
    quint64 lotesEnviados_ = 0;
    // The batch EnviaLote sent, heard now if it waits (before anything else goes to the server).
    void ouveLoteEnviado();
    // PostgreSQL: the statement, and the BEGIN its unit still owes the server before it, in one
    // round trip (the unit's begin waits for its first statement, see beginFrame).
    bool comBeginPg(Resultado& out, const QString& sql, const QVariantList& params);
    // What Antecipa kept: a statement's result, for the call that asks it.
    struct Antecipada {
        QString sql;
        QVariantList params;
        pg_result* r = nullptr;
    };
    std::vector<Antecipada> antecipadas_;
    void largaAntecipadas(); // and what enviaSemEsperar sent
    // What enviaSemEsperar sent, its answer not read yet.
    struct Enviada {
        QString sql;
        QVariantList params;
        bool activa = false;
    };
    Enviada enviada_;
    Enviada comCommit_; // what leComCommit keeps for the unit's COMMIT
    std::vector<Instrucao> antesDoCommit_; // what juntaAntesDoCommit keeps, in order
    bool falhouAntesDoCommit_ = false;
    // PostgreSQL: the unit's COMMIT (with the writes joined before it, in one round trip), its
    // outcome read from its answers by desfechoCommit into desfecho_; true when stored.
    bool commitPg(const std::vector<Instrucao>* antes, int perda);
    void preparaFixasPg(); // kv_begin and kv_commit, once a connection
    // The outcome put on the connection: the session the server ended is given up (silently
    // when the unit is stored: only the next call finds it and opens another).
    bool poeDesfechoPg(const std::vector<RespostaCommit>& respostas, bool ok);
    DesfechoCommit desfecho_ = DesfechoCommit::NaoGravado; // the last COMMIT's
    std::vector<RespostaCommit>* respostas_ = nullptr;     // a COMMIT's round trip: its answers, in order
    // runSimple, for a COMMIT with the writes juntaAntesDoCommit kept.
    bool runSimple(const QString& sql, const std::vector<Instrucao>* antes);
    // The answer of the read sent ahead, waited for under one round trip's limit and kept as
    // Antecipa keeps its answers (for the call that asks it next); a refused one is not kept.
    void recebeEnviadaPg();
    // The answer of what was sent, read to its end (the caller limits the wait).
    // commitEm: which result is the COMMIT's, when respostas_ gathers them.
    // *primeiro, where given: the first of several results, kept (null when one came).
    pg_result* esperaRespostaPg(int commitEm = -1, pg_result** primeiro = nullptr);
    std::vector<pg_result*>* guardaPg_ = nullptr; // lotePg hands its results here instead of clearing them
    bool beginPendente_ = false; // PostgreSQL: the unit is open here, its BEGIN not yet sent
    bool emCopia_ = false;       // PostgreSQL: a COPY FROM STDIN waits for its data
    // A result's rows into rs (rs.ok() only when they were all read).
    void leLinhas(Resultado& e, Recordset& rs);
    bool openSqlite(int timeout);
    bool openPg(int timeout);
    // Deallocates the server's statements let go of, when the transaction allows it.
    void largaPg();
    bool usable(); // open, and not inside a failed unit; else false with the error
    void failUnit(int frame);
    int unitRoot() const;
    void setError(const ErroMotor& e);
    void setError(long number, const QString& text);
    // Stopped for good (its file replaced, its contents gone back): the error set and the
    // program's one cause marked (CausaLigacao.h).
    void parado(const QString& texto);
    QString porqueSemLigacao(const QString& oQue, const QString& motor) const; // oQue: "%1" the database
    QString chaveCausa() const; // the server's "host:port" or the file, as its failures name it
    bool setUpSqlite();
    // SQLite's wait for another connection's lock: up to busyTimeoutMs(), the notice told after
    // a moment (the file's path as the place waited on); false from the notice ends it at once.
    static int esperaOcupada(void* cn, int vez);
    std::chrono::steady_clock::time_point ocupadaDesde_;
    bool avisouOcupada_ = false; // the notice was told: fim() when the call ends
    // How long a SQLite statement waits for another connection's write: CommandTimeout, or 15 s.
    int busyTimeoutMs() const { return CommandTimeout > 0 ? CommandTimeout * 1000 : 15000; }
    void forgetPrepared();
    void fechaMotor(); // closes the engine's handle as it is, without a word to a server
    void cortaLigacao(); // test hook: shuts the server socket (see FaultInjection::loseMatching)

    QString name_;
    sqlite3* sqlite_ = nullptr; // SQLite: the engine's handle while open
    FicheiroVivo vivo_;         // SQLite: the file, while open, in the live files' registry
    FicheiroVivo identidade_;   // SQLite: the file last opened, kept after a close
    bool substituido_ = false;  // SQLite: its path names another file (see Substituido)
    bool reabrindo_ = false;    // inside reabre: the same file or none, identidade_ kept
    FicheiroVivo wal_, shm_;    // SQLite: the journal and its index the connection opened with
    quint32 marca_ = 0;         // SQLite: the company's mark in the file (0: none)
    quint32 geracao_ = 0;       // SQLite: the count of write units last seen through the engine
    quint32 geracaoDisco_ = 0;  // ... and in the file's header on disk
    quint32 proximaGeracao_ = 0; // the count the open unit writes (0: none)
    bool discoVisto_ = false;   // the header on disk was read as a database's
    laco::Visto visto_;         // ... and with it how far checkpoints had gone (laco::cabecaAlheia)
    bool vistoAgora_ = false;   // SQLite: a commit's look just made; its COMMIT's call makes none
    mutable Caminhos caminhos_;
    sqlite3_stmt* marcaLida_[2] = {}; // SQLite: the mark's and the count's reads, kept prepared
    QString paragem_;           // SQLite: why it stopped for good (the journal gone, the contents another's)
    pg_conn* pg_ = nullptr;     // PostgreSQL: libpq's connection while open
    bool perdida_ = false;      // lost: the next call outside a transaction opens it again
    bool porAbrir_ = false;     // Open failed: the next call outside a transaction tries again
    bool falhou_ = false;       // falhaEm_ holds the last failed contact, erroContacto_ its message
    bool semRespostaAbrir_ = false; // the last open ran out of time or was given up
    int criaNoEsquema_ = -1;        // PostgreSQL: may make objects in the company's schema (-1: not asked yet)
    bool criaNoEsquema();
    QString emTrabalho(const QString& sql);
    QString esquemasProcura(const QString& nome);
    QStringList trabalhosFeitos_; // PostgreSQL: the work tables a user's statement made here (upper case)
    bool consultaPendente_ = false; // a commit's outcome to look up: the next call may reopen at once
    bool esperando_ = false; // a call waits on the server (a call from the notice's events is refused)
    bool cancelada_ = false; // the operator gave up the wait: the loss says so
    std::chrono::steady_clock::time_point falhaEm_;
    QString erroContacto_;
    long numeroContacto_ = 0;
    bool commitDesconhecido_ = false;
    int sessaoDoCommit_ = 0;
    struct Fim {
        std::function<void(bool)> fim;
        std::function<void()> naoSeSabe;
    };
    std::vector<Fim> fimUnidade_;
    std::vector<Fim> fimIncerto_; // a commit's outcome to look up first
    void acabaUnidade(bool gravado);
    bool fechaFrame(bool commit);
    int pgSeq_ = 0;             // names of this connection's statements on the server
    bool fixasPg_ = false;      // BEGIN and COMMIT are prepared on the server (kv_begin, kv_commit)
    bool formaFixa_ = false; // the statement being run has a result of a fixed shape
    QString connectionString_;
    ConnectionParams params_;
    cls2004MotorSQL motor_;
    QString lastError_;
    QString lastSql_;
    long lastErrorNumber_ = 0;
    // The last failure the engine gave: its code, its own text, what the operator reads of it
    // and the two together as lastError_ then held (a later message wraps it or replaces it).
    struct FalhaMotor {
        QString codigo, textoMotor, texto, junto;
    } falhaMotor_;
    std::vector<Frame> frames_;
    int failedFrame_ = -1;
    QString failedError_;
    long failedNumber_ = 0;
    int savepointSeq_ = 0;
    std::unique_ptr<Cache> cache_;
    int socket_ = -1;        // PostgreSQL: the server socket, cut when a round trip runs out of time
    int roundTripDepth_ = 0; // only the outermost call of a nest is timed
};

// While it lives, the statements run on the connection are a user's own SQL (a listing
// script's commands, a document type's rules): each is refused unless SQLUtilizador.h allows
// it, with "Comando recusado: ..." as the error, before it runs (SQLite: the engine's
// authoriser, at prepare; PostgreSQL: the text read first, the login's rights behind it).
// The program's own control statements (savepoints of its units) are not affected.
class SQLUtilizador {
public:
    explicit SQLUtilizador(Connection& cn) : cn_(cn)
    {
        cn_.asseguraGuardaApagar();
        ++cn_.sqlUtilizador_;
    }
    ~SQLUtilizador() { --cn_.sqlUtilizador_; }
    SQLUtilizador(const SQLUtilizador&) = delete;
    SQLUtilizador& operator=(const SQLUtilizador&) = delete;

private:
    Connection& cn_;
};

// A transaction for the lifetime of a scope: the only way to write several statements that
// belong together.
// - The outermost guard begins the transaction; a guard made while one is open joins it
//   (Unit), or opens a savepoint of its own (Partial: for work that may fail on purpose and
//   be given up alone).
// - Leaving a guard without Commit() rolls back its unit: for a joining guard that is the
//   whole transaction, for a partial one its savepoint. Any failed statement does the same.
//   After that every statement on the connection fails, and every Commit() up to the guard
//   that owns the failed unit answers false, until that guard is left.
// - Commit() of the outermost guard commits; it answers false when the commit fails (the
//   transaction is then rolled back). An inner Commit() only closes the guard.
// ok() tells whether the guard started (false: the connection is closed, the begin failed, or
// the unit it would join has already failed).
class Transaccao {
public:
    enum Tipo { Unit, Partial };
    explicit Transaccao(Connection& cn, Tipo tipo = Unit) : cn_(cn), aberta_(cn.beginFrame(tipo == Partial)) { regista(); }
    ~Transaccao()
    {
        if (aberta_) cn_.endFrame(false);
        desregista();
    }
    Transaccao(const Transaccao&) = delete;
    Transaccao& operator=(const Transaccao&) = delete;
    bool ok() const { return aberta_; }
    bool Commit()
    {
        if (!aberta_) return false;
        aberta_ = false;
        return cn_.endFrame(true);
    }
    // Commit() with its third outcome: the connection lost while the commit ran (the answer
    // never came), so whether the unit is stored must be looked up.
    enum Desfecho { Gravado, Falhou, CommitDesconhecido };
    Desfecho Confirma()
    {
        if (Commit()) return Gravado;
        return cn_.CommitDesconhecido() ? CommitDesconhecido : Falhou;
    }
    // Leaves the guard now, rolling its unit back; true when the rollback itself worked.
    bool Rollback()
    {
        if (!aberta_) return false;
        aberta_ = false;
        return cn_.endFrame(false);
    }

    // Whether a guard of this thread is open on any connection: a write unit is under way
    // (on SQLite holding every sale point's write lock), so nothing may wait on the operator.
    static bool UnidadeAberta();
    // Fails the unit of every guard open on this thread (rolled back now; their Commit fails
    // with motivo): what must never run inside a write unit, a modal dialog, calls it.
    static void FalharAbertas(const QString& motivo);
    // Runs f once no guard of this thread is open any more (the unit committed or rolled back
    // and its outermost guard left), or at once when none is: an error met inside a write is
    // told to the operator after the write is undone, never while it holds the tills' lock.
    static void AposUnidade(std::function<void()> f);

private:
    void regista();
    void desregista();
    Connection& cn_;
    bool aberta_;
    Transaccao* anterior_ = nullptr; // the guard opened before this one on this thread
};

// True when a failure is another connection holding what the statement needed: on SQLite the
// database stayed locked for the whole wait; on PostgreSQL a deadlock, a lock not available,
// a serialization failure or the statement's time limit spent waiting for a row another
// connection holds. Anything else is a failure of its own, to be named as such.
bool EmUsoPorOutro(const DbError& e);

// SQLite: the table-valued pragma_table_info over a table's name, to put in a statement's FROM,
// with its values; a name given in one of the connection's schemas ("temp.x") is looked for in
// that schema alone.
std::pair<QString, QVariantList> tabelaInfoSqlite(const QString& tabela);

// Test hook: makes one chosen statement fail with a database error, as if the server had
// refused it, so a test can show that a failure at any statement of a write leaves nothing.
// Arm it for one connection, or for every connection (cn null: for writers that open their
// own). The fault fires once, at the Nth statement counted from arming (1 = the next one) or
// at the first whose text matches the pattern (case-insensitive regular expression), then
// disarms. Every statement a connection sends counts, BEGIN, COMMIT and SAVEPOINT included
// (a BEGIN when its unit begins, a read sent ahead when it is asked);
// ROLLBACK and RELEASE never fail this way and do not count, nor does opening a connection.
// The failed statement is not sent; inside a transaction it fails the unit as a real error. Process-wide state: arm it
// from one thread, with no other thread using connections.
// kvtest::cadaFalha (tests/support/Falhas.h) runs a write once per statement with this.
class FaultInjection {
public:
    static void failNth(int n, const Connection* only = nullptr);
    static void failMatching(const QString& pattern, const Connection* only = nullptr);
    // PostgreSQL: at the first statement matching the pattern the connection is lost (its
    // socket shut), before the statement is sent or, with afterRunning, once its answer came
    // (the statement ran on the server; the caller never hears so), as a network cut would.
    static void loseMatching(const QString& pattern, bool afterRunning, const Connection* only = nullptr);
    // At the first statement matching the pattern, before it is sent, f runs (another sale
    // point's write on a connection of its own, between two of this one's), then disarms; the
    // statement then runs as it would have.
    static void runMatching(const QString& pattern, std::function<void()> f, const Connection* only = nullptr);
    static void clear();
    static bool fired();   // the armed fault has fired
    static int counted();  // statements counted since arming
    static QString firedSql(); // the statement that was failed
    static QStringList seen();  // the statements counted since arming, in order
    static QList<QVariantList> seenValues(); // the values bound to each of them
    static constexpr long ErrorNumber = -2147467259; // the classic "unspecified error"

private:
    friend class Connection;
    // True when the statement is to fail (text says why); perda (when given) becomes 1 or 2
    // when the connection is to be lost before or after it instead.
    static bool check(const Connection& cn, const QString& sql, const QVariantList& params, QString* text, int* perda = nullptr);
};

} // namespace db
