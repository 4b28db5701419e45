#include "db/Recordset.h"
#include "db/SqliteFuncoes.h"
#include "db/cls2004MotorSQL.h"
#include "support/DbTest.h"

#include <cmath>
#include <random>

using kvtest::DbTest;

// Text and money as both engines store and compare them.
class TextoEMoedaTest : public DbTest {};

// Portuguese letters fold the same way on both engines: capitals and small letters are one,
// accents are not dropped.
TEST_P(TextoEMoedaTest, AccentedLettersCompareTheSameOnBothEngines)
{
    exec("CREATE TABLE P (Nome " + db::columnType(engine(), 2, 40) + ", Nota " + db::columnType(engine(), 9) + ")");
    struct Igual { const char* guardado; const char* procurado; bool igual; };
    const Igual iguais[] = {
        {"CAFÉ", "café", true},   {"Ação", "AÇÃO", true},   {"ÁGUA", "água", true},   {"À", "à", true},
        {"ÊXITO", "êxito", true}, {"ÍNDIO", "índio", true}, {"ÓPERA", "ópera", true}, {"PÔR", "pôr", true},
        {"PÕE", "põe", true},     {"ÚTIL", "útil", true},   {"Ç", "ç", true},         {"Âmbar", "âMBAR", true},
        {"cafe", "café", false},  {"AÇAO", "ação", false},  {"pôr", "por", false},    {"Cafe ", "cafe", false},
    };
    for (const Igual& c : iguais) {
        SCOPED_TRACE(std::string(c.guardado) + " = " + c.procurado);
        exec("DELETE FROM P");
        ASSERT_EQ(cn().Execute("INSERT INTO P VALUES (?, ?)", {QString::fromUtf8(c.guardado), QString::fromUtf8(c.guardado)}), 1);
        EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM P WHERE Nome = ?", {QString::fromUtf8(c.procurado)}).toInt(), c.igual ? 1 : 0);
        EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM P WHERE Nota = ?", {QString::fromUtf8(c.procurado)}).toInt(), c.igual ? 1 : 0);
        EXPECT_EQ(db::sqlite::comparaTexto(QString::fromUtf8(c.guardado), QString::fromUtf8(c.procurado)) == 0, c.igual);
    }

    struct Como { const char* texto; const char* padrao; bool casa; };
    const Como comos[] = {
        {"CAFÉ COM LEITE", "café%", true}, {"ação", "%ÇÃO", true},        {"CAFÉ", "caf_", true},
        {"Pão de Ló", "%DE LÓ", true},     {"CAFÉ", "cafe%", false},      {"ação", "%cao", false},
        {"100%", "100\\%", true},          {"1000", "100\\%", false},
    };
    for (const Como& c : comos) {
        SCOPED_TRACE(std::string(c.texto) + " LIKE " + c.padrao);
        exec("DELETE FROM P");
        ASSERT_EQ(cn().Execute("INSERT INTO P VALUES (?, ?)", {QString::fromUtf8(c.texto), QString::fromUtf8(c.texto)}), 1);
        EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM P WHERE Nome LIKE ? ESCAPE '\\'", {QString::fromUtf8(c.padrao)}).toInt(),
                  c.casa ? 1 : 0);
        EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM P WHERE Nota LIKE ? ESCAPE '\\'", {QString::fromUtf8(c.padrao)}).toInt(),
                  c.casa ? 1 : 0);
    }
    // The same pattern over a table's rows, and each row's own pattern: no row is judged by
    // another row's pattern.
    exec("DELETE FROM P");
    for (const Como& c : comos)
        ASSERT_EQ(cn().Execute("INSERT INTO P VALUES (?, ?)", {QString::fromUtf8(c.texto), QString::fromUtf8(c.padrao)}), 1);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM P WHERE Nome LIKE ?", {QString::fromUtf8("%é%")}).toInt(), 3);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM P WHERE Nome LIKE Nota ESCAPE '\\'").toInt(),
              std::count_if(std::begin(comos), std::end(comos), [](const Como& c) { return c.casa; }));

    // Order: letters without accents first, then accents; digits before letters; case does not count.
    const QStringList ordem = {"10 kg", "2 kg", "Abacate", "Açúcar", "agua", "água", "Águia", "BOLA", "bolo", "café",
                               "Cafeína", "Cafeteira", "Ébano", "Eco", "Óculos", "Ótimo", "ovo", "Zebra"};
    exec("DELETE FROM P");
    QStringList baralhado = ordem;
    std::shuffle(baralhado.begin(), baralhado.end(), std::mt19937(7));
    for (const QString& n : baralhado) ASSERT_EQ(cn().Execute("INSERT INTO P VALUES (?, ?)", {n, n}), 1);
    for (const char* coluna : {"Nome", "Nota"}) {
        QStringList lidos;
        for (db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT %1 FROM P ORDER BY %1").arg(coluna)); !rs.Eof(); rs.MoveNext())
            lidos << rs.Text(0);
        EXPECT_EQ(lidos, ordem) << coluna;
    }
    // lower() and upper() know the accents too.
    EXPECT_EQ(cn().Scalar("SELECT upper(Nome) FROM P WHERE Nome = 'açúcar'").toString(), QStringLiteral("AÇÚCAR"));
    EXPECT_EQ(cn().Scalar("SELECT lower(Nome) FROM P WHERE Nome = 'ÉBANO'").toString(), QStringLiteral("ébano"));
}

// 100,000 four-decimal amounts written as Currency and summed in SQL read back to the exact
// total (amounts this size drift by several ten-thousandths when added as plain doubles).
TEST_P(TextoEMoedaTest, HundredThousandAmountsSumToTheExactTotal)
{
    exec("CREATE TABLE M (Id INTEGER, Valor " + db::columnType(engine(), 1) + ")");
    std::mt19937_64 g(20240510);
    Currency total;
    std::vector<Currency> valores;
    {
        // A thousand rows a statement, each amount still a bound Currency: one round trip per
        // row made this the slowest test of all on PostgreSQL.
        constexpr int kPorComando = 1000;
        QString insere = QStringLiteral("INSERT INTO M (Id, Valor) VALUES (?, ?)");
        for (int j = 1; j < kPorComando; ++j) insere += QStringLiteral(", (?, ?)");
        db::Transaccao t(cn());
        QVariantList params;
        for (int i = 0; i < 100000; ++i) {
            // Up to 999,999.9999, whole amounts now and then.
            Currency v = Currency::fromRaw(int64_t(g() % 10'000'000'000ULL));
            if (i % 10 == 0) v = Currency::fromRaw(v.raw() / Currency::Scale * Currency::Scale);
            total += v;
            if (i < 1000) valores.push_back(v);
            params << i << QVariant::fromValue(v);
            if (params.size() == 2 * kPorComando) {
                ASSERT_EQ(cn().Execute(insere, params), kPorComando) << cn().lastError().toStdString();
                params.clear();
            }
        }
        ASSERT_TRUE(params.isEmpty());
        ASSERT_TRUE(t.Commit());
    }
    ASSERT_EQ(cn().Scalar("SELECT COUNT(*) FROM M").toInt(), 100000);
    const db::Recordset soma = cn().OpenRecordset("SELECT SUM(Valor) AS S FROM M");
    ASSERT_TRUE(soma.ok()) << soma.error().toStdString();
    EXPECT_EQ(soma.Cur("S"), total);
    if (engine() == db::Engine::SQLite) { // SQLite's other sum
        EXPECT_EQ(cn().OpenRecordset("SELECT TOTAL(Valor) AS T FROM M").Cur("T"), total);
    }
    // Each amount reads back as written.
    db::Recordset rs = cn().OpenRecordset("SELECT Valor FROM M WHERE Id < 1000 ORDER BY Id");
    ASSERT_EQ(rs.RecordCount(), 1000);
    for (size_t i = 0; !rs.Eof(); rs.MoveNext(), ++i) ASSERT_EQ(rs.Cur("Valor"), valores[i]) << i;
}

KV_ON_BOTH_ENGINES(TextoEMoedaTest);

// A number read as text is its shortest form of fifteen digits, whichever way it is made.
TEST(RecordsetTexto, DoublesReadAsTheirFifteenDigitForm)
{
    const auto geral = [](double d) {
        const QString g = QString::number(d, 'g', 15);
        if (!g.contains(u'e')) return g;
        QString f = QString::number(d, 'f', 10);
        while (f.endsWith(u'0')) f.chop(1);
        if (f.endsWith(u'.')) f.chop(1);
        return f == u"-0" ? QStringLiteral("0") : f;
    };
    // Edges of the short form (1e-4, 1e15, fifteen and sixteen digits), amounts, and spreads of
    // decimal and binary fractions.
    std::vector<double> valores = {0.0, -0.0, 1.0, -1.0, 0.1, 0.0001, -0.0001, 0.00005, 9.99999999999e-5, 1.25, -2.5, 12.3456, 12.34567,
                                   99999999999.9999, 1e11, 123456789012.5, 1e15, 999999999999999.0, 9999999999999998.0, 1e20, 0.3 - 0.1,
                                   0.1 + 0.2, 1.0 / 3, 2.675, 1234.5678, -1234.5678, 1e-7, 262143.9999999999};
    std::mt19937_64 g(7);
    std::uniform_int_distribution<long long> n(-2000000000000LL, 2000000000000LL);
    std::uniform_int_distribution<int> casas(0, 6);
    for (int i = 0; i < 20000; ++i) {
        valores.push_back(double(n(g)) / std::pow(10.0, casas(g)));
        valores.push_back(std::ldexp(double(n(g) >> (g() % 34)), -int(g() % 40)));
    }
    for (const double d : valores) EXPECT_EQ(db::Recordset::textOf(d), geral(d)) << d;
}

// A number that arrives as text (a NUMERIC's exact digits) loses its trailing zeros; any other
// text stays as it is.
TEST(RecordsetTexto, NumbersAsTextLoseTheirTrailingZerosOnly)
{
    const std::pair<const char*, const char*> casos[] = {
        {"12.5000", "12.5"}, {"25.0000", "25"}, {"-0.0000", "0"}, {"0.0001", "0.0001"}, {"-7.250", "-7.25"}, {"100", "100"},
        {"1.2.30", "1.2.30"}, {"12.50 kg", "12.50 kg"}, {"1e3", "1e3"}, {"", ""}, {".000", ""}, {"-.0", "-"}, {"Café", "Café"}};
    for (const auto& [texto, lido] : casos)
        EXPECT_EQ(db::Recordset::textOf(QString::fromUtf8(texto)), QString::fromUtf8(lido)) << texto;
}
