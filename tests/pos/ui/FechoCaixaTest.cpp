// Closing the till: open, sell, move, close on the demo company, with the closing totals
// against the session's stored documents, the guarded close of two sale points, and the
// closing screen.
#include "accounts/clsTesouraria.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Recordset.h"
#include "pos/clsSessao.h"
#include "pos/till/FechoCaixa.h"
#include "pos/ui/frmCxClose.h"
#include "pos/ui/frmListaSessao.h"
#include "print/ImpressorasDemo.h"
#include "listings/text/ListagemTexto.h"
#include "support/Trabalhos.h"
#include "print/RotinasImpressao.h"
#include "support/PastaTestes.h"
#include "pos/ui/PostoDemoTeste.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/Falhas.h"
#include "support/Feito.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVViewValor.h"
#include "widgets/DVVisto3D.h"
#include "widgets/GrelhaDV.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <map>
#include <future>
#include <thread>

using DV2004RotinasBase::Valores;

namespace fecho_caixa_teste {

// One call to a screen's Imprime hook, with the fields in the order of the hook's parameters, so a
// lambda can fill it by position and a test can compare the whole request at once.
struct Impressao {
    QString ids;
    qint32 sessao = 0;
    QString modelo, impressora;
    bool operator==(const Impressao&) const = default;
};

// A sold document: its VAT slots (rate, base, VAT) and how it was paid (type code, amount).
struct Venda {
    // Amounts stay as text until Currency::fromText reads them, so no binary fraction gets in. The
    // position in the list decides the slot: the first entry goes to Iva1, IncIva1 and ValIva1,
    // the second to Iva2 and so on.
    std::vector<std::tuple<const char*, const char*, const char*>> ivas;
    // More than one entry makes a split payment, one treasury movement each. The amounts must add
    // up to base plus VAT by hand; vende does not check it.
    std::vector<std::pair<const char*, const char*>> pagamentos;
    // Stored as Facturado = 2. The payments of a cancelled sale are still posted, so it counts in
    // the sums by payment type but not in those by VAT rate.
    bool anulado = false;
};

// Builds a demo company database, a station and a logged-in user for each test. The station,
// session, user and program values are reached through global accessors and outlive the fixture
// object, so SetUp and TearDown put back the state that tests change through them.
class FechoCaixaDemo : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or skip in the base SetUp returns from that function alone; without this
        // check the code below would go on with no usable database.
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase(true);
        Valores().Reset();
        config::empresa() = config::Cls2004Empresa(); // the company of the expected prints
        kvtest::dialogs().clear();
        // The loader may record fatal failures of its own, which would not stop SetUp unless
        // wrapped like this.
        ASSERT_NO_FATAL_FAILURE(kvtest::carregaPostoDemo(QDir(folder()).filePath("posto"), &cn()));
        clsPostoVenda& p = posto();
        // CaixaID is the account the tests post to and sum; FchCaixaID is the movement type they
        // look for in the closing movement. At zero, the later queries would match nothing and
        // blame the closing.
        ASSERT_GT(p.CaixaID(), 0);
        ASSERT_GT(p.FchCaixaID(), 0);
        // With this flag on, the close posts no closing movement. Tests that want that set it
        // themselves.
        p.setIgnoraFechocaixa(false);
        users::userFact().CODIGO = "DEMO";
        // One character per right, all granted. A right at position N is index N - 1, as the
        // blind-close test uses for 320.
        users::userFact().Propriedades = QString(600, u'1');
        sessao().Limpar();
        sessao().Posto = nullptr;
        // The user must be in the session's list before SelectUser can pick it by the same name.
        sessao().AddUser("DEMO", "1234", "000", QString(), false);
        sessao().SelectUser("DEMO");
        sessao().SessaoPrincipalID = 0;
        // A second account beside the till, for payments that do not go into the drawer.
        banco = qint32(cn().InsertIdentity("Contabanco", "IdContaB", {{"CodContaB", "BANCO"}}));
        tipoDoc = qint32(cn().Scalar("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS'").toLongLong());
    }
    void TearDown() override
    {
        // The station outlives this fixture and was given a pointer to its connection; it has to
        // let go before the base class tears the database down.
        posto().setAdoCn(nullptr);
        sessao().SessaoPrincipalID = 0;
        users::userFact().Propriedades.clear();
        Valores().Reset();
        DbTest::TearDown();
    }
    // Returns a reference, so a setter called in a test changes the very station that the screens
    // and the close work with.
    static clsPostoVenda& posto() { return clsVunkeCfg::instancia().CfgPosto(); }
    qint32 tipo(const char* codigo)
    {
        return qint32(cn().Scalar("SELECT IdTipoPagamento FROM TipoPagamento WHERE CodTipoPagamento = ?", {QString::fromLatin1(codigo)}).toLongLong());
    }
    // A movement through the treasury, in the session, as the sale and cash screens post them.
    void movimento(qint32 conta, const char* tipoPag, Currency debito, Currency credito, qint32 cc = 0, int16_t situacao = 1)
    {
        clsTesouraria tes;
        tes.setAdoCn(&cn());
        MovTesouraria m;
        m.Conta = conta;
        m.TipoMov = tipo(tipoPag);
        m.Numero = QString::fromLatin1(tipoPag);
        // The session's date, not today's, goes into all four dates, so a test that fixes
        // SessaoData fixes the movements too.
        m.DataMov = m.DataVenc = m.DataValor = m.DataUltMov = sessao().SessaoData;
        m.Debito = debito;
        m.Credito = credito;
        m.Situacao = situacao;
        // Links the payment to its sale's current-account entry; 0 for movements that belong to no
        // sale, such as openings and withdrawals.
        m.MovCC = cc;
        m.Sessao = sessao().SessaoPrincipalID;
        ASSERT_TRUE(kvtest::feito(tes.InserirMovSimples(m)));
    }
    // Opens the session and posts its opening money in one transaction. The session insert does
    // not post the money itself, so the ABT movement is added here; an opening of zero posts none,
    // and the session starts with empty sums.
    void abre(Currency valor)
    {
        db::Transaccao t(cn());
        QString c;
        ASSERT_TRUE(sessao().InserirNovaSessao(QDate::currentDate(), valor, 1, c).ok());
        if (valor > Currency(0)) movimento(posto().CaixaID(), "ABT", valor, 0);
        ASSERT_TRUE(t.Commit());
    }
    // The stored document, its current-account entry in the session, and its payments.
    void vende(const Venda& v)
    {
        db::Transaccao t(cn());
        std::vector<std::pair<QString, QVariant>> d = {{"IdTipoDoc", tipoDoc}, {"Facturado", v.anulado ? 2 : 1}};
        Currency total;
        for (size_t i = 0; i < v.ivas.size(); ++i) {
            // Slot numbers in the column names start at 1, the vector at 0, hence the i + 1 below.
            const auto& [taxa, base, iva] = v.ivas[i];
            d.push_back({QStringLiteral("Iva%1").arg(i + 1), QVariant::fromValue(Currency::fromText(QString::fromLatin1(taxa)))});
            d.push_back({QStringLiteral("IncIva%1").arg(i + 1), QVariant::fromValue(Currency::fromText(QString::fromLatin1(base)))});
            d.push_back({QStringLiteral("ValIva%1").arg(i + 1), QVariant::fromValue(Currency::fromText(QString::fromLatin1(iva)))});
            total += Currency::fromText(QString::fromLatin1(base)) + Currency::fromText(QString::fromLatin1(iva));
        }
        d.push_back({"TotDoc", QVariant::fromValue(total)});
        const qint32 doc = qint32(cn().InsertIdentity("Documento", "IdDocumento", d));
        // This row is what ties a document to the session: Documento is written without a session
        // id, and the VAT check finds the day's documents by joining through IdDocumento.
        const qint32 cc = qint32(cn().InsertIdentity("CCorrente", "IdCC", {{"IdDocumento", doc}, {"IdSessao", sessao().SessaoPrincipalID},
                                                                           {"ValorDebCC", QVariant::fromValue(total)}}));
        // Cash goes to the till account, anything else to the bank. The third sale is split: 2.00
        // NUM on the till and 1.50 MB on the bank, both linked to the same entry.
        for (const auto& [tp, valor] : v.pagamentos)
            movimento(QByteArray(tp) == "NUM" ? posto().CaixaID() : banco, tp, Currency::fromText(QString::fromLatin1(valor)), 0, cc);
        ASSERT_TRUE(t.Commit());
    }
    long long n(const QString& sql) { return cn().Scalar(sql).toLongLong(); }

    // The day's sales: three rates, cash and card, a split payment and a cancelled document.
    const std::vector<Venda> vendas = {
        {{{"23", "10.00", "2.30"}}, {{"NUM", "12.30"}}},
        {{{"23", "20.00", "4.60"}, {"13", "5.00", "0.65"}}, {{"MB", "30.25"}}},
        {{{"6", "3.30", "0.20"}}, {{"NUM", "2.00"}, {"MB", "1.50"}}},
        {{{"13", "7.10", "0.92"}, {"6", "1.89", "0.11"}}, {{"NUM", "10.02"}}},
        {{{"23", "100.00", "23.00"}}, {{"MB", "123.00"}}, true},
    };
    // Ids looked up or created by SetUp in each test's own database, so they hold for that test
    // alone.
    qint32 banco = 0, tipoDoc = 0;
};

// Compares the closing's own sums with sums taken independently from the stored rows, then checks
// what the close writes: the session row, the closing movement and a till balance of zero.
TEST_P(FechoCaixaDemo, OpenSellMoveCloseTotalsMatchTheStoredDocuments)
{
    abre(Currency::fromText("50"));
    for (const Venda& v : vendas) vende(v);
    movimento(posto().CaixaID(), "SGR", 0, Currency::fromText("20")); // a withdrawal
    // Kept apart because a successful close sets SessaoPrincipalID back to 0, and the checks after
    // it still need the id.
    const qint32 id = sessao().SessaoPrincipalID;

    // The sums of the stored documents, read back row by row: what the closing must match.
    std::map<QString, Currency> porTipo;
    // Base and VAT by rate. The key is the rate as Currency prints it, on both sides of the
    // comparison, so "23" and "23.00" cannot end up as two entries.
    std::map<QString, std::pair<Currency, Currency>> porIva;
    // No filter on the account: till and bank are summed together, giving ABT 50, NUM 24.32, MB
    // 154.75 and SGR -20.
    for (db::Recordset r = cn().Query("SELECT T.CodTipoPagamento, M.DebMovConta, M.CreMovConta FROM MovimentoContaB M "
                                      "JOIN TipoPagamento T ON T.IdTipoPagamento = M.IdTipoMovInterno WHERE M.IdSessao = ?", {id});
         !r.Eof(); r.MoveNext())
        porTipo[r.Text(0)] += r.Cur("DebMovConta") - r.Cur("CreMovConta");
    // Cancelled documents are left out. Slots whose base is zero are skipped, or unused slots
    // would add a rate of their own to the map.
    for (db::Recordset r = cn().Query("SELECT D.* FROM Documento D JOIN CCorrente C ON C.IdDocumento = D.IdDocumento "
                                      "WHERE C.IdSessao = ? AND D.Facturado <> 2", {id});
         !r.Eof(); r.MoveNext())
        for (int i = 1; i <= 4; ++i)
            if (r.Cur(QStringLiteral("IncIva%1").arg(i)) != Currency(0)) {
                // The first access to a rate creates its pair at zero; the references then add
                // into the map itself.
                auto& [base, iva] = porIva[r.Cur(QStringLiteral("Iva%1").arg(i)).toString()];
                base += r.Cur(QStringLiteral("IncIva%1").arg(i));
                iva += r.Cur(QStringLiteral("ValIva%1").arg(i));
            }

    // These sums are for the till account, so the MB payments on the bank account do not count in
    // them.
    FechoCaixa::Totais t = FechoCaixa::CarregaTotais(cn(), posto().CaixaID(), id);
    EXPECT_TRUE(t.comMovimento);
    EXPECT_EQ(t.entradas, Currency::fromText("74.32")); // 50 + 12.30 + 2.00 + 10.02
    EXPECT_EQ(t.saidas, Currency::fromText("20"));
    std::map<QString, Currency> tipos;
    // Debit less credit, as in porTipo, so a withdrawal shows as negative.
    for (const auto& x : FechoCaixa::TotaisPorTipo(cn(), id)) tipos[x.codigo] = x.debito - x.credito;
    EXPECT_EQ(tipos, porTipo);
    // 30.25 + 1.50 + 123.00.
    EXPECT_EQ(tipos["MB"], Currency::fromText("154.75")); // the cancelled sale's payment is there too
    std::map<QString, std::pair<Currency, Currency>> ivas;
    for (const auto& x : FechoCaixa::TotaisPorIva(cn(), id)) ivas[x.taxa.toString()] = {x.incidencia, x.iva};
    EXPECT_EQ(ivas, porIva);
    // 23, 13 and 6; the opening and the withdrawal have no document and add no rate.
    ASSERT_EQ(ivas.size(), 3u);
    // 10.00 + 20.00. With the cancelled sale it would be 130.
    EXPECT_EQ(ivas[Currency(23).toString()].first, Currency::fromText("30"));

    // t goes in as a changeable object: the close reads the sums again and leaves in it the
    // figures it closed with.
    const platform::ResultadoDe<FechoCaixa::Fecho> fecho = FechoCaixa::Fechar(posto(), sessao(), t, 1, QDate::currentDate(), "DEMO");
    ASSERT_TRUE(kvtest::feito(fecho.resultado()));
    const int32_t mov = fecho->movimento;
    EXPECT_GT(mov, 0);
    EXPECT_EQ(sessao().SessaoPrincipalID, 0);
    db::Recordset s = cn().Query("SELECT * FROM Sessao WHERE IdSessao = ?", {id});
    EXPECT_EQ(s.Long("StatusSessao"), 1);
    EXPECT_EQ(s.Cur("DebitoSessao"), Currency::fromText("74.32"));
    EXPECT_EQ(s.Cur("CreditoSessao"), Currency::fromText("20"));
    // 74.32 in less 20 out, the balance that the closing movement must take off the till.
    EXPECT_EQ(s.Cur("FechoSessao"), Currency::fromText("54.32"));
    EXPECT_EQ(s.Long("IdFechoSessao"), mov);
    db::Recordset m = cn().Query("SELECT * FROM MovimentoContaB WHERE IdMovBanco = ?", {mov});
    // A positive balance is settled by a credit of the same amount, with nothing on the debit
    // side.
    EXPECT_EQ(m.Cur("CreMovConta"), Currency::fromText("54.32"));
    EXPECT_EQ(m.Cur("DebMovConta"), Currency(0));
    EXPECT_EQ(m.Text("NumDocInterno"), "FCH-1");
    EXPECT_EQ(m.Long("IdTipoMovInterno"), tipo("FCH"));
    // The till account's sums for the session come to zero with the closing movement.
    const FechoCaixa::Totais depois = FechoCaixa::CarregaTotais(cn(), posto().CaixaID(), id);
    EXPECT_EQ(depois.saldo(), Currency(0));
}

// Covers the three signs of the balance and the station that posts no closing movement. The cases
// run one after the other in the same database, each in a session of its own.
TEST_P(FechoCaixaDemo, ClosingMovementFollowsTheBalanceSign)
{
    // 150 in and 20 out leave 130, closed by a credit of 130; 10 in and 25 out leave -15, closed
    // by a debit of 15. A zero balance, or the ignore flag, gives no movement at all.
    struct Caso {
        const char *entradas, *saidas;
        bool ignora;
        const char *debito, *credito; // of the closing movement; null: none
    } const casos[] = {
        {"150", "20", false, "0", "130"},
        {"10", "25", false, "15", "0"},
        {"40", "40", false, nullptr, nullptr},
        {"150", "20", true, nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.entradas) + "/" + c.saidas);
        posto().setIgnoraFechocaixa(c.ignora);
        // Opening with zero posts no ABT movement, so the sums are the two movements below and
        // nothing else.
        abre(0);
        movimento(posto().CaixaID(), "REF", Currency::fromText(c.entradas), 0);
        movimento(posto().CaixaID(), "SGR", 0, Currency::fromText(c.saidas));
        const qint32 id = sessao().SessaoPrincipalID;
        FechoCaixa::Totais t = FechoCaixa::CarregaTotais(cn(), posto().CaixaID(), id);
        const platform::ResultadoDe<FechoCaixa::Fecho> fecho = FechoCaixa::Fechar(posto(), sessao(), t, 1, QDate::currentDate(), "DEMO");
        ASSERT_TRUE(kvtest::feito(fecho.resultado()));
        const int32_t mov = fecho->movimento;
        db::Recordset s = cn().Query("SELECT * FROM Sessao WHERE IdSessao = ?", {id});
        // The balance is stored in the session whether or not a movement is posted: -15 in the
        // second case, and 130 in the last even though its movement id is 0.
        EXPECT_EQ(s.Cur("FechoSessao"), t.saldo());
        EXPECT_EQ(s.Long("IdFechoSessao"), mov);
        // Without a movement the id is 0 both in the result and in the session row, and there is
        // no movement row to read.
        if (!c.debito) {
            EXPECT_EQ(mov, 0);
            continue;
        }
        db::Recordset m = cn().Query("SELECT * FROM MovimentoContaB WHERE IdMovBanco = ?", {mov});
        EXPECT_EQ(m.Cur("DebMovConta"), Currency::fromText(c.debito));
        EXPECT_EQ(m.Cur("CreMovConta"), Currency::fromText(c.credito));
    }
}

// Both sale points hold the session as open and have read its sums before either closes. The first
// close must win, and the second must be refused without writing anything.
TEST_P(FechoCaixaDemo, TwoSalePointsCloseTheSameSessionOnceWins)
{
    abre(Currency::fromText("30"));
    // The second sale point: its own connection, station and session object, loaded while open.
    db::Connection outra(connectionString());
    // Set up by hand with the same till and closing type as the main station. It points to outra,
    // and s2 points to it, so the three must be declared in this order: locals are destroyed in
    // reverse.
    clsPostoVenda p2;
    p2.setAdoCn(&outra);
    p2.setCaixaID(posto().CaixaID());
    p2.setFchCaixaID(posto().FchCaixaID());
    p2.setFchCaixaCodigo("FCH");
    p2.setIgnoraFechocaixa(false);
    clsSessao s2;
    s2.Posto = &p2;
    const platform::ResultadoDe<bool> lida = s2.LoadInfoSessao();
    // Two conditions: the read itself must succeed, and the value it returns must be true.
    ASSERT_TRUE(lida && *lida) << lida.resultado().paraRegisto().toStdString();
    const qint32 id = sessao().SessaoPrincipalID;
    ASSERT_EQ(s2.SessaoPrincipalID, id);
    FechoCaixa::Totais t1 = FechoCaixa::CarregaTotais(cn(), posto().CaixaID(), id);
    // Read now, before the first close, so the second attempt below works from sums that are out
    // of date by then.
    FechoCaixa::Totais t2 = FechoCaixa::CarregaTotais(outra, p2.CaixaID(), id);

    const platform::ResultadoDe<FechoCaixa::Fecho> primeiro = FechoCaixa::Fechar(posto(), sessao(), t1, 1, QDate::currentDate(), "DEMO");
    ASSERT_TRUE(kvtest::feito(primeiro.resultado()));
    const int32_t mov1 = primeiro->movimento;
    const platform::ResultadoDe<FechoCaixa::Fecho> segundo = FechoCaixa::Fechar(p2, s2, t2, 1, QDate::currentDate(), "OUTRO");
    ASSERT_FALSE(segundo);
    // The refusal must come as a conflict, distinct from other kinds of failure, along with the
    // text meant for the user.
    EXPECT_EQ(segundo.resultado().tipo(), platform::Falha::Conflito);
    EXPECT_EQ(segundo.resultado().texto(), QStringLiteral("FALHA AO ENCERRAR SESSAO"));
    // The second session object still held the id from before; after the refusal it must stop
    // treating the session as open.
    EXPECT_EQ(s2.SessaoPrincipalID, 0); // the loser follows the database
    // One closing movement, and the session row as the winner wrote it.
    EXPECT_EQ(n(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE IdTipoMovInterno = %1").arg(posto().FchCaixaID())), 1);
    EXPECT_EQ(cn().Query("SELECT IdFechoSessao FROM Sessao WHERE IdSessao = ?", {id}).Long("IdFechoSessao"), mov1);
    // The sums shown, taken before the closing movement.
    EXPECT_EQ(cn().Query("SELECT DebitoSessao FROM Sessao WHERE IdSessao = ?", {id}).Cur("DebitoSessao"), Currency::fromText("30"));
    EXPECT_EQ(cn().Query("SELECT CreditoSessao FROM Sessao WHERE IdSessao = ?", {id}).Cur("CreditoSessao"), Currency(0));
}

// A sale another sale point makes into this till's session while the closing screen is open
// is in the closing: the stored sums and the closing movement are the session's at the
// confirmation, and the till account comes to zero.
TEST_P(FechoCaixaDemo, ASaleMadeWhileTheScreenIsOpenIsClosedWithTheSession)
{
    abre(Currency::fromText("50"));
    const qint32 id = sessao().SessaoPrincipalID;
    frmCxClose f;
    // An empty hook, so confirming the close prints nothing.
    f.Imprime = [](const QString&, qint32, const QString&, const QString&) {};
    f.IniciaEcran();
    // Pins what the screen had read before the sale comes in; the later 62.30 then has to come
    // from a fresh read.
    ASSERT_EQ(f.EcrEntradas->valor(), 50.0);
    {
        // The sale goes in through another connection, closed again at the end of this block, so
        // the screen gets no sign of it other than the database.
        db::Connection outra(connectionString());
        clsTesouraria tes;
        tes.setAdoCn(&outra);
        MovTesouraria m;
        m.Conta = posto().CaixaID();
        m.TipoMov = tipo("NUM");
        m.Numero = "NUM";
        m.DataMov = m.DataVenc = m.DataValor = m.DataUltMov = sessao().SessaoData;
        m.Debito = Currency::fromText("12.30");
        m.Situacao = 1;
        m.Sessao = id;
        ASSERT_TRUE(kvtest::feito(tes.InserirMovSimples(m)));
    }
    f.Fechar();
    // False after Fechar means that the close went through.
    EXPECT_FALSE(f.Cancelar);
    db::Recordset s = cn().Query("SELECT * FROM Sessao WHERE IdSessao = ?", {id});
    EXPECT_EQ(s.Long("StatusSessao"), 1);
    // 50 + 12.30, although the screen had opened with 50.
    EXPECT_EQ(s.Cur("DebitoSessao"), Currency::fromText("62.30"));
    EXPECT_EQ(s.Cur("FechoSessao"), Currency::fromText("62.30"));
    EXPECT_EQ(cn().Query("SELECT CreMovConta FROM MovimentoContaB WHERE IdMovBanco = ?", {s.Long("IdFechoSessao")}).Cur("CreMovConta"),
              Currency::fromText("62.30"));
    EXPECT_EQ(FechoCaixa::CarregaTotais(cn(), posto().CaixaID(), id).saldo(), Currency(0));
    EXPECT_EQ(f.EcrEntradas->valor(), 62.30) << "the screen shows what was closed";
}

// A sale whose transaction is still open at another sale point when the close is confirmed:
// the close waits for it and closes with it.
TEST_P(FechoCaixaDemo, TheCloseWaitsForASaleStillBeingWritten)
{
    abre(Currency::fromText("50"));
    const qint32 id = sessao().SessaoPrincipalID;
    FechoCaixa::Totais t = FechoCaixa::CarregaTotais(cn(), posto().CaixaID(), id);
    // Looked up before the thread starts: tipo() uses the fixture's connection, which the main
    // thread will be using for the close at the same time.
    const qint32 numerario = tipo("NUM");
    // Tells the main thread that the sale is written but not yet committed, so the close begins
    // exactly in that state.
    std::promise<void> lancado;
    // A plain bool is enough: the thread writes it, and the main thread reads it after join, which
    // orders the two.
    bool ok = false;
    std::thread venda([&] {
        // The thread opens its own connection; none is shared between the threads.
        db::Connection outra(connectionString());
        db::Transaccao tr(outra);
        clsTesouraria tes;
        tes.setAdoCn(&outra);
        MovTesouraria m;
        m.Conta = posto().CaixaID();
        m.TipoMov = numerario;
        m.Numero = "NUM";
        m.DataMov = m.DataVenc = m.DataValor = m.DataUltMov = QDate::currentDate();
        m.Debito = Currency::fromText("7.70");
        m.Situacao = 1;
        m.Sessao = id;
        ok = tr.ok() && tes.InserirMovSimples(m).ok();
        // Signalled even if the insert failed, or the main thread would wait for ever. The failure
        // is carried by ok and checked after the join.
        lancado.set_value();
        // Keeps the transaction open long enough for the close to start and meet the uncommitted
        // movement.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ok = ok && tr.Commit();
    });
    lancado.get_future().wait();
    const platform::ResultadoDe<FechoCaixa::Fecho> r = FechoCaixa::Fechar(posto(), sessao(), t, 1, QDate::currentDate(), "DEMO");
    // Must come before any ASSERT: returning from the test with the thread still joinable would
    // end the whole program.
    venda.join();
    ASSERT_TRUE(ok);
    ASSERT_TRUE(kvtest::feito(r.resultado()));
    // t was read at 50; the close has brought it up to 50 + 7.70, which proves that it read again
    // after the sale's commit.
    EXPECT_EQ(t.entradas, Currency::fromText("57.70"));
    EXPECT_EQ(cn().Query("SELECT DebitoSessao FROM Sessao WHERE IdSessao = ?", {id}).Cur("DebitoSessao"), Currency::fromText("57.70"));
    EXPECT_EQ(FechoCaixa::CarregaTotais(cn(), posto().CaixaID(), id).saldo(), Currency(0));
}

// Runs the close again and again with a failure forced at its statements, and compares the tables
// it touches, so a close that breaks off halfway must leave no trace.
TEST_P(FechoCaixaDemo, AFailureAtAnyStatementLeavesTheSessionOpen)
{
    abre(Currency::fromText("80"));
    const qint32 id = sessao().SessaoPrincipalID;
    FechoCaixa::Totais t = FechoCaixa::CarregaTotais(cn(), posto().CaixaID(), id);
    kvtest::CadaFalha f(cn());
    f.tabelas = {"Sessao", "MovimentoContaB", "Contabanco"};
    f.ignoradas = {"IdFechoSessao", "IdMovBanco"}; // identities the failed runs used up
    f.escrita = [&] {
        // The close changes the session object's id, so each run has to start from the open
        // session again.
        sessao().SessaoPrincipalID = id;
        return FechoCaixa::Fechar(posto(), sessao(), t, 1, QDate::currentDate(), "DEMO").ok();
    };
    // Guards against an empty pass: the failures must have reached several statements of the
    // close.
    EXPECT_GT(f.corre(), 2);
}

// Card money taken at the till stays out of the drawer: the cash figures are the cash alone,
// each other kind stands apart, and the close posts one movement for each (the card's of
// situation 0), all in one unit that a failure at any statement leaves undone.
TEST_P(FechoCaixaDemo, CardOnTheTillStandsApartAndClosesOnItsOwn)
{
    abre(Currency::fromText("50"));
    const qint32 caixa = posto().CaixaID(), id = sessao().SessaoPrincipalID;
    movimento(caixa, "NUM", Currency::fromText("3.80"), 0);
    // The last argument is the situation: 0 for card money, unlike the cash above, which takes the
    // default of 1. The 0 before it means no linked sale.
    movimento(caixa, "CC", Currency::fromText("6.00"), 0, 0, 0);
    movimento(caixa, "CC", 0, Currency::fromText("1.40"), 0, 0); // a card refund
    movimento(caixa, "MB", Currency::fromText("2.10"), 0, 0, 0);
    movimento(caixa, "SGR", 0, Currency::fromText("10"));
    FechoCaixa::Totais t = FechoCaixa::CarregaTotais(cn(), caixa, id);
    // 50 + 3.80. The card amounts are on the same account but must not show up here.
    EXPECT_EQ(t.entradas, Currency::fromText("53.80"));
    EXPECT_EQ(t.saidas, Currency::fromText("10"));
    std::map<QString, Currency> outros;
    for (const auto& o : FechoCaixa::OutrosValores(cn(), caixa, id, posto().FchCaixaID())) outros[o.codigo] = o.saldo();
    // CC is 6.00 less the refund of 1.40. The extra parentheses keep the macro from splitting the
    // map at its commas.
    EXPECT_EQ(outros, (std::map<QString, Currency>{{"CC", Currency::fromText("4.60")}, {"MB", Currency::fromText("2.10")}}));
    // 53.80 less 10 withdrawn: what should be in the drawer.
    EXPECT_EQ(FechoCaixa::NumerarioEmCaixa(cn(), caixa, id), Currency::fromText("43.80"));

    kvtest::CadaFalha f(cn());
    f.tabelas = {"Sessao", "MovimentoContaB", "Contabanco"};
    f.ignoradas = {"IdFechoSessao", "IdMovBanco"};
    f.escrita = [&] {
        sessao().SessaoPrincipalID = id;
        return FechoCaixa::Fechar(posto(), sessao(), t, 1, QDate::currentDate(), "DEMO").ok();
    };
    // A higher floor than for a cash-only close, since this one also posts a movement for CC and
    // one for MB.
    EXPECT_GT(f.corre(), 4);

    // The clean run's close: the session row holds the cash, one closing movement a kind.
    db::Recordset s = cn().Query("SELECT * FROM Sessao WHERE IdSessao = ?", {id});
    EXPECT_EQ(s.Long("StatusSessao"), 1);
    EXPECT_EQ(s.Cur("FechoSessao"), Currency::fromText("43.80"));
    std::vector<std::tuple<QString, Currency, long long>> fechos;
    // Ordered by id, that is, in the order of posting: the cash movement comes first, the other
    // kinds after it.
    for (db::Recordset m = cn().Query("SELECT DescMovInterno, CreMovConta, SituacaoMov FROM MovimentoContaB WHERE IdSessao = ? "
                                      " AND IdTipoMovInterno = ? ORDER BY IdMovBanco",
                                      {id, posto().FchCaixaID()});
         !m.Eof(); m.MoveNext())
        fechos.emplace_back(m.Text("DescMovInterno").trimmed(), m.Cur("CreMovConta"), m.Long("SituacaoMov"));
    ASSERT_EQ(fechos.size(), 3u);
    EXPECT_EQ(std::get<1>(fechos[0]), Currency::fromText("43.80"));
    EXPECT_EQ(std::get<2>(fechos[0]), 1);
    // Checked as a sum, 4.60 + 2.10, so the test does not depend on which of the two kinds is
    // posted first.
    EXPECT_EQ(std::get<1>(fechos[1]) + std::get<1>(fechos[2]), Currency::fromText("6.70"));
    EXPECT_EQ(std::get<2>(fechos[1]), 0);
    EXPECT_EQ(std::get<2>(fechos[2]), 0);
    // Settled: no cash and no other value left in the session.
    EXPECT_EQ(FechoCaixa::CarregaTotais(cn(), caixa, id).saldo(), Currency(0));
    // The cash figures leave out situation 0, so the card side is summed here straight from the
    // table. ROUND drops any trace a floating-point sum could leave, which would fail the
    // comparison with zero.
    const Currency resto = cn().Query("SELECT ROUND(SUM(DebMovConta - CreMovConta), 4) AS R FROM MovimentoContaB WHERE IdSessao = ? "
                                      " AND IdMovConta = ? AND SituacaoMov = 0",
                                      {id, caixa})
                               .Cur("R");
    EXPECT_EQ(resto, Currency(0));
}

// ---- the screen -------------------------------------------------------------------------------

TEST_P(FechoCaixaDemo, ClosingScreenShowsTheSumsClosesAndPrintsAfterCommit)
{
    abre(Currency::fromText("50"));
    for (const Venda& v : vendas) vende(v);
    const qint32 id = sessao().SessaoPrincipalID;
    // Gives the table M01 to this till, and the next statement gives it a pending order line;
    // together they make the screen show its notice about open tables.
    exec("UPDATE Mesa SET IdCaixaMesa = " + QString::number(posto().CaixaID()) + " WHERE CodMesa = 'M01'");
    exec("INSERT INTO MesaPedidoLinha (CodMesa) VALUES ('M01')");
    posto().setConfirmaFecho(true);

    frmCxClose f;
    std::vector<Impressao> impressos;
    // Records the print requests instead of printing them.
    f.Imprime = [&](const QString& ids, qint32 s, const QString& m, const QString& i) { impressos.push_back({ids, s, m, i}); };
    // The close cannot be confirmed until IniciaEcran has loaded the session.
    EXPECT_FALSE(f.OkButton->isEnabled());
    f.IniciaEcran();
    EXPECT_TRUE(f.OkButton->isEnabled());
    EXPECT_EQ(f.lblSessao->text(), "1");
    EXPECT_EQ(f.TxtCaixa->text(), "CX1");
    // 50 + 12.30 + 2.00 + 10.02; there is no withdrawal in this test, so entries and balance are
    // equal.
    EXPECT_EQ(f.EcrEntradas->valor(), 74.32);
    EXPECT_EQ(f.EcrSaidas->valor(), 0.0);
    EXPECT_EQ(f.EcrValor->valor(), 74.32);
    // isHidden tells whether the label itself was hidden; isVisible would also be false merely
    // because the window is not on screen.
    EXPECT_FALSE(f.lblMesa->isHidden());
    EXPECT_TRUE(f.frTapador->isHidden());
    EXPECT_TRUE(f.frGuiaAT->isHidden());
    EXPECT_EQ(f.ChkRes->Value(), 1);
    kvtest::gravaEcra(&f, "frmCxClose");

    f.Fechar();
    EXPECT_FALSE(f.Cancelar);
    EXPECT_EQ(n(QStringLiteral("SELECT StatusSessao FROM Sessao WHERE IdSessao = %1").arg(id)), 1);
    const qint32 mov = qint32(n(QStringLiteral("SELECT IdFechoSessao FROM Sessao WHERE IdSessao = %1").arg(id)));
    ASSERT_EQ(impressos.size(), 2u);
    // The summary is for the whole session and carries no movement ids; the closing slip, printed
    // second, names the closing movement.
    EXPECT_EQ(impressos[0], (Impressao{QString(), id, "DOSRESUMO", posto().ImprimirResumo()}));
    EXPECT_EQ(impressos[1], (Impressao{QString::number(mov), id, "DOSFECHO", posto().ImprimirFecho()}));
}

// The summary the closing prints through the demo's ticket printer and its DOSRESUMO
// template, byte for byte (tests/pos/esperado/; KRAVELO_REGRAVA_ESPERADO=1 writes it anew).
TEST_P(FechoCaixaDemo, ClosingPrintsTheSummaryByteForByte)
{
    const QString pasta = posto().Pasta();
    ASSERT_TRUE(ImpressorasDemo::Escrever(pasta));
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    // A global setting, cleared again after the close so that later tests do not print into this
    // folder.
    Brel2004Rotinas::setPastaImpressao(pasta);
    posto().setIgnoraFechocaixa(true); // the summary alone in the printer's file
    {
        db::Transaccao t(cn());
        QString c;
        // Date and opening are fixed here, without abre, which uses today's date: what gets
        // printed has to be the same on any day.
        ASSERT_TRUE(sessao().InserirNovaSessao(QDate(2026, 12, 17), Currency::fromText("50"), 3, c).ok());
        ASSERT_TRUE(t.Commit());
    }
    // The start time comes from the clock when the session is inserted, so it is fixed as well.
    exec("UPDATE Sessao SET HrIniSessao = '08:00'");
    // movimento copies its dates from this field, so it must be set before the movements below.
    sessao().SessaoData = QDate(2026, 12, 17);
    // Posted by hand, because inserting the session does not post its opening movement.
    movimento(posto().CaixaID(), "ABT", Currency::fromText("50"), 0);
    for (const Venda& v : vendas) vende(v);
    movimento(posto().CaixaID(), "SGR", 0, Currency::fromText("20"));
    // Gives each movement a text of its own, made of its number and id, such as NUM followed by
    // the id; the ids repeat from run to run in a fresh database.
    exec("UPDATE MovimentoContaB SET DescMovInterno = NumDocInterno || ' ' || CAST(IdMovBanco AS VARCHAR(10))");
    // Clears earlier jobs, so the one file counted after the close is this one's.
    kvtest::limpaTrabalhos(ImpressorasDemo::PastaTalao(pasta));
    {
        // Imprime is not replaced here, so the close goes through the real printing path.
        frmCxClose f;
        f.IniciaEcran();
        f.Fechar();
        EXPECT_FALSE(f.Cancelar);
    }
    Brel2004Rotinas::setPastaImpressao({});
    ASSERT_EQ(kvtest::ficheirosTrabalhos(ImpressorasDemo::PastaTalao(pasta)).size(), 1) << kvtest::dialogs().messages().join('|').toStdString();
    const QByteArray bytes = kvtest::ultimoTrabalho(ImpressorasDemo::PastaTalao(pasta));
    const QString esperado = kvtest::pastaTestes() + "/pos/esperado/caixa-fecho-resumo.prn";
    // Writes the new file and then falls through to the comparison, which passes in that run. The
    // inner block closes the file, so its contents are on disk before it is read back.
    if (qEnvironmentVariable("KRAVELO_REGRAVA_ESPERADO") == "1") {
        QFile w(esperado);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write(bytes);
    }
    QFile e(esperado);
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes, e.readAll());
}

// With a text listing as the summary ("L..."), the closing prints the demo's till-summary
// listing on the ticket printer after the commit.
TEST_P(FechoCaixaDemo, ClosingPrintsTheSummaryTextListing)
{
    const QString pasta = posto().Pasta();
    Valores().PastaPrograma = pasta;
    config::configBase().AdoConnection = connectionString(); // the listing's run number
    ASSERT_TRUE(ImpressorasDemo::Escrever(pasta));
    ASSERT_TRUE(ListagemTexto::EscreverDemo(pasta));
    // The leading L selects a text listing in place of a printer template.
    posto().setModeloResumo(QStringLiteral("LRESUMOCX"));
    posto().setIgnoraFechocaixa(true);
    abre(Currency::fromText("50"));
    for (const Venda& v : vendas) vende(v);
    kvtest::limpaTrabalhos(ImpressorasDemo::PastaTalao(pasta));
    {
        frmCxClose f;
        f.IniciaEcran();
        f.Fechar();
        EXPECT_FALSE(f.Cancelar);
    }
    config::configBase().AdoConnection.clear();
    const QStringList jobs = kvtest::ficheirosTrabalhos(ImpressorasDemo::PastaTalao(pasta));
    ASSERT_EQ(jobs.size(), 1) << kvtest::dialogs().messages().join('|').toStdString();
    QFile j(jobs[0]);
    ASSERT_TRUE(j.open(QIODevice::ReadOnly));
    const QByteArray b = j.readAll();
    // Looks for fragments rather than comparing bytes, as this session is opened with today's
    // date.
    EXPECT_TRUE(b.contains("RESUMO DE CAIXA")) << b.toStdString();
    EXPECT_TRUE(b.contains("ENTRADAS")) << b.toStdString();
    // The opening 50, cash 24.32 and card 154.75. The card figure includes the cancelled sale's
    // 123.00, whose payment stays posted.
    EXPECT_TRUE(b.contains("Total 229,07")) << b.toStdString();
}

// Without right 320 the user closes without seeing the totals: the cover is shown, the summary is
// not ticked and nothing is printed, yet the session still has to close.
TEST_P(FechoCaixaDemo, BlindCloseCoversTheTotalsAndPrintsNothing)
{
    abre(Currency::fromText("10"));
    users::userFact().Propriedades = QString(600, u'1');
    // Index 319 holds position 320, since the string counts from 0. It must be set before
    // IniciaEcran, which arranges the screen by it.
    users::userFact().Propriedades[319] = u'0'; // position 320
    frmCxClose f;
    int impressos = 0;
    f.Imprime = [&](const QString&, qint32, const QString&, const QString&) { ++impressos; };
    f.IniciaEcran();
    EXPECT_FALSE(f.frTapador->isHidden());
    EXPECT_EQ(f.ChkRes->Value(), 0);
    // No table of this till has a pending order here, unlike in the test with M01.
    EXPECT_TRUE(f.lblMesa->isHidden());
    kvtest::gravaEcra(&f, "frmCxClose-cego");
    f.Fechar();
    EXPECT_FALSE(f.Cancelar);
    EXPECT_EQ(impressos, 0);
    // Status 0 is an open session and 1 a closed one; none may remain open.
    EXPECT_EQ(n("SELECT COUNT(*) FROM Sessao WHERE StatusSessao = 0"), 0);
}

// SetUp leaves SessaoPrincipalID at 0 and no session is opened, so the screen gives its one
// message and stays hidden, without marking a cancellation.
TEST_P(FechoCaixaDemo, WithoutAnOpenSessionTheScreenLeavesAtOnce)
{
    frmCxClose f;
    f.IniciaEcran();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"NÃO TEM NUMA SESSÃO ACTIVA"});
    EXPECT_FALSE(f.Cancelar);
    EXPECT_TRUE(f.isHidden());
}

// Sets up three closed sessions: today's on this till, today's on another till, and one on this
// till from five days ago. Each of the last two breaks just one of the list's conditions, till or
// period.
TEST_P(FechoCaixaDemo, SessionListShowsThisTillsSessionsOfThePeriodAndReprints)
{
    abre(Currency::fromText("15"));
    const qint32 hoje = sessao().SessaoPrincipalID;
    FechoCaixa::Totais totais = FechoCaixa::CarregaTotais(cn(), posto().CaixaID(), hoje);
    ASSERT_TRUE(kvtest::feito(FechoCaixa::Fechar(posto(), sessao(), totais, 1, QDate::currentDate(), "DEMO").resultado()));
    const qint32 outraCaixa = qint32(cn().Scalar("SELECT IdContaB FROM Contabanco WHERE CodContaB = 'CXC'").toLongLong());
    exec(QStringLiteral("INSERT INTO Sessao (IdCaixaSessao, StatusSessao, DtIniSessao, NSeqSessao) VALUES (%1, 1, '%2', 1)")
             .arg(outraCaixa).arg(QDate::currentDate().toString(Qt::ISODate)));
    exec(QStringLiteral("INSERT INTO Sessao (IdCaixaSessao, StatusSessao, DtIniSessao, NSeqSessao) VALUES (%1, 1, '%2', 4)")
             .arg(posto().CaixaID()).arg(QDate::currentDate().addDays(-5).toString(Qt::ISODate)));
    // One day back, so the list runs from yesterday to today and the session of five days ago
    // falls outside.
    posto().setDiasSessao(1);

    frmListaSessao f(&cn());
    std::vector<Impressao> impressos;
    f.Imprime = [&](const QString& ids, qint32 s, const QString& m, const QString& i) { impressos.push_back({ids, s, m, i}); };
    ASSERT_EQ(f.GridDados->LinhasCount(), 1); // only this till, only yesterday and today
    EXPECT_EQ(f.lblTitulo->text(), QStringLiteral("RESUMOS DE CAIXA  de %1 a %2")
                                       .arg(QDate::currentDate().addDays(-1).toString("dd-MM-yyyy"), QDate::currentDate().toString("dd-MM-yyyy")));
    // With right 320 the cash figures and the other values show beside the times.
    EXPECT_EQ(f.GridDados->ColunasVisiveis(), QStringList({"DtIniSessao", "NSeqSessao", "HrIniSessao", "HrFimSessao", "AberturaSessao",
                                                           "DebitoSessao", "CreditoSessao", "FechoSessao", "OutrosSessao"}));
    // The reprint acts on the current row, so one has to be selected first.
    f.GridDados->setCurrentIndex(f.GridDados->model()->index(0, 0));
    // Queued in advance for the question that the reprint asks; the dialogs in tests take their
    // answers from this list.
    kvtest::dialogs().answers.push_back(6);
    f.ImprimeResumoSessao();
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(impressos[0], (Impressao{QString(), hoje, "DOSRESUMO", posto().ImprimirResumo()}));
    kvtest::gravaEcra(&f, "frmListaSessao");
    // Each title whole above its column ("NºSessão", not "ºSessã").
    {
        QHeaderView* h = f.GridDados->horizontalHeader();
        // The header's margin on both sides of the text, which the column must hold besides the
        // title.
        const int margem = 2 * f.GridDados->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int c = 0; c < f.GridDados->ColunasCount(); ++c) {
            if (f.GridDados->isColumnHidden(c)) continue;
            const QString titulo = f.GridDados->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_LE(QFontMetrics(h->font()).horizontalAdvance(titulo) + margem, h->sectionSize(c)) << titulo.toStdString();
        }
    }

    // With both ends on the same day the list should find the older session, and the title changes
    // from a range to a single day.
    f.PrimeiroDia = f.UltimoDia = QDate::currentDate().addDays(-5);
    f.Actualizar();
    EXPECT_EQ(f.GridDados->LinhasCount(), 1);
    EXPECT_EQ(f.lblTitulo->text(), "RESUMOS DE CAIXA  do dia " + QDate::currentDate().addDays(-5).toString("dd-MM-yyyy"));
}

// Instantiates the parameterised tests above; without it none of the TEST_P bodies would run.
KV_ON_BOTH_ENGINES(FechoCaixaDemo);

} // namespace fecho_caixa_teste

// The till movements' descriptions as the receipts print them: the kind, a space, the
// session's number, the payment kind a close settles; never more than the column holds.
TEST(FechoCaixa, DescricaoDosMovimentosDoCaixa)
{
    // An empty payment kind must leave no trailing space, and a type that already ends in a space
    // must not get a second one. The last case is cut at 50 characters, in the middle of a word.
    struct Caso { const char* tipo; int32_t sessao; const char* meio; const char* texto; };
    const Caso casos[] = {
        {"Abertura", 1, "", "Abertura 1"},
        {"Fecho", 1, "", "Fecho 1"},
        {"Fecho ", 12, "Cartão de crédito", "Fecho 12 Cartão de crédito"},
        {"Fecho", 7, "Um meio de pagamento de nome muito comprido demais", "Fecho 7 Um meio de pagamento de nome muito comprid"},
    };
    // The texts hold accented letters in UTF-8, hence fromUtf8 and not the fromLatin1 used for
    // plain codes.
    for (const Caso& c : casos)
        EXPECT_EQ(FechoCaixa::DescricaoMovimento(QString::fromUtf8(c.tipo), c.sessao, QString::fromUtf8(c.meio)), QString::fromUtf8(c.texto)) << c.tipo;
}
