/*
 * Exercises cls06Regra against a real database: rows written to Regra are loaded for one place,
 * then run for an operation number over a single Documento row. Tests observe a run through its
 * result, a counter column the rule statements bump, the collected messages and the recorded
 * dialogs. Rules must be inserted before they are loaded, and loaded before a run can see them.
 * The result has two layers: a failed result means the run itself broke, while a good result
 * holding false means the rules refused the document.
 */
#include "db/Recordset.h"
#include "posting/cls06Regra.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"

#include <QObject>
#include <QVariant>

namespace {

// Rules over one document row (IdDocumento 1, NumSeqEntidadeDoc counting the statements that ran).
class RegraRunTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or skip in the base SetUp only returns from that function, so it has to
        // be checked here before the connection is used.
        if (HasFatalFailure() || IsSkipped()) return;
        createTables({QStringLiteral("Regra"), QStringLiteral("Documento")});
        // IdDocumento is left to the engine, and the tests count on this first row getting 1. The
        // name is stored with "´" because that is what an apostrophe in the code argument is
        // turned into.
        exec("INSERT INTO Documento (IdTipoDoc, NumDocumento, NomeCliente, TxtNumDocumento, TotDoc) VALUES (1, 0, 'O´Neil', 'ANA', 12.5)");
        regras.setAdoCn(&cn());
    }

    struct R {
        // The defaults make an active rule of place 3 that serves operation 1, passes when its
        // statement touches exactly one row and then goes on to the next rule. Arguments are
        // positional: k and e pick what follows a pass or a failure (0 stops, 1 goes on, and k = 2
        // jumps to the order number in kn), and f = 1 collects the message while f = 2 asks the
        // user.
        R(int o, const char* s, int u = 1, int tr = 0, int res = 1, int k = 1, int kn = 0, int e = 0, int en = 0, int f = 0,
          const char* m = "", int snr = 0, const char* d = "regra", int l = 3, int a = 1)
            : ordem(o), sql(s), uso(u), tipoRes(tr), resultado(res), ok(k), okNext(kn), err(e), errNext(en), falha(f), msg(m), sn(snr),
              desc(d), local(l), activa(a) {}
        int ordem;
        const char* sql;
        int uso, tipoRes, resultado, ok, okNext, err, errNext, falha;
        const char* msg;
        int sn;
        const char* desc;
        int local, activa;
    };
    // Returns void because ASSERT_EQ needs it; a failed insert leaves only this helper, and the
    // calling test carries on.
    void regra(const R& r)
    {
        ASSERT_EQ(cn().Insert(QStringLiteral("Regra"),
                              {{QStringLiteral("LocalRegra"), r.local}, {QStringLiteral("ActivaRegra"), r.activa}, {QStringLiteral("OrdemRegra"), r.ordem},
                               {QStringLiteral("DescRegra"), QString::fromUtf8(r.desc)}, {QStringLiteral("UsoRegra"), r.uso},
                               {QStringLiteral("TSQLRegra"), QString::fromUtf8(r.sql)}, {QStringLiteral("MsgRegra"), QString::fromUtf8(r.msg)},
                               {QStringLiteral("FalhaRegra"), r.falha}, {QStringLiteral("ResultRegra"), r.resultado},
                               {QStringLiteral("TipoResRegra"), r.tipoRes}, {QStringLiteral("OkRegra"), r.ok}, {QStringLiteral("OkNextRegra"), r.okNext},
                               {QStringLiteral("ErrRegra"), r.err}, {QStringLiteral("ErrNextRegra"), r.errNext}, {QStringLiteral("SNRegra"), r.sn}}),
                  1) << cn().lastError().toStdString();
    }
    // Each run of this statement adds 1 to NumSeqEntidadeDoc: the count of runs.
    static constexpr const char* conta = "UPDATE Documento SET NumSeqEntidadeDoc = NumSeqEntidadeDoc + 1 WHERE IdDocumento = ![I]";
    int corridas() { return cn().Scalar(QStringLiteral("SELECT NumSeqEntidadeDoc FROM Documento WHERE IdDocumento = 1")).toInt(); }
    platform::ResultadoDe<bool> valida(int operacao)
    {
        // Clears the messages of earlier runs; without this call they would add up from one run to
        // the next.
        regras.PrepararValidacao();
        return regras.ValidarRegras(operacao, 1, QStringLiteral("O'Neil"), QStringLiteral("ANA"));
    }
    // True when the run passed, false when the rules refused it; a failure of the run fails here.
    bool corre(int operacao)
    {
        const platform::ResultadoDe<bool> v = valida(operacao);
        EXPECT_TRUE(v.ok()) << v.resultado().paraRegisto().toStdString();
        // The value is read only when the result is good, so a broken run counts as false on top
        // of the failure already reported.
        return v && *v;
    }
    // Loaded: true with rules, false without; a failure to load fails here.
    bool carrega(int local)
    {
        const platform::ResultadoDe<bool> c = regras.LoadRegrasLivres(local);
        EXPECT_TRUE(c.ok()) << c.resultado().paraRegisto().toStdString();
        // Activa has to agree with what the load returned, and must be false after a failed load
        // too.
        EXPECT_EQ(regras.Activa, c && *c);
        return c && *c;
    }
    // The run failed with the engine's or the rule text's failure, told under the run's words.
    void falhou(const platform::ResultadoDe<bool>& v, platform::Falha tipo = platform::Falha::Motor)
    {
        ASSERT_FALSE(v.ok());
        EXPECT_EQ(v.resultado().tipo(), tipo);
        EXPECT_TRUE(v.resultado().texto().startsWith(QStringLiteral("ERRO GRAVE A VALIDAR REGRAS:"))) << v.resultado().texto().toStdString();
    }

    cls06Regra regras;
};

TEST_P(RegraRunTest, RulesServeTheirOperations)
{
    regra({1, conta, 0});
    regra({2, conta, 5, 0, 1, 1, 0, 0, 0, 0, "", 1});  // asks for confirmation: answered No
    ASSERT_TRUE(carrega(3));
    // Four runs but a count of three: operation 6 is not served by the use 0 rule, and a run in
    // which no rule applies passes.
    for (int op : {0, 1, 2, 6}) EXPECT_TRUE(corre(op)) << op;
    EXPECT_EQ(corridas(), 3) << "a rule of use 0 runs for operations 0, 1 and 2";
    EXPECT_TRUE(corre(5));
    EXPECT_EQ(corridas(), 3) << "No to the confirmation: the statement does not run, the rule passes";
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("regra\r\nConfirma esta operação?"));
    EXPECT_EQ(kvtest::dialogs().calls[0].title, "Dorvamelix");
    // Queues a single answer; once it is used up the dialogs go back to answering No.
    kvtest::dialogs().answer(base::DialogService::Yes);
    EXPECT_TRUE(corre(5));
    EXPECT_EQ(corridas(), 4);
    EXPECT_TRUE(corre(4));
    // The run before did execute a rule, so the 0 shows that each run starts this number afresh.
    EXPECT_EQ(regras.LastRegra(), 0) << "no rule serves operation 4";
    EXPECT_EQ(regras.NumeroMsg(), 0);
}

TEST_P(RegraRunTest, PlaceholdersOfIdCodeAndUser)
{
    // The code becomes a text literal: its apostrophe is stored and compared as "´".
    regra({1, "  select IdDocumento FROM Documento WHERE IdDocumento = ![i] AND NomeCliente = ![C] AND TxtNumDocumento = ![u]  ", 1, 0, 1, 1, 0, 0, 0, 1, "não encontrado"});
    ASSERT_TRUE(carrega(3));
    EXPECT_TRUE(corre(1));
    regras.PrepararValidacao();
    const platform::ResultadoDe<bool> recusa = regras.ValidarRegras(1, 1, QStringLiteral("Outro"), QStringLiteral("ANA"));
    ASSERT_TRUE(recusa.ok()) << "the rules' refusal is no failure of the run";
    EXPECT_FALSE(*recusa);
    EXPECT_EQ(regras.NumeroMsg(), 1);
    EXPECT_EQ(regras.MsgErro(1), QStringLiteral("não encontrado"));
}

// Passes, failures, jumps and collected messages.
TEST_P(RegraRunTest, RunFollowsPassesFailuresAndJumps)
{
    const char* falha = "SELECT IdDocumento FROM Documento WHERE IdDocumento = 0";
    const char* passa = "SELECT IdDocumento FROM Documento WHERE IdDocumento = ![I]";
    regra({1, falha, 1, 0, 1, 1, 0, 1, 0, 1, "primeira falhou", 0, "R1"});   // fails, collects, goes on
    regra({2, passa, 1, 0, 1, 2, 6});                                      // passes, jumps to 6
    regra({3, conta});                                                     // jumped over
    regra({6, passa, 5});                                                  // serves another operation
    // Rule 6 is the jump's target but serves operation 5, so the run slides on to this one. No
    // rule stands at 40 or after it, which ends the run as passed, even though rule 1 failed on
    // the way.
    regra({7, conta, 1, 0, 1, 2, 40});                                     // passes, jumps beyond the end
    ASSERT_TRUE(carrega(3));
    EXPECT_TRUE(corre(1));
    EXPECT_EQ(corridas(), 1);
    EXPECT_EQ(regras.LastRegra(), 7);
    ASSERT_EQ(regras.NumeroMsg(), 1);
    EXPECT_EQ(regras.MsgTitulo(1), "R1");
    EXPECT_EQ(regras.MsgErro(1), "primeira falhou");
    // Messages are numbered from 1. An index outside the collected ones, here 0 and 2, gives a
    // fixed text instead of failing.
    EXPECT_EQ(regras.MsgErro(0), "Sem mensagem para mostrar");
    EXPECT_EQ(regras.MsgTitulo(2), "FALHA NA MENSAGEM VINDA DA REGRA");
    // A second run without PrepararValidacao adds its messages to the first's.
    const platform::ResultadoDe<bool> segunda = regras.ValidarRegras(1, 1, {}, {});
    EXPECT_TRUE(segunda.ok() && *segunda);
    EXPECT_EQ(regras.NumeroMsg(), 2);

    // A failure that stops the run, without a message; OkRegra 0 stops after a pass.
    exec("DELETE FROM Regra");
    regra({1, passa, 2, 0, 1, 0});
    regra({2, falha, 2});
    ASSERT_TRUE(carrega(3));
    EXPECT_TRUE(corre(2)) << "the first rule passed and stopped the run";
    // With OkRegra 1 the first rule no longer ends the run, so the second is reached, finds no row
    // and stops it as refused. The rules are loaded again for the change to take effect.
    exec("UPDATE Regra SET OkRegra = 1");
    ASSERT_TRUE(carrega(3));
    EXPECT_FALSE(corre(2));
    EXPECT_EQ(regras.NumeroMsg(), 0);
    EXPECT_EQ(regras.LastRegra(), 2);
}

TEST_P(RegraRunTest, FailureCanAskWhetherToGoOn)
{
    // One row against an expected 2 makes the rule fail, and f = 2 turns that failure into a
    // question. Each $[[name]] is filled from the column of that alias in the rule's own result,
    // as often as it occurs; a name without a column, such as Falta, stays as written.
    regra({1, "SELECT IdDocumento, NomeCliente AS Nome, TotDoc AS Valor FROM Documento", 1, 0, 2, 1, 0, 0, 0, 2,
           "$[[Nome]] deve $[[Valor]] ($[[Nome]]) e $[[Falta]] $[[Valor]]"});
    ASSERT_TRUE(carrega(3));
    kvtest::dialogs().answer(base::DialogService::Yes);
    EXPECT_TRUE(corre(1));
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("regra\r\nO´Neil deve 12.5 (O´Neil) e $[[Falta]] 12.5\r\nContinua?"));
    EXPECT_FALSE(corre(1)) << "No, also what the countdown answers";
}

TEST_P(RegraRunTest, LoadingRules)
{
    EXPECT_FALSE(carrega(3)) << "no active rules: none, and no failure";
    EXPECT_FALSE(carrega(0));
    // Neither row may load for place 3: this one is inactive, and the next belongs to place 4.
    regra({1, conta, 1, 0, 1, 1, 0, 0, 0, 0, "", 0, "inactiva", 3, 0});
    regra({2, conta, 1, 0, 1, 1, 0, 0, 0, 0, "", 0, "outro local", 4});
    EXPECT_FALSE(carrega(3));
    regra({5, conta});
    regra({5, conta});
    ASSERT_TRUE(carrega(3));
    EXPECT_TRUE(corre(1));
    EXPECT_EQ(corridas(), 1) << "two rows of one order number leave one rule";
    // The table accepts 40000, yet loading it fails as a whole: the valid rules of order 5 are
    // dropped as well, so the next run finds nothing to execute and the count stays at 1.
    regra({40000, conta});
    // Called directly because carrega would report the expected failure as a test error.
    const platform::ResultadoDe<bool> transborda = regras.LoadRegrasTabela(3);
    ASSERT_FALSE(transborda.ok());
    EXPECT_EQ(transborda.resultado().tipo(), platform::Falha::Motor);
    EXPECT_TRUE(transborda.resultado().texto().startsWith(QStringLiteral("ERRO GRAVE A CARREGAR REGRAS:"))) << transborda.resultado().texto().toStdString();
    EXPECT_FALSE(regras.Activa);
    EXPECT_TRUE(corre(1)) << "nothing of the rules before the failure is kept";
    EXPECT_EQ(corridas(), 1);
    QStringList lista{QStringLiteral("velho")};
    // The list is replaced, not extended: the old entry is gone afterwards.
    cls06Regra::PreencherReservados(lista);
    EXPECT_EQ(lista, (QStringList{QStringLiteral("N/D"), QStringLiteral("Livre")}));
}

// A rule whose statement fails is reported and leaves the caller's transaction usable.
TEST_P(RegraRunTest, FailingStatementKeepsTheCallersTransaction)
{
    regra({1, "UPDATE TabelaQueNaoExiste SET x = 1"});
    ASSERT_TRUE(carrega(3));
    // The rule fails between two updates of this transaction. The second update and the commit
    // succeed only if the failed statement is undone on its own, without aborting or rolling back
    // what the caller had already done.
    db::Transaccao t(cn());
    exec("UPDATE Documento SET NomeCliente = 'antes da regra'");
    const platform::ResultadoDe<bool> v = valida(1);
    falhou(v);
    EXPECT_FALSE(v.resultado().textoMotor().isEmpty()) << "the engine's own words are kept apart";
    exec("UPDATE Documento SET TxtNumDocumento = 'depois da regra'");
    ASSERT_TRUE(t.Commit()) << cn().lastError().toStdString();
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT NomeCliente FROM Documento")).toString(), "antes da regra");
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT TxtNumDocumento FROM Documento")).toString(), "depois da regra");
}

TEST_P(RegraRunTest, RulesJumpingInACycleEndWithAnError)
{
    // The rule passes and jumps to order 1, which is itself, so only the step limit can end the
    // run. Reaching it is a failed result, not a refusal.
    regra({1, "SELECT IdDocumento FROM Documento", 1, 6, 0, 2, 1});
    ASSERT_TRUE(carrega(3));
    int antes = 0, inicio = 0, fim = 0;
    regras.InicioValidacao = [&] { ++inicio; };
    regras.AntesRegra = [&](QString& d) { ++antes; d = QStringLiteral("mudada"); };
    regras.FimValidacao = [&] { ++fim; };
    falhou(valida(1));
    EXPECT_EQ(inicio, 1);
    // AntesRegra is raised once for each step taken, so the count equals the limit exactly.
    EXPECT_EQ(antes, cls06Regra::MaximoPassos);
    EXPECT_EQ(fim, 0) << "an error does not raise the end event";
}

TEST_P(RegraRunTest, OwnerNamesAnotherPlaceForTheRules)
{
    QObject dono;
    // The quote inside the name checks that it is quoted as an identifier: it must lead to a
    // database that does not exist, not break out of the statement.
    dono.setProperty("BaseDados", QStringLiteral("outra\"base"));
    regras.setDono(&dono);
    EXPECT_FALSE(regras.LoadRegrasLivres(3).ok()) << "no such database: an error, not an injection";
    // A name of nothing but spaces counts as no name, and the rules come from the connection's own
    // database again.
    dono.setProperty("BaseDados", QStringLiteral("  "));
    regra({1, conta});
    EXPECT_TRUE(carrega(3));
}

// Value-parameterised tests run only once instantiated; this line runs every test above on each of
// the two engines.
KV_ON_BOTH_ENGINES(RegraRunTest);

} // namespace
