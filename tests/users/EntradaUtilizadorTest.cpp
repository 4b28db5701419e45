#include "users/EntradaUtilizador.h"

#include "crypto/SenhaGuardada.h"
#include "db/Connection.h"
#include "db/DireitosOperadores.h"
#include "db/Recordset.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/RelogioTeste.h"
#include "support/Repoe.h"
#include "users/cls2004UserFact.h"
#include "support/Falhas.h"
#include "users/Tentativas.h"

#include <chrono>
#include <optional>
#include <span>
#include <thread>

namespace {

TEST(EntradaUtilizador, WaitGrowsPastTheFreeAttemptsUpToItsLimit)
{
    const std::pair<int, int> casos[] = {{0, 0}, {2, 0}, {3, 2}, {4, 4}, {5, 8}, {10, 256}, {11, 512}, {12, 900}, {40, 900}};
    for (const auto& [falhas, espera] : casos) EXPECT_EQ(EntradaUtilizador::EsperaPorFalhas(falhas), espera) << falhas;
}

TEST(EntradaUtilizador, NewPasswordsOfOneCharacterOrTheSameAsBeforeAreRefused)
{
    const QString actual = crypto::SenhaGuardada::Cria(QStringLiteral("1234"));
    ASSERT_FALSE(actual.isEmpty());
    EXPECT_FALSE(EntradaUtilizador::RecusaNovaSenha(QStringLiteral("7"), actual).isEmpty());
    EXPECT_FALSE(EntradaUtilizador::RecusaNovaSenha(QStringLiteral(" 1234 "), actual).isEmpty());
    EXPECT_FALSE(EntradaUtilizador::RecusaNovaSenha(QStringLiteral("ab"), QStringLiteral("AB")).isEmpty()); // an older row
    EXPECT_TRUE(EntradaUtilizador::RecusaNovaSenha(QStringLiteral("12"), actual).isEmpty());
    // A damaged or hostile stored text is no hash: it opens nothing.
    for (const QString& t : {QStringLiteral("pbkdf2-sha256$0$AA==$AA=="), QStringLiteral("pbkdf2-sha256$99999999999$AA==$AA=="),
                             QStringLiteral("pbkdf2-sha256$10$$"), QStringLiteral("pbkdf2-sha256$10$!!$AA==")})
        EXPECT_FALSE(crypto::SenhaGuardada::Confere(t, QString())) << t.toStdString();
}

class FalhasEntrada : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        createCompanyDatabase(true);
        // The owner's start tells the server the operators' levels (PostgreSQL).
        ASSERT_TRUE(kvtest::feito(EntradaUtilizador::PreparaDoDono(cnDono())));
    }
    bool pg() { return engine() == db::Engine::PostgreSQL; }
    // Time passing for the waits: the test's clock; on PostgreSQL, whose own clock decides
    // them, the rows' waits and the failures' stamps brought as much nearer.
    void avanca(kvtest::RelogioTeste& relogio, int ms)
    {
        relogio.avanca(ms);
        if (pg()) { ASSERT_GE(cnDono().Execute("UPDATE Users SET EsperaUsr = EsperaUsr - ? WHERE EsperaUsr <> 0", {ms / 1000.0}), 0); }
    }
    double agora(const kvtest::RelogioTeste& relogio)
    {
        if (pg()) return cnDono().Scalar("SELECT extract(epoch FROM clock_timestamp())").toDouble();
        return double(relogio.agora()) / 1000.0;
    }
    QString senhaGuardada(const QString& codigo)
    {
        return cnDono().Scalar(QStringLiteral("SELECT PasswordUsr FROM Users WHERE CodUsr = ?"), {codigo}).toString();
    }
    int falhas(const char* codigo = "DEMO")
    {
        return cnDono().Scalar(QStringLiteral("SELECT FalhasUsr FROM Users WHERE CodUsr = ?"), {QString::fromLatin1(codigo)}).toInt();
    }
    // On PostgreSQL the try is counted and committed before its verdict is asked: a failure
    // from the verdict on finds the try counted, and must leave it so.
    static bool julgamentoFalhou()
    {
        return db::FaultInjection::fired() && db::FaultInjection::firedSql().contains(QStringLiteral("kv_operador_decide"));
    }
};

// Two sale points on one company count into the same row; the wait set at one holds at the
// other; a success clears both the count and the wait.
TEST_P(FalhasEntrada, TheCountIsTheRowsWhicheverSalePointTries)
{
    kvtest::RelogioTeste relogio;
    db::Connection outro;
    ASSERT_TRUE(outro.Open(connectionString()));
    EXPECT_EQ(kvtest::esperaDe(EntradaUtilizador::RegistaFalha(cn(), QStringLiteral("DEMO"))), 0);
    EXPECT_EQ(kvtest::esperaDe(EntradaUtilizador::RegistaFalha(outro, QStringLiteral("DEMO"))), 0);
    EXPECT_EQ(EntradaUtilizador::EsperaRestante(outro, QStringLiteral("DEMO")), 0);
    EXPECT_EQ(kvtest::esperaDe(EntradaUtilizador::RegistaFalha(cn(), QStringLiteral("DEMO"))), 2);
    EXPECT_EQ(falhas(), 3);
    EXPECT_EQ(EntradaUtilizador::EsperaRestante(outro, QStringLiteral("DEMO")), 2);
    avanca(relogio, 1001);
    EXPECT_EQ(EntradaUtilizador::EsperaRestante(outro, QStringLiteral("DEMO")), 1);
    EXPECT_EQ(EntradaUtilizador::EsperaRestante(outro, QStringLiteral("SUPER")), 0);
    EXPECT_EQ(kvtest::esperaDe(EntradaUtilizador::RegistaFalha(cn(), QStringLiteral("NINGUEM"))), 0);
    // The right password once the wait has run out, at the other sale point.
    avanca(relogio, 1000);
    EXPECT_TRUE(kvtest::entrou(EntradaUtilizador::Tenta(outro, QStringLiteral("DEMO"), senhaGuardada("DEMO"), QStringLiteral("1234"))));
    EXPECT_EQ(falhas(), 0);
    EXPECT_EQ(EntradaUtilizador::EsperaRestante(cn(), QStringLiteral("DEMO")), 0);
}

// No one keeps an operator out for good: failures far apart never add up to a wait, and once
// the longest wait has run out the next wrong try starts a new count, with no wait of its own.
TEST_P(FalhasEntrada, TheCountStartsAgainPastTheWindowAndAfterTheLongestWait)
{
    kvtest::RelogioTeste relogio;
    for (int i = 0; i < 5; ++i) {
        if (i > 0) avanca(relogio, (db::kJanelaFalhas + 1) * 1000);
        EXPECT_EQ(kvtest::esperaDe(EntradaUtilizador::RegistaFalha(cn(), QStringLiteral("DEMO"))), 0) << i;
    }
    EXPECT_EQ(falhas(), 1);
    // Within the window they count on.
    EXPECT_EQ(kvtest::esperaDe(EntradaUtilizador::RegistaFalha(cn(), QStringLiteral("DEMO"))), 0);
    EXPECT_EQ(kvtest::esperaDe(EntradaUtilizador::RegistaFalha(cn(), QStringLiteral("DEMO"))), 2);
    EXPECT_EQ(falhas(), 3);

    ASSERT_EQ(cnDono().Execute(QStringLiteral("UPDATE Users SET FalhasUsr = ?, EsperaUsr = ? WHERE CodUsr = 'DEMO'"),
                               {db::kFalhasEsperaMaxima, agora(relogio) + db::kEsperaMaxima}),
              1);
    avanca(relogio, db::kEsperaMaxima * 1000);
    EXPECT_EQ(kvtest::esperaDe(EntradaUtilizador::RegistaFalha(cn(), QStringLiteral("DEMO"))), 0);
    EXPECT_EQ(falhas(), 1);
    EXPECT_TRUE(kvtest::entrou(EntradaUtilizador::Tenta(cn(), QStringLiteral("DEMO"), senhaGuardada("DEMO"), QStringLiteral("1234"))));
}

TEST_P(FalhasEntrada, AFailureAtAnyStatementOfTheCountLeavesTheRowAsItWas)
{
    kvtest::RelogioTeste relogio;
    // A fifth failure within the window: it brings a wait and the audit log's row.
    const QString quatro = QStringLiteral("UPDATE Users SET FalhasUsr = 4, EsperaUsr = %1 WHERE CodUsr = 'DEMO'").arg(qint64(agora(relogio)));
    ASSERT_EQ(cnDono().Execute(quatro), 1);
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Users")};
    f.escrita = [&] {
        const bool ok = EntradaUtilizador::RegistaFalha(cn(), QStringLiteral("DEMO")).ok();
        // A failure before the count is committed leaves the row as it was; one after it (the
        // verdict's, PostgreSQL) leaves the count standing.
        if (!ok) { EXPECT_EQ(falhas(), julgamentoFalhou() ? 5 : 4) << db::FaultInjection::firedSql().toStdString(); }
        return ok;
    };
    f.ignoradas = {QStringLiteral("EsperaUsr")};
    f.cadaTabela = true;
    // The audit log's row comes after the count's unit, and the count stands without it; a
    // count not read back fails the unit rather than set no wait.
    f.toleradas = QStringLiteral("InfoBase|^SELECT IdUsr FROM Users");
    f.repor = [&] { cnDono().Execute(quatro); };
    // PostgreSQL: the owner's function counts and logs in one statement, then the verdict.
    EXPECT_GE(f.corre(), pg() ? 2 : 3);
}

// A wrong password whose failure cannot be counted is still refused, and the operator is told
// the attempt was not counted rather than that the password was wrong.
TEST_P(FalhasEntrada, AnAttemptThatCannotBeCountedIsNotLetIn)
{
    kvtest::RelogioTeste relogio;
    const QString quatro = QStringLiteral("UPDATE Users SET FalhasUsr = 4, EsperaUsr = %1 WHERE CodUsr = 'DEMO'").arg(qint64(agora(relogio)));
    ASSERT_EQ(cnDono().Execute(quatro), 1);
    const QString senha = senhaGuardada("DEMO");
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Users")};
    f.escrita = [&] {
        const auto t = EntradaUtilizador::Tenta(cn(), QStringLiteral("DEMO"), senha, QStringLiteral("0000"));
        EXPECT_FALSE(kvtest::entrou(t));
        if (!t) {
            // Told what is true: the try not recorded, or recorded as failed and not judged.
            const bool contada = julgamentoFalhou();
            EXPECT_EQ(t.resultado().texto(), contada ? QStringLiteral("A tentativa ficou registada como falhada; a resposta não foi julgada.")
                                                     : QStringLiteral("A tentativa de entrada não foi registada."));
            EXPECT_NE(t.resultado().tipo(), platform::Falha::Recusada);
            EXPECT_EQ(falhas(), contada ? 5 : 4) << db::FaultInjection::firedSql().toStdString();
        }
        return t.ok();
    };
    f.ignoradas = {QStringLiteral("EsperaUsr")};
    f.cadaTabela = true;
    // The audit log's row comes after the count's unit (on PostgreSQL a salt or a challenge not
    // read sends no answer: nothing counted, and said so).
    f.toleradas = QStringLiteral("InfoBase|^SELECT IdUsr FROM Users");
    f.repor = [&] { cnDono().Execute(quatro); };
    EXPECT_GE(f.corre(), 1);
}

// The right password whose count and wait cannot be cleared does not let in, nor one whose
// judgement or login the server did not answer: the operator is told what became of the try
// (not recorded, the count as it was; or recorded as failed, counted), and the next attempt
// that clears them lets him in.
TEST_P(FalhasEntrada, TheRightPasswordWhoseCountCannotBeClearedDoesNotLetIn)
{
    kvtest::RelogioTeste relogio;
    const QString senha = senhaGuardada("DEMO");
    const QString naoRegistada = QStringLiteral("A tentativa de entrada não foi registada.");
    struct Caso {
        const char* instrucao;
        int falhas; // the count the failure leaves
        QString texto;
    };
    // One failure before: a second counted brings no wait to hold the next attempt.
    const Caso sqlite[] = {{"SET FalhasUsr = 0", 1, naoRegistada}},
      // PostgreSQL: the salt and the challenge read, the try counted and committed, then judged
      // (a right one clears the count), then the login spends the leave the verdict gave.
      servidor[] = {{"kv_operador_sal", 1, naoRegistada},
                    {"kv_operador_desafio", 1, naoRegistada},
                    {"kv_operador_tenta", 1, naoRegistada},
                    {"kv_operador_decide", 2, QStringLiteral("A tentativa ficou registada como falhada; a resposta não foi julgada.")},
                    {"kv_operador_entra", 0, naoRegistada}};
    for (const auto& c : pg() ? std::span<const Caso>(servidor) : std::span<const Caso>(sqlite)) {
        SCOPED_TRACE(c.instrucao);
        ASSERT_EQ(cnDono().Execute(QStringLiteral("UPDATE Users SET FalhasUsr = 0, EsperaUsr = 0 WHERE CodUsr = 'DEMO'")), 1);
        ASSERT_TRUE(kvtest::feito(EntradaUtilizador::RegistaFalha(cn(), QStringLiteral("DEMO"))));
        ASSERT_EQ(falhas(), 1);
        db::FaultInjection::failMatching(QString::fromLatin1(c.instrucao), &cn());
        const auto t = EntradaUtilizador::Tenta(cn(), QStringLiteral("DEMO"), senha, QStringLiteral("1234"));
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_FALSE(kvtest::entrou(t));
        ASSERT_FALSE(t);
        EXPECT_EQ(t.resultado().texto(), c.texto);
        EXPECT_NE(t.resultado().tipo(), platform::Falha::Recusada);
        EXPECT_EQ(falhas(), c.falhas);
        EXPECT_TRUE(kvtest::entrou(EntradaUtilizador::Tenta(cn(), QStringLiteral("DEMO"), senha, QStringLiteral("1234"))));
        EXPECT_EQ(falhas(), 0);
    }
}

// Two sale points trying the same operator at once (both tills starting): the try that waited
// for the row while the other's was stamped, with no wait, is judged on the clock of the moment
// it holds the row, not refused as if a wait ran.
TEST_P(FalhasEntrada, ARightPasswordThatWaitedForAnotherTriesRowIsLetIn)
{
    if (!pg()) GTEST_SKIP() << "SQLite takes one writer at a time: no try waits for another's row";
    const QString senha = senhaGuardada("DEMO");
    db::Connection observador;
    ASSERT_TRUE(observador.Open(connectionString()));
    std::optional<db::Transaccao> outro(std::in_place, cnDono());
    ASSERT_TRUE(outro->ok());
    ASSERT_TRUE(cnDono().Scalar(QStringLiteral("SELECT IdUsr FROM Users WHERE CodUsr = 'DEMO' FOR UPDATE")).isValid());
    std::optional<platform::ResultadoDe<EntradaUtilizador::Tentativa>> t;
    std::thread tenta([&] { t.emplace(EntradaUtilizador::Tenta(cn(), QStringLiteral("DEMO"), senha, QStringLiteral("1234"))); });
    // Until the try waits for the row.
    const auto ate = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (observador.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'")).toInt() == 0
           && std::chrono::steady_clock::now() < ate)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The other sale point's try, counted and stamped now.
    EXPECT_EQ(cnDono().Execute(QStringLiteral("UPDATE Users SET FalhasUsr = 1, EsperaUsr = extract(epoch FROM clock_timestamp()) WHERE CodUsr = 'DEMO'")), 1);
    EXPECT_TRUE(outro->Commit());
    outro.reset();
    tenta.join();
    ASSERT_TRUE(t);
    EXPECT_TRUE(kvtest::entrou(*t)) << (*t ? "refused, wait " + std::to_string((**t).espera) : t->resultado().paraRegisto().toStdString());
    EXPECT_EQ(falhas(), 0);
}

// On PostgreSQL a new password is stored under an answer to the server's challenge: a challenge
// the server did not answer is its failure, not a present password left unconfirmed, and the
// password stays as it was.
TEST_P(FalhasEntrada, AChallengeTheServerDidNotAnswerIsItsFailure)
{
    if (!pg()) GTEST_SKIP() << "SQLite asks no challenge";
    ASSERT_TRUE(kvtest::entrou(EntradaUtilizador::Tenta(cn(), QStringLiteral("DEMO"), senhaGuardada("DEMO"), QStringLiteral("1234"))));
    const QString permissoes = cn().Scalar(QStringLiteral("SELECT Permissoes FROM Users WHERE CodUsr = 'DEMO'")).toString().trimmed();
    db::FaultInjection::failMatching(QStringLiteral("kv_operador_desafio"), &cn());
    const platform::ResultadoDe<QString> r = EntradaUtilizador::GravarSenha(cn(), QStringLiteral("DEMO"), permissoes, QStringLiteral("5678"));
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    ASSERT_FALSE(r);
    EXPECT_NE(r.resultado().tipo(), platform::Falha::Recusada) << r.resultado().paraRegisto().toStdString();
    EXPECT_TRUE(kvtest::entrou(EntradaUtilizador::Tenta(cn(), QStringLiteral("DEMO"), senhaGuardada("DEMO"), QStringLiteral("1234"))));
}

// A lift of a wait and the log's row saying so are one unit, the supervisor's at the screen
// and the owner's from the command line: a failure at any of its statements leaves both the
// row's wait and the log as they were.
TEST_P(FalhasEntrada, ALiftedWaitIsLoggedOrNotLifted)
{
    kvtest::Repoe<QString> codigo(users::userFact().CODIGO);
    kvtest::Repoe<bool> supervisor(users::userFact().Supervisor);
    users::userFact().CODIGO = QStringLiteral("SUPER");
    users::userFact().Supervisor = true;
    // SUPER proved his password at his login.
    ASSERT_TRUE(kvtest::entrou(EntradaUtilizador::Tenta(cn(), QStringLiteral("SUPER"), senhaGuardada("SUPER"), QStringLiteral("9999"))));
    const auto bloqueia = [&] {
        cnDono().Execute(QStringLiteral("UPDATE Users SET FalhasUsr = 9, EsperaUsr = 4102444800 WHERE CodUsr = 'DEMO'"));
        cnDono().Execute(QStringLiteral("DELETE FROM InfoBase WHERE LocalST = 15"));
    };
    const struct {
        const char* quem;
        db::Connection& cn;
        platform::Resultado (*levanta)(db::Connection&, const QString&);
    } casos[] = {{"supervisor", cn(), &EntradaUtilizador::LiberaEspera}, {"owner", cnDono(), &EntradaUtilizador::LevantaEsperaDoDono}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quem);
        bloqueia();
        kvtest::CadaFalha f(c.cn);
        f.tabelas = {QStringLiteral("Users"), QStringLiteral("InfoBase")};
        f.ignoradas = {QStringLiteral("IdST"), QStringLiteral("DataST"), QStringLiteral("HoraST")};
        f.escrita = [&] {
            const platform::Resultado r = c.levanta(c.cn, QStringLiteral("DEMO"));
            // A statement failing under the lift is the engine's, told under the lift's words.
            if (!r) {
                EXPECT_NE(r.tipo(), platform::Falha::Recusada) << r.paraRegisto().toStdString();
                EXPECT_TRUE(r.texto().startsWith(QStringLiteral("Não foi possível levantar a espera de DEMO: "))) << r.texto().toStdString();
                // PostgreSQL: the supervisor's answer was counted before its verdict failed;
                // the count stays (checked here, then put back so that the rest compares).
                if (julgamentoFalhou()) {
                    EXPECT_EQ(falhas("SUPER"), 1);
                    cnDono().Execute(QStringLiteral("UPDATE Users SET FalhasUsr = 0, EsperaUsr = 0 WHERE CodUsr = 'SUPER'"));
                }
            }
            return r.ok();
        };
        f.toleradas = QStringLiteral("^INSERT INTO InfoBase"); // the log writes its row again once it finds its table
        f.repor = bloqueia;
        // PostgreSQL: the supervisor's challenge, then the owner's function lifts and logs.
        EXPECT_GE(f.corre(), pg() && &c.cn == &cn() ? 2 : 3);
        const platform::Resultado ninguem = c.levanta(c.cn, QStringLiteral("NINGUEM"));
        EXPECT_EQ(ninguem.tipo(), platform::Falha::Recusada);
        EXPECT_EQ(ninguem.texto(), QStringLiteral("Não foi possível levantar a espera de NINGUEM: utilizador desconhecido."));
    }
}

KV_ON_BOTH_ENGINES(FalhasEntrada);

} // namespace
