/*
 * Checks the settings behind treasury entries: how a payment type is loaded, numbered and applied
 * to the controls of an entry screen, how an account's balance and available amount are worked
 * out, and how an operator's screen layout is read or its table repaired. The objects under test
 * work on the connection put in their AdoCn, and some keep what they loaded last, so several tests
 * reuse one object to see what a failed load leaves behind. The layout is looked up for the
 * operator held in the global users::userFact(), which one test changes.
 */
#include "TesourariaDb.h"
#include "accounts/ConfMovimento.h"
#include "accounts/clsTipoConta.h"
#include "accounts/clsTipoMov.h"
#include "db/Recordset.h"
#include "support/Feito.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

#include <atomic>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

namespace {

using kvtest::ValoresLinha;

// A control of an entry screen with the one property it offers.
class ControloTeste : public ControloMovimento {
public:
    // Public so that a test can preset and inspect them. With temValor or temTexto off, the
    // control acts as one that lacks the property: reading gives an invalid QVariant, and setValue
    // or setText changes nothing and returns false. setFieldValor does not look at the switch.
    QVariant valor;
    QVariant texto;
    bool temValor = true, temTexto = true;
    bool setFieldValor(int32_t v) override { valor = v; return true; }
    QVariant Value() const override { return temValor ? valor : QVariant(); }
    bool setValue(const QVariant& v) override { if (temValor) valor = v; return temValor; }
    QVariant Text() const override { return temTexto ? texto : QVariant(); }
    bool setText(const QString& t) override { if (temTexto) texto = t; return temTexto; }
};

class TipoMovTest : public kvtest::TesourariaDb {
protected:
    // Its cases start from older movement settings the program's own conversion completes.
    TipoMovTest() { ligaComoDono = true; }
    qint32 tipo(const ValoresLinha& v) { return insere(QStringLiteral("TipoPagamento"), QStringLiteral("IdTipoPagamento"), v); }
    // A fresh object on the test's connection with nothing loaded, so that no test inherits the
    // type another one read.
    clsTipoMov mov()
    {
        clsTipoMov t;
        t.AdoCn = &cn();
        return t;
    }
};

// Compares the two ways to load a type: OpenConfig followed by LoadConfig, and
// CarregaTipoMovimento for a single id. They differ in what they fill and in what is left after an
// id that does not exist.
TEST_P(TipoMovTest, TypeLoadsByEitherRoute)
{
    const qint32 cheque = tipo({{QStringLiteral("CodTipoPagamento"), QStringLiteral("007")}, {QStringLiteral("DescTipoPagamento"), QStringLiteral(" Cheque ")},
                                {QStringLiteral("DesignIniTipoPagamento"), QStringLiteral("   ")}, {QStringLiteral("LetraTipoPagamento"), 1},
                                {QStringLiteral("PendContasMov"), 0}, {QStringLiteral("IntegraPag"), 2}, {QStringLiteral("IVAIncPag"), 1},
                                {QStringLiteral("NumUltMov"), 40000}, {QStringLiteral("TxIVAPag"), 23}, {QStringLiteral("NumerarioMov"), 0},
                                {QStringLiteral("CatDefaultMov"), 4}, {QStringLiteral("DescIntPag"), QStringLiteral("Integr")},
                                {QStringLiteral("MapaTipoPagamento"), 12}, {QStringLiteral("PrintTipoPagamento"), 1}});
    const qint32 letras = tipo({{QStringLiteral("CodTipoPagamento"), QStringLiteral("NUM")}, {QStringLiteral("DescTipoPagamento"), QStringLiteral("Numerário")},
                                {QStringLiteral("DesignIniTipoPagamento"), QStringLiteral("Dinheiro")}, {QStringLiteral("NumerarioMov"), 1}});
    clsTipoMov t = mov();
    EXPECT_FALSE(t.LoadConfig(cheque)); // before OpenConfig
    EXPECT_EQ(t.LastIdTipoPag(), -1);
    t.OpenConfig();
    ASSERT_TRUE(t.LoadConfig(cheque));
    // The code is kept as a number in text form: 007 becomes 7, and NUM, which is no number,
    // becomes 0 below.
    EXPECT_EQ(t.CODIGO, QStringLiteral("7"));
    EXPECT_EQ(t.Designacao, QStringLiteral(" Cheque "));
    // The initial designation holds only blanks, so the entry text falls back to the type's
    // description, trimmed. Designacao itself keeps its blanks.
    EXPECT_EQ(t.DescLanc, QStringLiteral("Cheque"));
    EXPECT_EQ(t.LetraMov, 1);
    // The column holds 0, but this type has LetraTipoPagamento 1 and is read as pending.
    EXPECT_EQ(t.PendContasMov, 1);
    // IntegraPag holds 2, which does not count as true, while the 1 of IVAIncPag does.
    EXPECT_FALSE(t.Integra);
    EXPECT_TRUE(t.IvaInc);
    // Larger than a 16-bit integer can hold, so the last number needs a wider field.
    EXPECT_EQ(t.UltNum, 40000);
    EXPECT_EQ(t.TxIva, Currency(23));
    EXPECT_EQ(t.CatDefault, 4);
    EXPECT_EQ(t.DescIntegracao(), QStringLiteral("Integr"));
    EXPECT_EQ(t.MapaMov(), 12);
    EXPECT_EQ(t.LastIdTipoPag(), cheque);
    ASSERT_TRUE(t.LoadConfig(letras));
    EXPECT_EQ(t.CODIGO, QStringLiteral("0"));
    EXPECT_EQ(t.DescLanc, QStringLiteral("Dinheiro"));
    EXPECT_EQ(t.Numerario, 1);
    EXPECT_EQ(t.LetraMov, 0);
    EXPECT_FALSE(t.LoadConfig(999));
    // A failed table load clears the fields, so the figures of the type loaded before cannot be
    // taken for those of the missing one.
    EXPECT_TRUE(t.CODIGO.isEmpty());
    EXPECT_EQ(t.Numerario, 0);
    EXPECT_EQ(t.MapaMov(), 0);

    clsTipoMov r = mov();
    ASSERT_TRUE(kvtest::feito(r.CarregaTipoMovimento(cheque)));
    EXPECT_EQ(r.PendContasMov, 1);
    EXPECT_TRUE(r.DescIntegracao().isEmpty()); // only the table load reads it
    const platform::Resultado falta = r.CarregaTipoMovimento(999);
    EXPECT_EQ(falta.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(falta.texto(), QStringLiteral("Tipo de pagamento não encontrado"));
    // Unlike the table load, a failed single load leaves the earlier type's data in place, so a
    // caller has to go by the result. It does not set the last id either.
    EXPECT_EQ(r.MapaMov(), 12); // kept by the single load
    EXPECT_EQ(r.LastIdTipoPag(), -1);
}

TEST_P(TipoMovTest, SequentialNumbersArePaddedToTheirDigits)
{
    struct Caso {
        int ultimo;
        QVariant digitos;
        int numero;
        const char* texto;
    };
    // With 6 digits 42 becomes 000042; 0 or null digits mean no padding. The width stops at 8 even
    // when 12 is configured, and a number longer than its width is never cut: 99999 with 3 digits
    // gives 100000.
    for (const Caso& c : {Caso{41, 6, 42, "000042"}, Caso{41, 0, 42, "42"}, Caso{41, QVariant(), 42, "42"},
                          Caso{41, 12, 42, "00000042"}, Caso{99999, 3, 100000, "100000"}}) {
        SCOPED_TRACE(c.texto);
        const qint32 id = tipo({{QStringLiteral("NumUltMov"), c.ultimo}, {QStringLiteral("NDigNumMov"), c.digitos}});
        clsTipoMov t = mov();
        const platform::ResultadoDe<clsTipoMov::NumeroMovimento> n = t.GetNumSequencial(id);
        ASSERT_TRUE(kvtest::feito(n));
        EXPECT_EQ(n->numero, c.numero);
        EXPECT_EQ(n->texto, QString::fromLatin1(c.texto));
        // Taking a number also stores it as the type's last one. conta() serves here to read a
        // single value and not a count.
        EXPECT_EQ(conta(QStringLiteral("SELECT NumUltMov FROM TipoPagamento WHERE IdTipoPagamento = ?"), {id}), c.numero);
    }
    clsTipoMov t = mov();
    const platform::Resultado falta = t.GetNumSequencial(999).resultado();
    EXPECT_EQ(falta.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(falta.texto(), QStringLiteral("Tipo de movimento de tesouraria não encontrado."));
    // The last number a type can hold: nothing taken.
    const qint32 cheio = tipo({{QStringLiteral("NumUltMov"), std::numeric_limits<qint32>::max()}, {QStringLiteral("NDigNumMov"), 4}});
    const platform::Resultado grave = t.GetNumSequencial(cheio).resultado();
    EXPECT_EQ(grave.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(grave.texto().startsWith(QStringLiteral("Erro Grave:"))) << grave.paraRegisto().toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT NumUltMov FROM TipoPagamento WHERE IdTipoPagamento = ?"), {cheio}), std::numeric_limits<qint32>::max());
    // The engine's failure keeps its kind and its words apart.
    const qint32 normal = tipo({{QStringLiteral("NumUltMov"), 3}, {QStringLiteral("NDigNumMov"), 4}});
    db::FaultInjection::failMatching(QStringLiteral("^UPDATE TipoPagamento"), &cn());
    const platform::Resultado motor = t.GetNumSequencial(normal).resultado();
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_NE(motor.tipo(), platform::Falha::Nenhuma);
    EXPECT_TRUE(motor.texto().startsWith(QStringLiteral("Erro Grave:"))) << motor.paraRegisto().toStdString();
    EXPECT_TRUE(motor.paraRegisto().contains(QStringLiteral("Injected fault"))) << motor.paraRegisto().toStdString();
    // The failed update has used up no number: the next request can still take 4.
    EXPECT_EQ(conta(QStringLiteral("SELECT NumUltMov FROM TipoPagamento WHERE IdTipoPagamento = ?"), {normal}), 3);
}

// Several sale points taking numbers of one type at once: each number once, the losers told.
TEST_P(TipoMovTest, SalePointsNeverTakeTheSameNumber)
{
    const qint32 id = tipo({{QStringLiteral("NumUltMov"), 0}, {QStringLiteral("NDigNumMov"), 4}});
    const QString cs = connectionString();
    std::mutex m;
    std::vector<int> dados;
    std::vector<QString> falhas;
    std::atomic<int> perdidas{0}, prontos{0};
    std::atomic<bool> partida{false};
    auto posto = [&] {
        db::Connection cn;
        const bool aberta = cn.Open(cs);
        // Counted whether or not the connection opened, so the main thread's wait always ends. A
        // sale point without a connection then takes no part, and the total of 120 below fails.
        ++prontos;
        while (!partida) std::this_thread::yield();
        if (!aberta) return;
        clsTipoMov t;
        t.AdoCn = &cn;
        for (int i = 0; i < 30; ++i) {
            const platform::ResultadoDe<clsTipoMov::NumeroMovimento> n = t.GetNumSequencial(id);
            // Locked only after the number is taken: the lock protects the shared lists, and the
            // requests themselves still compete in the database.
            std::lock_guard<std::mutex> g(m);
            if (n) dados.push_back(n->numero);
            else if (n.resultado().tipo() == platform::Falha::Conflito
                     && n.resultado().texto() == QStringLiteral("Erro de sequência na numeração do tipo de movimento."))
                ++perdidas;
            else falhas.push_back(n.resultado().paraRegisto());
        }
    };
    std::vector<std::thread> postos;
    for (int p = 0; p < 4; ++p) postos.emplace_back(posto);
    while (prontos < 4) std::this_thread::yield();
    partida = true;
    for (auto& t : postos) t.join();
    for (const QString& f : falhas) ADD_FAILURE() << f.toStdString();
    EXPECT_EQ(std::set<int>(dados.begin(), dados.end()).size(), dados.size()) << "a number was given twice";
    // Four sale points with 30 requests each: every request ended with a number or was told that
    // it lost the sequence.
    EXPECT_EQ(int(dados.size()) + perdidas, 120);
    // Counting starts at 0, so a last number equal to the amount of distinct numbers given means
    // that no lost request left a gap.
    EXPECT_EQ(conta(QStringLiteral("SELECT NumUltMov FROM TipoPagamento WHERE IdTipoPagamento = ?"), {id}), qint64(dados.size()));
}

TEST_P(TipoMovTest, EntryScreenControlsTakeTheTypesDefaults)
{
    // No connection is set: filling the controls works from the type's fields alone.
    clsTipoMov t;
    t.DescLanc = QStringLiteral("Cheque");
    t.CatDefault = 0;
    t.CCDefault = 3;
    t.PendContasMov = -1;
    t.NDiasVencMov = 0;
    t.NDiasValorMov = 2;
    ControloTeste cat, ccusto, pend, ref, venc, valorData, numero, banco, balcao, desig;
    cat.valor = 9;
    venc.valor = QDate(2024, 3, 1);
    ref.valor = QDate(2024, 1, 1);
    numero.texto = QStringLiteral("123");
    banco.texto = QStringLiteral("BX");
    balcao.texto = QStringLiteral("Y1");
    t.obCategoria = &cat;
    t.obCCusto = &ccusto;
    t.obPendente = &pend;
    t.obDtRef = &ref;
    t.obDtVenc = &venc;
    t.obDtValor = &valorData;
    t.obNumero = &numero;
    t.obDesignacao = &desig;
    t.PreencherOutros();
    // A default of 0 is written too and replaces the 9 the control held.
    EXPECT_EQ(cat.valor, QVariant(0));
    EXPECT_EQ(ccusto.valor, QVariant(3));
    // The type holds -1 and the control receives 1.
    EXPECT_EQ(pend.valor, QVariant(1));
    t.PreencherDatas();
    EXPECT_EQ(venc.valor.toDate(), QDate(2024, 3, 1)); // no days to the due date: it stays
    // The value date counts from the due date, 1 March plus 2 days, and not from the reference
    // date in January.
    EXPECT_EQ(valorData.valor.toDate(), QDate(2024, 3, 3));
    t.NDiasVencMov = 10;
    t.PreencherDatas();
    // The due date counts from the reference date: 1 January plus 10 days.
    EXPECT_EQ(venc.valor.toDate(), QDate(2024, 1, 11));
    t.PreencherDescricao();
    // Each part is followed by a blank, the last one included. No bank or branch control is
    // connected yet, and those parts are left out.
    EXPECT_EQ(desig.texto, QVariant(QStringLiteral("Cheque 123 ")));
    t.obBanco = &banco;
    t.obBalcao = &balcao;
    t.PreencherDescricao();
    // Bank and branch are joined without a blank between them and count as one part.
    EXPECT_EQ(desig.texto, QVariant(QStringLiteral("Cheque 123 BXY1 ")));
    numero.temTexto = false; // a control without the property is skipped
    t.PreencherDescricao();
    EXPECT_EQ(desig.texto, QVariant(QStringLiteral("Cheque BXY1 ")));
}

TEST_P(TipoMovTest, AccountRecordBalanceAndAvailable)
{
    struct Caso {
        ValoresLinha conta;
        double saldo;
        int disponivel;
    };
    // The balance takes in the pending amounts: 100 + 20 - 30 - 10 = 80, and the available amount
    // adds the permitted overdraft, 80 + 50 = 130. The available amount is a whole number with
    // halves rounded to the even side, 10.5 to 10 and 11.5 to 12. A null overdraft counts as 0, so
    // -3.25 gives -3.
    const std::vector<Caso> casos{
        {{{QStringLiteral("AcumDebContaB"), 100}, {QStringLiteral("AcumDebPendente"), 20}, {QStringLiteral("AcumCreContaB"), 30},
          {QStringLiteral("AcumCrePendente"), 10}, {QStringLiteral("MaxSaldoContaB"), 50}},
         80, 130},
        {{{QStringLiteral("AcumDebContaB"), 10.5}}, 10.5, 10},
        {{{QStringLiteral("AcumDebContaB"), 11.5}}, 11.5, 12},
        {{{QStringLiteral("AcumCreContaB"), 3.25}, {QStringLiteral("MaxSaldoContaB"), QVariant()}}, -3.25, -3},
    };
    clsTipoConta c;
    c.AdoCn = &cn();
    for (const Caso& k : casos) {
        c.LoadConfig(novaConta(k.conta));
        EXPECT_EQ(c.Saldo, platform::duploParaMoeda(k.saldo));
        EXPECT_EQ(c.DISPONIVEL, k.disponivel);
    }
    c.LoadConfig(999); // no such account: the last one's figures stay
    EXPECT_EQ(c.DISPONIVEL, -3);
}

TEST_P(TipoMovTest, EntryScreenLayoutOfTheOperator)
{
    ConfMovimento c;
    c.AdoCn = &cn();
    EXPECT_TRUE(kvtest::feito(c.LoadConfEcra()));
    EXPECT_EQ(c.Msg, QStringLiteral("Sem Configuração Própria"));
    EXPECT_TRUE(c.User.isEmpty());
    // An operator without a row gets a default layout in which these five fields add up to 5 and
    // the four below to 0. The defaults are not written to the table.
    EXPECT_EQ(c.TipoMov + c.NumMov + c.DescMov + c.Debito + c.Credito, 5);
    EXPECT_EQ(c.DataLanc + c.Obs + c.GravaLancamento + c.PreencheDesc, 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ConfMovimento")), 0);

    // The operator's code has an apostrophe, while the row below is stored with an acute accent,
    // so the lookup has to make the same replacement to find it.
    users::userFact().CODIGO = QStringLiteral("O'NEIL");
    exec(QStringLiteral("INSERT INTO ConfMovimento (\"User\", DtLanc, TpMov, VCredito, PreencheDesc, GravaLanc, TotLanc)"
                        " VALUES ('O´NEIL', 1, 0, 2, 1, 1, 3)"));
    ConfMovimento d;
    d.AdoCn = &cn();
    EXPECT_TRUE(kvtest::feito(d.LoadConfEcra()));
    EXPECT_TRUE(d.Msg.isEmpty());
    EXPECT_EQ(d.User, QStringLiteral("O´NEIL"));
    EXPECT_EQ(d.DataLanc, 1);
    EXPECT_EQ(d.TipoMov, 0);
    // The setting is kept as the number stored and not reduced to on or off.
    EXPECT_EQ(d.Credito, 2);
    EXPECT_EQ(d.TotLancamento, 3);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

TEST_P(TipoMovTest, EntryScreenLayoutTableIsMadeOrExtendedWhenMissing)
{
    // With the table gone, the load has to create it and then answer as it does for an operator
    // without a row.
    exec(QStringLiteral("DROP TABLE ConfMovimento"));
    ConfMovimento c;
    c.AdoCn = &cn();
    EXPECT_TRUE(kvtest::feito(c.LoadConfEcra()));
    EXPECT_EQ(c.Msg, QStringLiteral("Sem Configuração Própria"));
    EXPECT_TRUE(cn().TableExists(QStringLiteral("ConfMovimento")));

    // An older table without the two newer columns.
    exec(QStringLiteral("DROP TABLE ConfMovimento"));
    exec(QStringLiteral("CREATE TABLE ConfMovimento (\"User\" %1 NOT NULL PRIMARY KEY, DtLanc INTEGER, TpMov INTEGER, NumMov INTEGER,"
                        " DescMov INTEGER, DtValor INTEGER, DtVenc INTEGER, Categoria INTEGER, Pendente INTEGER, VDebito INTEGER,"
                        " VCredito INTEGER, TpEntidade INTEGER, Entidade INTEGER, CCusto INTEGER, Banco INTEGER, Balcao INTEGER,"
                        " Obs INTEGER, PreencheDesc INTEGER)").arg(cn().motor().TipoTexto(15)));
    // A row from before the new columns. Its TpMov of 7 must survive the extension, and the added
    // columns must read 0 in it, not null.
    exec(QStringLiteral("INSERT INTO ConfMovimento (\"User\", TpMov) VALUES ('TESTE', 7)"));
    ConfMovimento d;
    d.AdoCn = &cn();
    EXPECT_TRUE(kvtest::feito(d.LoadConfEcra()));
    EXPECT_TRUE(d.Msg.isEmpty());
    EXPECT_EQ(d.TipoMov, 7);
    EXPECT_EQ(d.GravaLancamento, 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ConfMovimento WHERE GravaLanc = 0 AND TotLanc = 0")), 1);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());

    // Something of that name that cannot be made a table: the defaults, and a refusal that says so.
    exec(QStringLiteral("DROP TABLE ConfMovimento"));
    // A view under the table's name can be neither created as a table nor extended with columns.
    // It offers only the operator's column, and the update below gives it a row for TESTE, so that
    // the lookup by operator alone would succeed.
    exec(QStringLiteral("CREATE VIEW ConfMovimento AS SELECT CodContaB AS \"User\" FROM Contabanco"));
    novaConta();
    exec(QStringLiteral("UPDATE Contabanco SET CodContaB = 'TESTE'"));
    ConfMovimento e;
    e.AdoCn = &cn();
    const platform::Resultado r = e.LoadConfEcra();
    EXPECT_EQ(e.Msg, QStringLiteral("Sem Configuração Própria"));
    // The caller gets a usable default layout and a refusal at once, with the engine's message
    // kept apart from the text for the operator.
    EXPECT_EQ(kvtest::recusa(r), QStringLiteral("Não existe a configuração de Movimentos."));
    EXPECT_FALSE(r.textoMotor().isEmpty());
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// Runs these tests on each engine too; numbering and table changes are where the two can differ.
KV_ON_BOTH_ENGINES(TipoMovTest);

} // namespace
