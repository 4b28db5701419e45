/*
 * Provokes failures on a live database and checks how they are sorted: the kind, the operator's
 * text and the engine's own text, kept apart in one Resultado. Each case starts from a table with
 * one row and a trigger that refuses Id 9, then reads the connection's latest failure before
 * running anything else that could replace it. Refused statements, batches, injected faults, an
 * unanswered commit and a killed server process each take their turn.
 */
#include "db/Lote.h"
#include "db/Recordset.h"
#include "platform/MotivoFalha.h"
#include "support/DbTest.h"

#include <QThread>
#include <functional>

using kvtest::DbTest;
using platform::Falha;

namespace {

class TipoFalhaTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Returning from the base SetUp does not stop this one, so a skip or fatal failure there
        // must be tested before the statements below use the connection.
        if (IsSkipped() || HasFatalFailure()) return;
        exec("CREATE TABLE T (Id INTEGER PRIMARY KEY, Nome " + db::columnType(engine(), 2, 20) + ")");
        exec("INSERT INTO T VALUES (1, 'a')");
        // The guard's refusal, as the signed documents' triggers say it.
        if (soPostgres()) {
            // RETURN NEW lets the other rows in; a BEFORE trigger that returned null would drop
            // them silently.
            exec("CREATE FUNCTION guarda_t() RETURNS trigger LANGUAGE plpgsql AS $$ "
                 "BEGIN IF NEW.Id = 9 THEN "
                 "RAISE EXCEPTION USING MESSAGE = 'Documento assinado: T 9'; END IF; "
                 "RETURN NEW; END $$");
            exec("CREATE TRIGGER guarda_t BEFORE INSERT ON T FOR EACH ROW EXECUTE "
                 "FUNCTION guarda_t()");
        } else {
            // ABORT undoes the refused statement only and leaves SQLite's own transaction open.
            // The WHEN clause does the work of the IF in the PostgreSQL function.
            exec("CREATE TRIGGER guarda_t BEFORE INSERT ON T FOR EACH ROW WHEN NEW.Id "
                 "= 9 BEGIN SELECT RAISE(ABORT, 'Documento assinado: T 9'); END");
        }
    }
    void TearDown() override
    {
        // Disarmed before the base clean-up, so a fault left armed by an assertion that ended the
        // test early cannot strike the clean-up's own statements.
        db::FaultInjection::clear();
        DbTest::TearDown();
    }
    bool soPostgres() const { return engine() == db::Engine::PostgreSQL; }
    int linhas() { return cn().Scalar("SELECT COUNT(*) FROM T").toInt(); }

    // The failure's two texts apart: the operator's without the engine's, the
    // whole as before.
    void confereTextos(const platform::Resultado& r, const char* caso)
    {
        SCOPED_TRACE(caso);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.texto().isEmpty());
        EXPECT_FALSE(r.textoMotor().isEmpty());
        // When both texts are the same there is nothing to keep apart, and the containment check
        // could not hold.
        if (r.texto() != r.textoMotor()) {
            EXPECT_FALSE(r.texto().contains(r.textoMotor())) << r.texto().toStdString();
            EXPECT_TRUE(cn().lastError().contains(r.textoMotor())) << cn().lastError().toStdString();
        }
        // Taking the engine's part out of the whole error must leave exactly the operator's text.
        // r must therefore be the connection's latest failure when this is called.
        EXPECT_EQ(platform::semTextoMotor(cn().lastError()), r.texto()) << cn().lastError().toStdString();
    }
};

} // namespace

// A statement refused by the engine, in a unit and alone: the kind from the
// engine's code, the same in the DbError a throwing call raises; nothing is
// written.
TEST_P(TipoFalhaTest, TheEnginesCodeGivesTheKindAndTheTextsStayApart)
{
    struct Caso {
        const char* nome;
        QString sql;
        QVariantList valores;
        Falha tipo;
        QString motor; // a piece of the engine's own text
        // SQLite has no table owners, so the ownership refusal can only be tried on PostgreSQL.
        bool soPg = false;
    };
    const Caso casos[] = {
        {"guard refusal", "INSERT INTO T VALUES (?, ?)", {9, "x"}, Falha::Recusada, "Documento assinado: T 9"},
        {"unique violation", "INSERT INTO T VALUES (?, ?)", {1, "x"}, Falha::Conflito, soPostgres() ? "duplicate key" : "UNIQUE constraint failed"},
        {"right refused", "DROP TABLE T", {}, Falha::Recusada, "must be owner", true},
        {"unknown table", "UPDATE SemTabela SET X = ?", {1}, Falha::Motor, {}},
    };
    for (const Caso& c : casos) {
        if (c.soPg && !soPostgres()) continue;
        SCOPED_TRACE(c.nome);
        {
            // Left without commit at the end of the block, which rolls the unit back and frees the
            // connection for the lone statement below.
            db::Transaccao t(cn());
            ASSERT_TRUE(t.ok());
            EXPECT_EQ(cn().Execute(c.sql, c.valores), -1);
            const platform::Resultado r = cn().ultimaFalha();
            EXPECT_EQ(r.tipo(), c.tipo) << r.paraRegisto().toStdString();
            if (!c.motor.isEmpty()) { EXPECT_TRUE(r.textoMotor().contains(c.motor)) << r.textoMotor().toStdString(); }
            confereTextos(r, c.nome);
        }
        try {
            cn().Exec(c.sql, c.valores);
            ADD_FAILURE() << "no DbError";
        } catch (const db::DbError& e) {
            const platform::Resultado r = e.resultado();
            EXPECT_EQ(r.tipo(), cn().ultimaFalha().tipo());
            EXPECT_EQ(r.texto(), cn().ultimaFalha().texto());
            EXPECT_EQ(r.textoMotor(), cn().ultimaFalha().textoMotor());
        }
    }
    // The one row is SetUp's; a DROP TABLE that went through would show here too.
    EXPECT_EQ(linhas(), 1);
}

// A batch's owner tells the failure in its own words: the operator reads them
// with the engine's text left out, of the kind the engine's code gave; an
// owner's refusal is Recusada.
TEST_P(TipoFalhaTest, ABatchAnswersItsOwnersWordsWithTheKind)
{
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        db::Lote lote;
        // This update is good and only the insert below breaks the key, so the words must come
        // from that statement's own handler.
        lote.junta("UPDATE T SET Nome = ? WHERE Id = ?", {"b", 1});
        lote.junta("INSERT INTO T VALUES (?, ?)", {1, "x"}, {}, [](const db::DbError& e) { return "GRAVAR T (" + e.description() + ")"; });
        const platform::Resultado r = lote.enviaResultado(cn());
        EXPECT_EQ(r.tipo(), Falha::Conflito) << r.paraRegisto().toStdString();
        // The handler wrapped the full description, engine's text included. Only that text is
        // taken out, from inside the parentheses, so the closing one must survive.
        EXPECT_EQ(r.texto(), "GRAVAR T (" + cn().ultimaFalha().texto() + ")");
        EXPECT_EQ(r.textoMotor(), cn().ultimaFalha().textoMotor());
    }
    db::Lote recusa;
    // No row has Id 99, so the update succeeds with a count of 0 and it is the check's non-empty
    // answer that makes it a refusal.
    recusa.junta("UPDATE T SET Nome = ? WHERE Id = ?", {"b", 99},
                 [](long long n, const db::Recordset&) { return n == 1 ? QString() : QStringLiteral("SEM LINHA [0 linhas]"); });
    db::Transaccao t2(cn());
    ASSERT_TRUE(t2.ok());
    const platform::Resultado rr = recusa.enviaResultado(cn());
    EXPECT_EQ(rr.tipo(), Falha::Recusada);
    // The bracketed tail is treated like an engine's text: "SEM LINHA [0 linhas]" loses it
    // together with the space before it.
    EXPECT_EQ(rr.texto(), "SEM LINHA");
}

// A failure the program makes (the fault injection's, a unit rolled back) is
// the engine's, its text as it was; a lost connection and a commit left
// unanswered say so apart.
TEST_P(TipoFalhaTest, LostConnectionAndUnansweredCommit)
{
    db::FaultInjection::failMatching("INSERT INTO T");
    EXPECT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {2, "b"}), -1);
    db::FaultInjection::clear();
    const platform::Resultado injectada = cn().ultimaFalha();
    EXPECT_EQ(injectada.tipo(), Falha::Motor);
    EXPECT_EQ(injectada.texto(), cn().lastError());
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok()) << cn().lastError().toStdString();
        ASSERT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {4, "d"}), 1) << cn().lastError().toStdString();
        db::FaultInjection::loseMatching("^COMMIT", true, &cn());
        // The row may or may not be stored, which a plain true or false could not say; hence a
        // result of its own and the kind Incerta instead of Motor.
        EXPECT_EQ(t.Confirma(), db::Transaccao::CommitDesconhecido);
        db::FaultInjection::clear();
        const platform::Resultado incerta = cn().ultimaFalha();
        EXPECT_EQ(incerta.tipo(), Falha::Incerta) << incerta.paraRegisto().toStdString();
        EXPECT_TRUE(incerta.texto().contains("não se sabe se ficou gravada")) << incerta.texto().toStdString();
        EXPECT_FALSE(incerta.texto().contains(u'[')) << incerta.texto().toStdString();
    }
    if (!soPostgres()) return; // a SQLite file has no connection to lose

    db::Connection admin(connectionString());
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        // Id 4 may be stored by now, so this unit uses 2, whose earlier insert failed, and 3.
        ASSERT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {2, "b"}), 1) << cn().lastError().toStdString();
        // Asked on cn() itself, because the number must be that of the server process to be
        // killed.
        const QVariant pid = cn().Scalar("SELECT pg_backend_pid()");
        ASSERT_TRUE(admin.Scalar("SELECT pg_terminate_backend(?)", {pid.toInt()}).toBool()) << admin.lastError().toStdString();
        // pg_terminate_backend only sends the signal, so the process may still answer for a
        // moment. Polls up to 500 times 20 ms, about ten seconds, until it is gone.
        for (int i = 0; i < 500 && admin.Scalar("SELECT 1 FROM pg_stat_activity WHERE pid = ?", {pid.toInt()}).isValid(); ++i)
            QThread::msleep(20);
        // The statement must fail, not go out over a fresh connection: row 2 was lost with the old
        // one, and row 3 alone would be half a unit.
        EXPECT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {3, "c"}), -1);
        const platform::Resultado perdida = cn().ultimaFalha();
        // No COMMIT had been sent, so the outcome is certain and the kind is not Incerta.
        EXPECT_EQ(perdida.tipo(), Falha::Motor) << perdida.paraRegisto().toStdString();
        EXPECT_TRUE(perdida.texto().contains("perdeu-se")) << perdida.texto().toStdString();
        confereTextos(perdida, "lost");
    }
}

KV_ON_BOTH_ENGINES(TipoFalhaTest);
