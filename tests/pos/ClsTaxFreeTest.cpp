/*
 * Exercises ClsTaxFree against a real MesaPedidoLinha table: switching it on strips VAT from an
 * account's lines and totals the refund, and switching it off restores what the lines held. The
 * fixture gives its single ClsTaxFree object the test connection, and the tests insert lines, set
 * TaxFree and TransactionType, call ProcessarAlteracao and compare text snapshots of the rows.
 * Because a restore relies on what the removal left in the rows and in the object, the order of
 * calls within a test matters. The last test needs no database and covers clearing and copying the
 * object.
 */
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "pos/ClsTaxFree.h"
#include "pos/clsSessao.h"
#include "support/DbTest.h"
#include "support/Falhas.h"

namespace {

Currency moeda(const char* t) { return Currency::fromText(QString::fromLatin1(t)); }

class TaxFreeLinhas : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the lines below would go on without a usable database.
        if (IsSkipped()) return;
        createCompanyDatabase(false);
        config::configBase().VendasFormato = QStringLiteral("#,##0.00");
        // The exemption code a removal writes to the lines it handles; the expected rows below
        // carry it.
        config::configBase().eTaxFreeIIVA = QStringLiteral("M05");
        tf.ClearALL();
        tf.AdoCn = &cn();
    }
    // A line; pvpLin is the second price when it differs from the unit price (a discounted line).
    void linha(const QString& mesa, const char* qt, const char* preco, int taxa, int liquido = 0, const char* pvpLin = nullptr,
               const char* isencao = "")
    {
        // The parameters follow the column order. Without pvpLin both price columns get preco.
        // Exactly one inserted row is expected, though a failed ASSERT here leaves only this
        // helper, not the calling test.
        ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM, PvpLinPM, "
                                              "TxIvaLinPM, UseLiqLinPM, CodIIvaPM, StatusLinPM) VALUES (?, 'X', ?, ?, ?, ?, ?, ?, 1)"),
                               {mesa, QString::fromLatin1(qt).toDouble(), QString::fromLatin1(preco).toDouble(),
                                QString::fromLatin1(pvpLin ? pvpLin : preco).toDouble(), taxa, liquido, QString::fromLatin1(isencao)}),
                  1);
    }
    // Every value a removal may touch, one text per line.
    QStringList estado(const QString& mesa)
    {
        QStringList r;
        // A line reads as unit price, second price, VAT rate and exemption code, such as "10 10 0
        // M05", so one list comparison covers the whole account.
        for (db::Recordset l = linhas(mesa); !l.Eof(); l.MoveNext())
            r << QStringLiteral("%1 %2 %3 %4").arg(l.Cur(QStringLiteral("PvpArtLinPM")).toString(), QString::number(l.Dbl(QStringLiteral("PvpLinPM"))),
                                                   l.Cur(QStringLiteral("TxIvaLinPM")).toString(), l.Text(QStringLiteral("CodIIvaPM")));
        return r;
    }
    db::Recordset linhas(const QString& mesa)
    {
        // Ordering by IdLinPM keeps rows matched by position to the expected lists, and makes the
        // first row the first line inserted.
        return cn().Query(QStringLiteral("SELECT PvpArtLinPM, PvpLinPM, TxIvaLinPM, CodIIvaPM, LastIva, LastPvp, LastStat FROM MesaPedidoLinha "
                                         "WHERE CodMesa = ? ORDER BY IdLinPM"),
                          {mesa});
    }
    ClsTaxFree tf;
};

TEST_P(TaxFreeLinhas, DepositTakesTheVatOffAndARestorePutsEveryValueBack)
{
    linha(QStringLiteral("M1"), "2", "12.30", 23);
    linha(QStringLiteral("M1"), "1", "1.00", 13, 1);             // net price: only its VAT goes
    linha(QStringLiteral("M1"), "1", "9.00", 23, 0, "10.00");    // 10 % off a table price of 10.00
    linha(QStringLiteral("M1"), "1", "2.00", 0, 0, nullptr, "M07"); // exempt already
    linha(QStringLiteral("M2"), "1", "5.00", 23);
    // Taken before the removal, as the reference both restores are compared with.
    const QStringList antes = estado(QStringLiteral("M1"));
    tf.TaxFree = true;
    tf.TransactionType = 1;
    const platform::Resultado r = tf.ProcessarAlteracao(QStringLiteral("M1"));
    ASSERT_TRUE(r) << r.paraRegisto().toStdString();
    // 24.60 + 1.13 + 9.00 + 2.00 before; 20.00 + 1.00 + 7.32 + 2.00 after.
    EXPECT_EQ(tf.ValorDevolver, moeda("6.41"));
    // At 23 %, 12.30 / 1.23 gives 10, 9.00 / 1.23 rounds to 7.32 and 10.00 / 1.23 to 8.13. The net
    // line keeps its 1. The line already exempt keeps its price, but its M07 becomes M05.
    EXPECT_EQ(estado(QStringLiteral("M1")), (QStringList{"10 10 0 M05", "1 1 0 M05", "7.32 8.13 0 M05", "2 2 0 M05"}));
    db::Recordset rs = linhas(QStringLiteral("M1"));
    // The removal keeps the old rate and price in the row itself, and LastStat 1 marks it as
    // pending a restore.
    EXPECT_EQ(rs.Cur(QStringLiteral("LastIva")), Currency(23));
    EXPECT_EQ(rs.Cur(QStringLiteral("LastPvp")), moeda("12.3"));
    EXPECT_EQ(rs.Long(QStringLiteral("LastStat")), 1);
    EXPECT_EQ(linhas(QStringLiteral("M2")).Cur(QStringLiteral("PvpArtLinPM")), Currency(5)) << "another account is left alone";

    // Switched off: every line exactly as it was, so the document written from them agrees
    // with the account shown.
    tf.TaxFree = false;
    ASSERT_TRUE(tf.ProcessarAlteracao(QStringLiteral("M1")).ok());
    EXPECT_EQ(estado(QStringLiteral("M1")), antes);
    // Back at 0, the row no longer counts as changed, which is why the second restore below has no
    // effect.
    EXPECT_EQ(linhas(QStringLiteral("M1")).Long(QStringLiteral("LastStat")), 0);
    EXPECT_EQ(tf.ValorDevolver, moeda("6.41")) << "a restore leaves the amount";
    // A second restore finds nothing pending.
    ASSERT_TRUE(tf.ProcessarAlteracao(QStringLiteral("M1")).ok());
    EXPECT_EQ(estado(QStringLiteral("M1")), antes);
}

TEST_P(TaxFreeLinhas, OtherTransactionTypesAndAnEmptyAccountChangeNothing)
{
    linha(QStringLiteral("M1"), "1", "12.30", 23);
    tf.TaxFree = true;
    // A non-zero start shows that types 0 and 2 leave the amount untouched rather than resetting
    // it.
    tf.ValorDevolver = moeda("9");
    for (qint16 tipo : {qint16(0), qint16(2)}) {
        tf.TransactionType = tipo;
        EXPECT_TRUE(tf.ProcessarAlteracao(QStringLiteral("M1")).ok());
        EXPECT_EQ(linhas(QStringLiteral("M1")).Cur(QStringLiteral("PvpArtLinPM")), moeda("12.3"));
        EXPECT_EQ(tf.ValorDevolver, moeda("9"));
    }
    tf.TransactionType = 1;
    EXPECT_TRUE(tf.ProcessarAlteracao(QStringLiteral("VAZIA")).ok());
    // Here the removal does run, over no lines, so its total of zero replaces the 9.
    EXPECT_EQ(tf.ValorDevolver, Currency());
}

TEST_P(TaxFreeLinhas, AFailedRemovalLeavesEveryLineAndTheAmount)
{
    linha(QStringLiteral("M1"), "2", "12.30", 23);
    linha(QStringLiteral("M1"), "3", "0.80", 13);
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("MesaPedidoLinha")};
    // Sets every input again on each run, since an earlier run may have changed the object. The
    // result returned tells the harness whether the write went through.
    f.escrita = [&] {
        tf.TaxFree = true;
        tf.TransactionType = 1;
        // Differs from the refund these lines would give, so an amount assigned before the failure
        // would show.
        tf.ValorDevolver = moeda("1");
        const platform::Resultado r = tf.ProcessarAlteracao(QStringLiteral("M1"));
        if (!r) {
            EXPECT_EQ(tf.ValorDevolver, moeda("1"));
            EXPECT_TRUE(r.texto().startsWith(QStringLiteral("REMOVER IVA: "))) << r.paraRegisto().toStdString();
            EXPECT_NE(r.tipo(), platform::Falha::Recusada) << "the engine's failure is not a refusal";
        }
        return r.ok();
    };
    EXPECT_GE(f.corre(), 4);

    // And the restore.
    tf.TaxFree = true;
    // TransactionType is still 1 from the runs above; this removal gives the restore something to
    // undo.
    ASSERT_TRUE(tf.ProcessarAlteracao(QStringLiteral("M1")).ok());
    kvtest::CadaFalha g(cn());
    g.tabelas = {QStringLiteral("MesaPedidoLinha")};
    g.escrita = [&] {
        // Each run from the object as the removal left it (a clean run empties what it keeps).
        ClsTaxFree t = tf;
        t.TaxFree = false;
        const platform::Resultado r = t.ProcessarAlteracao(QStringLiteral("M1"));
        if (!r) {
            EXPECT_TRUE(r.texto().startsWith(QStringLiteral("REPOR IVA: "))) << r.paraRegisto().toStdString();
            EXPECT_NE(r.tipo(), platform::Falha::Recusada);
        }
        return r.ok();
    };
    EXPECT_GE(g.corre(), 1);
}

TEST(TaxFreeDados, ClearAndCopy)
{
    sessao().SessaoPrincipalID = 7;
    sessao().SessaoData = QDate(2026, 3, 4);
    ClsTaxFree a;
    a.TaxFree = a.Alterou = true;
    a.IdentCountryCode = QStringLiteral("BR");
    a.IdentDocNumber = QStringLiteral("X1");
    a.IdentDocType = 1;
    a.ResidenceCountryCode = QStringLiteral("PT");
    a.TaxRegNumber = QStringLiteral("123456789");
    a.TransactionType = 2;
    a.ValorDevolver = moeda("3.2");
    a.Mesa = QStringLiteral("M9");
    a.DataNascimento = QDate(1980, 1, 2);
    // Only compared as an address and never dereferenced, so any distinct non-null pointer will
    // do.
    db::Connection* falsa = reinterpret_cast<db::Connection*>(&a);
    ClsTaxFree b;
    b.AdoCn = falsa;
    b.CopiarDe(a);
    EXPECT_EQ(b.AdoCn, falsa) << "the connection is not copied";
    EXPECT_TRUE(b.TaxFree && b.Alterou);
    EXPECT_EQ(b.IdentCountryCode, QStringLiteral("BR"));
    EXPECT_EQ(b.ValorDevolver, moeda("3.2"));
    EXPECT_EQ(b.DataNascimento, QDate(1980, 1, 2));
    EXPECT_EQ(b.Mesa, QStringLiteral("M9"));
    // A null source is accepted and leaves the values already copied in place.
    b.CopiarDe(nullptr);
    EXPECT_EQ(b.TransactionType, 2);
    b.ClearALL();
    EXPECT_EQ(b.AdoCn, falsa);
    EXPECT_FALSE(b.TaxFree || b.Alterou);
    EXPECT_TRUE(b.IdentCountryCode.isEmpty() && b.TaxRegNumber.isEmpty() && b.Mesa.isEmpty());
    EXPECT_EQ(b.ValorDevolver, Currency());
    // With a non-zero SessaoPrincipalID, clearing sets the birth date to SessaoData; with 0, as
    // below, it falls back to the current date.
    EXPECT_EQ(b.DataNascimento, QDate(2026, 3, 4)) << "the open session's date";
    sessao().SessaoPrincipalID = 0;
    b.ClearALL();
    EXPECT_EQ(b.DataNascimento, QDate::currentDate());
}

// A TEST_P suite runs only once instantiated; the plain TEST above needs no such line.
KV_ON_BOTH_ENGINES(TaxFreeLinhas);

} // namespace
