// The sale point's login used from an outside client (its password is on every till): what it
// tries against the operators' passwords, waits and the owner's functions is refused or
// harmless, whatever clock it claims, and SUPER's password is the same after every attempt.
#include "users/EntradaUtilizador.h"

#include "crypto/Cls2001Criptar.h"
#include "crypto/SenhaGuardada.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"
#include "db/DireitosOperadores.h"
#include "db/Recordset.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/Falhas.h"
#include "users/Tentativas.h"
#include "support/RelogioTeste.h"
#include "users/cls2004UserFact.h"

#include <QRegularExpression>
#include <QUuid>

#include <libpq-fe.h>
#include <poll.h>

#include <optional>

namespace {

namespace SG = crypto::SenhaGuardada;

// A client as psql is one: libpq alone, on a login of the company's, its statements as typed
// and its transaction blocks its own.
class Psql {
public:
    Psql(const db::ConnectionParams& p, const QString& login)
    {
        const QByteArray h = p.host.toUtf8(), porta = QByteArray::number(p.port), base = p.database.toUtf8(), u = login.toUtf8();
        const char* chaves[] = {"host", "port", "dbname", "user", "password", nullptr};
        const char* valores[] = {h.constData(), porta.constData(), base.constData(), u.constData(), u.constData(), nullptr};
        c_ = PQconnectStartParams(chaves, valores, 0);
        for (PostgresPollingStatusType e = PGRES_POLLING_WRITING; c_ && e != PGRES_POLLING_OK && e != PGRES_POLLING_FAILED; e = PQconnectPoll(c_)) {
            pollfd f{PQsocket(c_), short(e == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
            if (::poll(&f, 1, 30000) <= 0) break;
        }
        if (!ok()) erro = c_ ? QString::fromUtf8(PQerrorMessage(c_)) : QStringLiteral("libpq");
    }
    ~Psql()
    {
        if (c_) PQfinish(c_);
    }
    Psql(const Psql&) = delete;
    Psql& operator=(const Psql&) = delete;
    bool ok() const { return c_ && PQstatus(c_) == CONNECTION_OK; }
    // The first value of the last statement's result (empty for a command), or none when any
    // statement of the text failed (erro says why).
    std::optional<QString> corre(const QString& sql)
    {
        erro.clear();
        if (!PQsendQuery(c_, sql.toUtf8().constData())) {
            erro = QString::fromUtf8(PQerrorMessage(c_));
            return std::nullopt;
        }
        std::optional<QString> v = QString();
        while (PGresult* r = PQgetResult(c_)) {
            const ExecStatusType e = PQresultStatus(r);
            if (e == PGRES_TUPLES_OK && v) v = PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
            else if (e != PGRES_TUPLES_OK && e != PGRES_COMMAND_OK) {
                erro = QString::fromUtf8(PQresultErrorMessage(r));
                v.reset();
            }
            PQclear(r);
        }
        return v;
    }
    QString erro;

private:
    PGconn* c_ = nullptr;
};

class ProvasServidor : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no logins";
        createCompanyDatabase(true);
        ASSERT_TRUE(kvtest::feito(EntradaUtilizador::PreparaDoDono(cnDono())));
        // A sale point's login of its own, as the installer makes it, and a client on it.
        venda_ = QStringLiteral("kvt_%1_venda").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
        ASSERT_GE(cnDono().Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%1'").arg(venda_)), 0) << cnDono().lastError().toStdString();
        QString erro;
        ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono(), venda_)));
        ASSERT_TRUE(cliente_.Open(como(venda_))) << cliente_.lastError().toStdString();
        superAntes_ = linha("SUPER");
    }
    void TearDown() override
    {
        cliente_.Close();
        for (const QString& papel : {outro_, venda_}) {
            if (papel.isEmpty()) continue;
            db::Connection admin;
            if (admin.Open(kvtest::postgresDono())) admin.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(papel));
        }
        kvtest::DbTest::TearDown();
    }
    QString como(const QString& utilizador)
    {
        const db::ConnectionParams p = db::parseConnectionString(connectionStringDono());
        return QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%4").arg(p.host).arg(p.port).arg(p.database, utilizador);
    }
    QString linha(const QString& codigo) { return cnDono().Scalar("SELECT PasswordUsr FROM Users WHERE CodUsr = ?", {codigo}).toString(); }
    // The key a password gives under the salt the server hands out, and an answer with it to
    // a challenge the server makes on cn.
    QByteArray chave(const QString& codigo, const QString& senha)
    {
        return SG::ChaveCliente(cliente_.Scalar("SELECT kv_operador_sal(?)", {codigo}).toString(), senha);
    }
    QString responde(db::Connection& cn, const QString& codigo, const QByteArray& k)
    {
        return SG::Prova(k, cn.Scalar("SELECT kv_operador_desafio(?)", {codigo}).toString());
    }
    // The server's verdict on an answer, asked as the program asks it, outside any unit: the
    // attempt (its failure committed), then the verdict; a right one leaves a leave for it.
    int julga(db::Connection& cn, const QString& codigo, const QString& prova)
    {
        const QVariant t = cn.Scalar("SELECT kv_operador_tenta(?, ?, 'psql')", {codigo, prova});
        EXPECT_TRUE(t.isValid()) << cn.lastError().toStdString();
        return t.toInt() != 0 ? t.toInt() : cn.Scalar("SELECT kv_operador_decide(?)", {codigo}).toInt();
    }
    // A right answer, judged so.
    QString julgada(db::Connection& cn, const QString& codigo, const QByteArray& k)
    {
        const QString prova = responde(cn, codigo, k);
        EXPECT_EQ(julga(cn, codigo, prova), 0) << codigo.toStdString();
        return prova;
    }
    void superIntacto()
    {
        EXPECT_EQ(linha("SUPER"), superAntes_);
        EXPECT_TRUE(SG::Confere(linha("SUPER"), "9999"));
    }
    // An invoice type, as the owner makes it, that SUPER may write and DEMO only read (0: not made).
    qint64 tipoFatura()
    {
        const qint64 t = cnDono().Scalar("INSERT INTO TipoDocumento (CodTipoDoc, DesTipoDoc, TodosUsamDoc) VALUES ('FT', 'Fatura', 0) RETURNING IdTipoDoc").toLongLong();
        if (t <= 0 || cnDono().Execute(QStringLiteral("INSERT INTO UserDoc (IdTipoDoc, CodUser, RWDoc, RODoc) VALUES (%1, 'SUPER', 1, 1), (%1, 'DEMO', 0, 1)").arg(t)) != 2) {
            ADD_FAILURE() << cnDono().lastError().toStdString();
            return 0;
        }
        return t;
    }
    // The leave to annul id (a document, or a receipt), asked with the operator's own answer in
    // a unit of its own, rolled back (a leave kept without its annulment is refused at commit).
    int pedeLicenca(const QString& quem, qint64 id, bool recibo = false)
    {
        const QString prova = julgada(cliente_, quem, chave(quem, quem == "SUPER" ? "9999" : "1234"));
        db::Transaccao t(cliente_);
        return cliente_.Scalar(QStringLiteral("SELECT %1(?, ?, ?, 'psql')").arg(recibo ? "kv_recibo_autoriza" : "kv_assinado_autoriza"), {id, quem, prova})
            .toInt();
    }
    int falhasSuper() { return cnDono().Scalar("SELECT FalhasUsr FROM Users WHERE CodUsr = 'SUPER'").toInt(); }
    void limpaSuper() { ASSERT_GE(cnDono().Execute("UPDATE Users SET FalhasUsr = 0, EsperaUsr = 0 WHERE CodUsr = 'SUPER'"), 0); }

    QString venda_, outro_, superAntes_;
    db::Connection cliente_;
};

// No company login but the owner reads a password's stored form or mints the backup's login
// that reads it; what the sale login may still mint reads no more than it does.
TEST_P(ProvasServidor, TheSaleLoginReadsNoPasswordNorMintsTheBackupsLogin)
{
    const struct {
        const char* sql;
    } recusados[] = {
        {"SELECT PasswordUsr FROM Users"},
        {"SELECT Pwd2Usr FROM Users"},
        {"SELECT * FROM Users"},
        {"SELECT kv_ferramenta_abre('copia', 600)"},
        {"SELECT kv_ferramenta_abre('copia', 600, 'posto')"},
    };
    for (const auto& r : recusados) EXPECT_FALSE(cliente_.Scalar(r.sql).isValid()) << r.sql;
    EXPECT_TRUE(cliente_.lastError().contains("dono")) << cliente_.lastError().toStdString();
    // The salt and count only, never the verifier.
    const QString sal = cliente_.Scalar("SELECT kv_operador_sal('SUPER')").toString();
    EXPECT_TRUE(SG::ESal(sal)) << sal.toStdString();
    EXPECT_FALSE(linha("SUPER").contains(sal.section(u'$', 3)) && sal.section(u'$', 3).size() > 0);
    // A reading tool's login it may have made reads no more.
    const QString par = cliente_.Scalar("SELECT kv_ferramenta_abre('leitura', 60)").toString();
    ASSERT_EQ(par.count(u' '), 1) << cliente_.lastError().toStdString();
    {
        db::Connection leitor;
        const db::ConnectionParams p = db::parseConnectionString(connectionStringDono());
        ASSERT_TRUE(leitor.Open(QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5")
                                    .arg(p.host)
                                    .arg(p.port)
                                    .arg(p.database, par.section(u' ', 0, 0), par.section(u' ', 1))))
            << leitor.lastError().toStdString();
        EXPECT_FALSE(leitor.Scalar("SELECT PasswordUsr FROM Users").isValid());
        EXPECT_FALSE(leitor.Scalar("SELECT kv_operador_sal('SUPER')").isValid()) << "no owner's function for a reader";
    }
    EXPECT_TRUE(cliente_.Scalar("SELECT kv_ferramenta_fecha(?)", {par.section(u' ', 0, 0)}).toBool());
    // The owner mints it.
    const QString copia = cnDono().Scalar("SELECT kv_ferramenta_abre('copia', 60)").toString();
    ASSERT_EQ(copia.count(u' '), 1) << cnDono().lastError().toStdString();
    EXPECT_TRUE(cnDono().Scalar("SELECT kv_ferramenta_fecha(?)", {copia.section(u' ', 0, 0)}).toBool());
}

// Proofs: anything stored or seen on the wire before is refused, each refusal counted as a
// failed try of the code's; a right answer passes once; an operator's own right answer lifts no
// wait unless he is a supervisor.
TEST_P(ProvasServidor, NoStoredTextNorAnswerSeenBeforeIsAProof)
{
    const QString verificadorDemo = linha("DEMO");
    const QString salSuper = cliente_.Scalar("SELECT kv_operador_sal('SUPER')").toString();
    // An answer a relay saw: DEMO's right one, at his login on another session.
    db::Connection caixa;
    ASSERT_TRUE(caixa.Open(como(venda_)));
    const QString vista = julgada(caixa, "DEMO", chave("DEMO", "1234"));
    ASSERT_EQ(caixa.Scalar("SELECT kv_operador_entra('DEMO', ?, 'caixa')", {vista}).toInt(), 0) << caixa.lastError().toStdString();
    const QString novaSuper = SG::Verificador("1111");
    const struct {
        const char* nome;
        QString prova;
        bool desafio; // a challenge asked for first, on this session
    } provas[] = {
        {"the stored verifier", verificadorDemo, true},
        {"the verifier's last part", verificadorDemo.section(u'$', 3), true},
        {"the salt handed out", salSuper, true},
        {"the older proof, PBKDF2 of the password", SG::Refaz(salSuper, "1111"), true},
        {"an answer seen on another session", vista, true},
        {"an answer seen, with no challenge", vista, false},
        {"the new verifier itself", novaSuper, true},
        {"nothing", QString(), true},
    };
    for (const auto& p : provas) {
        SCOPED_TRACE(p.nome);
        limpaSuper();
        const QString alvo = QString(p.prova == vista ? "DEMO" : "SUPER");
        if (p.desafio) cliente_.Scalar("SELECT kv_operador_desafio(?)", {alvo});
        EXPECT_NE(julga(cliente_, alvo, p.prova), 0);
        EXPECT_EQ(cliente_.Scalar("SELECT kv_operador_entra(?, ?, 'psql')", {alvo, p.prova}).toInt(), -1);
        if (p.desafio) cliente_.Scalar("SELECT kv_operador_desafio('SUPER')");
        EXPECT_NE(julga(cliente_, "SUPER", p.prova), 0);
        EXPECT_FALSE(cliente_.Scalar("SELECT kv_operador_grava_senha('SUPER', ?, ?, '')", {p.prova, novaSuper}).toBool());
        if (p.desafio) cliente_.Scalar("SELECT kv_operador_desafio('SUPER')");
        EXPECT_NE(julga(cliente_, "SUPER", p.prova), 0);
        EXPECT_EQ(cliente_.Scalar("SELECT kv_operador_levanta('SUPER', ?, 'DEMO')", {p.prova}).toInt(), -1);
        EXPECT_GE(falhasSuper(), alvo == "SUPER" ? 3 : 2) << "each refusal is a failed try";
        superIntacto();
    }
    limpaSuper();
    // The right answer passes once: the same again is refused.
    const QByteArray k = chave("SUPER", "9999");
    const QString certa = julgada(cliente_, "SUPER", k);
    EXPECT_EQ(cliente_.Scalar("SELECT kv_operador_entra('SUPER', ?)", {certa}).toInt(), 0);
    EXPECT_EQ(cliente_.Scalar("SELECT kv_operador_entra('SUPER', ?)", {certa}).toInt(), -1);
    // A new password needs the operator's own answer, and only the server's form is stored.
    EXPECT_FALSE(cliente_.Scalar("SELECT kv_operador_grava_senha('SUPER', ?, ?, '')", {responde(cliente_, "SUPER", k), SG::Cria("1111")}).toBool());
    limpaSuper();
    superIntacto();
    // DEMO proves his own password: he lifts no one's wait (no supervisor), nor SUPER his own.
    ASSERT_GE(cnDono().Execute("UPDATE Users SET FalhasUsr = 9, EsperaUsr = extract(epoch FROM clock_timestamp()) + 900 WHERE CodUsr = 'OPER'"), 0);
    ASSERT_GE(cnDono().Execute("UPDATE Users SET FalhasUsr = 9, EsperaUsr = extract(epoch FROM clock_timestamp()) + 900 WHERE CodUsr = 'SUPER'"), 0);
    EXPECT_EQ(cliente_.Scalar("SELECT kv_operador_levanta('DEMO', ?, 'SUPER')", {julgada(cliente_, "DEMO", chave("DEMO", "1234"))}).toInt(), -2);
    EXPECT_GT(cliente_.Scalar("SELECT kv_operador_espera('SUPER')").toInt(), 800);
    limpaSuper();
    ASSERT_GE(cnDono().Execute("UPDATE Users SET FalhasUsr = 9, EsperaUsr = extract(epoch FROM clock_timestamp()) + 900 WHERE CodUsr = 'DEMO'"), 0);
    EXPECT_EQ(cliente_.Scalar("SELECT kv_operador_levanta('SUPER', ?, 'DEMO', 'psql')", {julgada(cliente_, "SUPER", k)}).toInt(), 1);
    EXPECT_EQ(cliente_.Scalar("SELECT kv_operador_espera('DEMO')").toInt(), 0);
    EXPECT_EQ(cnDono().Scalar("SELECT UserST || ' ' || DescST || ' ' || ObsST FROM InfoBase WHERE LocalST = 15 AND EstadoST = 8").toString(),
              "SUPER DEMO Espera de entrada levantada no posto psql");
    superIntacto();
}

// A wrong answer's failure and wait are committed before any verdict is given, whatever the
// caller's transaction does: a till's login from a client of its own may wrap its tries in
// BEGIN ... ROLLBACK to take them back, and the verdict is either given after the failure
// stands or not given at all. Every function that acts on an operator's word spends only the
// leave a right verdict left, and a right answer after the wait still lets him in.
TEST_P(ProvasServidor, AWrongAnswerCountsWhateverTheCallersTransactionDoes)
{
    Psql psql(db::parseConnectionString(connectionStringDono()), venda_);
    ASSERT_TRUE(psql.ok()) << psql.erro.toStdString();
    const auto id = [&](const QString& sql) { return cnDono().Scalar(sql).toLongLong(); };
    const qint64 tipo = tipoFatura();
    ASSERT_GT(tipo, 0);
    const QString doc = QString::number(
        id(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, SAFT_TxtNo, SAFT_Assinatura) VALUES (%1, 1, 1, 'FT A/1', 'QUFB') RETURNING IdDocumento").arg(tipo)));
    const QString rec = QString::number(
        id(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, IdDocumento, SAFT_TxtNo, SAFT_Assinatura) VALUES (%1, 0, 'RE A/1', 'QUFB') RETURNING IdCC").arg(tipo)));
    const QString novaSuper = SG::Verificador("1111");
    const QString errada = SG::Prova(chave("SUPER", "0000"), QStringLiteral("00"));
    // Each function that acts on SUPER's word, given the answer %1, what it says when it has
    // no leave for it, and what it would say accepting it.
    const struct {
        const char* funcao;
        QString sql, aceita, recusa;
    } funcoes[] = {
        {"the login", "SELECT kv_operador_entra('SUPER', '%1', 'psql')", "0", "-1"},
        {"a new password", "SELECT kv_operador_grava_senha('SUPER', '%1', '" + novaSuper + "', '')", "t", "f"},
        {"a wait lifted", "SELECT kv_operador_levanta('SUPER', '%1', 'DEMO', 'psql')", "1", "-1"},
        {"a signed document's annulment", "SELECT kv_assinado_autoriza(" + doc + ", 'SUPER', '%1', 'psql')", "1", "-1"},
        {"a signed receipt's annulment", "SELECT kv_recibo_autoriza(" + rec + ", 'SUPER', '%1', 'psql')", "1", "-1"},
        {"a series' code", "SELECT kv_serie_codigo(" + QString::number(tipo) + ", 'ZZZZ9999', 'SUPER', '%1', 'psql', 'selo')", "",
         "O servidor não confirmou a senha do supervisor SUPER: o código de validação da AT de uma série só é escrito por um supervisor "
         "(entre de novo com a sua senha) ou pelo dono da base de dados."},
    };
    const auto espera = [&] { return cnDono().Scalar("SELECT kv_operador_espera('SUPER')").toInt(); };
    const QString tenta = QStringLiteral("SELECT kv_operador_desafio('SUPER'); SELECT kv_operador_tenta('SUPER', '%1', 'psql')");
    for (const auto& f : funcoes) {
        for (const bool embrulhada : {false, true}) {
            SCOPED_TRACE(std::string(f.funcao) + (embrulhada ? ", its verdict inside BEGIN ... ROLLBACK" : ", each step on its own"));
            limpaSuper();
            for (int i = 1; i <= db::kTentativasLivres; ++i) {
                ASSERT_EQ(psql.corre(tenta.arg(errada)), QStringLiteral("0")) << psql.erro.toStdString();
                if (embrulhada) { ASSERT_TRUE(psql.corre("BEGIN")); }
                const std::optional<QString> veredicto = psql.corre("SELECT kv_operador_decide('SUPER')");
                ASSERT_TRUE(veredicto) << psql.erro.toStdString();
                EXPECT_EQ(veredicto->toInt() > 0, i == db::kTentativasLivres) << "the wait comes with the verdict that brings it";
                EXPECT_NE(*veredicto, "0");
                const std::optional<QString> r = psql.corre(f.sql.arg(errada));
                if (*veredicto == "-1") { EXPECT_EQ(r, f.recusa) << psql.erro.toStdString(); }
                if (embrulhada) { ASSERT_TRUE(psql.corre("ROLLBACK")); }
                EXPECT_EQ(falhasSuper(), i) << "counted before the verdict, and kept";
            }
            EXPECT_GT(espera(), 0) << "the wait stands after the rollback";
            // Once the wait has run out: the right answer given straight to the function is
            // refused (no verdict there), and through the two steps lets him in and clears the count.
            ASSERT_GE(cnDono().Execute("UPDATE Users SET EsperaUsr = extract(epoch FROM clock_timestamp()) - 1 WHERE CodUsr = 'SUPER'"), 0);
            const QString certa = SG::Prova(chave("SUPER", "9999"), psql.corre("SELECT kv_operador_desafio('SUPER')").value_or(QString()));
            ASSERT_TRUE(psql.corre("BEGIN"));
            const std::optional<QString> directa = psql.corre(f.sql.arg(certa));
            EXPECT_EQ(directa, f.recusa) << psql.erro.toStdString();
            EXPECT_NE(directa, f.aceita);
            ASSERT_TRUE(psql.corre("ROLLBACK"));
            const std::optional<QString> desafio = psql.corre("SELECT kv_operador_desafio('SUPER')");
            ASSERT_TRUE(desafio);
            const QString boa = SG::Prova(chave("SUPER", "9999"), *desafio);
            EXPECT_EQ(psql.corre(QStringLiteral("SELECT kv_operador_tenta('SUPER', '%1', 'psql')").arg(boa)), QStringLiteral("0"));
            EXPECT_EQ(psql.corre("SELECT kv_operador_decide('SUPER')"), QStringLiteral("0")) << psql.erro.toStdString();
            EXPECT_EQ(psql.corre(QStringLiteral("SELECT kv_operador_entra('SUPER', '%1', 'psql')").arg(boa)), QStringLiteral("0"));
            EXPECT_EQ(falhasSuper(), 0);
        }
    }
    // A try made whole inside one transaction gets no verdict at all, so there is nothing to
    // take back: the verdict is refused until the attempt is committed.
    const struct {
        const char* forma;
        QString sql;
    } inteiras[] = {
        {"BEGIN ... ROLLBACK", "BEGIN; " + tenta.arg(errada) + "; SELECT kv_operador_decide('SUPER')"},
        {"a savepoint released", "BEGIN; SAVEPOINT s; " + tenta.arg(errada) + "; RELEASE SAVEPOINT s; SELECT kv_operador_decide('SUPER')"},
        {"one query of several statements", tenta.arg(errada) + "; SELECT kv_operador_decide('SUPER')"},
    };
    limpaSuper();
    for (const auto& t : inteiras) {
        SCOPED_TRACE(t.forma);
        EXPECT_FALSE(psql.corre(t.sql));
        EXPECT_TRUE(psql.erro.contains("só é julgada depois de gravada a tentativa")) << psql.erro.toStdString();
        psql.corre("ROLLBACK");
    }
    EXPECT_EQ(falhasSuper(), 0);
    // The program's own path: a key gone stale (the password changed at another sale point) is
    // a wrong answer, judged before the annulment's unit; the unit refused and undone, the
    // failure stands.
    ASSERT_TRUE(kvtest::entrou(EntradaUtilizador::Tenta(cliente_, "SUPER", {}, "9999")));
    ASSERT_EQ(cnDono().Execute("UPDATE Users SET PasswordUsr = ? WHERE CodUsr = 'SUPER'", {SG::Verificador("8888", 1000)}), 1);
    ASSERT_TRUE(kvtest::feito(EntradaUtilizador::JulgaAntes(cliente_, "SUPER")));
    {
        db::Transaccao t(cliente_);
        EXPECT_FALSE(EntradaUtilizador::AutorizaAnulacao(cliente_, "SUPER", doc.toLongLong()).ok());
    }
    EXPECT_EQ(falhasSuper(), 1);
    ASSERT_EQ(cnDono().Execute("UPDATE Users SET PasswordUsr = ? WHERE CodUsr = 'SUPER'", {superAntes_}), 1);
    superIntacto();
}

// The server's clock decides: the older functions that took the caller's are gone, a claimed
// zone or a till's clock far ahead changes nothing, a wait holds against the right password,
// the judging function writes the audit row, and nothing lifts a wait without a supervisor's
// answer. The helpers that judge and keep the challenges are the owner's functions' alone.
TEST_P(ProvasServidor, TheLockOutHoldsAgainstAnyClock)
{
    for (const char* sql : {"SELECT kv_operador_entra('SUPER', '', 1e12::double precision)", "SELECT kv_operador_espera('SUPER', 0::double precision)",
                            "SELECT kv_operador_julga('SUPER', '', '')", "SELECT kv_desafios()",
                            "SELECT kv_operador_confere('', '', '')", "SELECT * FROM pg_temp.kv_desafios", "SELECT kv_provas()",
                            "SELECT * FROM pg_temp.kv_provas"})
        EXPECT_FALSE(cliente_.Scalar(sql).isValid()) << sql;
    kvtest::RelogioTeste relogio;
    relogio.avanca(qint64(400) * 5000 * 1000); // the till's clock walked far ahead
    ASSERT_GE(cliente_.Execute("SET TimeZone = 'EST-23'"), 0);
    // Twenty wrong tries in a row: past the free ones each counted failure brings a wait (and
    // its audit row, the server's), and the tries within a wait are refused uncounted.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(kvtest::entrou(EntradaUtilizador::Tenta(cliente_, "SUPER", QString(), "0000")));
    const int falhas = falhasSuper();
    EXPECT_GE(falhas, 3);
    EXPECT_LT(falhas, 20);
    EXPECT_EQ(cnDono().Scalar("SELECT COUNT(*) FROM InfoBase WHERE LocalST = 15 AND EstadoST = 7 AND IdRefST = "
                              "(SELECT IdUsr FROM Users WHERE CodUsr = 'SUPER')").toInt(),
              falhas - (db::kTentativasLivres - 1));
    // While a wait runs the right password is refused too.
    ASSERT_GE(cnDono().Execute("UPDATE Users SET EsperaUsr = extract(epoch FROM clock_timestamp()) + 600 WHERE CodUsr = 'SUPER'"), 0);
    EXPECT_GT(kvtest::esperaDe(EntradaUtilizador::Tenta(cliente_, "SUPER", QString(), "9999")), 500);
    // A session of its own making the challenges' table first: refused, nothing judged.
    db::Connection outra;
    ASSERT_TRUE(outra.Open(como(venda_)));
    if (outra.Execute("CREATE TEMP TABLE kv_desafios (quem text PRIMARY KEY, desafio text, ate timestamptz)") >= 0) {
        outra.Execute("INSERT INTO pg_temp.kv_desafios VALUES ('SUPER', 'x', 'infinity')");
        EXPECT_FALSE(outra.Scalar("SELECT kv_operador_desafio('SUPER')").isValid());
        EXPECT_FALSE(outra.Scalar("SELECT kv_operador_tenta('SUPER', 'x')").isValid());
    }
    // The audit rows of failed logins and lifted waits are the server's alone to write; the
    // sale login still writes the program's other audit rows.
    for (const int estado : {7, 8})
        EXPECT_LT(cliente_.Execute(QStringLiteral("INSERT INTO InfoBase (LocalST, IdRefST, EstadoST, DescST) VALUES (15, 1, %1, 'SUPER: 0 falhas')").arg(estado)), 0)
            << estado;
    EXPECT_TRUE(cliente_.lastError().contains(QStringLiteral("só é escrito pelo servidor"))) << cliente_.lastError().toStdString();
    EXPECT_EQ(cliente_.Execute("INSERT INTO InfoBase (LocalST, IdRefST, EstadoST, DescST) VALUES (15, 1, 5, 'Senha modificada')"), 1)
        << cliente_.lastError().toStdString();
    // No lift without a supervisor's answer; the owner's command lifts it.
    for (const char* sql : {"UPDATE Users SET EsperaUsr = 0, FalhasUsr = 0 WHERE CodUsr = 'SUPER'", "SELECT kv_operador_levanta('DEMO', '', 'SUPER')"})
        cliente_.Execute(sql);
    EXPECT_GT(EntradaUtilizador::EsperaRestante(cliente_, "SUPER"), 0);
    EXPECT_TRUE(kvtest::feito(EntradaUtilizador::LevantaEsperaDoDono(cnDono(), "SUPER")));
    EXPECT_TRUE(kvtest::entrou(EntradaUtilizador::Tenta(cliente_, "SUPER", QString(), "9999")));
    superIntacto();
}

// One till's login (a client of its own, its password on every till) hammering the supervisor
// with wrong answers slows that login only: another till's login lets him in at once, keeps a
// count of its own with its free tries, and the hammering login's wait still stands. A lift by
// a supervisor lifts it for every login.
TEST_P(ProvasServidor, OneTillsFailuresHoldThatTillOnly)
{
    outro_ = QStringLiteral("kvt_%1_outro").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
    const QString& outro = outro_;
    ASSERT_GE(cnDono().Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%1'").arg(outro)), 0) << cnDono().lastError().toStdString();
    ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono(), outro)));
    {
        Psql psql(db::parseConnectionString(connectionStringDono()), venda_);
        ASSERT_TRUE(psql.ok()) << psql.erro.toStdString();
        const QString errada = SG::Prova(chave("SUPER", "0000"), QStringLiteral("00"));
        const QString tenta = QStringLiteral("SELECT kv_operador_desafio('SUPER'); SELECT kv_operador_tenta('SUPER', '%1', 'psql')");
        for (int i = 1; i <= db::kTentativasLivres; ++i) {
            ASSERT_EQ(psql.corre(tenta.arg(errada)), QStringLiteral("0")) << psql.erro.toStdString();
            ASSERT_TRUE(psql.corre("SELECT kv_operador_decide('SUPER')")) << psql.erro.toStdString();
        }
        const auto esperaDe = [&](Psql& c) { return c.corre("SELECT kv_operador_espera('SUPER')").value_or("-1").toInt(); };
        ASSERT_GT(esperaDe(psql), 0);

        db::Connection caixa;
        ASSERT_TRUE(caixa.Open(como(outro))) << caixa.lastError().toStdString();
        Psql outroPsql(db::parseConnectionString(connectionStringDono()), outro);
        ASSERT_TRUE(outroPsql.ok()) << outroPsql.erro.toStdString();
        EXPECT_EQ(esperaDe(outroPsql), 0);
        EXPECT_TRUE(kvtest::entrou(EntradaUtilizador::Tenta(caixa, "SUPER", QString(), "9999"))) << "the other till is not held";
        // The other till's wrong tries count on their own, from its first free one.
        EXPECT_EQ(kvtest::esperaDe(EntradaUtilizador::Tenta(caixa, "SUPER", QString(), "0000")), 0);
        // The hammering login is still held, the right answer included, and so is any session of it.
        EXPECT_GT(esperaDe(psql), 0);
        EXPECT_GT(julga(cliente_, "SUPER", responde(cliente_, "SUPER", chave("SUPER", "9999"))), 0);
        EXPECT_EQ(kvtest::esperaDe(EntradaUtilizador::Tenta(caixa, "SUPER", QString(), "0000")), 0);
        EXPECT_GT(kvtest::esperaDe(EntradaUtilizador::Tenta(caixa, "SUPER", QString(), "0000")), 0) << "its own third failure brings its wait";

        // A supervisor's lift, from a third session, takes every login's wait away.
        ASSERT_TRUE(kvtest::feito(EntradaUtilizador::LevantaEsperaDoDono(cnDono(), "SUPER")));
        EXPECT_EQ(esperaDe(psql), 0);
        EXPECT_EQ(esperaDe(outroPsql), 0);
        caixa.Close();
    }
    superIntacto();
}

// A challenge's answer and a try's verdict each count within the server's two minutes: one
// asked after its window ran out on the server's clock (the session's own rows of the owner,
// set back by the owner in its own session) is refused, however right the answer, and the
// try's failure stays counted; within them the same answer passes.
TEST_P(ProvasServidor, AChallengeOrATryPastItsTwoMinutesIsRefused)
{
    db::Connection& dono = cnDono();
    const QByteArray k = chave("SUPER", "9999");
    const QString atrasa = QStringLiteral("UPDATE pg_temp.%1 SET ate = clock_timestamp() - interval '1 second' WHERE quem = 'SUPER'");
    for (const char* tabela : {"kv_desafios", "kv_provas"}) {
        SCOPED_TRACE(tabela);
        limpaSuper();
        const QString prova = responde(dono, "SUPER", k);
        const bool desafio = QLatin1String(tabela) == QLatin1String("kv_desafios");
        if (desafio) {
            ASSERT_EQ(dono.Execute(atrasa.arg(QLatin1String(tabela))), 1) << dono.lastError().toStdString();
        }
        ASSERT_EQ(dono.Scalar("SELECT kv_operador_tenta('SUPER', ?, 'psql')", {prova}).toInt(), 0) << dono.lastError().toStdString();
        if (!desafio) {
            ASSERT_EQ(dono.Execute(atrasa.arg(QLatin1String(tabela))), 1) << dono.lastError().toStdString();
        }
        EXPECT_NE(dono.Scalar("SELECT kv_operador_decide('SUPER')").toInt(), 0);
        EXPECT_EQ(falhasSuper(), 1);
        EXPECT_NE(dono.Scalar("SELECT kv_operador_julga('SUPER', ?, 'psql')", {prova}).toInt(), 0) << "no leave";
    }
    limpaSuper();
    EXPECT_EQ(julga(dono, "SUPER", responde(dono, "SUPER", k)), 0);
    EXPECT_EQ(falhasSuper(), 0);
    superIntacto();
}

// The leave to annul a signed document or receipt needs, besides the acting operator's own
// answer, his right to annul its type as the screens judge it (the type used by all, or his
// own row of it with the right to write; the type not locked); the sale login widens none of
// what gives that right on a type with signed documents, and what it still writes there (the
// counters, a new series' rights) passes.
TEST_P(ProvasServidor, TheRightToAnnulIsTheServersToJudge)
{
    const auto id = [&](const QString& sql) { return cnDono().Scalar(sql).toLongLong(); };
    const qint64 tipo = tipoFatura();
    ASSERT_GT(tipo, 0);
    const qint64 doc = id(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, SAFT_TxtNo, SAFT_Assinatura) VALUES (%1, 1, 1, 'FT A/1', 'QUFB') RETURNING IdDocumento").arg(tipo));
    const qint64 rec = id(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, IdDocumento, SAFT_TxtNo, SAFT_Assinatura) VALUES (%1, 0, 'RE A/1', 'QUFB') RETURNING IdCC").arg(tipo));
    ASSERT_GT(doc, 0);
    ASSERT_GT(rec, 0);
    // DEMO may write a type used by all, but no screen lets him annul a document of it.
    const struct {
        const char* oque;
        const char* tipo; // the type's columns as the owner sets them
        int super, demo, demoDocumento;
    } casos[] = {
        {"his own row of the type", "TodosUsamDoc = 0, UsaResTipoDoc = 0, Extra3Doc = ''", 1, -2, -2},
        {"the type used by all", "TodosUsamDoc = 1", 1, 1, -4},
        {"locked by its flag", "TodosUsamDoc = 0, Extra3Doc = '  ' || repeat('0', 21) || '1'", -3, -2, -2},
        {"locked by its summary posting", "Extra3Doc = '', UsaResTipoDoc = 1", -3, -2, -2},
        {"used by all, locked", "TodosUsamDoc = 1", -3, -3, -3},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        ASSERT_EQ(cnDono().Execute(QStringLiteral("UPDATE TipoDocumento SET %1 WHERE IdTipoDoc = %2").arg(QLatin1String(c.tipo)).arg(tipo)), 1)
            << cnDono().lastError().toStdString();
        EXPECT_EQ(pedeLicenca("SUPER", doc), c.super);
        EXPECT_EQ(pedeLicenca("SUPER", rec, true), c.super);
        EXPECT_EQ(pedeLicenca("DEMO", doc), c.demoDocumento);
        EXPECT_EQ(pedeLicenca("DEMO", rec, true), c.demo);
    }
    ASSERT_EQ(cnDono().Execute(QStringLiteral("UPDATE TipoDocumento SET TodosUsamDoc = 0, UsaResTipoDoc = 0, Extra3Doc = '' WHERE IdTipoDoc = %1").arg(tipo)), 1);

    // What the sale login tries to widen DEMO's right with, as from psql.
    const auto direitos = [&] {
        return kvtest::CadaFalha::retrato(cnDono(), "UserDoc") + cnDono().Scalar(QStringLiteral("SELECT TodosUsamDoc || '|' || UsaResTipoDoc || '|' || "
                                                                                                  "COALESCE(Extra3Doc, '') FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo)).toString()
               + linha("DEMO") + cnDono().Scalar("SELECT NivelUsr || Permissoes FROM Users WHERE CodUsr = 'DEMO'").toString();
    };
    const QString antes = direitos();
    const QString T = QString::number(tipo);
    for (const QString& sql : QStringList{"INSERT INTO UserDoc (IdTipoDoc, CodUser, RWDoc) VALUES (" + T + ", 'DEMO', 1)",
                               "INSERT INTO UserDoc (IdTipoDoc, CodUser, RWDoc) VALUES (" + T + ", 'demo ', 1)",
                               "UPDATE UserDoc SET RWDoc = 1 WHERE CodUser = 'DEMO'",
                               "UPDATE UserDoc SET CodUser = 'DEMO' WHERE CodUser = 'SUPER'",
                               "DELETE FROM UserDoc WHERE CodUser = 'DEMO'",
                               "UPDATE TipoDocumento SET TodosUsamDoc = 1 WHERE IdTipoDoc = " + T,
                               "UPDATE TipoDocumento SET IdTipoDoc = IdTipoDoc + 1000 WHERE IdTipoDoc = " + T,
                               "DELETE FROM TipoDocumento WHERE IdTipoDoc = " + T,
                               "INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, TodosUsamDoc) VALUES (" + T + ", 'FT', 1)",
                               "UPDATE Users SET NivelUsr = (SELECT NivelUsr FROM Users WHERE CodUsr = 'SUPER') WHERE CodUsr = 'DEMO'",
                               "UPDATE Users SET Permissoes = repeat('1', 600) WHERE CodUsr = 'DEMO'"}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_LT(cliente_.Execute(sql), 0);
    }
    EXPECT_TRUE(cliente_.lastError().contains("permission denied")) << cliente_.lastError().toStdString();
    // No type's row is the sale login's to write at all (the type's guard stands behind the right).
    EXPECT_LT(cliente_.Execute("UPDATE TipoDocumento SET TodosUsamDoc = 1 WHERE IdTipoDoc = " + T), 0);
    EXPECT_TRUE(cliente_.lastError().contains("permission denied")) << cliente_.lastError().toStdString();
    // The lock is the owner's to take away too.
    ASSERT_EQ(cnDono().Execute("UPDATE TipoDocumento SET Extra3Doc = repeat('0', 21) || '1' WHERE IdTipoDoc = " + T), 1);
    EXPECT_LT(cliente_.Execute("UPDATE TipoDocumento SET Extra3Doc = '0' WHERE IdTipoDoc = " + T), 0);
    EXPECT_LT(cliente_.Execute("UPDATE TipoDocumento SET Extra3Doc = '0' || Extra3Doc WHERE IdTipoDoc = " + T), 0);
    ASSERT_EQ(cnDono().Execute("UPDATE TipoDocumento SET Extra3Doc = '' WHERE IdTipoDoc = " + T), 1);
    EXPECT_EQ(direitos(), antes);
    EXPECT_EQ(pedeLicenca("DEMO", doc), -2);

    // What the program writes there still passes: the counter with its document (through the
    // numbering's own function), the probes, and a new series with the rights it copies (no
    // signed document of it yet).
    for (const QString& sql : QStringList{"WITH c AS (SELECT numultdoc FROM kv_tipo_numera(" + T
                                              + ", '2024-05-02')) INSERT INTO Documento (IdTipoDoc, NumDocumento) SELECT " + T + ", numultdoc FROM c",
                               "UPDATE UserDoc SET CodUser = CodUser WHERE IdTipoDoc = " + T,
                               "UPDATE UserDoc SET RODoc = 0 WHERE CodUser = 'DEMO'",
                               "INSERT INTO TipoDocumento (CodTipoDoc, TodosUsamDoc) VALUES ('FT', 0)",
                               "INSERT INTO UserDoc (IdTipoDoc, CodUser, RWDoc) SELECT MAX(IdTipoDoc), 'DEMO', 1 FROM TipoDocumento"}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_GE(cliente_.Execute(sql), 1) << cliente_.lastError().toStdString();
    }

    // Through the program's path: the server's refusal in the operator's words; the operator
    // who may gets his leave.
    ASSERT_TRUE(kvtest::entrou(EntradaUtilizador::Tenta(cliente_, "DEMO", {}, "1234")));
    ASSERT_TRUE(kvtest::entrou(EntradaUtilizador::Tenta(cliente_, "SUPER", {}, "9999")));
    for (const char* quem : {"DEMO", "SUPER"}) ASSERT_TRUE(kvtest::feito(EntradaUtilizador::JulgaAntes(cliente_, quem)));
    {
        db::Transaccao t(cliente_);
        EXPECT_EQ(EntradaUtilizador::AutorizaAnulacao(cliente_, "DEMO", doc).texto(),
                  "O servidor não autorizou a anulação: o operador DEMO não pode manipular este tipo de documento.");
        EXPECT_TRUE(kvtest::feito(EntradaUtilizador::AutorizaAnulacaoRecibo(cliente_, "SUPER", rec)));
    }
    superIntacto();
}

// Besides the type, the server asks what a screen that annuls the document asks of the
// operator, read from his row as his login reads it: the state change's right (321), the
// replacement's (316), or the table's bill: a line of a table on it, or on the bill of whole
// documents it went into, not printed on the bill (or right 314). A supervisor holds them all.
// The sale login widens none of those rights.
TEST_P(ProvasServidor, TheServerAsksWhatTheScreensThatAnnulAsk)
{
    const auto id = [&](const QString& sql) { return cnDono().Scalar(sql).toLongLong(); };
    const qint64 tipo = tipoFatura();
    ASSERT_GT(tipo, 0);
    ASSERT_EQ(cnDono().Execute(QStringLiteral("UPDATE UserDoc SET RWDoc = 1 WHERE CodUser = 'DEMO' AND IdTipoDoc = %1").arg(tipo)), 1);
    const qint64 doc = id(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, SAFT_TxtNo, SAFT_Assinatura) VALUES (%1, 1, 1, 'FT A/1', 'QUFB') RETURNING IdDocumento").arg(tipo));
    // A table's bill made of the whole document.
    const qint64 conta = id(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado) VALUES (%1, 2, 1) RETURNING IdDocumento").arg(tipo));
    ASSERT_TRUE(doc > 0 && conta > 0) << cnDono().lastError().toStdString();
    ASSERT_EQ(cnDono().Execute(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdDocOrigem) VALUES (%1, %2)").arg(conta).arg(doc)), 1)
        << cnDono().lastError().toStdString();
    const QString permissoesDemo = cnDono().Scalar("SELECT Permissoes FROM Users WHERE CodUsr = 'DEMO'").toString();
    const QString permissoesSuper = cnDono().Scalar("SELECT Permissoes FROM Users WHERE CodUsr = 'SUPER'").toString();
    ASSERT_EQ(permissoesDemo.mid(320, 1) + permissoesDemo.mid(315, 1) + permissoesDemo.mid(313, 1), "001") << "DEMO: 314 alone";
    const auto com = [&](const QString& p, int n, QChar c) { return QString(p).replace(n - 1, 1, c); };
    const QString D = QString::number(doc), C = QString::number(conta);
    const struct {
        const char* oque;
        QString demo, super; // their rights strings
        QString mesa;        // the table's line (IdDocumento, IdLinhaDoc, StContaLinPM), if any
        int demoDada, superDada;
    } casos[] = {
        {"neither right, no table", permissoesDemo, permissoesSuper, {}, -4, 1},
        {"the state change's right", com(permissoesDemo, 321, u'1'), permissoesSuper, {}, 1, 1},
        {"the replacement's right", com(permissoesDemo, 316, u'1'), permissoesSuper, {}, 1, 1},
        {"the right as his login trims it", "  " + com(permissoesDemo, 321, u'1'), permissoesSuper, {}, 1, 1},
        {"the right one place off", com(permissoesDemo, 322, u'1'), permissoesSuper, {}, -4, 1},
        {"a supervisor, his string empty of them", permissoesDemo, com(com(permissoesSuper, 321, u'0'), 316, u'0'), {}, -4, 1},
        {"a table's line on it, not printed on the bill", permissoesDemo, permissoesSuper, D + ", 7, 0", 1, 1},
        {"a table's line on it, printed on the bill, 314", permissoesDemo, permissoesSuper, D + ", 7, 1", 1, 1},
        {"a table's line on it, printed on the bill, no 314", com(permissoesDemo, 314, u'0'), permissoesSuper, D + ", 7, 1", -4, 1},
        {"the bill of whole documents it went into", com(permissoesDemo, 314, u'0'), permissoesSuper, C + ", 0, 0", 1, 1},
        {"a line of that bill taken alone", com(permissoesDemo, 314, u'0'), permissoesSuper, C + ", 7, 0", -4, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        ASSERT_GE(cnDono().Execute("DELETE FROM MesaPedidoLinha"), 0);
        if (!c.mesa.isEmpty()) {
            ASSERT_EQ(cnDono().Execute("INSERT INTO MesaPedidoLinha (CodMesa, IdDocumento, IdLinhaDoc, StContaLinPM) VALUES ('M1', " + c.mesa + ")"), 1)
                << cnDono().lastError().toStdString();
        }
        ASSERT_EQ(cnDono().Execute("UPDATE Users SET Permissoes = ? WHERE CodUsr = 'DEMO'", {c.demo}), 1);
        ASSERT_EQ(cnDono().Execute("UPDATE Users SET Permissoes = ? WHERE CodUsr = 'SUPER'", {c.super}), 1);
        EXPECT_EQ(pedeLicenca("DEMO", doc), c.demoDada);
        EXPECT_EQ(pedeLicenca("SUPER", doc), c.superDada);
    }
    ASSERT_GE(cnDono().Execute("DELETE FROM MesaPedidoLinha"), 0);
    ASSERT_EQ(cnDono().Execute("UPDATE Users SET Permissoes = ? WHERE CodUsr = 'DEMO'", {permissoesDemo}), 1);
    ASSERT_EQ(cnDono().Execute("UPDATE Users SET Permissoes = ? WHERE CodUsr = 'SUPER'", {permissoesSuper}), 1);

    // The sale login, as from psql, gives DEMO no right of a screen's: his row is the owner's.
    const auto linhaDemo = [&] { return cnDono().Scalar("SELECT NivelUsr || CtrlUsr || Permissoes FROM Users WHERE CodUsr = 'DEMO'").toString(); };
    const QString antes = linhaDemo();
    for (const char* sql : {"UPDATE Users SET Permissoes = overlay(Permissoes placing '1' from 321 for 1) WHERE CodUsr = 'DEMO'",
                            "UPDATE Users SET Permissoes = (SELECT Permissoes FROM Users WHERE CodUsr = 'SUPER'), "
                            "CtrlUsr = (SELECT CtrlUsr FROM Users WHERE CodUsr = 'SUPER') WHERE CodUsr = 'DEMO'",
                            "UPDATE Users SET NivelUsr = (SELECT NivelUsr FROM Users WHERE CodUsr = 'SUPER') WHERE CodUsr = 'DEMO'",
                            "UPDATE Users SET CodUsr = 'DEMO' WHERE CodUsr = 'SUPER'",
                            "DELETE FROM Users WHERE CodUsr = 'DEMO'",
                            "INSERT INTO Users (CodUsr, Permissoes) VALUES ('demo', repeat('1', 550))",
                            "CREATE OR REPLACE FUNCTION kv_operador_nivel(id integer, nivel text) RETURNS integer LANGUAGE sql AS $$ SELECT 100 $$",
                            "SELECT kv_anulacao_ecras(1, 'DEMO')"}) {
        SCOPED_TRACE(sql);
        EXPECT_LT(cliente_.Execute(sql), 0);
    }
    EXPECT_EQ(linhaDemo(), antes);
    EXPECT_EQ(pedeLicenca("DEMO", doc), -4);

    // Through the program's path, in the operator's words.
    ASSERT_TRUE(kvtest::entrou(EntradaUtilizador::Tenta(cliente_, "DEMO", {}, "1234")));
    ASSERT_TRUE(kvtest::feito(EntradaUtilizador::JulgaAntes(cliente_, "DEMO")));
    {
        db::Transaccao t(cliente_);
        EXPECT_EQ(EntradaUtilizador::AutorizaAnulacao(cliente_, "DEMO", doc).texto(),
                  "O servidor não autorizou a anulação: o operador DEMO não tem o direito de anular documentos.");
    }
    superIntacto();
}

// A table's line is tied to a document only in the unit that writes the document, as the
// program's bill and split do, and never left on a bill without its line of the bill: the sale
// login, as from psql, ties no line to a signed document (nor to one of its own whose line
// names that document as an origin), takes no printed mark off, and the operator without the
// list's nor the replacement's right is still refused its annulment. The program's own ways
// pass on that login.
TEST_P(ProvasServidor, ATableLineOpensNoOtherDocumentsAnnulment)
{
    const auto id = [&](const QString& sql) { return cnDono().Scalar(sql).toLongLong(); };
    const qint64 tipo = tipoFatura();
    ASSERT_GT(tipo, 0);
    ASSERT_EQ(cnDono().Execute(QStringLiteral("UPDATE UserDoc SET RWDoc = 1 WHERE CodUser = 'DEMO' AND IdTipoDoc = %1").arg(tipo)), 1);
    const qint64 alvo = id(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, SAFT_TxtNo, SAFT_Assinatura) "
                                          "VALUES (%1, 1, 1, 'FT A/1', 'QUFB') RETURNING IdDocumento").arg(tipo));
    // A bill of table M1, issued long ago, with a line of it printed on the bill; an open line.
    const qint64 conta = id(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado) VALUES (%1, 2, 1) RETURNING IdDocumento").arg(tipo));
    const qint64 linhaConta = id(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc) VALUES (%1, 1) RETURNING IdLinhaDoc").arg(conta));
    const qint64 naConta = id(QStringLiteral("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, IdDocumento, IdLinhaDoc, StContaLinPM) "
                                             "VALUES ('M1', 'CAF', %1, %2, 1) RETURNING IdLinPM").arg(conta).arg(linhaConta));
    const qint64 aberta = id("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM) VALUES ('M1', 'CAF') RETURNING IdLinPM");
    ASSERT_TRUE(alvo > 0 && conta > 0 && linhaConta > 0 && naConta > 0 && aberta > 0) << cnDono().lastError().toStdString();
    ASSERT_EQ(pedeLicenca("DEMO", alvo), -4) << "DEMO: neither 321 nor 316";

    const QString A = QString::number(alvo), N = QString::number(naConta), L = QString::number(aberta);
    // The document a unit of its own inserts (the highest), and one with a number still to come.
    const QString novo = QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado) VALUES (%1, 9, 1)").arg(tipo);
    const QString ultimo = "(SELECT MAX(IdDocumento) FROM Documento)";
    const QString origem = "INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdDocOrigem) SELECT MAX(IdDocumento), 1, " + A + " FROM Documento";
    const QString mesaNele = "INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, IdDocumento, IdLinhaDoc) VALUES ('M1', 'CAF', " + ultimo + ", 0)";
    const char* liga = "só se liga ao documento que se emite com ela";
    // One of its own, written in an earlier unit of the same session.
    const QString antigo = cliente_.Scalar(novo + " RETURNING IdDocumento").toString();
    ASSERT_FALSE(antigo.isEmpty()) << cliente_.lastError().toStdString();
    const struct {
        const char* oque;
        QStringList sql; // one unit
        const char* recusa;
    } casos[] = {
        {"a line written on the signed document", {"INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, IdDocumento, IdLinhaDoc) VALUES ('M1', 'CAF', " + A + ", 7)"}, liga},
        {"a line written on it as a split's", {"INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, IdDocumento) VALUES ('M1', 'CAF', -" + A + ")"}, liga},
        {"the open line moved onto it", {"UPDATE MesaPedidoLinha SET IdDocumento = " + A + " WHERE IdLinPM = " + L}, liga},
        {"the open line moved onto one of its own of an earlier unit", {"UPDATE MesaPedidoLinha SET IdDocumento = " + antigo + " WHERE IdLinPM = " + L}, liga},
        {"the bill's line moved onto it", {"UPDATE MesaPedidoLinha SET IdDocumento = " + A + ", StContaLinPM = 1 WHERE IdLinPM = " + N}, liga},
        {"the bill's line deleted and written again on it",
         {"DELETE FROM MesaPedidoLinha WHERE IdLinPM = " + N, "INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, IdDocumento, IdLinhaDoc) VALUES ('M1', 'CAF', " + A + ", 7)"},
         liga},
        {"the bill's line taken off its line of the bill", {"UPDATE MesaPedidoLinha SET IdLinhaDoc = 0 WHERE IdLinPM = " + N}, liga},
        {"the mark of printed on the bill taken off", {"UPDATE MesaPedidoLinha SET StContaLinPM = 0 WHERE IdLinPM = " + N}, "a marca não se retira"},
        {"a document of its own made of the signed one, then a line on it", {novo, origem, mesaNele}, "sem a sua linha do documento"},
        {"a line on a document of its own, then the signed one its origin", {novo, mesaNele, origem}, "sem a sua linha do documento"},
        {"a document of its own numbered ahead of the sequence, then a line on it",
         {QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, Facturado) VALUES (%1 + 1000, %2, 9, 1)").arg(ultimo).arg(tipo),
          "INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, IdDocumento, IdLinhaDoc) VALUES ('M1', 'CAF', " + ultimo + ", 7)"},
         liga},
        {"the server's list of this unit's documents written", {novo, "INSERT INTO pg_temp.kv_documentos_novos VALUES (" + A + ")"}, "permission denied"},
    };
    const auto retrato = [&] {
        return kvtest::CadaFalha::retrato(cnDono(), "MesaPedidoLinha") + kvtest::CadaFalha::retrato(cnDono(), "Documento")
               + kvtest::CadaFalha::retrato(cnDono(), "LinhaDocumento");
    };
    const QString antes = retrato();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        bool feito = true;
        {
            db::Transaccao t(cliente_);
            for (const QString& sql : c.sql) feito = feito && cliente_.Execute(sql) >= 0;
            if (feito) feito = t.Commit();
        }
        EXPECT_FALSE(feito);
        EXPECT_TRUE(cliente_.lastError().contains(QString::fromUtf8(c.recusa))) << cliente_.lastError().toStdString();
        EXPECT_EQ(retrato(), antes);
        EXPECT_EQ(pedeLicenca("DEMO", alvo), -4);
    }
    // A session that made the server's list itself, with the signed document on it: refused
    // before its document is written.
    {
        db::Connection outra;
        ASSERT_TRUE(outra.Open(como(venda_)));
        ASSERT_GE(outra.Execute("CREATE TEMP TABLE kv_documentos_novos (documento bigint)"), 0) << outra.lastError().toStdString();
        ASSERT_EQ(outra.Execute("INSERT INTO pg_temp.kv_documentos_novos VALUES (" + A + ")"), 1);
        EXPECT_LT(outra.Execute("UPDATE MesaPedidoLinha SET IdDocumento = " + A + " WHERE IdLinPM = " + L), 0);
        EXPECT_LT(outra.Execute(novo), 0);
        EXPECT_TRUE(outra.lastError().contains(QStringLiteral("não são do servidor"))) << outra.lastError().toStdString();
    }
    EXPECT_EQ(retrato(), antes);

    // The program's ways on the same login: a bill and its lines tied in its unit, then the
    // lines printed on it (with one an older version left on a bill without its line of the
    // bill), moved to another table and untied by its cancellation; a split's lines marked
    // with its document in its unit.
    ASSERT_GT(id(QStringLiteral("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, IdDocumento, IdLinhaDoc) VALUES ('M1', 'CAF', %1, 0) "
                                "RETURNING IdLinPM").arg(conta)), 0);
    {
        db::Transaccao t(cliente_);
        ASSERT_EQ(cliente_.Execute(novo), 1) << cliente_.lastError().toStdString();
        ASSERT_EQ(cliente_.Execute("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdLinOrigem) SELECT MAX(IdDocumento), 1, " + L + " FROM Documento"), 1);
        ASSERT_EQ(cliente_.Execute("UPDATE MesaPedidoLinha SET IdDocumento = " + ultimo + " WHERE IdLinPM = " + L), 1) << cliente_.lastError().toStdString();
        ASSERT_EQ(cliente_.Execute("UPDATE MesaPedidoLinha SET IdLinhaDoc = (SELECT MAX(IdLinhaDoc) FROM LinhaDocumento) WHERE IdLinPM = " + L), 1)
            << cliente_.lastError().toStdString();
        EXPECT_TRUE(t.Commit()) << cliente_.lastError().toStdString();
    }
    for (const QString& sql : QStringList{"UPDATE MesaPedidoLinha SET StContaLinPM = 1 WHERE CodMesa = 'M1'",
                                          "UPDATE MesaPedidoLinha SET CodMesa = 'M2' WHERE IdLinPM = " + L,
                                          "UPDATE MesaPedidoLinha SET IdDocumento = 0, IdLinhaDoc = 0 WHERE IdLinPM = " + L}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(cliente_.Execute(sql), sql.contains("M1") ? 3 : 1) << cliente_.lastError().toStdString();
    }
    {
        db::Transaccao t(cliente_);
        ASSERT_EQ(cliente_.Execute(novo), 1) << cliente_.lastError().toStdString();
        ASSERT_EQ(cliente_.Execute("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, IdLinhaDoc) VALUES ('M2', 'CAF', -1)"), 1) << cliente_.lastError().toStdString();
        ASSERT_EQ(cliente_.Execute("UPDATE MesaPedidoLinha SET IdDocumento = -" + ultimo + ", IdLinhaDoc = 0 WHERE CodMesa = 'M2'"), 2)
            << cliente_.lastError().toStdString();
        EXPECT_TRUE(t.Commit()) << cliente_.lastError().toStdString();
    }
    EXPECT_EQ(pedeLicenca("DEMO", alvo), -4);
    superIntacto();
}

// A signed document's annulment reason is the server's to write, with the state, under the
// operator whose proof gave the leave: the sale login, as from psql, inserts, changes or
// deletes no such row, nor annuls without its own leave for that document; the audit rows the
// program still writes on that login pass.
TEST_P(ProvasServidor, TheReasonOfASignedAnnulmentIsTheServersToWrite)
{
    const auto id = [&](const QString& sql) { return cnDono().Scalar(sql).toLongLong(); };
    const qint64 tipo = tipoFatura();
    ASSERT_GT(tipo, 0);
    const auto documento = [&](int n, int estado, const char* assinatura) {
        return id(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, SAFT_TxtNo, SAFT_Assinatura, TotDoc) "
                                 "VALUES (%1, %2, %3, 'FT A/%2', '%4', 12.3) RETURNING IdDocumento")
                      .arg(tipo)
                      .arg(n)
                      .arg(estado)
                      .arg(QLatin1String(assinatura)));
    };
    const qint64 anulado = documento(1, 2, "QUFB"), doc = documento(2, 1, "QUFB"), outro = documento(3, 1, "QUFB"), livre = documento(4, 1, "");
    ASSERT_TRUE(anulado > 0 && doc > 0 && outro > 0 && livre > 0) << cnDono().lastError().toStdString();
    const QString A = QString::number(anulado), D = QString::number(doc);
    ASSERT_EQ(cnDono().Execute("INSERT INTO InfoBase (UserST, LocalST, IdRefST, EstadoST, DescST) VALUES ('SUPER', 1, " + A + ", 2, 'ENGANO NO CLIENTE'), "
                               "('SUPER', 1, " + D + ", 16, 'SITUAÇÃO')"),
              2)
        << cnDono().lastError().toStdString();
    const auto retrato = [&] { return kvtest::CadaFalha::retrato(cnDono(), "InfoBase") + kvtest::CadaFalha::retrato(cnDono(), "Documento"); };
    // quem's own answer, judged before the unit; then the leave for d with it, in the unit open.
    const auto julgadaDe = [&](const QString& quem) { return julgada(cliente_, quem, chave(quem, quem == "SUPER" ? "9999" : "1234")); };
    const auto licenca = [&](const QString& quem, qint64 d, const QString& prova) {
        return cliente_.Scalar("SELECT kv_assinado_autoriza(?, ?, ?, 'psql')", {d, quem, prova}).toInt();
    };
    const QString razao = "INSERT INTO InfoBase (UserST, LocalST, IdRefST, EstadoST, DescST) VALUES ('SUPER', 1, " + D + ", 2, 'ENGANO NO CLIENTE')";
    const QString anula = "SELECT kv_assinado_anula(" + D + ", 1, 'ENGANO NO CLIENTE', 12.3)";
    const QString daAnulada = " WHERE LocalST = 1 AND EstadoST = 2 AND IdRefST = " + A;
    const char* guardada = "(razão|motivo) da anulação";
    const char* estornos = "só é anulado pela anulação do programa, depois dos seus estornos";
    const struct {
        const char* oque;
        const char* quem; // who asks the leave first (none: no leave)
        qint64 para;      // the document the leave is asked for
        int dada;         // what the server answers him
        QString sql;
        const char* recusa;
    } casos[] = {
        {"a reason inserted", nullptr, 0, 0, razao, "razão da anulação de um documento assinado só é escrita pelo servidor"},
        {"a reason inserted under the leave", "SUPER", doc, 1, razao, "razão da anulação de um documento assinado só é escrita pelo servidor"},
        {"another row of the document made a reason", nullptr, 0, 0, "UPDATE InfoBase SET EstadoST = 2 WHERE EstadoST = 16 AND IdRefST = " + D, guardada},
        {"the reason changed", nullptr, 0, 0, "UPDATE InfoBase SET DescST = 'OUTRA'" + daAnulada, guardada},
        {"the reason's operator changed", nullptr, 0, 0, "UPDATE InfoBase SET UserST = 'DEMO'" + daAnulada, guardada},
        {"the reason moved to another document", nullptr, 0, 0, "UPDATE InfoBase SET IdRefST = " + D + daAnulada, guardada},
        {"the reason deleted", nullptr, 0, 0, "DELETE FROM InfoBase" + daAnulada, guardada},
        {"annulled without a leave", nullptr, 0, 0, anula, estornos},
        {"annulled under another document's leave", "SUPER", outro, 1, anula, estornos},
        {"annulled under a leave refused to an operator without the right", "DEMO", doc, -2, anula, estornos},
        {"annulled under the leave, without a reason", "SUPER", doc, 1, "SELECT kv_assinado_anula(" + D + ", 1, '  ', 12.3)", "só é anulado com o motivo registado"},
        {"annulled through the older form, without a reason", "SUPER", doc, 1, "SELECT kv_assinado_anula(" + D + ", 1)", "does not exist"},
    };
    const QString antes = retrato();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        const QString prova = c.quem ? julgadaDe(QString::fromLatin1(c.quem)) : QString();
        db::Transaccao t(cliente_);
        if (c.quem) { EXPECT_EQ(licenca(QString::fromLatin1(c.quem), c.para, prova), c.dada); }
        EXPECT_LT(cliente_.Execute(c.sql), 0);
        EXPECT_TRUE(cliente_.lastError().contains(QRegularExpression(QString::fromUtf8(c.recusa)))) << cliente_.lastError().toStdString();
    }
    EXPECT_EQ(retrato(), antes);

    // From a state it no longer has: nothing written (and the leave unused is not kept).
    {
        const QString prova = julgadaDe("SUPER");
        db::Transaccao t(cliente_);
        ASSERT_EQ(licenca("SUPER", outro, prova), 1);
        EXPECT_EQ(cliente_.Scalar("SELECT kv_assinado_anula(?, 0, 'ENGANO NO CLIENTE', 12.3)", {outro}).toInt(), 0) << cliente_.lastError().toStdString();
        EXPECT_EQ(cliente_.Scalar("SELECT COUNT(*) FROM InfoBase WHERE LocalST = 1 AND IdRefST = ?", {outro}).toInt(), 0);
        EXPECT_FALSE(t.Commit());
    }
    EXPECT_EQ(retrato(), antes);
    // Under SUPER's leave the reason and the state together, the reason under SUPER's code.
    {
        const QString prova = julgadaDe("SUPER");
        db::Transaccao t(cliente_);
        ASSERT_EQ(licenca("SUPER", doc, prova), 1);
        EXPECT_EQ(cliente_.Scalar("SELECT kv_assinado_anula(?, 1, ' ENGANO NO CLIENTE ', 12.3)", {doc}).toInt(), 1) << cliente_.lastError().toStdString();
        EXPECT_TRUE(t.Commit()) << cliente_.lastError().toStdString();
    }
    EXPECT_EQ(cnDono().Scalar("SELECT Facturado || '|' || string_agg(I.UserST || '|' || I.DescST || '|' || round(I.ValorST::numeric, 2), ',') FROM Documento D "
                              "JOIN InfoBase I ON I.LocalST = 1 AND I.EstadoST = 2 AND I.IdRefST = D.IdDocumento WHERE D.IdDocumento = ? GROUP BY Facturado",
                              {doc})
                  .toString(),
              "2|SUPER|ENGANO NO CLIENTE|12.30");

    // What the program writes in the log on the sale login still passes: an unsigned
    // document's reason, a signed one's other rows, the other places' rows.
    for (const QString& sql : QStringList{"INSERT INTO InfoBase (UserST, LocalST, IdRefST, EstadoST, DescST) VALUES ('DEMO', 1, " + QString::number(livre) + ", 2, 'ENGANO')",
                                          "INSERT INTO InfoBase (UserST, LocalST, IdRefST, EstadoST, DescST) VALUES ('DEMO', 1, " + D + ", 16, 'SITUAÇÃO')",
                                          "INSERT INTO InfoBase (UserST, LocalST, IdRefST, EstadoST, DescST) VALUES ('DEMO', 1, " + D + ", 17, 'NOVA ASSINATURA')",
                                          "INSERT INTO InfoBase (UserST, LocalST, IdRefST, EstadoST, DescST) VALUES ('DEMO', 6, " + D + ", 2, 'PRODUTO')",
                                          "UPDATE InfoBase SET DescST = 'CORRIGIDO' WHERE LocalST = 1 AND EstadoST = 2 AND IdRefST = " + QString::number(livre)}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(cliente_.Execute(sql), 1) << cliente_.lastError().toStdString();
    }
    superIntacto();
}

// Every function that runs with the owner's rights runs with a fixed search path and is
// executable by no one it was not given to: the reading and sending groups none of them.
TEST_P(ProvasServidor, TheOwnersFunctionsAreForTheRolesThatUseThem)
{
    const db::PapeisEmpresa p = db::papeisEmpresa(db::parseConnectionString(connectionStringDono()).database);
    db::Recordset rs = cnDono().OpenRecordset(
        "SELECT p.oid::regprocedure::text, COALESCE(array_to_string(p.proconfig, '|'), ''), has_function_privilege('public', p.oid, 'EXECUTE'), "
        "has_function_privilege(?, p.oid, 'EXECUTE'), has_function_privilege(?, p.oid, 'EXECUTE') "
        "FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace AND p.prosecdef",
        {p.leitura, p.envio});
    ASSERT_TRUE(rs.ok()) << rs.error().toStdString();
    int n = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++n) {
        SCOPED_TRACE(rs.Text(0).toStdString());
        EXPECT_TRUE(rs.Text(1).contains("search_path=")) << rs.Text(1).toStdString();
        EXPECT_FALSE(rs.Value(2).toBool());
        EXPECT_FALSE(rs.Value(3).toBool());
        EXPECT_FALSE(rs.Value(4).toBool());
    }
    EXPECT_GT(n, 5);
}

// The operators' functions, the owner's and their helpers alike, run for the sale group alone:
// PUBLIC and every other group of the company (reading, sending, the backup's, user SQL's
// reading one) may run none, and a reading tool's login is refused by the server.
TEST_P(ProvasServidor, TheOperatorsFunctionsRunForTheSaleGroupAlone)
{
    const db::PapeisEmpresa p = db::papeisEmpresa(db::parseConnectionString(connectionStringDono()).database);
    db::Recordset rs = cnDono().OpenRecordset(
        "SELECT p.oid::regprocedure::text, has_function_privilege('public', p.oid, 'EXECUTE'), has_function_privilege(?, p.oid, 'EXECUTE'), "
        "has_function_privilege(?, p.oid, 'EXECUTE'), has_function_privilege(?, p.oid, 'EXECUTE'), has_function_privilege(?, p.oid, 'EXECUTE') "
        "FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace "
        "AND (p.proname LIKE 'kv\\_operador\\_%' OR p.proname IN ('kv_hmac', 'kv_desafios')) ORDER BY 1",
        {p.leitura, p.envio, p.copia, p.consulta});
    ASSERT_TRUE(rs.ok()) << rs.error().toStdString();
    int n = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++n) {
        SCOPED_TRACE(rs.Text(0).toStdString());
        for (int i = 1; i <= 5; ++i) EXPECT_FALSE(rs.Value(i).toBool()) << "column " << i;
    }
    EXPECT_GE(n, 12);
    const QString leitor = QStringLiteral("kvt_%1_leitor").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
    ASSERT_GE(cnDono().Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%1' IN ROLE %2").arg(leitor, p.leitura)), 0) << cnDono().lastError().toStdString();
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(como(leitor))) << c.lastError().toStdString();
        for (const char* sql : {"SELECT kv_operador_sal('SUPER')", "SELECT kv_operador_desafio('SUPER')", "SELECT kv_operador_confere('a', 'b', 'c')",
                                "SELECT kv_operador_julga('SUPER', 'x', 'p')"}) {
            EXPECT_FALSE(c.Scalar(QString::fromLatin1(sql)).isValid()) << sql;
            EXPECT_TRUE(c.lastError().contains("permission denied")) << sql << ": " << c.lastError().toStdString();
        }
    }
    cnDono().Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(leitor));
    superIntacto();
}

INSTANTIATE_TEST_SUITE_P(Engines, ProvasServidor, ::testing::Values(db::Engine::PostgreSQL), ::kvtest::EngineParamName());

} // namespace
