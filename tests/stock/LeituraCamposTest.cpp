#include "db/Recordset.h"
#include "stock/LeituraCampos.h"

#include <gtest/gtest.h>
#include <cmath>
#include <optional>
#include <random>

namespace {

// What the readers wrote before their quick paths: the general formatting of a double.
QString numGeral(double v)
{
    QString s = QString::number(v, 'f', 10);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

// A reading of money, or none where it fails (out of range).
template <class F>
std::optional<Currency> moedaOuFalha(F&& ler)
{
    try {
        return ler();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Values at the edges of the quick paths (ties at the tenth decimal, 2^18, 1e-4, 1e15, fifteen
// and sixteen digits, negative zero) and a spread of ordinary and odd ones.
std::vector<double> valores()
{
    std::vector<double> v{0.0, -0.0, 1e-4, 9.99999999999e-5, 1e15, 999999999999999.0, 9999999999999998.0, 262143.9999999999, 262144.0,
                          262144.00000000003, 0.00048828125, 1.00048828125, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, 1e-10, 5e-11, 1.5e-10,
                          123456.5, 0.30000000000000004, 1.2345, 2.469, 12.3456789, 1e-5, 3.0, 100.0};
    std::mt19937_64 g(7);
    std::uniform_int_distribution<long long> k(-10000000000LL, 10000000000LL);
    for (int i = 0; i < 20000; ++i) {
        const long long n = k(g) >> (g() % 34);
        v.push_back(double(n) / std::pow(10.0, int(g() % 12)));
        v.push_back(std::ldexp(double(n), -int(g() % 40)));
        v.push_back(double(n % 100000) / 100.0 * (double(n % 1000) / 1000.0));
    }
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) v.push_back(-v[i]);
    return v;
}

TEST(LeituraCampos, QuickNumberReadingsEqualTheGeneralOnes)
{
    int diferentes = 0;
    for (const double d : valores()) {
        if (leitura::num(d) != numGeral(d) && ++diferentes <= 5) ADD_FAILURE() << "num " << qPrintable(QString::number(d, 'g', 17));
        const QVariant v(d);
        if (moedaOuFalha([&] { return leitura::moeda(v); }) != moedaOuFalha([&] { return DV2004RotinasBase::TextoParaMoeda(db::Recordset::textOf(v)); })
            && ++diferentes <= 5)
            ADD_FAILURE() << "moeda " << qPrintable(QString::number(d, 'g', 17));
        // The exact text a NUMERIC column reads as, with up to six decimals.
        const QVariant t(QString::number(d, 'f', int(std::abs(std::fmod(d * 1e3, 7.0)))));
        if (moedaOuFalha([&] { return leitura::moeda(t); }) != moedaOuFalha([&] { return DV2004RotinasBase::TextoParaMoeda(db::Recordset::textOf(t)); })
            && ++diferentes <= 5)
            ADD_FAILURE() << "moeda " << qPrintable(t.toString());
    }
    for (const char* texto : {"", "-", "25", "25.", "-0.0000", "0.00005", "12.50001", "12.50000", "123456789012345.5", "99999999999999.9999",
                              ".5", "1e3", " 12.5", "12,5", "1.2.3", "+1", "-7.25", "12.5x"}) {
        const QVariant t(QString::fromLatin1(texto));
        if (moedaOuFalha([&] { return leitura::moeda(t); }) != moedaOuFalha([&] { return DV2004RotinasBase::TextoParaMoeda(db::Recordset::textOf(t)); })
            && ++diferentes <= 5)
            ADD_FAILURE() << "moeda \"" << texto << '"';
    }
    EXPECT_EQ(diferentes, 0);
    // Other kinds go through the general rule untouched.
    for (const QVariant& v : {QVariant(), QVariant(qlonglong(42)), QVariant(QStringLiteral("12.5000")), QVariant(true)})
        EXPECT_EQ(leitura::moeda(v), DV2004RotinasBase::TextoParaMoeda(db::Recordset::textOf(v)));
}

} // namespace
