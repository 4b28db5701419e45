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
        if (IsSkipped()) return;
        createCompanyDatabase(false);
        config::configBase().VendasFormato = QStringLiteral("#,##0.00");
        config::configBase().eTaxFreeIIVA = QStringLiteral("M05");
        tf.ClearALL();
        tf.AdoCn = &cn();
    }
    void linha(const QString& mesa, const char* qt, const char* preco, int taxa, int liquido = 0)
    {
        ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM, PvpLinPM, "
                                              "TxIvaLinPM, UseLiqLinPM, CodIIvaPM, StatusLinPM) VALUES (?, 'X', ?, ?, ?, ?, ?, '', 1)"),
                               {mesa, QString::fromLatin1(qt).toDouble(), QString::fromLatin1(preco).toDouble(),
                                QString::fromLatin1(preco).toDouble(), taxa, liquido}),
                  1);
    }
    db::Recordset linhas(const QString& mesa)
    {
        return cn().Query(QStringLiteral("SELECT PvpArtLinPM, PvpLinPM, TxIvaLinPM, CodIIvaPM, LastIva, LastPvp, LastStat FROM MesaPedidoLinha "
                                         "WHERE CodMesa = ? ORDER BY IdLinPM"),
                          {mesa});
    }
    ClsTaxFree tf;
};

TEST_P(TaxFreeLinhas, DepositTakesTheVatOffAndARestorePutsRateAndPriceBack)
{
    linha(QStringLiteral("M1"), "2", "12.30", 23);
    linha(QStringLiteral("M1"), "1", "1.00", 13, 1); // net price: counts its VAT before, rounded to cents
    linha(QStringLiteral("M2"), "1", "5.00", 23);
    tf.TaxFree = true;
    tf.TransactionType = 1;
    ASSERT_TRUE(tf.ProcessarAlteracao(QStringLiteral("M1"))) << tf.Mensagem.toStdString();
    // 24.60 + 1.13 before; 20.00 + 0.88 after (the net line lost 0.12 per unit as if VAT-inclusive).
    EXPECT_EQ(tf.ValorDevolver, moeda("4.85"));
    db::Recordset rs = linhas(QStringLiteral("M1"));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Cur(QStringLiteral("PvpArtLinPM")), moeda("10"));
    EXPECT_DOUBLE_EQ(rs.Dbl(QStringLiteral("PvpLinPM")), 10.0);
    EXPECT_EQ(rs.Cur(QStringLiteral("TxIvaLinPM")), Currency());
    EXPECT_EQ(rs.Text(QStringLiteral("CodIIvaPM")), QStringLiteral("M05"));
    EXPECT_EQ(rs.Cur(QStringLiteral("LastIva")), Currency(23));
    EXPECT_EQ(rs.Cur(QStringLiteral("LastPvp")), moeda("12.3"));
    EXPECT_EQ(rs.Long(QStringLiteral("LastStat")), 1);
    EXPECT_EQ(linhas(QStringLiteral("M2")).Cur(QStringLiteral("PvpArtLinPM")), Currency(5)) << "another account is left alone";

    tf.TaxFree = false;
    ASSERT_TRUE(tf.ProcessarAlteracao(QStringLiteral("M1")));
    rs = linhas(QStringLiteral("M1"));
    EXPECT_EQ(rs.Cur(QStringLiteral("PvpArtLinPM")), moeda("12.3"));
    EXPECT_EQ(rs.Cur(QStringLiteral("TxIvaLinPM")), Currency(23));
    EXPECT_DOUBLE_EQ(rs.Dbl(QStringLiteral("PvpLinPM")), 10.0) << "the second price stays reduced";
    EXPECT_EQ(rs.Text(QStringLiteral("CodIIvaPM")), QStringLiteral("M05"));
    EXPECT_EQ(rs.Long(QStringLiteral("LastStat")), 0);
    EXPECT_EQ(tf.ValorDevolver, moeda("4.85")) << "a restore leaves the amount";
    // A second restore finds nothing pending.
    ASSERT_TRUE(tf.ProcessarAlteracao(QStringLiteral("M1")));
    EXPECT_EQ(linhas(QStringLiteral("M1")).Cur(QStringLiteral("PvpArtLinPM")), moeda("12.3"));
}

TEST_P(TaxFreeLinhas, OtherTransactionTypesAndAnEmptyAccountChangeNothing)
{
    linha(QStringLiteral("M1"), "1", "12.30", 23);
    tf.TaxFree = true;
    tf.ValorDevolver = moeda("9");
    for (qint16 tipo : {qint16(0), qint16(2)}) {
        tf.TransactionType = tipo;
        EXPECT_TRUE(tf.ProcessarAlteracao(QStringLiteral("M1")));
        EXPECT_EQ(linhas(QStringLiteral("M1")).Cur(QStringLiteral("PvpArtLinPM")), moeda("12.3"));
        EXPECT_EQ(tf.ValorDevolver, moeda("9"));
    }
    tf.TransactionType = 1;
    EXPECT_TRUE(tf.ProcessarAlteracao(QStringLiteral("VAZIA")));
    EXPECT_EQ(tf.ValorDevolver, Currency());
}

TEST_P(TaxFreeLinhas, AFailedRemovalLeavesEveryLineAndTheAmount)
{
    linha(QStringLiteral("M1"), "2", "12.30", 23);
    linha(QStringLiteral("M1"), "3", "0.80", 13);
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("MesaPedidoLinha")};
    f.escrita = [&] {
        tf.TaxFree = true;
        tf.TransactionType = 1;
        tf.ValorDevolver = moeda("1");
        tf.Mensagem.clear();
        const bool ok = tf.ProcessarAlteracao(QStringLiteral("M1"));
        if (!ok) {
            EXPECT_EQ(tf.ValorDevolver, moeda("1"));
            EXPECT_TRUE(tf.Mensagem.startsWith(QStringLiteral("REMOVER IVA: "))) << tf.Mensagem.toStdString();
        }
        return ok;
    };
    EXPECT_GE(f.corre(), 4);

    // And the restore.
    tf.TaxFree = true;
    ASSERT_TRUE(tf.ProcessarAlteracao(QStringLiteral("M1")));
    kvtest::CadaFalha g(cn());
    g.tabelas = {QStringLiteral("MesaPedidoLinha")};
    g.escrita = [&] {
        tf.TaxFree = false;
        const bool ok = tf.ProcessarAlteracao(QStringLiteral("M1"));
        if (!ok) {
            EXPECT_TRUE(tf.Mensagem.startsWith(QStringLiteral("REPOR IVA: ")));
        }
        return ok;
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
    a.Mensagem = QStringLiteral("m");
    a.DataNascimento = QDate(1980, 1, 2);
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
    b.CopiarDe(nullptr);
    EXPECT_EQ(b.TransactionType, 2);
    b.ClearALL();
    EXPECT_EQ(b.AdoCn, falsa);
    EXPECT_FALSE(b.TaxFree || b.Alterou);
    EXPECT_TRUE(b.IdentCountryCode.isEmpty() && b.TaxRegNumber.isEmpty() && b.Mesa.isEmpty());
    EXPECT_EQ(b.ValorDevolver, Currency());
    EXPECT_EQ(b.DataNascimento, QDate(2026, 3, 4)) << "the open session's date";
    sessao().SessaoPrincipalID = 0;
    b.ClearALL();
    EXPECT_EQ(b.DataNascimento, QDate::currentDate());
}

KV_ON_BOTH_ENGINES(TaxFreeLinhas);

} // namespace
