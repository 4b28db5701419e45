/*
 * Posts movements, transfers, bill transfers and pending flips through clsTesouraria on a real
 * database, then reads the rows and account totals back. Each test sets up its own accounts and
 * sessions with the fixture's helpers, calls an operation through tes() or an object of its own on
 * another connection, and judges the answer by its kind (Recusada, Conflito, Motor) and by its
 * text. A refused or failed posting must leave rows and totals as they were. The object also
 * remembers the last row it wrote, so what ProcuraIDMovimento answers depends on which object is
 * asked.
 */
#include "TesourariaDb.h"
#include "db/Recordset.h"
#include "support/RecordingDialogs.h"

#include <atomic>
#include <optional>
#include <thread>

namespace {

using kvtest::ValoresLinha;

class TesourariaTest : public kvtest::TesourariaDb {};

// The balance and pending controls of an account, posting one movement.
TEST_P(TesourariaTest, AccountControlsDecideEachPosting)
{
    // One posting on an account of its own. conta holds the columns that differ from a plain
    // account, and depois the totals expected afterwards, which for a refused case are the ones
    // the account started with.
    struct Caso {
        const char* nome;
        ValoresLinha conta;
        double debito, credito;
        int pendente;
        const char* erro; // nullptr: posted
        const char* depois;
    };
    // A credit may take the balance down to minus MaxSaldoContaB, the limit included: 40 + 50 = 90
    // refuses 100, while 50 + 50 = 100 lets it through. The two pending debits both reach 80 + 30
    // = 110 over a limit of 100, and only CtrCreContaB tells them apart. A pending credit also
    // counts the pending credits already there: 100 - 60 = 40 does not cover 50. In the last case
    // 0.6 - 0.3 leaves exactly the 0.3 asked for, so it posts.
    const std::vector<Caso> casos{
        {"credit beyond balance + allowed", {{"CtrSaldoContaB", 1}, {"MaxSaldoContaB", 50}, {"AcumDebContaB", 40}}, 0, 100, 0,
         "Conta sem saldo efectivo para registo do movimento", "40/0/0/0"},
        {"credit down to minus allowed", {{"CtrSaldoContaB", 1}, {"MaxSaldoContaB", 50}, {"AcumDebContaB", 50}}, 0, 100, 0, nullptr,
         "50/100/0/0"},
        {"debit only, whatever the balance", {{"CtrSaldoContaB", 1}, {"AcumCreContaB", 900}}, 10, 0, 0, nullptr, "10/900/0/0"},
        {"control off", {{"AcumCreContaB", 900}}, 0, 100, 0, nullptr, "0/1000/0/0"},
        {"pending limit met by the pending credit total",
         {{"CtrPendContaB", 1}, {"MaxPendContaB", 100}, {"AcumDebPendente", 80}, {"CtrCreContaB", 1}}, 30, 0, 1, nullptr, "0/0/110/0"},
        {"pending limit without the credit rule",
         {{"CtrPendContaB", 1}, {"MaxPendContaB", 100}, {"AcumDebPendente", 80}, {"CtrCreContaB", 0}}, 30, 0, 1,
         "Conta sem saldo efectivo ou em pendentes para registo do movimento", "0/0/80/0"},
        {"pending credit against the balance with pending credits",
         {{"CtrSaldoContaB", 1}, {"AcumDebContaB", 100}, {"AcumCrePendente", 60}}, 0, 50, 1,
         "Conta sem saldo efectivo ou em pendentes para registo do movimento", "100/0/0/60"},
        {"amounts of four decimals compare exactly", {{"CtrSaldoContaB", 1}, {"AcumDebContaB", 0.6}, {"AcumCreContaB", 0.3}}, 0, 0.3,
         0, nullptr, "0.6/0.6/0/0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ValoresLinha v;
        for (const auto& [col, val] : c.conta) v.push_back({col, val});
        // A new account for each case keeps the totals of one from deciding the next, and lets the
        // row count below go by account id.
        const qint32 id = novaConta(v);
        MovTesouraria m = movimento(id, platform::duploParaMoeda(c.debito), platform::duploParaMoeda(c.credito));
        m.Pendente = int16_t(c.pendente);
        const platform::Resultado r = tes().InserirMovSimples(m);
        EXPECT_EQ(r.ok(), c.erro == nullptr) << r.paraRegisto().toStdString();
        if (c.erro) {
            EXPECT_EQ(r.texto(), QString::fromUtf8(c.erro));
            EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        }
        EXPECT_EQ(totais(id), QString::fromLatin1(c.depois));
        // The count proves that a refusal also removes the movement row, not just that the totals
        // stayed.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovConta = ?"), {id}), c.erro ? 0 : 1);
    }
}

// A movement on an account that is not there: refused, and the row it wrote goes with it.
TEST_P(TesourariaTest, MovementOnMissingAccountLeavesNoRow)
{
    // No account has the id 999. The answer carries the same text as a lack of balance, so a
    // caller cannot tell the two apart by what it reads.
    const platform::Resultado r = tes().InserirMovSimples(movimento(999, 0, 5));
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("Conta sem saldo efectivo para registo do movimento"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), 0);
}

// Gives the fields values at their edges, one character too long or with an apostrophe, and checks
// what reaches the row: the number is cut to 20 characters and the description to 50, while 300
// characters of observations are kept whole.
TEST_P(TesourariaTest, SingleMovementWritesItsColumns)
{
    const qint32 id = novaConta();
    MovTesouraria m = movimento(id, Currency::fromText("12.5"), 0);
    m.Numero = QStringLiteral("N23456789012345678901");                     // 21
    // Six characters and 45 more make 51, so exactly one x has to go. The apostrophe tests the
    // replacement of characters in the same value.
    m.Descricao = QStringLiteral("D'Ana ") + QString(45, u'x');              // 51
    m.Observacoes = QString(300, u'o');
    m.IdMovOld = 12;
    m.MovCC = 7;
    m.Bloqueado = -1;
    m.TotalMov = Currency(20);
    m.Troco = Currency::fromText(QStringLiteral("7.5"));
    m.DataConciliacao = QString();
    ASSERT_TRUE(kvtest::feito(tes().InserirMovSimples(m)));
    const db::Recordset rs = le(QStringLiteral("SELECT * FROM MovimentoContaB"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Text(QStringLiteral("NumDocInterno")), QStringLiteral("N2345678901234567890"));
    // The apostrophe is stored as an acute accent, one character for one, so the length stays 50:
    // the 6 of the name and 44 of the x.
    EXPECT_EQ(rs.Text(QStringLiteral("DescMovInterno")), QStringLiteral("D´Ana ") + QString(44, u'x'));
    EXPECT_EQ(rs.Text(QStringLiteral("ObsMovConta")).size(), 300);
    // The flag comes from IdMovOld being other than 0, here 12; the second posting below sets it
    // to 0 and expects the flag to be 0.
    EXPECT_EQ(rs.Long(QStringLiteral("FlagImpMov")), 1);
    EXPECT_EQ(rs.Long(QStringLiteral("IdMovCC")), 7);
    // The value is stored as given: -1 is not turned into 1.
    EXPECT_EQ(rs.Long(QStringLiteral("BloqueadoMov")), -1);
    EXPECT_EQ(rs.Long(QStringLiteral("IdSessao")), 0);
    EXPECT_EQ(rs.Text(QStringLiteral("DtBaseMov")), QStringLiteral("2024-05-10"));
    EXPECT_EQ(rs.Cur(QStringLiteral("TrocoMov")), Currency::fromText(QStringLiteral("7.5")));
    // A posting also dates the account: its last movement date takes the date of the movement.
    EXPECT_EQ(le(QStringLiteral("SELECT DtUltMovContaB, UValMovContaB FROM Contabanco WHERE IdContaB = ?"), {id}).Text(QStringLiteral("DtUltMovContaB")),
              QStringLiteral("2024-05-10"));
    // Without an imported id the flag is 0, and ProcuraIDMovimento finds this object's row.
    m.IdMovOld = 0;
    ASSERT_TRUE(kvtest::feito(tes().InserirMovSimples(m)));
    const qint32 ultimo = kvtest::valor(tes().ProcuraIDMovimento(id));
    // Only this object writes to the table here, so the highest id must be the row it has just
    // posted.
    EXPECT_EQ(ultimo, le(QStringLiteral("SELECT MAX(IdMovBanco) AS M FROM MovimentoContaB")).Long(QStringLiteral("M")));
    EXPECT_EQ(le(QStringLiteral("SELECT FlagImpMov FROM MovimentoContaB WHERE IdMovBanco = ?"), {ultimo}).Long(QStringLiteral("FlagImpMov")), 0);
}

// The till session's totals follow every movement posted with it; only a closed session's
// closing balance moves.
TEST_P(TesourariaTest, SessionTotalsFollowTheMovement)
{
    const qint32 id = novaConta();
    const qint32 aberta = novaSessao(0);
    const qint32 fechada = novaSessao(1);
    // The closed session starts with a closing balance that does not match its totals, so the
    // check below can tell a recalculated balance from an adjusted one: adjusting 5 by 50 and -20
    // would give 35, while the new totals give 150 - 50 = 100.
    exec(QStringLiteral("UPDATE Sessao SET DebitoSessao = 100, CreditoSessao = 30, FechoSessao = 5 WHERE IdSessao = %1").arg(fechada));
    for (qint32 s : {aberta, fechada}) {
        MovTesouraria m = movimento(id, 50, 0);
        m.Sessao = s;
        ASSERT_TRUE(kvtest::feito(tes().InserirMovSimples(m)));
        // The same movement is posted again as a credit, so the debit has to be cleared first or
        // the session would receive 50 twice.
        m.Debito = 0;
        m.Credito = 20;
        ASSERT_TRUE(kvtest::feito(tes().InserirMovSimples(m)));
    }
    ASSERT_TRUE(kvtest::feito(tes().InserirMovSimples(movimento(id, 1, 0)))); // no session: none changes
    const db::Recordset a = le(QStringLiteral("SELECT * FROM Sessao WHERE IdSessao = ?"), {aberta});
    EXPECT_EQ(a.Cur(QStringLiteral("DebitoSessao")), Currency(50));
    EXPECT_EQ(a.Cur(QStringLiteral("CreditoSessao")), Currency(20));
    // An open session may hold null or zero here; either way the postings must not have written a
    // closing balance.
    EXPECT_TRUE(a.IsNull(QStringLiteral("FechoSessao")) || a.Cur(QStringLiteral("FechoSessao")) == Currency(0));
    const db::Recordset f = le(QStringLiteral("SELECT * FROM Sessao WHERE IdSessao = ?"), {fechada});
    EXPECT_EQ(f.Cur(QStringLiteral("DebitoSessao")), Currency(150));
    EXPECT_EQ(f.Cur(QStringLiteral("CreditoSessao")), Currency(50));
    // 150 - 50: the closing balance is worked out again from both totals, and the 5 it held before
    // is gone.
    EXPECT_EQ(f.Cur(QStringLiteral("FechoSessao")), Currency(100));
    // The recordset stands on its first row, the first movement posted, which belongs to the open
    // session.
    EXPECT_EQ(le(QStringLiteral("SELECT IdSessao FROM MovimentoContaB ORDER BY IdMovBanco")).Long(QStringLiteral("IdSessao")), aberta);
}

// InserirMov picks a single movement, a transfer pair or a refusal from the situation, the
// destination account and the origin field together; the number of rows written shows which one it
// took.
TEST_P(TesourariaTest, SituationAndDestinationChooseThePosting)
{
    const qint32 a = novaConta();
    const qint32 b = novaConta();
    // destino is a marker and not an account id: 1 stands for account b, 0 for no destination and
    // -1 for an invalid id passed on as it is.
    struct Caso {
        int situacao, destino, origem;
        bool ok;
        int linhas;
    };
    // Situation 2 needs a destination: without one it is refused, with b it writes the two rows of
    // a pair. Situation 1 is refused with a real destination and with -1 alike. Situation 7
    // without a destination, with origin 1, is posted as a single row, as is situation 0.
    for (const Caso c : {Caso{1, 1, 0, false, 0}, Caso{2, 0, 0, false, 0}, Caso{7, 0, 1, true, 1}, Caso{0, 0, 0, true, 1},
                         Caso{2, 1, 0, true, 2}, Caso{1, -1, 0, false, 0}}) {
        // Packs the case into one number for the failure message: situation 7, destination 0,
        // origin 1 reads as 701.
        SCOPED_TRACE(c.situacao * 100 + c.destino * 10 + c.origem);
        // Emptying the table makes linhas the count of this case alone. The totals of account a do
        // pile up from case to case, but it has no balance control, so they cannot cause a
        // refusal.
        exec(QStringLiteral("DELETE FROM MovimentoContaB"));
        MovTesouraria m = movimento(a, 0, 10);
        m.Situacao = int16_t(c.situacao);
        m.ContaDestino = c.destino ? (c.destino > 0 ? b : -1) : 0;
        m.Origem = int16_t(c.origem);
        const platform::Resultado r = tes().InserirMov(m);
        EXPECT_EQ(r.ok(), c.ok) << r.paraRegisto().toStdString();
        if (!c.ok) {
            EXPECT_EQ(r.texto(), QStringLiteral("SITUACAO DO MOVIMENTO INVÁLIDA."));
            EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        }
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), c.linhas);
    }
}

// A transfer pair: two rows pointing at each other, the amounts swapped on the destination,
// only the origin pending (situation 7), both accounts' totals; the last movement this object
// wrote is the destination.
TEST_P(TesourariaTest, TransferPairIsLinkedBothWays)
{
    const qint32 a = novaConta();
    const qint32 b = novaConta();
    // The amount leaves the origin as a credit of 200 and must arrive on the destination as a
    // debit of 200.
    MovTesouraria m = movimento(a, 0, 200);
    m.ContaDestino = b;
    m.Situacao = 7;
    // No session with this id exists. The pair only records the number in its rows, which is why
    // the Sessao table must still be empty further down.
    m.Sessao = 3;
    m.Observacoes = QString(300, u'o');
    m.Pendente = 0; // a pair takes its pending state from the situation
    ASSERT_TRUE(kvtest::feito(tes().InserirMov(m)));
    db::Recordset rs = le(QStringLiteral("SELECT * FROM MovimentoContaB ORDER BY IdMovBanco"));
    ASSERT_EQ(rs.RecordCount(), 2);
    const qint64 origem = rs.Long(QStringLiteral("IdMovBanco"));
    EXPECT_EQ(rs.Long(QStringLiteral("IdMovConta")), a);
    EXPECT_EQ(rs.Long(QStringLiteral("IdContaDest")), b);
    EXPECT_EQ(rs.Cur(QStringLiteral("CreMovConta")), Currency(200));
    EXPECT_EQ(rs.Long(QStringLiteral("PendenteMov")), 1);
    // The 300 characters are cut to 250 in a pair, unlike in a single movement, where they are
    // kept whole.
    EXPECT_EQ(rs.Text(QStringLiteral("ObsMovConta")).size(), 250);
    EXPECT_EQ(rs.Text(QStringLiteral("ControloUser")), QStringLiteral("TESTE"));
    EXPECT_EQ(rs.Long(QStringLiteral("IdSessao")), 3);
    // Read before MoveNext, because the recordset gives the fields of its current row and the
    // destination's id is known only on the next one.
    const qint64 ligadoA = rs.Long(QStringLiteral("IdMovAss"));
    rs.MoveNext();
    const qint64 destino = rs.Long(QStringLiteral("IdMovBanco"));
    EXPECT_EQ(ligadoA, destino);
    EXPECT_EQ(rs.Long(QStringLiteral("IdMovAss")), origem);
    EXPECT_EQ(rs.Long(QStringLiteral("IdMovConta")), b);
    EXPECT_EQ(rs.Long(QStringLiteral("IdContaDest")), a);
    EXPECT_EQ(rs.Cur(QStringLiteral("DebMovConta")), Currency(200));
    EXPECT_EQ(rs.Long(QStringLiteral("PendenteMov")), 0);
    EXPECT_EQ(rs.Long(QStringLiteral("SituacaoMov")), 7);
    EXPECT_EQ(kvtest::valor(tes().ProcuraIDMovimento(b)), destino);
    // With situation 7 the origin's 200 goes to its pending credit, while the destination receives
    // its 200 as an effective debit at once.
    EXPECT_EQ(totais(a), QStringLiteral("0/0/0/200"));
    EXPECT_EQ(totais(b), QStringLiteral("200/0/0/0"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Sessao")), 0); // a pair leaves the sessions alone

    m.Situacao = 2;
    ASSERT_TRUE(kvtest::feito(tes().InserirMov(m)));
    // With situation 2 the origin is credited effectively, next to the 200 still pending from the
    // first pair. The destination adds a second effective 200 and reaches 400.
    EXPECT_EQ(totais(a), QStringLiteral("0/200/0/200"));
    EXPECT_EQ(totais(b), QStringLiteral("400/0/0/0"));
}

// The origin has its balance control on and no balance, so its credit of 200 is refused. The
// destination has no control of its own and would accept the debit, so its untouched totals show
// that the whole pair was given up.
TEST_P(TesourariaTest, TransferRefusedByTheOriginLeavesNothing)
{
    const qint32 a = novaConta({{QStringLiteral("CtrSaldoContaB"), 1}});
    const qint32 b = novaConta();
    MovTesouraria m = movimento(a, 0, 200);
    m.ContaDestino = b;
    m.Situacao = 2;
    const platform::Resultado r = tes().InserirMov(m);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("Conta sem saldo efectivo para registo do movimento"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), 0);
    EXPECT_EQ(totais(b), QStringLiteral("0/0/0/0"));
}

// A transfer row that cannot be written: alone, or inside a caller's unit (the current account
// posts its payments so), whose earlier writes go back with it. The engine's failure is
// answered under the row's text, its words apart, and nothing is shown from here: the screen
// that called tells it.
TEST_P(TesourariaTest, TransferRowThatCannotBeWrittenIsTheEnginesFailure)
{
    for (const bool dentro : {false, true}) {
        SCOPED_TRACE(dentro ? "inside a caller's unit" : "alone");
        // The recorded dialogs are emptied for each pass, so the check for no calls further down
        // speaks of this pass only.
        kvtest::dialogs().clear();
        const qint32 a = novaConta();
        MovTesouraria m = movimento(a, 0, 10);
        m.ContaDestino = novaConta();
        m.Situacao = 2;
        const int antes = conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB"));
        {
            // Holds the caller's transaction in the second pass and stays empty in the first. It
            // is never committed, so closing the block rolls it back, and this must happen before
            // the rows and totals are read below.
            std::optional<db::Transaccao> t;
            if (dentro) {
                t.emplace(cn());
                ASSERT_TRUE(t->ok());
                // The caller's earlier write. If it outlived the failed transfer, the totals below
                // would read 7/0/0/0.
                exec(QStringLiteral("UPDATE Contabanco SET AcumDebContaB = 7 WHERE IdContaB = %1").arg(a));
            }
            // Armed only after the accounts and the caller's update are written, so that the
            // failure meets the transfer's own insert.
            db::FaultInjection::failMatching(QStringLiteral("INSERT INTO MovimentoContaB"), &cn());
            const platform::Resultado r = tes().InserirMov(m);
            db::FaultInjection::clear();
            EXPECT_EQ(r.tipo(), platform::Falha::Motor);
            EXPECT_EQ(r.texto(), QStringLiteral("(INS-MOV)FALHA AO INSERIR MOVIMENTO DE ORIGEM DE TESOURARIA."));
            // The engine's own message is kept apart from the text meant for the operator, so that
            // it can be logged without being shown.
            EXPECT_FALSE(r.textoMotor().isEmpty());
        }
        EXPECT_TRUE(kvtest::dialogs().calls.empty());
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), antes);
        EXPECT_EQ(totais(a), QStringLiteral("0/0/0/0"));
    }
}

// The engine failing under an operation is its failure, never a refusal, told under the
// operation's own text.
TEST_P(TesourariaTest, EngineFailuresAreNotToldAsRefusals)
{
    // The cases share this account and this pending debit of 5. They can, because each of them has
    // to fail and leave both as they were; the two checks after the loop confirm it for all of
    // them together.
    const qint32 a = novaConta({{QStringLiteral("AcumDebContaB"), 100}});
    const qint32 mov = novoMovimento({{QStringLiteral("IdMovConta"), a}, {QStringLiteral("DebMovConta"), 5}, {QStringLiteral("PendenteMov"), 1}});
    struct Caso {
        const char* nome;
        const char* falha; // the statement failed
        std::function<platform::Resultado()> f;
        QString texto; // what the operator reads, or how it starts
    };
    const std::vector<Caso> casos{
        {"posting", "INSERT INTO MovimentoContaB", [&] { return tes().InserirMovSimples(movimento(a, 5, 0)); }, QStringLiteral("(INS-MOV):")},
        {"account totals", "UPDATE Contabanco",
         [&] { return tes().ActualizaContaINSERT(a, 5, 0, QDate(2024, 5, 10), 5, false); },
         QStringLiteral("(INS-AC)Contas em Uso por Outro Utilizador.")},
        {"pending flip", "UPDATE Contabanco", [&] { return tes().AlterarEstadoPendente(mov, a, 5, 0, 1); },
         QStringLiteral("(TES-P01)Contas em Uso por Outro Utilizador.")},
        {"removal for an entry", "DELETE FROM MovimentoContaB",
         [&] { return tes().EliminarMovCC(false, mov, 0, a, 5, 0, 1, 0, 0, 0, false); }, QStringLiteral("(ELI-MOV-03):")},
        {"removal from the treasury", "DELETE FROM MovimentoContaB",
         [&] { return tes().EliminarMov(false, mov, 0, 0, a, 5, 0, 1, 0, true, false, false); },
         QStringLiteral("(ELI-MOV-13)Movimentos em uso por Outro Utilizador.")},
        {"copy to the bag", "INSERT INTO SacoTes", [&] { return tes().CopiarMovimentoSaco(mov, 1); }, QStringLiteral("(COPY-MOV-01):")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::FaultInjection::failMatching(QString::fromLatin1(c.falha), &cn());
        const platform::Resultado r = c.f();
        // Read before clear() takes the injection away. Without this check a case whose named
        // statement was never reached could be judged on some other result.
        const bool disparou = db::FaultInjection::fired();
        db::FaultInjection::clear();
        ASSERT_TRUE(disparou);
        EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
        EXPECT_TRUE(r.texto().startsWith(c.texto)) << r.paraRegisto().toStdString();
    }
    EXPECT_EQ(totais(a), QStringLiteral("100/0/0/0"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), 1);
}

// Tries a bill that may not move and then an open one with the same transfer data, so that only
// the bill makes the difference between refusal and posting.
TEST_P(TesourariaTest, BillTransferMovesAnOpenBill)
{
    const qint32 a = novaConta();
    const qint32 b = novaConta();
    const qint32 aberta = insere(QStringLiteral("Letra"), QStringLiteral("IdLetra"), {{QStringLiteral("IdContaLetra"), a}, {QStringLiteral("PagoLetra"), 5}});
    // EstadoLetra 2 is what gets this bill refused; it sits on the same origin account as the open
    // one.
    const qint32 paga = insere(QStringLiteral("Letra"), QStringLiteral("IdLetra"), {{QStringLiteral("IdContaLetra"), a}, {QStringLiteral("EstadoLetra"), 2}});
    TransfLetra l;
    l.ContaOrigem = a;
    l.ContaDestino = b;
    l.Debito = 0;
    l.Credito = 75;
    l.DataMov = l.DataVenc = l.DataValor = l.DataUltMov = QDate(2024, 6, 1);
    l.DataEstadoLetra = QStringLiteral("2024-06-01");
    l.AssTesouraria = 9;
    l.Letra = paga;
    const platform::Resultado recusada = tes().InserirMovTransfLetras(l);
    EXPECT_EQ(recusada.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(recusada.texto(), QStringLiteral("FICHA DA LETRA NÃO ACTUALIZADA"));
    // The refusal comes from the bill's record, yet no movement may remain on either account.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), 0);
    l.Letra = aberta;
    // The pending state shows in the totals and not in the rows: both rows are stored with
    // PendenteMov 0 and situation 7, while the 75 goes to the pending credit of a and the pending
    // debit of b.
    l.Pendente = true;
    ASSERT_TRUE(kvtest::feito(tes().InserirMovTransfLetras(l)));
    const db::Recordset letra = le(QStringLiteral("SELECT * FROM Letra WHERE IdLetra = ?"), {aberta});
    EXPECT_EQ(letra.Long(QStringLiteral("IdContaLetra")), b);
    // The transfer changes the account that holds the bill and leaves the amount already paid on
    // it alone.
    EXPECT_EQ(letra.Cur(QStringLiteral("PagoLetra")), Currency(5));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE SituacaoMov = 7 AND PendenteMov = 0 AND IdLetra = ?"
                                   " AND IdAssTesMov = 9 AND DtStLetraMov = '2024-06-01'"),
                    {aberta}),
              2);
    EXPECT_EQ(totais(a), QStringLiteral("0/0/0/75"));
    EXPECT_EQ(totais(b), QStringLiteral("0/0/75/0"));
}

TEST_P(TesourariaTest, LastMovementOfAnAccount)
{
    const qint32 a = novaConta();
    // An account without movements is answered with 0 and not with a failure.
    EXPECT_EQ(kvtest::valor(tes().ProcuraIDMovimento(a)), 0);
    const qint32 m1 = novoMovimento({{QStringLiteral("IdMovConta"), a}});
    const qint32 m2 = novoMovimento({{QStringLiteral("IdMovConta"), a}});
    // A later row on another account, which must not be taken for the last movement of a. As these
    // rows are written directly, tes() has none of its own to remember and has to look them up by
    // account.
    novoMovimento({{QStringLiteral("IdMovConta"), novaConta()}});
    EXPECT_EQ(kvtest::valor(tes().ProcuraIDMovimento(a)), std::max(m1, m2));
}

// The till screens learn the id of the movement they have just written from the account's
// last movement: a row another sale point commits meanwhile on that account is not it.
TEST_P(TesourariaTest, LastMovementIsTheOneJustWrittenDespiteAnotherSalePoint)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite lets one sale point write at a time";
    const qint32 a = novaConta();
    // Stays open over the other sale point's insert, so that a foreign row is committed between
    // this posting and the question about its id.
    db::Transaccao t(cn());
    ASSERT_TRUE(kvtest::feito(tes().InserirMovSimples(movimento(a, 10, 0))));
    // Read on the same connection, which sees its own uncommitted row, and before the other sale
    // point writes, so the highest id is still this one.
    const qint64 meu = le(QStringLiteral("SELECT MAX(IdMovBanco) AS M FROM MovimentoContaB")).Long(QStringLiteral("M"));
    db::Connection outro;
    ASSERT_TRUE(outro.Open(connectionString())) << outro.lastError().toStdString();
    ASSERT_EQ(outro.Execute(QStringLiteral("INSERT INTO MovimentoContaB (IdMovConta) VALUES (?)"), {a}), 1) << outro.lastError().toStdString();
    // The foreign row is committed and has a higher id, so taking the account's highest id at this
    // point would return the wrong movement.
    EXPECT_EQ(kvtest::valor(tes().ProcuraIDMovimento(a)), meu);
    EXPECT_TRUE(t.Commit());
    clsTesouraria novo;
    novo.setAdoCn(&cn());
    EXPECT_GT(kvtest::valor(novo.ProcuraIDMovimento(a)), meu); // a fresh object reads the account's last
}

TEST_P(TesourariaTest, PendingStateFlipsWithTheAccountTotals)
{
    const qint32 a = novaConta({{QStringLiteral("AcumDebPendente"), 50}, {QStringLiteral("CtrSaldoContaB"), 1},
                                {QStringLiteral("CtrPendContaB"), 1}});
    const qint32 mov = novoMovimento({{QStringLiteral("IdMovConta"), a}, {QStringLiteral("DebMovConta"), 50}, {QStringLiteral("PendenteMov"), 1}});
    // The state read is no longer the movement's (another sale point flipped it first); a
    // movement or an account that is not there.
    platform::Resultado r = tes().AlterarEstadoPendente(mov, a, 50, 0, 0);
    EXPECT_EQ(r.tipo(), platform::Falha::Conflito);
    EXPECT_EQ(r.texto(), QStringLiteral("(TES-P01)Movimento Bancário não encontrado"));
    r = tes().AlterarEstadoPendente(mov + 100, a, 50, 0, 1);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("(TES-P01)Movimento Bancário não encontrado"));
    r = tes().AlterarEstadoPendente(mov, 999, 50, 0, 1);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("(TES-P01) Conta Bancária não encontrada."));
    // None of the three refused calls may have changed the state, and the flips below depend on it
    // still being 1.
    EXPECT_EQ(le(QStringLiteral("SELECT PendenteMov FROM MovimentoContaB")).Long(QStringLiteral("PendenteMov")), 1);
    // From pending to effective: the debit of 50 leaves the pending total and enters the account's
    // debit total. The next call passes the new state, 0, and takes the same 50 back.
    ASSERT_TRUE(kvtest::feito(tes().AlterarEstadoPendente(mov, a, 50, 0, 1)));
    EXPECT_EQ(totais(a), QStringLiteral("50/0/0/0"));
    ASSERT_TRUE(kvtest::feito(tes().AlterarEstadoPendente(mov, a, 50, 0, 0)));
    EXPECT_EQ(totais(a), QStringLiteral("0/0/50/0"));
}

// Two sale points drawing on one till account with a balance limit at the same time: no
// withdrawal passes the control on money another sale point has already taken.
TEST_P(TesourariaTest, TwoSalePointsCannotOverdrawOneAccount)
{
    const qint32 a = novaConta({{QStringLiteral("CtrSaldoContaB"), 1}, {QStringLiteral("MaxSaldoContaB"), 100},
                                {QStringLiteral("AcumDebContaB"), 400}});
    const QString cs = connectionString();
    std::atomic<int> prontos{0}, aceites{0}, recusados{0};
    std::atomic<bool> partida{false};
    // One slot for each thread, so neither needs a lock to report its error; they are read only
    // after both have been joined.
    std::vector<QString> erros(2);
    auto posto = [&](int p) {
        db::Connection cn;
        if (!cn.Open(cs)) {
            erros[size_t(p)] = cn.lastError();
            // A sale point that cannot connect still counts as ready, otherwise the main thread
            // would wait for it forever.
            ++prontos;
            return;
        }
        clsTesouraria t;
        t.setAdoCn(&cn);
        ++prontos;
        while (!partida) std::this_thread::yield();
        for (int i = 0; i < 40; ++i) {
            // One transaction for each withdrawal. A refused one is never committed and is rolled
            // back when the object goes out of scope at the end of the pass.
            db::Transaccao tr(cn);
            MovTesouraria m = movimento(a, 0, 25);
            m.Sessao = p + 1;
            const platform::Resultado r = t.InserirMovSimples(m);
            // A withdrawal counts as accepted only once it is committed. A failed commit falls
            // through to the error branch, because its result is not a refusal.
            if (r && tr.Commit()) {
                ++aceites;
            } else if (r.tipo() == platform::Falha::Recusada
                       && r.texto() == QStringLiteral("Conta sem saldo efectivo para registo do movimento")) {
                ++recusados;
            } else {
                erros[size_t(p)] = r.paraRegisto() + u' ' + cn.lastError();
                return;
            }
        }
    };
    std::thread t1(posto, 0), t2(posto, 1);
    while (prontos < 2) std::this_thread::yield();
    // Lets both threads start drawing together, after each has opened its own connection, so that
    // their withdrawals overlap.
    partida = true;
    t1.join();
    t2.join();
    EXPECT_TRUE(erros[0].isEmpty()) << erros[0].toStdString();
    EXPECT_TRUE(erros[1].isEmpty()) << erros[1].toStdString();
    // 400 + 100 allowed below zero: exactly 20 withdrawals of 25.
    EXPECT_EQ(aceites, 20);
    // Two sale points with 40 attempts each make 80, less the 20 accepted.
    EXPECT_EQ(recusados, 60);
    EXPECT_EQ(totais(a), QStringLiteral("400/500/0/0"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovConta = ?"), {a}), 20);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), 20);
}

// A failure at any statement of a posting leaves nothing: one movement with its session, a
// transfer pair, a bill transfer, the pending flip.
TEST_P(TesourariaTest, EachStatementOfAPostingFailedInTurn)
{
    const qint32 a = novaConta();
    const qint32 b = novaConta();
    // A closed session, so that the posting has its closing balance to write as well as its
    // totals.
    const qint32 sessao = novaSessao(1);
    const qint32 letra = insere(QStringLiteral("Letra"), QStringLiteral("IdLetra"), {{QStringLiteral("IdContaLetra"), a}});
    const qint32 pendente = novoMovimento({{QStringLiteral("IdMovConta"), a}, {QStringLiteral("DebMovConta"), 5}, {QStringLiteral("PendenteMov"), 1}});
    // Puts the pending movement's 5 into the account total, as a real posting would have done, so
    // that the flip has an amount to move.
    exec(QStringLiteral("UPDATE Contabanco SET AcumDebPendente = 5 WHERE IdContaB = %1").arg(a));
    MovTesouraria simples = movimento(a, 30, 0);
    simples.Sessao = sessao;
    MovTesouraria par = movimento(a, 0, 30);
    par.ContaDestino = b;
    par.Situacao = 7;
    TransfLetra l;
    l.ContaOrigem = a;
    l.ContaDestino = b;
    l.Credito = 20;
    l.Letra = letra;
    // A posting and the least count corre() must return for it. The minimum guards against a run
    // that ends early and would pass without having failed the later statements. A single movement
    // with a session needs 3 at least: its row, the account and the session.
    struct Escrita {
        const char* nome;
        std::function<platform::Resultado()> f;
        int minimo;
    };
    const std::vector<Escrita> escritas{
        {"single with session", [&] { return tes().InserirMovSimples(simples); }, 3},
        {"transfer pair", [&] { return tes().InserirMov(par); }, 6},
        {"bill transfer", [&] { return tes().InserirMovTransfLetras(l); }, 7},
        {"pending flip", [&] { return tes().AlterarEstadoPendente(pendente, a, 5, 0, 1); }, 2},
    };
    for (const Escrita& e : escritas) {
        SCOPED_TRACE(e.nome);
        kvtest::CadaFalha f = falhas(e.f);
        EXPECT_GE(f.corre(), e.minimo);
    }
}

// Money goes to the account and the session as it is: a hundred movements of 0.07 make 7 to
// the ten-thousandth, and an amount of more digits than a Double holds (on the engine that
// stores four decimals exactly; SQLite keeps 15 significant digits) is stored as given.
TEST_P(TesourariaTest, SmallMovementsAddUpExactlyAndLargeOnesKeepTheirDigits)
{
    const qint32 id = novaConta();
    const qint32 sessao = novaSessao(0);
    for (int i = 0; i < 100; ++i) {
        // The amount is built from text because 0.07 has no exact binary form and should not pass
        // through a double on its way in.
        MovTesouraria m = movimento(id, Currency::fromText("0.07"), 0);
        m.Sessao = sessao;
        ASSERT_TRUE(kvtest::feito(tes().InserirMovSimples(m))) << i;
    }
    EXPECT_EQ(totais(id), QStringLiteral("7/0/0/0"));
    EXPECT_EQ(le(QStringLiteral("SELECT DebitoSessao FROM Sessao WHERE IdSessao = ?"), {sessao}).Cur(QStringLiteral("DebitoSessao")), Currency(7));
    // 17 significant digits for PostgreSQL, more than a double can carry, and 15 for SQLite, the
    // most it keeps.
    const Currency grande = Currency::fromText(engine() == db::Engine::PostgreSQL ? "9876543210987.6543" : "98765432109.8765");
    if (engine() == db::Engine::PostgreSQL) {
        // Proves that the chosen amount really changes when it goes through a double; with one
        // that survived, the checks below could not reveal such a conversion.
        ASSERT_NE(platform::duploParaMoeda(platform::moedaParaDuplo(grande)), grande) << "an amount a Double cannot carry";
    }
    MovTesouraria m = movimento(id, grande, 0);
    ASSERT_TRUE(kvtest::feito(tes().InserirMovSimples(m)));
    EXPECT_EQ(le(QStringLiteral("SELECT DebMovConta FROM MovimentoContaB WHERE IdMovBanco = ?"), {kvtest::valor(tes().ProcuraIDMovimento(id))})
                  .Cur(QStringLiteral("DebMovConta")),
              grande);
    // The account still holds the 7 from the hundred small movements, so the total must be the
    // large amount plus 7, exact to its last decimal.
    EXPECT_EQ(totais(id), (grande + Currency(7)).toString() + QStringLiteral("/0/0/0"));
}

// Runs the tests above on each engine. They take the engine as a parameter, so without this line
// none of them would run.
KV_ON_BOTH_ENGINES(TesourariaTest);

} // namespace
