#include "db/Lote.h"
#include "db/Recordset.h"
#include "support/DbTest.h"
#include "support/Falhas.h"

#include <QThread>

#include <optional>

using kvtest::DbTest;

namespace {

class LoteTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        exec("CREATE TABLE T (Id INTEGER PRIMARY KEY, Nome " + db::columnType(engine(), 2, 20) + ")");
        exec("INSERT INTO T VALUES (1, 'a')");
    }
    void TearDown() override
    {
        db::FaultInjection::clear();
        DbTest::TearDown();
    }
    // Row 1 renamed, by a statement alone or in a unit of its own.
    void renomeia(const QString& nome, bool numaUnidade)
    {
        std::optional<db::Transaccao> t;
        if (numaUnidade) t.emplace(cn());
        EXPECT_EQ(cn().Execute("UPDATE T SET Nome = ? WHERE Id = ?", {nome, 1}), 1);
        if (t) { EXPECT_TRUE(t->Commit()); }
    }
    QString nomes()
    {
        QStringList r;
        for (db::Recordset rs = cn().Query("SELECT Nome FROM T ORDER BY Id"); !rs.Eof(); rs.MoveNext()) r << rs.Text("Nome");
        return r.join(u',');
    }
    // A sale-sized batch: inserts, a guarded update, one that meets nothing, one that hands
    // rows back, one without values.
    std::vector<db::Connection::Instrucao> lote(db::Recordset* devolvidas = nullptr)
    {
        return {{"INSERT INTO T VALUES (?, ?)", {2, "b"}},
                {"INSERT INTO T VALUES (?, ?)", {3, "c"}},
                {"UPDATE T SET Nome = ? WHERE Id IN (?, ?)", {"x", 1, 2}},
                {"UPDATE T SET Nome = ? WHERE Id = ?", {"y", 99}},
                {"UPDATE T SET Nome = ? WHERE Id = ? RETURNING Id, Nome", {"z", 3}, devolvidas},
                {"UPDATE T SET Nome = Nome WHERE Id = 1", {}}};
    }
};

} // namespace

TEST_P(LoteTest, EachStatementAnswersItsCountInOrderAndItsRowsWhenAsked)
{
    db::Recordset devolvidas;
    db::Transaccao t(cn());
    ASSERT_TRUE(t.ok());
    const std::vector<long long> n = cn().ExecLote(lote(&devolvidas));
    EXPECT_EQ(n, (std::vector<long long>{1, 1, 2, 0, 1, 1}));
    ASSERT_TRUE(devolvidas.ok());
    ASSERT_EQ(devolvidas.RecordCount(), 1);
    EXPECT_EQ(devolvidas.Long("Id"), 3);
    EXPECT_EQ(devolvidas.Text("Nome"), "z");
    ASSERT_TRUE(t.Commit()) << cn().lastError().toStdString();
    EXPECT_EQ(nomes(), "x,x,z");
    // The batch's statements are the connection's kept ones: run alone they still work.
    EXPECT_EQ(cn().Execute("UPDATE T SET Nome = ? WHERE Id IN (?, ?)", {"w", 1, 2}), 2) << cn().lastError().toStdString();
}

// A statement that fails, first, in the middle or last: the error is the one the statement
// alone gives, nothing of the batch is kept, and the connection takes the next unit.
TEST_P(LoteTest, AFailingStatementFailsTheUnitAsAloneAndTheNextUnitWorks)
{
    const db::Connection::Instrucao repetida{"INSERT INTO T VALUES (?, ?)", {1, "dup"}};
    QString sozinha;
    {
        db::Transaccao t(cn());
        EXPECT_EQ(cn().Execute(repetida.sql, repetida.params), -1);
        sozinha = cn().lastError();
    }
    ASSERT_FALSE(sozinha.isEmpty());
    for (const size_t onde : {size_t(0), size_t(3), size_t(6)}) {
        SCOPED_TRACE(onde);
        std::vector<db::Connection::Instrucao> l = lote();
        l.insert(l.begin() + qsizetype(onde), repetida);
        {
            db::Transaccao t(cn());
            ASSERT_TRUE(t.ok());
            try {
                cn().ExecLote(l);
                ADD_FAILURE() << "the batch ran";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.description(), sozinha);
                EXPECT_EQ(e.sql(), repetida.sql);
            }
            EXPECT_TRUE(cn().TransactionFailed());
            EXPECT_FALSE(t.Commit());
        }
        EXPECT_EQ(nomes(), "a");
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok()) << cn().lastError().toStdString();
        EXPECT_EQ(cn().ExecLote({{"UPDATE T SET Nome = ? WHERE Id = ?", {"n", 1}}, {"UPDATE T SET Nome = ? WHERE Id = ?", {"n", 2}}}),
                  (std::vector<long long>{1, 0}));
        EXPECT_EQ(cn().Execute("UPDATE T SET Nome = ? WHERE Id = ?", {"a", 1}), 1) << cn().lastError().toStdString();
        EXPECT_TRUE(t.Commit()) << cn().lastError().toStdString();
    }
}

// The fault hook still reaches every statement of a batch.
TEST_P(LoteTest, EveryStatementOfABatchCanBeFailed)
{
    kvtest::CadaFalha f(cn());
    f.tabelas = {"T"};
    f.so = &cn();
    f.todas = true;
    f.escrita = [&] {
        db::Transaccao t(cn());
        if (!t.ok()) return false;
        try {
            cn().ExecLote(lote());
        } catch (const db::DbError&) {
            return false;
        }
        return t.Commit();
    };
    EXPECT_EQ(f.corre(), 8); // BEGIN, six statements, COMMIT
}

// The connection cut before a batch statement: the unit is lost and says so, nothing of it is
// kept, and the next call outside it opens the connection again.
TEST_P(LoteTest, ConnectionLostInABatchLosesTheUnitAndOpensAgainAfter)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a SQLite file has no connection to lose";
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        db::FaultInjection::loseMatching("WHERE Id = \\? RETURNING", false, &cn());
        EXPECT_THROW(cn().ExecLote(lote()), db::DbError);
        EXPECT_TRUE(db::FaultInjection::fired());
        EXPECT_TRUE(cn().lastError().contains("perdeu-se")) << cn().lastError().toStdString();
        EXPECT_FALSE(t.Commit());
    }
    EXPECT_EQ(nomes(), "a") << cn().lastError().toStdString();
    db::Transaccao t(cn());
    ASSERT_TRUE(t.ok()) << cn().lastError().toStdString();
    EXPECT_EQ(cn().ExecLote(lote()).size(), 6u);
    EXPECT_TRUE(t.Commit());
}

// What the owners of a batch's statements make of the answers: the first refusal, or the
// failed statement's owner, names the failure.
TEST_P(LoteTest, TheFirstRefusalOrTheFailedStatementsOwnerNamesTheFailure)
{
    const auto corre = [&](bool falha, bool recusa) {
        db::Lote l;
        QStringList ouvidas;
        l.junta("UPDATE T SET Nome = ? WHERE Id = ?", {"b", 1}, [&](long long n, const db::Recordset&) {
            ouvidas << QString::number(n);
            return QString();
        });
        l.junta(falha ? "INSERT INTO T VALUES (?, ?)" : "UPDATE T SET Nome = ? WHERE Id = ? RETURNING Nome", falha ? QVariantList{1, "x"} : QVariantList{"c", 1},
                [&](long long n, const db::Recordset& rs) {
                    ouvidas << rs.Text("Nome");
                    return recusa && n == 1 ? QStringLiteral("recusada") : QString();
                },
                [](const db::DbError&) { return QStringLiteral("falhou"); }, true);
        l.junta("UPDATE T SET Nome = ? WHERE Id = ?", {"d", 1}, [&](long long, const db::Recordset&) { return QStringLiteral("depois"); });
        db::Transaccao t(cn());
        const QString r = l.envia(cn());
        EXPECT_TRUE(l.vazio());
        return r + u'|' + ouvidas.join(u',');
    };
    EXPECT_EQ(corre(true, false), "falhou|");
    EXPECT_EQ(corre(false, true), "recusada|1,c");
    EXPECT_EQ(corre(false, false), "depois|1,c");
    EXPECT_EQ(nomes(), "a");
}

// Another owner's statements ahead of the gathered ones, in one batch: theirs answer
// their counts and rows (the gathered see what they wrote), their failure throws as ExecLote's
// and leaves the gathered unheard; a gathered refusal is told as enviaResultado tells it.
TEST_P(LoteTest, AnotherOwnersStatementsGoFirstAndFailAsTheirOwn)
{
    const auto corre = [&](int id, const QString& recusa, QStringList& ouvidas, db::Recordset& linhas) {
        db::Lote l;
        l.junta("UPDATE T SET Nome = ? WHERE Id = ?", {"c", 2}, [&, recusa](long long n, const db::Recordset&) {
            ouvidas << QString::number(n);
            return recusa;
        });
        std::vector<long long> n;
        const platform::Resultado r = l.enviaDepoisDe(cn(), {{"INSERT INTO T VALUES (?, ?) RETURNING Id", {id, "b"}, &linhas}}, n);
        EXPECT_TRUE(l.vazio());
        ouvidas << QString::number(n.size() == 1 ? n[0] : -1);
        return r;
    };
    {
        db::Transaccao t(cn());
        QStringList ouvidas;
        db::Recordset linhas;
        EXPECT_TRUE(corre(2, {}, ouvidas, linhas).ok());
        EXPECT_EQ(ouvidas.join(u','), "1,1");
        EXPECT_EQ(linhas.Long("Id"), 2);
        ASSERT_TRUE(t.Commit()) << cn().lastError().toStdString();
    }
    EXPECT_EQ(nomes(), "a,c");
    {
        db::Transaccao t(cn());
        QStringList ouvidas;
        db::Recordset linhas;
        const platform::Resultado r = corre(3, QStringLiteral("recusada"), ouvidas, linhas);
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_EQ(r.texto(), "recusada");
        EXPECT_EQ(ouvidas.join(u','), "1,1");
    }
    {
        db::Transaccao t(cn());
        QStringList ouvidas;
        db::Recordset linhas;
        EXPECT_THROW(corre(1, {}, ouvidas, linhas), db::DbError);
        EXPECT_TRUE(ouvidas.isEmpty());
    }
    EXPECT_EQ(nomes(), "a,c");
}

KV_ON_BOTH_ENGINES(LoteTest);

// Inside a unit a statement handing back rows of a fixed shape (a cast column, a count) stays
// prepared on the server, as QueryFixa keeps it; one whose rows follow a table's columns is
// parsed with every run, as a change of that table must not fail the unit.
TEST_P(LoteTest, RowsOfAFixedShapeStayPreparedInsideAUnit)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "server-side prepared statements";
    const QString fixa = "UPDATE T SET Nome = ? WHERE Id = ? RETURNING CAST(Id AS BIGINT) AS Id";
    const QString livre = "UPDATE T SET Nome = ? WHERE Id = ? RETURNING Id, Nome";
    for (int volta = 0; volta < 2; ++volta) {
        db::Recordset a, b;
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        db::Connection::Instrucao ia{fixa, {"f", 1}, &a};
        ia.formaFixa = true;
        EXPECT_EQ(cn().ExecLote({ia, {livre, {"g", 1}, &b}}), (std::vector<long long>{1, 1}));
        // A batch of one runs as a statement alone, and keeps it prepared the same.
        db::Connection::Instrucao so{"UPDATE T SET Nome = Nome WHERE Id = ? RETURNING CAST(Id AS INTEGER) AS So", {1}};
        so.formaFixa = true;
        EXPECT_EQ(cn().ExecLote({so}), (std::vector<long long>{1}));
        ASSERT_TRUE(t.Commit()) << cn().lastError().toStdString();
        EXPECT_EQ(a.Long("Id"), 1);
        EXPECT_EQ(b.Text("Nome"), "g");
    }
    // Run by its name (a plan made for it) or only prepared to learn its types.
    const auto corridas = [&](const QString& parte) {
        return cn().Query("SELECT COUNT(*) AS n FROM pg_prepared_statements WHERE statement LIKE ? AND generic_plans + custom_plans > 0",
                          {"%" + parte + "%"})
            .Long("n");
    };
    EXPECT_EQ(corridas("RETURNING CAST(Id AS BIGINT)"), 1);
    EXPECT_EQ(corridas("RETURNING CAST(Id AS INTEGER) AS So"), 1);
    EXPECT_EQ(corridas("RETURNING Id, Nome"), 0);
}

// Reads sent ahead: each served to the call that asks it (one round trip for all on
// PostgreSQL), never across another statement or a unit, and the fault hook fails a read
// when it is asked, as it would alone.
TEST_P(LoteTest, ReadsSentAheadAreServedOnlyToTheirOwnCallAndFailAsAlone)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    exec("INSERT INTO T VALUES (2, 'b')");
    const QString um = "SELECT Nome FROM T WHERE Id = ?";
    const QString todos = "SELECT COUNT(*) AS n FROM T";
    const auto nome = [&](int id) { return cn().Query(um, {id}).Text("Nome"); };

    nome(1); // prepared on the server once a connection, at its first run
    long long idas = db::Connection::Idas();
    cn().Antecipa({{um, {1}}, {um, {2}}, {todos, {}}});
    EXPECT_EQ(db::Connection::Idas() - idas, pg ? 1 : 0);
    idas = db::Connection::Idas();
    EXPECT_EQ(nome(1), "a");
    EXPECT_EQ(nome(2), "b");
    EXPECT_EQ(cn().Query(todos).Long("n"), 2);
    EXPECT_EQ(db::Connection::Idas() - idas, 0);

    // Anything else run in between (here the write the read would miss) drops what was read.
    const auto entre = [&](const std::function<void()>& f, const QString& esperado) {
        cn().Antecipa({{um, {1}}, {todos, {}}});
        f();
        EXPECT_EQ(nome(1), esperado);
    };
    entre([&] { renomeia("x", false); }, "x");
    entre([&] { renomeia("y", true); }, "y");
    // The same statement with other values is another read.
    cn().Antecipa({{um, {2}}, {todos, {}}});
    EXPECT_EQ(nome(1), "y");

    db::FaultInjection::failMatching("COUNT", &cn());
    cn().Antecipa({{um, {1}}, {todos, {}}, {um, {2}}});
    EXPECT_FALSE(db::FaultInjection::fired()); // counted when asked, as if sent then
    EXPECT_EQ(nome(1), "y");
    const db::Recordset falhada = cn().OpenRecordset(todos);
    EXPECT_FALSE(falhada.ok());
    EXPECT_TRUE(db::FaultInjection::fired());
    EXPECT_EQ(nome(2), "b");
}

// A read sent without waiting (for the company's register, on a connection of its own): the
// next call that asks it takes its answer, one round trip in all; anything else in between,
// other values, a unit or a close drops it, so no answer older than another call is served; a
// refused read is asked anew and fails as it would alone; SQLite sends nothing.
TEST_P(LoteTest, AReadSentWithoutWaitingIsServedToTheNextCallThatAsksItOnly)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    const QString um = "SELECT Nome FROM T WHERE Id = ?";
    const auto nome = [&](int id) { return cn().Query(um, {id}).Text("Nome"); };
    nome(1); // prepared once a connection
    long long idas = db::Connection::Idas();
    EXPECT_EQ(cn().enviaSemEsperar(um, {1}), pg);
    EXPECT_EQ(cn().temEnviada(), pg);
    EXPECT_EQ(nome(1), "a");
    EXPECT_FALSE(cn().temEnviada());
    EXPECT_EQ(db::Connection::Idas() - idas, pg ? 1 : 0);
    if (!pg) return;

    // Anything between the send and the ask: the read runs again and sees what it did.
    const auto entre = [&](int enviado, const std::function<void()>& f, const QString& esperado) {
        ASSERT_TRUE(cn().enviaSemEsperar(um, {enviado}));
        f();
        EXPECT_FALSE(cn().temEnviada());
        EXPECT_EQ(nome(1), esperado);
    };
    entre(1, [&] { renomeia("x", false); }, "x");
    entre(1, [&] { renomeia("y", true); }, "y");
    entre(1, [&] { cn().largaEnviada(); }, "y");
    // Other values: another read.
    ASSERT_TRUE(cn().enviaSemEsperar(um, {2}));
    EXPECT_EQ(nome(1), "y");
    EXPECT_FALSE(cn().temEnviada());
    // Inside a unit nothing is sent.
    {
        db::Transaccao t(cn());
        EXPECT_FALSE(cn().enviaSemEsperar(um, {1}));
    }

    // Counted by the fault injection when asked, as if sent then.
    ASSERT_TRUE(cn().enviaSemEsperar(um, {1}));
    db::FaultInjection::failMatching("FROM T WHERE", &cn());
    EXPECT_FALSE(db::FaultInjection::fired());
    EXPECT_FALSE(cn().OpenRecordset(um, {1}).ok());
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_EQ(nome(1), "y");

    // Refused by the server: asked, it fails with its own words, and the connection goes on.
    const QString falha = "SELECT Nome, 1 / (Id - ?) AS x FROM T WHERE Id = 1"; // a division by zero as it runs
    const db::Recordset sozinha = cn().OpenRecordset(falha, {1});
    ASSERT_FALSE(sozinha.ok());
    ASSERT_TRUE(cn().enviaSemEsperar(falha, {1}));
    const db::Recordset pedida = cn().OpenRecordset(falha, {1});
    EXPECT_FALSE(pedida.ok());
    EXPECT_EQ(pedida.error(), sozinha.error());
    EXPECT_EQ(nome(1), "y");

    // Never asked, then closed: the connection opened again is as new.
    const QString cs = cn().ConnectionString();
    ASSERT_TRUE(cn().enviaSemEsperar(um, {1}));
    cn().Close();
    ASSERT_TRUE(cn().Open(cs)) << cn().lastError().toStdString();
    EXPECT_EQ(nome(1), "y");
}

// A read kept for the unit's commit (the ticket of the sale just stored) is sent, without
// waiting, as soon as the commit's answer says the unit is stored, and sees what it stored; it
// is never sent after a rollback, a commit the server refused or one whose answer was lost; a
// read the server refuses after a good commit leaves the commit standing and fails, asked, as
// alone.
TEST_P(LoteTest, AReadKeptForTheCommitIsServedOnlyOnceTheUnitIsStored)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    const QString um = "SELECT Nome FROM T WHERE Id = ?";
    const auto nome = [&](int id) { return cn().Query(um, {id}).Text("Nome"); };
    const auto insere = [&](int id, const QString& n) { EXPECT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {id, n}), 1); };
    {
        // Not prepared on this connection yet.
        db::Transaccao t(cn());
        insere(2, "b");
        EXPECT_EQ(cn().leComCommit(um, {2}), pg);
        EXPECT_TRUE(t.Commit());
        EXPECT_EQ(cn().temEnviada(), pg);
        EXPECT_EQ(nome(2), "b");
    }
    if (!pg) return;
    EXPECT_FALSE(cn().leComCommit(um, {1})); // outside a unit
    {
        // Prepared: still not in the commit's round trip, which waits for nothing more.
        db::Transaccao t(cn());
        insere(3, "c");
        ASSERT_TRUE(cn().leComCommit(um, {3}));
        EXPECT_FALSE(cn().leComCommit(um, {1})); // one a unit
        const long long idas = db::Connection::Idas();
        EXPECT_TRUE(t.Commit());
        EXPECT_TRUE(cn().temEnviada());
        EXPECT_EQ(nome(3), "c");
        EXPECT_EQ(db::Connection::Idas() - idas, 2);
    }
    // Counted by the fault injection when asked, as if sent then.
    {
        db::Transaccao t(cn());
        insere(4, "d");
        ASSERT_TRUE(cn().leComCommit(um, {4}));
        db::FaultInjection::failMatching("FROM T WHERE", &cn());
        EXPECT_TRUE(t.Commit());
        EXPECT_FALSE(db::FaultInjection::fired());
        EXPECT_FALSE(cn().OpenRecordset(um, {4}).ok());
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_EQ(nome(4), "d");
    }
    // Never served where the unit is not stored: the read asked next runs anew and finds nothing.
    const std::vector<std::pair<const char*, std::function<void(db::Transaccao&)>>> semGravar{
        {"rolled back", [](db::Transaccao& t) { EXPECT_TRUE(t.Rollback()); }},
        {"refused by the server at its commit",
         [&](db::Transaccao& t) {
             // U's deferred check: the server refuses the COMMIT itself, the read after it skipped
             EXPECT_FALSE(t.Commit());
         }},
        {"unit failed before the commit",
         [&](db::Transaccao& t) {
             EXPECT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {1, "x"}), -1);
             EXPECT_FALSE(t.Commit());
         }},
        {"commit's answer lost",
         [&](db::Transaccao& t) {
             db::FaultInjection::loseMatching("^COMMIT", false, &cn());
             EXPECT_EQ(t.Confirma(), db::Transaccao::CommitDesconhecido);
         }},
    };
    exec("CREATE TABLE U (Id INTEGER, CONSTRAINT u_id UNIQUE (Id) DEFERRABLE INITIALLY DEFERRED)");
    for (const auto& [caso, acaba] : semGravar) {
        SCOPED_TRACE(caso);
        {
            db::Transaccao t(cn());
            insere(5, "e");
            EXPECT_EQ(cn().Execute("INSERT INTO U VALUES (?)", {5}), 1);
            EXPECT_EQ(cn().Execute("INSERT INTO U VALUES (?)", {std::string(caso).starts_with("refused") ? 5 : 6}), 1);
            ASSERT_TRUE(cn().leComCommit(um, {5}));
            acaba(t);
        }
        db::FaultInjection::clear();
        EXPECT_FALSE(cn().temEnviada());
        EXPECT_EQ(nome(5), "") << cn().lastError().toStdString();
        exec("DELETE FROM U");
    }
    // The commit's answer came and the connection went before the read's: stored, and the read
    // runs anew on the connection opened again.
    {
        db::Transaccao t(cn());
        insere(6, "f");
        ASSERT_TRUE(cn().leComCommit(um, {6}));
        db::FaultInjection::loseMatching("^COMMIT", true, &cn());
        EXPECT_EQ(t.Confirma(), db::Transaccao::CommitDesconhecido);
        db::FaultInjection::clear();
    }
    EXPECT_EQ(nome(6), "f") << cn().lastError().toStdString();
    // Refused by the server after a good commit: the unit is stored, the read asked fails as alone.
    const QString falha = "SELECT Nome, 1 / (Id - ?) AS x FROM T WHERE Id = 1";
    const db::Recordset sozinha = cn().OpenRecordset(falha, {1});
    ASSERT_FALSE(sozinha.ok());
    cn().Query(falha, {2}); // prepared
    {
        db::Transaccao t(cn());
        insere(7, "g");
        ASSERT_TRUE(cn().leComCommit(falha, {1}));
        EXPECT_TRUE(t.Commit()) << cn().lastError().toStdString();
    }
    const db::Recordset pedida = cn().OpenRecordset(falha, {1});
    EXPECT_FALSE(pedida.ok());
    EXPECT_EQ(pedida.error(), sozinha.error());
    EXPECT_EQ(nomes(), "a,b,c,d,f,g");
}

// A read joined to a batch inside a unit: it runs after the batch's writes in the same round
// trip (it sees them) and its answer goes to the very next call that asks it; anything run in
// between, or the unit's end, drops it, and the fault hook fails it when it is asked.
TEST_P(LoteTest, AReadJoinedToABatchRidesWithItAndIsServedToTheNextCallOnly)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    const QString um = "SELECT Nome FROM T WHERE Id = ?";
    const auto nome = [&](int id) { return cn().Query(um, {id}).Text("Nome"); };
    nome(1); // prepared once a connection
    const auto envia = [&](int id, const QString& n, int lido) {
        db::Lote l;
        l.junta("INSERT INTO T VALUES (?, ?)", {id, n}, [](long long k, const db::Recordset&) { return k == 1 ? QString() : QStringLiteral("?"); });
        l.antecipa({um, {lido}});
        return l.envia(cn());
    };
    {
        db::Transaccao t(cn());
        EXPECT_EQ(envia(4, "d", 4), ""); // each statement prepared once a connection
        EXPECT_EQ(nome(4), "d");
        long long idas = db::Connection::Idas();
        EXPECT_EQ(envia(5, "e", 5), "");
        EXPECT_EQ(nome(5), "e");
        EXPECT_EQ(db::Connection::Idas() - idas, pg ? 1 : 0);
        // Another statement first: the read runs again and sees it.
        EXPECT_EQ(envia(6, "f", 1), "");
        EXPECT_EQ(cn().Execute("UPDATE T SET Nome = 'g' WHERE Id = 1"), 1);
        EXPECT_EQ(nome(1), "g");
        EXPECT_TRUE(t.Commit());
    }
    {
        // The unit's end: what was read ahead inside it is not served after it.
        db::Transaccao t(cn());
        EXPECT_EQ(envia(7, "h", 7), "");
        t.Rollback();
    }
    EXPECT_EQ(nome(7), "");
    {
        db::Transaccao t(cn());
        db::FaultInjection::failMatching("SELECT Nome", &cn());
        EXPECT_EQ(envia(8, "i", 8), "");
        EXPECT_FALSE(db::FaultInjection::fired()); // counted when asked, as if sent then
        EXPECT_FALSE(cn().OpenRecordset(um, {8}).ok());
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_FALSE(t.Commit());
    }
    EXPECT_EQ(nomes(), "g,d,e,f");
}

// PostgreSQL: a unit's BEGIN rides on its first statement, whatever that is (bound values,
// a plain text, a batch, a savepoint); a unit that sent nothing costs
// nothing; a rolled-back one leaves nothing, and a fault at its BEGIN still refuses the guard.
TEST_P(LoteTest, TheUnitsBeginGoesWithItsFirstStatement)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    const std::vector<std::pair<const char*, std::function<bool()>>> primeiras{
        {"values", [&] { return cn().Execute("UPDATE T SET Nome = ? WHERE Id = ?", {"v", 1}) == 1; }},
        {"text", [&] { return cn().Execute("UPDATE T SET Nome = 't' WHERE Id = 1") == 1; }},
        {"batch",
         [&] {
             return cn().ExecLote({{"UPDATE T SET Nome = ? WHERE Id = ?", {"s", 1}}, {"UPDATE T SET Nome = ? WHERE Id = ?", {"r", 2}}})
                    == std::vector<long long>{1, 0};
         }},
        {"savepoint",
         [&] {
             return cn().ExecuteTolerant("INSERT INTO T VALUES (1, 'dup')") == -1
                    && cn().Execute("UPDATE T SET Nome = ? WHERE Id = ?", {"q", 1}) == 1;
         }},
    };
    for (const auto& [nome, primeira] : primeiras) {
        SCOPED_TRACE(nome);
        for (const bool grava : {false, true}) {
            const QString antes = nomes();
            const long long idas = db::Connection::Idas();
            {
                db::Transaccao t(cn());
                ASSERT_TRUE(t.ok()) << cn().lastError().toStdString();
                EXPECT_TRUE(primeira()) << cn().lastError().toStdString();
                // (the first pass also prepares the statement: counted from the second)
                if (pg && grava && std::string(nome) != "savepoint") {
                    EXPECT_EQ(db::Connection::Idas() - idas, 1);
                }
                if (grava) { EXPECT_TRUE(t.Commit()) << cn().lastError().toStdString(); }
            }
            if (!grava) {
                EXPECT_EQ(nomes(), antes);
            } else {
                EXPECT_NE(nomes(), antes);
            }
        }
    }
    const long long idas = db::Connection::Idas();
    {
        db::Transaccao t(cn());
        EXPECT_TRUE(t.Commit());
    }
    if (pg) {
        EXPECT_EQ(db::Connection::Idas() - idas, 0);
    }
    db::FaultInjection::failMatching("^BEGIN", &cn());
    db::Transaccao t(cn());
    EXPECT_FALSE(t.ok());
    EXPECT_TRUE(db::FaultInjection::fired());
}

// A batch sent without waiting (the server runs it while the client works): heard later as if
// sent and waited for, whether something else ran on the connection meanwhile or not; its
// failure or an owner's refusal is told by its hearing, fails the unit for everything after
// it, and leaves nothing; a batch nobody heard is never committed; a batch whose owner goes
// first is heard before the unit ends. SQLite runs it at once, with the same outcomes.
TEST_P(LoteTest, ABatchSentWithoutWaitingIsHeardAsIfWaitedFor)
{
    struct Caso {
        const char* nome;
        bool falha, recusa, entretanto, ouvir;
        QString esperado; // what the hearing tells ("" passes), the names after the unit
        QString nomes;
    };
    const std::vector<Caso> casos{
        {"heard", false, false, false, true, "", "x,x,z"},
        {"another statement between", false, false, true, true, "", "k,x,z"},
        {"failed", true, false, false, true, "falhou", "a"},
        {"failed, another between", true, false, true, true, "falhou", "a"},
        {"refused", false, true, false, true, "recusada", "a"},
        {"never heard", false, false, false, false, "", "a"},
    };
    {
        // Every statement prepared first: a batch's send is then its only round trip.
        db::Transaccao t(cn());
        std::vector<db::Connection::Instrucao> l = lote();
        l.push_back({"UPDATE T SET Nome = ? WHERE Id = ? RETURNING Nome", {"z", 3}});
        cn().ExecLote(l);
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList ouvidas;
        {
            db::Transaccao t(cn());
            ASSERT_TRUE(t.ok()) << cn().lastError().toStdString();
            {
                db::Lote l;
                for (const db::Connection::Instrucao& i : lote())
                    l.junta(i.sql, i.params, [&](long long n, const db::Recordset&) {
                        ouvidas << QString::number(n);
                        return QString();
                    }, {}, i.sql.contains(u"RETURNING"));
                l.junta(c.falha ? "INSERT INTO T (Id, Nome) VALUES (?, ?)" : "UPDATE T SET Nome = ? WHERE Id = ? RETURNING Nome",
                        c.falha ? QVariantList{1, "dup"} : QVariantList{"z", 3},
                        [&](long long, const db::Recordset& rs) {
                            ouvidas << rs.Text("Nome");
                            return c.recusa ? QStringLiteral("recusada") : QString();
                        },
                        [](const db::DbError&) { return QStringLiteral("falhou"); }, true);
                const long long idas = db::Connection::Idas();
                EXPECT_TRUE(l.enviaSemOuvir(cn())) << cn().lastError().toStdString();
                EXPECT_TRUE(l.vazio());
                if (engine() == db::Engine::PostgreSQL && (&c - casos.data()) < 2) {
                    EXPECT_EQ(db::Connection::Idas() - idas, 1); // before any failure drops a kept statement
                }
                if (c.entretanto) {
                    // Runs after the batch, as it would had the batch been waited for.
                    const long long n = cn().Execute("UPDATE T SET Nome = ? WHERE Id = ?", {"k", 1});
                    EXPECT_EQ(n, c.falha ? -1 : 1) << cn().lastError().toStdString();
                }
                if (c.ouvir) {
                    const platform::Resultado r = l.ouve(cn());
                    EXPECT_EQ(r.texto(), c.esperado) << r.textoMotor().toStdString();
                    EXPECT_EQ(r.ok(), c.esperado.isEmpty());
                    if (c.recusa) {
                        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
                    }
                    // Heard once: nothing waits any more.
                    EXPECT_TRUE(l.ouve(cn()));
                }
                const bool gravou = c.esperado.isEmpty() && t.Commit();
                EXPECT_EQ(gravou, c.esperado.isEmpty() && c.ouvir) << cn().lastError().toStdString();
            }
        }
        EXPECT_EQ(nomes(), c.nomes) << cn().lastError().toStdString();
        if (c.nomes != u"a") {
            renomeia("a", true);
            EXPECT_EQ(cn().Execute("DELETE FROM T WHERE Id > 1"), 2);
        }
        if (!c.falha && c.ouvir) {
            EXPECT_EQ(ouvidas.join(u','), "1,1,2,0,1,1,z") << c.nome;
        }
    }
    // A batch whose sender went first hears nothing into rows gone, and its unit stores nothing.
    for (const bool grava : {false, true}) {
        db::Transaccao t(cn());
        {
            db::Lote l;
            l.junta("UPDATE T SET Nome = ? WHERE Id = ? RETURNING Nome", {"q", 1}, {}, {}, true);
            EXPECT_TRUE(l.enviaSemOuvir(cn()));
        }
        if (grava) {
            EXPECT_FALSE(t.Commit());
        }
    }
    EXPECT_EQ(nomes(), "a");
}

// The connection lost while the batch was out: its hearing says the unit is lost, nothing of
// it is kept, and the next unit works.
TEST_P(LoteTest, ABatchSentWithoutWaitingWhoseConnectionIsLostLosesTheUnit)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a SQLite file has no connection to lose";
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        db::Lote l;
        for (const db::Connection::Instrucao& i : lote()) l.junta(i.sql, i.params);
        // The server still at it when its process is ended from outside: its last statement
        // sleeps until then, and the end waits for the server to show it asleep.
        l.junta("SELECT pg_sleep(?)", {600});
        const QVariant pid = cn().Scalar("SELECT pg_backend_pid()");
        db::Connection outro;
        ASSERT_TRUE(outro.Open(connectionString()));
        ASSERT_TRUE(l.enviaSemOuvir(cn()));
        bool dorme = false;
        for (int i = 0; i < 2400 && !dorme; ++i) {
            dorme = outro.Scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = ? AND wait_event = 'PgSleep'", {pid}).toInt() > 0;
            if (!dorme) QThread::msleep(25);
        }
        EXPECT_TRUE(dorme) << outro.lastError().toStdString();
        EXPECT_EQ(outro.Scalar("SELECT pg_terminate_backend(?)", {pid}).toBool(), true) << outro.lastError().toStdString();
        const platform::Resultado r = l.ouve(cn());
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(t.Commit());
    }
    // The same loss before the batch went whole: told when sent.
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok()) << cn().lastError().toStdString();
        db::Lote l;
        for (const db::Connection::Instrucao& i : lote()) l.junta(i.sql, i.params);
        db::FaultInjection::loseMatching("WHERE Id = \\? RETURNING", false, &cn());
        const platform::Resultado enviado = l.enviaSemOuvir(cn());
        const platform::Resultado r = l.ouve(cn()); // a failure told when sent is told again
        EXPECT_TRUE(db::FaultInjection::fired());
        EXPECT_FALSE(r.ok());
        if (!enviado) {
            EXPECT_EQ(r.texto(), enviado.texto());
        }
        EXPECT_FALSE(t.Commit());
    }
    EXPECT_EQ(nomes(), "a") << cn().lastError().toStdString();
    db::Transaccao t(cn());
    ASSERT_TRUE(t.ok()) << cn().lastError().toStdString();
    db::Lote l;
    for (const db::Connection::Instrucao& i : lote()) l.junta(i.sql, i.params);
    EXPECT_TRUE(l.enviaSemOuvir(cn()));
    EXPECT_TRUE(l.ouve(cn()));
    EXPECT_TRUE(t.Commit());
    EXPECT_EQ(nomes(), "x,x,z");
}

// A write joined to the commit's round trip (PostgreSQL): it runs right before the COMMIT and
// costs no round trip of its own; a refusal of its own (its failure) leaves nothing and is told
// apart from the COMMIT's own failure; the fault hook reaches it as the commit's statement; its
// answer lost is the commit's unknown outcome.
TEST_P(LoteTest, AWriteJoinedToTheCommitGoesWithItAndItsFailureLeavesNothing)
{
    const db::Connection::Instrucao escrita{"UPDATE T SET Nome = ? WHERE Id = ?", {"j", 1}};
    // Refuses by failing when it meets no row.
    const db::Connection::Instrucao recusa{"WITH u AS (UPDATE T SET Nome = ? WHERE Id = ? RETURNING 1) SELECT CAST(CASE WHEN (SELECT COUNT(*) FROM u) = 1 "
                                           "THEN '1' ELSE 'recusada ' || CAST((SELECT COUNT(*) FROM u) AS TEXT) END AS INTEGER)",
                                           {"r", 99}, nullptr, true};
    if (engine() != db::Engine::PostgreSQL) {
        db::Transaccao t(cn());
        EXPECT_EQ(cn().Execute("UPDATE T SET Nome = ? WHERE Id = ?", {"s", 1}), 1);
        EXPECT_FALSE(cn().juntaAntesDoCommit(escrita)); // the caller runs it
        return;
    }
    {
        // Nothing sent yet: the unit's statement runs by itself.
        db::Transaccao t(cn());
        EXPECT_FALSE(cn().juntaAntesDoCommit(escrita));
    }
    for (int vez = 0; vez < 2; ++vez) { // the second counted, its statement prepared by the first
        db::Transaccao t(cn());
        ASSERT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {2, "b"}), 1) << cn().lastError().toStdString();
        ASSERT_TRUE(cn().juntaAntesDoCommit(escrita));
        const long long idas = db::Connection::Idas();
        EXPECT_TRUE(t.Commit()) << cn().lastError().toStdString();
        if (vez == 1) {
            EXPECT_EQ(db::Connection::Idas() - idas, 1);
        }
        EXPECT_FALSE(cn().falhouAntesDoCommit());
        EXPECT_EQ(nomes(), "j,b");
        renomeia("a", false);
        EXPECT_EQ(cn().Execute("DELETE FROM T WHERE Id = 2"), 1);
    }
    {
        db::Transaccao t(cn());
        ASSERT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {2, "b"}), 1);
        ASSERT_TRUE(cn().juntaAntesDoCommit(recusa));
        EXPECT_EQ(t.Confirma(), db::Transaccao::Falhou);
        EXPECT_TRUE(cn().falhouAntesDoCommit());
        EXPECT_EQ(cn().lastSql(), recusa.sql);
        EXPECT_TRUE(cn().lastError().contains("recusada 0")) << cn().lastError().toStdString();
    }
    EXPECT_EQ(nomes(), "a");
    {
        // The COMMIT's own failure (a key checked at the commit) is not the joined statement's.
        exec("CREATE TABLE Adiada (Id INTEGER, CONSTRAINT adiada_unica UNIQUE (Id) DEFERRABLE INITIALLY DEFERRED)");
        db::Transaccao t(cn());
        ASSERT_EQ(cn().Execute("INSERT INTO Adiada VALUES (?), (?)", {1, 1}), 2) << cn().lastError().toStdString();
        ASSERT_TRUE(cn().juntaAntesDoCommit(escrita));
        EXPECT_EQ(t.Confirma(), db::Transaccao::Falhou);
        EXPECT_FALSE(cn().falhouAntesDoCommit());
    }
    EXPECT_EQ(nomes(), "a");
    {
        db::Transaccao t(cn());
        ASSERT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {2, "b"}), 1);
        ASSERT_TRUE(cn().juntaAntesDoCommit(escrita));
        db::FaultInjection::failMatching("^UPDATE T SET Nome = \\? WHERE Id = \\?$", &cn());
        EXPECT_EQ(t.Confirma(), db::Transaccao::Falhou);
        EXPECT_TRUE(db::FaultInjection::fired());
        EXPECT_TRUE(cn().falhouAntesDoCommit());
        db::FaultInjection::clear();
    }
    EXPECT_EQ(nomes(), "a");
    {
        db::Transaccao t(cn());
        ASSERT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {2, "b"}), 1);
        ASSERT_TRUE(cn().juntaAntesDoCommit(escrita));
        db::FaultInjection::loseMatching("^UPDATE T SET Nome = \\? WHERE Id = \\?$", true, &cn());
        EXPECT_EQ(t.Confirma(), db::Transaccao::CommitDesconhecido);
        db::FaultInjection::clear();
    }
    // Lost before it went: nothing stored, as the lookup of an unknown outcome would find.
    EXPECT_EQ(nomes(), "a") << cn().lastError().toStdString();
}
