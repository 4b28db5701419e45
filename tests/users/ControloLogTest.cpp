/*
 * Checks the audit log, whose methods turn a program event into rows of InfoBase stamped with
 * user, date and time. Rows are written on the connection AdoCn points to, so they join any
 * transaction open there. The user code comes from the shared users::userFact(), which the fixture
 * sets before each test. A refused write comes back as a Resultado, and the tests look at its type
 * and text as well as at the rows left behind. Nearly all the tests create InfoBase themselves;
 * one leaves it out to see the first write deal with that.
 */
#include "users/clsControloLog.h"
#include "users/cls2004UserFact.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/Falhas.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>
#include <functional>

using users::clsControloLog;

namespace {

// Gives each test a log bound to the test database and a known user, "ANA". Tests may point AdoCn
// elsewhere, but linhas and tabelaExiste keep reading through cn().
class ControloLogTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before cn() is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // userFact is shared by the whole process, so its state is dropped both before and after
        // each test.
        users::userFact().LogOff();
        users::userFact().CODIGO = QStringLiteral("ANA");
        // The log holds a pointer, so a test can switch connections by assigning another address.
        log.AdoCn = &cn();
    }
    void TearDown() override
    {
        users::userFact().LogOff();
        DbTest::TearDown();
    }

    // The condition is pasted into the SQL as it stands, so pass only literal text; the default
    // counts all the rows.
    long long linhas(const QString& where = QStringLiteral("1 = 1"))
    {
        return cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM InfoBase WHERE ") + where).toLongLong();
    }
    bool tabelaExiste()
    {
        // The query can return no rows, but it still fails when the table or the column is
        // missing, and Execute then gives a negative number.
        return cn().Execute(QStringLiteral("SELECT UserST FROM InfoBase WHERE 1 = 0")) >= 0;
    }

    clsControloLog log;
};

// One call and the row it must leave. idRef doubles as the key for finding that row, so it must be
// different in each entry.
struct Evento {
    const char* nome;
    std::function<platform::Resultado(clsControloLog&)> chamada;
    int local, idRef, estado;
    const char* desc;
    // Kept as text so that amounts with four decimals, such as 0.0001, reach Currency without
    // passing through a floating-point number.
    const char* valor;
    const char* obs;
};

// Where a lambda does not pass a column's value, the method supplies it: LogDocFacturacaoEsquecer
// receives just 41 and fills in state 15 and "ESQUECER", LogListagem writes the amount 1, and
// LogEncEncerradaProd writes "VALOR=0" as the note. A new logging method needs an entry here with
// an unused idRef.
const std::vector<Evento> kEventos = {
    {"LogDocFacturacaoEsquecer", [](clsControloLog& l) { return l.LogDocFacturacaoEsquecer(41); }, 1, 41, 15, "ESQUECER", "0", ""},
    {"LogDocFacturacaoSituacao", [](clsControloLog& l) { return l.LogDocFacturacaoSituacao(42, 3); }, 1, 42, 16, "SITUAÇÃO", "3", ""},
    {"LogDocFacturacao", [](clsControloLog& l) { return l.LogDocFacturacao(4, 43, Currency::fromText("123.4567"), "ANULADO"); }, 1, 43, 4, "ANULADO", "123.4567", ""},
    {"LogDocFaturacaoNewSign", [](clsControloLog& l) { return l.LogDocFaturacaoNewSign(44, Currency::fromText("9.99")); }, 1, 44, 17, "NOVA ASSINATURA", "9.99", ""},
    {"LogEncEncerradaProd", [](clsControloLog& l) { return l.LogEncEncerradaProd(45, "FECHO"); }, 1, 45, 12, "FECHO", "0", "VALOR=0"},
    {"LogDocCCorrenteEsquecer", [](clsControloLog& l) { return l.LogDocCCorrenteEsquecer(46); }, 2, 46, 15, "ESQUECER", "0", ""},
    {"LogDocCCorrenteNewSign", [](clsControloLog& l) { return l.LogDocCCorrenteNewSign(47); }, 2, 47, 17, "NOVA ASSINATURA", "0", ""},
    {"LogDocCCorrente", [](clsControloLog& l) { return l.LogDocCCorrente(2, 48, Currency::fromText("-5.5"), "LIQUIDADO"); }, 2, 48, 2, "LIQUIDADO", "-5.5", ""},
    {"LogTipoDocumento", [](clsControloLog& l) { return l.LogTipoDocumento(1, 3, 0, "SERIE", "A"); }, 3, 3, 1, "SERIE", "0", "A"},
    {"LogCliente", [](clsControloLog& l) { return l.LogCliente(2, 50, Currency(10), "n", "o"); }, 4, 50, 2, "n", "10", "o"},
    {"LogFornecedor", [](clsControloLog& l) { return l.LogFornecedor(3, 51, 0, "n", "o"); }, 5, 51, 3, "n", "0", "o"},
    {"LogProduto", [](clsControloLog& l) { return l.LogProduto(2, 52, 0, "apagado", "Ficha Eliminada"); }, 6, 52, 2, "apagado", "0", "Ficha Eliminada"},
    {"LogBancario", [](clsControloLog& l) { return l.LogBancario(53, Currency::fromText("0.0001"), "mov", "x"); }, 8, 53, 0, "mov", "0.0001", "x"},
    {"LogFTecnica", [](clsControloLog& l) { return l.LogFTecnica(1, 54, 0, "n", ""); }, 9, 54, 1, "n", "0", ""},
    {"LogOrdemProducao", [](clsControloLog& l) { return l.LogOrdemProducao(5, 55, Currency(2), "NOVO ESTADO", ""); }, 10, 55, 5, "NOVO ESTADO", "2", ""},
    {"LogFicheiroCorte", [](clsControloLog& l) { return l.LogFicheiroCorte(1, 56, 0, "n", ""); }, 11, 56, 1, "n", "0", ""},
    {"LogPostosTrabalho", [](clsControloLog& l) { return l.LogPostosTrabalho(7, 57, 0, "n", ""); }, 12, 57, 7, "n", "0", ""},
    {"LogLinhaDoc", [](clsControloLog& l) { return l.LogLinhaDoc(58, Currency::fromText("1.25"), "linha", ""); }, 13, 58, 0, "linha", "1.25", ""},
    {"LogListagem", [](clsControloLog& l) { return l.LogListagem(2, 59, "Vendas", "ok"); }, 14, 59, 2, "Vendas", "1", "ok"},
    {"LogUserAlterouSenha", [](clsControloLog& l) { return l.LogUserAlterouSenha(60, "ANA"); }, 15, 60, 5, "ANA", "0", "Senha modificada"},
    {"LogUserEliminado", [](clsControloLog& l) { return l.LogUserEliminado(61, "RUI"); }, 15, 61, 6, "RUI", "0", "Utizador foi eliminado"},
    {"LogTesouraria", [](clsControloLog& l) { return l.LogTesouraria(62, 3, Currency::fromText("20.5"), "caixa", "fecho"); }, 16, 62, 3, "caixa", "20.5", "fecho"},
};

TEST_P(ControloLogTest, EachMethodWritesItsRowWithUserDateAndTime)
{
    createTables({QStringLiteral("InfoBase")});
    for (const Evento& e : kEventos) {
        SCOPED_TRACE(e.nome);
        ASSERT_TRUE(kvtest::feito(e.chamada(log)));
        db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM InfoBase WHERE IdRefST = ?"), {e.idRef});
        // Exactly one row for this reference: the call neither failed quietly nor wrote twice.
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs.Long("LocalST"), e.local);
        EXPECT_EQ(rs.Long("EstadoST"), e.estado);
        EXPECT_EQ(rs.Text("DescST"), QString::fromUtf8(e.desc));
        EXPECT_EQ(rs.Cur("ValorST"), Currency::fromText(QString::fromLatin1(e.valor)));
        EXPECT_EQ(rs.Text("ObsST"), QString::fromUtf8(e.obs));
        EXPECT_EQ(rs.Text("UserST"), QStringLiteral("ANA"));
        EXPECT_EQ(rs.Text("DataST"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_TRUE(QTime::fromString(rs.Text("HoraST"), QStringLiteral("HH:mm")).isValid()) << rs.Text("HoraST").toStdString();
    }
    // Catches a method that writes an extra row under some other reference, which the lookup by
    // idRef would not see.
    EXPECT_EQ(linhas(), (long long)kEventos.size());
}

TEST_P(ControloLogTest, FirstWriteCreatesTheMissingTable)
{
    // The table is deliberately not created here, and the test means nothing if it already exists.
    ASSERT_FALSE(tabelaExiste());
    if (engine() == db::Engine::PostgreSQL) {
        // The log is the owner's to make: the sale point's login writes nothing and makes no
        // table, not even in the work schema.
        const platform::Resultado r = log.LogCliente(1, 6, 0, "novo", "");
        EXPECT_FALSE(r);
        EXPECT_TRUE(r.texto().startsWith(QStringLiteral("INFO(001):"))) << r.paraRegisto().toStdString();
        EXPECT_FALSE(tabelaExiste());
        // Looks in the work schema as well, since tabelaExiste only tries the plain table name.
        EXPECT_FALSE(cn().TableExists(db::tabelaTrabalho(cn(), QStringLiteral("InfoBase"))));
        // From here on the PostgreSQL run writes as the owner, while SQLite goes on with cn().
        log.AdoCn = &cnDono();
    }
    EXPECT_TRUE(kvtest::feito(log.LogCliente(1, 7, Currency::fromText("1.5"), "novo", "")));
    // Read through cn(), so on PostgreSQL this also shows that the ordinary login can see the
    // table the owner has just made.
    EXPECT_TRUE(tabelaExiste());
    EXPECT_EQ(linhas(QStringLiteral("IdRefST = 7 AND LocalST = 4")), 1);
    // The created table keeps its column widths: a long description is still refused.
    EXPECT_FALSE(log.LogCliente(1, 8, 0, QString(51, u'x'), ""));
    EXPECT_EQ(linhas(QStringLiteral("IdRefST = 8")), 0);
}

TEST_P(ControloLogTest, TooLongTextsFailAfterOneRetryAndLeaveNoRow)
{
    createTables({QStringLiteral("InfoBase")});
    // Refused, told under the log's tag, the column's rule in the engine's words.
    for (const platform::Resultado& r : {log.LogCliente(1, 9, 0, QString(51, u'd'), ""),
                                         log.LogCliente(1, 9, 0, QString(50, u'd'), QString(251, u'o')),
                                         log.LogCliente(1, 9, 0, "", QString(40000, u'o') + u'\'')}) {
        // The three calls break the widths in different ways: a description of 51 against 50, a
        // note of 251 against 250, and a note of 40001 that ends in an apostrophe. All must count
        // as refusals and not as engine faults.
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada) << r.paraRegisto().toStdString();
        EXPECT_TRUE(r.texto().startsWith(QStringLiteral("INFO(001):"))) << r.paraRegisto().toStdString();
    }
    EXPECT_EQ(linhas(), 0);
    // Exactly at the widths: written.
    EXPECT_TRUE(kvtest::feito(log.LogCliente(1, 9, 0, QString(50, u'd'), QString(250, u'o'))));
    EXPECT_EQ(linhas(), 1);
}

TEST_P(ControloLogTest, ClosedOrMissingConnectionSendsNothing)
{
    createTables({QStringLiteral("InfoBase")});
    // Built without parameters and never opened, so it stands for a lost connection.
    db::Connection fechada;
    log.AdoCn = &fechada;
    const platform::Resultado r = log.LogDocFacturacaoEsquecer(1);
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_EQ(r.texto(), QStringLiteral("Ligação à Base dados não estabelecida(001)."));
    log.AdoCn = nullptr;
    // A null pointer is answered with the same text as a closed connection; callers need not tell
    // the two apart.
    EXPECT_EQ(log.LogDocFacturacaoEsquecer(1).texto(), r.texto());
    EXPECT_EQ(linhas(), 0);
}

TEST_P(ControloLogTest, AFailedWriteDoesNotSpoilTheCallersTransaction)
{
    createTables({QStringLiteral("InfoBase")});
    exec(QStringLiteral("CREATE TABLE Obra (Id INTEGER, Nome VARCHAR(20))"));
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO Obra (Id, Nome) VALUES (1, 'a')")), 1);
        // On PostgreSQL a failed statement blocks the rest of its transaction unless it is undone
        // to a savepoint. The log must therefore contain its own failure, or the two statements
        // that follow and the Commit would fail too.
        EXPECT_FALSE(log.LogDocFacturacao(4, 1, 0, QString(80, u'x')));
        EXPECT_TRUE(kvtest::feito(log.LogDocFacturacao(4, 1, 0, QStringLiteral("ANULADO"))));
        ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO Obra (Id, Nome) VALUES (2, 'b')")), 1);
        ASSERT_TRUE(t.Commit()) << cn().lastError().toStdString();
    }
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Obra")).toInt(), 2);
    // Only "ANULADO" is there; the refused 80-character text left nothing behind.
    EXPECT_EQ(linhas(), 1);
}

// The audit row inside a caller's unit, with a failure at each statement: the caller's rows
// and the audit row go together or not at all. The row writer may survive its insert failing
// once (it checks the table and tries again).
TEST_P(ControloLogTest, FailureAtAnyStatementLeavesNeitherTheCallersRowsNorTheAuditRow)
{
    createTables({QStringLiteral("InfoBase")});
    exec(QStringLiteral("CREATE TABLE Obra (Id INTEGER, Nome VARCHAR(20))"));
    // Runs the unit below over and over with a failure placed at its statements, and compares what
    // the two tables hold afterwards.
    kvtest::CadaFalha f(cn());
    f.tabelas = {"Obra", "InfoBase"};
    // The date and time depend on when a run happens, so they cannot be compared between runs.
    f.ignoradas = {"IdST", "DataST", "HoraST"};
    f.toleradas = QStringLiteral("^INSERT INTO InfoBase");
    f.so = &cn();
    // The unit is an && chain: the first step that fails ends it before Commit, and the
    // transaction object then goes out of scope uncommitted. Each run opens a transaction of its
    // own.
    f.escrita = [&] {
        db::Transaccao t(cn());
        return t.ok() && cn().Execute(QStringLiteral("INSERT INTO Obra (Id, Nome) VALUES (1, 'a')")) == 1
               && log.LogDocFacturacao(4, 1, 0, QStringLiteral("ANULADO"))
               && cn().Execute(QStringLiteral("UPDATE Obra SET Nome = 'b'")) == 1 && t.Commit();
    };
    // Opening, the insert into Obra, the audit insert, the update and the commit already make
    // five, so a lower count means that some step was not tried.
    EXPECT_GE(f.corre(), 5);
}

TEST_P(ControloLogTest, TheRowBelongsToTheCallersTransaction)
{
    createTables({QStringLiteral("InfoBase")});
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        // A good answer means the row was written, not that it will last: the Rollback below still
        // takes it away.
        EXPECT_TRUE(log.LogTesouraria(5, 1, 0, "x", ""));
        ASSERT_TRUE(t.Rollback());
    }
    EXPECT_EQ(linhas(), 0);
}

TEST_P(ControloLogTest, ApostrophesAndTheUserCodeAreWrittenAsTextLiterals)
{
    createTables({QStringLiteral("InfoBase")});
    users::userFact().CODIGO = QStringLiteral("O'NEIL");
    // The apostrophe is replaced by an acute accent and not doubled, so the stored text differs
    // from the one given: "O'NEIL" is kept as "O´NEIL". Anyone searching the log by user code has
    // to search for the replaced form.
    EXPECT_TRUE(log.LogProduto(2, 1, 0, QStringLiteral("d'água'); DROP TABLE InfoBase; --"), QStringLiteral("x'y")));
    db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM InfoBase"));
    // One row in a table that still exists: the SQL inside the description was stored as plain
    // text.
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Text("DescST"), QStringLiteral("d´água´); DROP TABLE InfoBase; --"));
    EXPECT_EQ(rs.Text("ObsST"), QStringLiteral("x´y"));
    EXPECT_EQ(rs.Text("UserST"), QStringLiteral("O´NEIL"));
}

TEST_P(ControloLogTest, LogEspecialWritesTheProgramVersion)
{
    createTables({QStringLiteral("InfoBase")});
    // The version belongs to the whole application, so it is restored straight after the call,
    // before any expectation can end the test.
    const QString antes = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    EXPECT_TRUE(log.LogEspecial(10, "SAFT", "SAFT"));
    QCoreApplication::setApplicationVersion(antes);
    // The version goes into IdRefST as a number, "1.2.3" giving 12003, and the place is the fixed
    // 7.
    EXPECT_EQ(linhas(QStringLiteral("LocalST = 7 AND IdRefST = 12003 AND EstadoST = 10 AND DescST = 'SAFT' AND ObsST = 'SAFT'")), 1);
}

TEST_P(ControloLogTest, LogUserEditarWritesFiveRowsWithThePermissionStringInPieces)
{
    createTables({QStringLiteral("InfoBase")});
    // The single '1' at position 250 marks the end of the first piece, so a cut one character too
    // early or too late would show.
    const QString perm = QString(249, u'0') + u'1' + QString(50, u'1'); // 300 characters
    // The arguments 1 and 2 appear twice in the result: joined as 12 in ValorST of all five rows,
    // and as the two-digit pairs "0102" in front of the text in the last row.
    EXPECT_TRUE(log.LogUserEditar(9, 1, 2, QStringLiteral("texto"), QStringLiteral("editado"), perm));
    db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM InfoBase ORDER BY EstadoST"));
    ASSERT_EQ(rs.RecordCount(), 5);
    QStringList obs;
    // EstadoST numbers the pieces from 0 to 4, so ordering by it makes the loop counter equal to
    // the piece number.
    for (int k = 0; !rs.Eof(); rs.MoveNext(), ++k) {
        EXPECT_EQ(rs.Long("EstadoST"), k);
        EXPECT_EQ(rs.Long("LocalST"), 15);
        EXPECT_EQ(rs.Long("IdRefST"), 9);
        EXPECT_EQ(rs.Cur("ValorST"), Currency(12));
        EXPECT_EQ(rs.Text("DescST"), QStringLiteral("editado"));
        obs << rs.Text("ObsST");
    }
    EXPECT_EQ(obs[0], perm.left(250));
    // The 300 characters split into 250 and 50, and the second piece is filled with 200 blanks up
    // to the full width.
    EXPECT_EQ(obs[1], QString(50, u'1') + QString(200, u' '));
    EXPECT_TRUE(obs[3].trimmed().isEmpty());  // the fourth piece is all blanks
    EXPECT_EQ(obs[4], QStringLiteral("0102texto"));
}

TEST_P(ControloLogTest, LogUserEditarStopsAtTheFirstFailingRow)
{
    createTables({QStringLiteral("InfoBase")});
    // The 60-character description goes into each of the five rows, so the very first one is
    // refused and no later row may be tried.
    const platform::Resultado r = log.LogUserEditar(9, 1, 2, QString(), QString(60, u'n'), QString());
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(linhas(), 0);
    EXPECT_TRUE(r.texto().startsWith(QStringLiteral("INFO(001):"))) << r.paraRegisto().toStdString();
}

TEST_P(ControloLogTest, ProductionStepWritesOneRowPerOrderOfTheDocument)
{
    createTables({QStringLiteral("InfoBase")});
    // Only the columns this test needs, so it does not depend on the full table.
    exec(QStringLiteral("CREATE TABLE OrdemProducao (IdOrdem INTEGER, EstadoOrdem SMALLINT, TipodestOrdem SMALLINT, IdEntidade INTEGER)"));
    exec(QStringLiteral("INSERT INTO OrdemProducao VALUES (1, 3, 2, 500)"));
    exec(QStringLiteral("INSERT INTO OrdemProducao VALUES (2, 4, 2, 500)"));
    // Same document number but destination type 1, so this order must not be picked up with the
    // two above.
    exec(QStringLiteral("INSERT INTO OrdemProducao VALUES (3, 4, 1, 500)"));

    const platform::Resultado semOrdens = log.LogOrdemProducao(-2, 501, 0, QStringLiteral("ENTRADA EM PRODUÇÃO"), "");
    EXPECT_EQ(semOrdens.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semOrdens.texto(), QStringLiteral("LOG:Não foram encontradas ordens para o documento"));
    // The document's own row is written before its orders are looked for, so it stays even though
    // the answer is a refusal.
    EXPECT_EQ(linhas(QStringLiteral("LocalST = 10 AND IdRefST = 501")), 1);

    EXPECT_TRUE(kvtest::feito(log.LogOrdemProducao(-2, 500, 0, QStringLiteral("ENTRADA EM PRODUÇÃO"), "")));
    // In the document's row -2 is the state; in the rows of its orders, read next, the same -2
    // stands in LocalST.
    EXPECT_EQ(linhas(QStringLiteral("LocalST = 10 AND IdRefST = 500 AND EstadoST = -2")), 1);
    db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM InfoBase WHERE LocalST = -2 ORDER BY IdRefST"));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Long("IdRefST"), 1);
    // The state is the order's own EstadoOrdem, 3 for order 1, and the description is a fixed text
    // and not the one passed in.
    EXPECT_EQ(rs.Long("EstadoST"), 3);
    EXPECT_EQ(rs.Text("DescST"), QStringLiteral("ENVIAR PRODUÇÃO"));
    EXPECT_EQ(rs.Text("UserST"), QStringLiteral("ANA"));
    EXPECT_EQ(rs.Text("DataST").size(), 10);

    // The document's own row refused: that is the answer, though its orders' rows could be written.
    const platform::Resultado longo = log.LogOrdemProducao(-2, 500, 0, QString(51, u'n'), "");
    EXPECT_EQ(longo.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(longo.texto().startsWith(QStringLiteral("INFO(001):"))) << longo.paraRegisto().toStdString();
    // Still the two rows of the earlier call: the refused document added none for its orders.
    EXPECT_EQ(linhas(QStringLiteral("LocalST = -2")), 2);

    exec(QStringLiteral("DROP TABLE OrdemProducao"));
    const platform::Resultado semTabela = log.LogOrdemProducao(-2, 500, 0, QStringLiteral("x"), "");
    EXPECT_FALSE(semTabela);
    // Failing to read the orders has a tag of its own, apart from the INFO(001) of a refused row,
    // and the engine's message is kept in textoMotor.
    EXPECT_TRUE(semTabela.texto().startsWith(QStringLiteral("(ER) LOG DOC PROD:"))) << semTabela.paraRegisto().toStdString();
    EXPECT_FALSE(semTabela.textoMotor().isEmpty());
}

// A TEST_P body runs only for the parameters it is instantiated with; this line supplies them, so
// each test above runs on both engines.
KV_ON_BOTH_ENGINES(ControloLogTest);

} // namespace
