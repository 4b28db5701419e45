// Accounting maps: items valued from the accounts' period totals, summed per line into the work
// table; a failure at any statement leaves no work table.
#include "db/Connection.h"
#include "db/Recordset.h"
#include "listings/Cls2019ListaCtb.h"
#include "listings/cls2004ListaFazSQL.h"
#include "support/TabelasTrabalho.h"
#include "db/Direitos.h"
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"

#include <QDate>
#include <gtest/gtest.h>

class MapaCtbTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase();
        QStringList deb, cre;
        for (int n = 0; n <= 16; ++n) {
            deb << QStringLiteral("DebConta%1 NUMERIC(19,4)").arg(n);
            cre << QStringLiteral("CreConta%1 NUMERIC(19,4)").arg(n);
        }
        exec("CREATE TABLE Conta (CodConta VARCHAR(20), TipoConta SMALLINT, TipoTax SMALLINT, CodeTax INTEGER, " + deb.join(", ") + ", "
             + cre.join(", ") + ")");
        exec("CREATE TABLE TaxMaster (TipoTax SMALLINT, CodeTax INTEGER)");
        exec("CREATE TABLE MapaSVAT (CodMapa VARCHAR(10), NormaMapa VARCHAR(10))");
        exec("CREATE TABLE MapaSVAT_Rubrica (CodMapa VARCHAR(10), CodRubrica VARCHAR(20))");
        exec("CREATE TABLE MapaSVAT_Item (CodMapa VARCHAR(10), CodRubrica VARCHAR(20), TipoItem VARCHAR(5), CodeItem VARCHAR(20), "
             "MInfItem VARCHAR(5), MSupItem VARCHAR(5), FuncaoItem VARCHAR(5), ResultadoItem VARCHAR(5), FactorItem VARCHAR(10))");
        exec("INSERT INTO TaxMaster VALUES (2, 7)");
        // Accounts: 211 and 212 in group 7; 221 a credit balance; 31 outside the group.
        conta("211", 2, 7, {{1, 100, 0}, {2, 50, 30}});
        conta("212", 2, 7, {{1, 0, 20}});
        conta("221", 2, 0, {{3, 10, 60}});
        conta("31", 2, 0, {{1, 40, 0}});
        exec("INSERT INTO MapaSVAT VALUES ('M1', '0')");
        exec("INSERT INTO MapaSVAT_Rubrica VALUES ('M1', '10'), ('M1', '20'), ('M1', '30')");
        // Line 10: the group's totals of periods 1 to 2 (debit - credit) and account 31 with factor -1.
        item("10", "0", "7", "17", "18", "0", "0", "0");
        item("10", "1", "31", "0", "16", "0", "1", "-1");
        // Line 30: credit balances of the accounts from 22 up; an item of periods 5 to 3 counts 0.
        item("30", "1", "22", "0", "16", "2", "0", "1");
        item("30", "1", "211", "5", "3", "0", "0", "1");
    }
    void conta(const QString& cod, int tipo, int grupo, std::initializer_list<std::array<double, 3>> periodos)
    {
        QStringList c{"CodConta", "TipoConta", "TipoTax", "CodeTax"}, v{"'" + cod + "'", QString::number(tipo), "2", QString::number(grupo)};
        for (const auto& p : periodos) {
            c << QStringLiteral("DebConta%1").arg(p[0]) << QStringLiteral("CreConta%1").arg(p[0]);
            v << QString::number(p[1]) << QString::number(p[2]);
        }
        exec("INSERT INTO Conta (" + c.join(", ") + ") VALUES (" + v.join(", ") + ")");
    }
    void item(const char* rub, const char* tipo, const char* code, const char* de, const char* ate, const char* f, const char* r, const char* fac)
    {
        exec(QStringLiteral("INSERT INTO MapaSVAT_Item VALUES ('M1', '%1', '%2', '%3', '%4', '%5', '%6', '%7', '%8')")
                 .arg(rub, tipo, code, de, ate, f, r, fac));
    }
    QStringList linhas()
    {
        QStringList r;
        for (db::Recordset l = cn().Query(kvtest::comTrabalho(cn(), "SELECT Codigo, Valor, Ctr, CodMapa FROM Z_MAPA ORDER BY Codigo")); !l.Eof(); l.MoveNext())
            r << QStringLiteral("%1|%2|%3|%4").arg(l.Text(0)).arg(l.Value(1).toDouble()).arg(l.Text(2), l.Text(3));
        return r;
    }
};

TEST_P(MapaCtbTest, FillsTheWorkTable)
{
    Cls2019ListaCtb m;
    m.AdoCn = &cn();
    const platform::Resultado feito = m.ProcessarMapa("M1", "Z_MAPA", 1, 2);
    ASSERT_TRUE(feito) << feito.paraRegisto().toStdString();
    // 10: group 7 periods 1-2: debit 150, credit 50 -> 100; account 31 all periods 40 x -1 -> 60.
    // 20: no items. 30: accounts 22.. with a credit balance: 221 -> 50.
    EXPECT_EQ(linhas(), (QStringList{"10|60|1|M1", "20|0|1|M1", "30|50|1|M1"}));
    // Run again over the same table: replaced, not added to.
    ASSERT_TRUE(m.ProcessarMapa("M1", "Z_MAPA", 1, 1));
    EXPECT_EQ(linhas(), (QStringList{"10|40|1|M1", "20|0|1|M1", "30|50|1|M1"}));
    // A map nobody defined gives an empty table.
    ASSERT_TRUE(m.ProcessarMapa("NAOHA", "Z_MAPA", 1, 1));
    EXPECT_TRUE(linhas().isEmpty());
    const platform::Resultado nomeMau = m.ProcessarMapa("M1", "Z_MAPA; DROP TABLE Conta", 1, 1);
    EXPECT_FALSE(nomeMau);
    EXPECT_EQ(nomeMau.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(nomeMau.texto().startsWith("CRIAR TABELA:")) << nomeMau.texto().toStdString();
    EXPECT_TRUE(cn().TableExists("Conta"));
}

// The factor is money arithmetic: the exact product kept to four decimals, halves to even
// (1000.0001 x 1.5 = 1500.00015 gives 1500.0002; through doubles it came out 1500.0001).
TEST_P(MapaCtbTest, FactorProductHalvesToEven)
{
    exec("INSERT INTO Conta (CodConta, TipoConta, TipoTax, CodeTax, DebConta1, CreConta1) VALUES ('41', 2, 2, 0, 1000.0001, 0)");
    item("20", "1", "41", "0", "16", "0", "1", "1.5");
    Cls2019ListaCtb m;
    m.AdoCn = &cn();
    const platform::Resultado feito = m.ProcessarMapa("M1", "Z_MAPA", 1, 2);
    ASSERT_TRUE(feito) << feito.paraRegisto().toStdString();
    const db::Recordset r = cn().Query(kvtest::comTrabalho(cn(), "SELECT Valor FROM Z_MAPA WHERE Codigo = '20'"));
    ASSERT_FALSE(r.Eof());
    EXPECT_EQ(r.Cur("Valor"), Currency::fromText("1500.0002"));
}

// From a listing script: the command block fills the table the final SELECT reads.
TEST_P(MapaCtbTest, ScriptCommandBlock)
{
    kvtest::dialogs().clear();
    cls2004ListaFazSQL p;
    p.Uso = 1;
    QString s = QStringLiteral("#[MAPACTB Z_MAPA M1 1 2 END]#SELECT Codigo, Valor FROM Z_MAPA ORDER BY Codigo");
    p.ProcessarComandos(s, cn());
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    const db::Recordset r = cn().Query(kvtest::comTrabalho(cn(), p.SelectFinal(s, cn())));
    EXPECT_EQ(r.RecordCount(), 3);
}

// A failure at any statement of the run leaves no work table.
TEST_P(MapaCtbTest, AFailureLeavesNoWorkTable)
{
    kvtest::CadaFalha f(cn());
    const QString z = db::tabelaTrabalho(cn(), QStringLiteral("Z_MAPA"));
    f.tabelas = {z};
    f.escrita = [&] {
        Cls2019ListaCtb m;
        m.AdoCn = &cn();
        const platform::Resultado feito = m.ProcessarMapa("M1", "Z_MAPA", 1, 2);
        // A statement the engine failed keeps its kind: never a refusal of the map.
        if (!feito) { EXPECT_NE(feito.tipo(), platform::Falha::Recusada) << feito.paraRegisto().toStdString(); }
        return feito.ok();
    };
    f.repor = [&] { cn().Exec("DROP TABLE IF EXISTS " + z); };
    EXPECT_GT(f.corre(), 5);
}

// A map copied under a new code: its header, lines and items, stamped with the date and user;
// refused when the new code is taken or the original is missing; a failure at any statement
// leaves the three tables as they were.
TEST_P(MapaCtbTest, DuplicarMapaCopiesTheWholeMap)
{
    for (const char* t : {"MapaSVAT", "MapaSVAT_Rubrica", "MapaSVAT_Item"}) exec(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(t)));
    const QString controlo = QStringLiteral(", Registo INTEGER, ControloData VARCHAR(10), ControloUser VARCHAR(20))");
    exec("CREATE TABLE MapaSVAT (CodMapa VARCHAR(10), DescMapa VARCHAR(40), ObsMapa VARCHAR(40), VersaoMapa VARCHAR(10), DataMapa VARCHAR(10), "
         "ActivoMapa SMALLINT, NormaMapa VARCHAR(10), TipoMapa SMALLINT, ExportMapa SMALLINT, SysMapa SMALLINT, NumeroMapa INTEGER"
         + controlo);
    exec("CREATE TABLE MapaSVAT_Rubrica (CodMapa VARCHAR(10), CodRubrica VARCHAR(20), DescRubrica VARCHAR(40), GrpRubrica VARCHAR(5), "
         "DivRubrica SMALLINT, AliRubrica SMALLINT, ValRubrica NUMERIC(19,4), SumRubrica VARCHAR(40), TotRubrica SMALLINT"
         + controlo);
    exec("CREATE TABLE MapaSVAT_Item (CodMapa VARCHAR(10), CodRubrica VARCHAR(20), TipoItem VARCHAR(5), CodeItem VARCHAR(20), MInfItem VARCHAR(5), "
         "MSupItem VARCHAR(5), FuncaoItem VARCHAR(5), ResultadoItem VARCHAR(5), FactorItem VARCHAR(10)"
         + controlo);
    exec("INSERT INTO MapaSVAT VALUES ('M1', 'Balancete', 'obs', '1', '2026-01-01', 1, '0', 2, 0, 0, 7, 1, '2020-01-01', 'X')");
    exec("INSERT INTO MapaSVAT_Rubrica VALUES ('M1', '10', 'Vendas', 'A', 1, 0, 0, '', 0, 1, '2020-01-01', 'X'), "
         "('M1', '20', 'Custos', 'B', 1, 0, 0, '10+20', 1, 2, '2020-01-01', 'X')");
    exec("INSERT INTO MapaSVAT_Item VALUES ('M1', '10', '1', '71', '1', '12', '0', '0', '1', 1, '2020-01-01', 'X'), "
         "('M1', '20', '1', '62', '1', '12', '1', '0', '-1', 2, '2020-01-01', 'X'), ('M9', '10', '1', '9', '1', '1', '0', '0', '1', 3, '', '')");
    auto conta = [&](const char* tabela, const char* mapa) {
        return cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CodMapa = '%2'").arg(QString::fromLatin1(tabela), QString::fromLatin1(mapa))).toInt();
    };
    kvtest::CadaFalha f(cn());
    f.tabelas = {"MapaSVAT", "MapaSVAT_Rubrica", "MapaSVAT_Item"};
    f.escrita = [&] {
        Cls2019ListaCtb m;
        m.AdoCn = &cn();
        return m.DuplicarMapa("M1", "M2").ok();
    };
    EXPECT_GE(f.corre(), 3);
    EXPECT_EQ(conta("MapaSVAT", "M2"), 1);
    EXPECT_EQ(conta("MapaSVAT_Rubrica", "M2"), 2);
    EXPECT_EQ(conta("MapaSVAT_Item", "M2"), 2);
    EXPECT_EQ(cn().Scalar("SELECT SumRubrica FROM MapaSVAT_Rubrica WHERE CodMapa = 'M2' AND CodRubrica = '20'").toString(), "10+20");
    EXPECT_EQ(cn().Scalar("SELECT ControloData FROM MapaSVAT WHERE CodMapa = 'M2'").toString(),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(cn().Scalar("SELECT Registo FROM MapaSVAT_Item WHERE CodMapa = 'M2' AND CodRubrica = '20'").toInt(), 2);

    Cls2019ListaCtb m;
    m.AdoCn = &cn();
    const platform::Resultado destinoHa = m.DuplicarMapa("M1", "M2");
    EXPECT_EQ(destinoHa.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(destinoHa.texto(), QStringLiteral("Mapa indicado como destino já existe..."));
    const platform::Resultado origemNaoHa = m.DuplicarMapa("M7", "M3");
    EXPECT_EQ(origemNaoHa.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(origemNaoHa.texto(), QStringLiteral("Mapa indicado como origem não foi encontrado..."));
    EXPECT_EQ(conta("MapaSVAT", "M3"), 0);
    EXPECT_EQ(conta("MapaSVAT_Item", "M1"), 2);
}

KV_ON_BOTH_ENGINES(MapaCtbTest);
