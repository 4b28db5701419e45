#include "support/Montantes.h"
#include "documents/CalculoValores.h"

#include <gtest/gtest.h>

#include <random>

namespace repartirdesconto {

using kvtest::C;
using CalculoValores::ParteDesconto;
using CalculoValores::ParteVenda;

std::vector<Currency> reducoes(const std::vector<ParteDesconto>& p)
{
    std::vector<Currency> r;
    for (const ParteDesconto& x : p) r.push_back(x.reducao);
    return r;
}

// The morning's 0,60 over Galão 2,80, Torrada 4,59, Pastel 1,20 and cheese 3,44: by their
// values, the odd cent to the largest remainder; a credit account the same with its sign.
TEST(RepartirDescontoTest, PartilhaPelosValoresEmCentimos)
{
    const std::vector<ParteVenda> manha{{C("2.80"), C("13")}, {C("4.59"), C("13")}, {C("1.20"), C("13")}, {C("3.44"), C("6")}};
    EXPECT_EQ(reducoes(CalculoValores::RepartirDesconto(C("0.60"), manha, false, 2)),
              (std::vector<Currency>{C("0.14"), C("0.23"), C("0.06"), C("0.17")}));
    std::vector<ParteVenda> credito = manha;
    for (ParteVenda& p : credito) p.valor = -p.valor;
    EXPECT_EQ(reducoes(CalculoValores::RepartirDesconto(C("-0.60"), credito, false, 2)),
              (std::vector<Currency>{C("-0.14"), C("-0.23"), C("-0.06"), C("-0.17")}));
    // Three equal lines, a cent each and one more to the first; nothing to a line of no value.
    EXPECT_EQ(reducoes(CalculoValores::RepartirDesconto(C("0.04"), {{C("1"), C("23")}, {C("1"), C("23")}, {C("1"), C("23")}, {C("0"), C("23")}}, false, 2)),
              (std::vector<Currency>{C("0.02"), C("0.01"), C("0.01"), C("0")}));
}

// A line with its price net of VAT takes a net discount: 0,10 off 1,00 + 23 % is 0,08 net, which
// takes 0,10 with its VAT; where no net discount gives the cent (0,01 net takes 0,01 or 0,02
// with VAT at 23 % on 10,00) a VAT-inclusive line takes what is left.
TEST(RepartirDescontoTest, LinhaSemIvaLevaODescontoLiquidoEOQueSobraVaiParaOutra)
{
    const std::vector<ParteDesconto> p = CalculoValores::RepartirDesconto(C("0.10"), {{C("1.23"), C("23"), false}}, false, 2);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].descontoLiquido, C("0.08"));
    EXPECT_EQ(p[0].reducao, C("0.10"));
    const std::vector<ParteDesconto> q = CalculoValores::RepartirDesconto(C("0.02"), {{C("12.30"), C("23"), false}, {C("0.01"), C("23")}}, false, 2);
    EXPECT_EQ(CalculoValores::DescontoColocado(q), C("0.02"));
}

// Over generated sales: the shares add up to the discount exactly whenever a line's price has
// its VAT (else to at most a cent more, the customer's); no line takes more than it is worth
// nor less than nothing; a net-priced line's share is what its net discount takes with its VAT.
TEST(RepartirDescontoTest, QuotasSomamODescontoEmQualquerVenda)
{
    std::mt19937_64 rng(142);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const char* taxas[] = {"0", "6", "13", "23"};
    for (int caso = 0; caso < 20000; ++caso) {
        std::vector<ParteVenda> linhas;
        std::vector<Currency> liquidos;
        Currency total;
        bool comIva = false;
        const int n = entre(1, 8);
        for (int i = 0; i < n; ++i) {
            ParteVenda l;
            l.taxa = C(taxas[entre(0, 3)]);
            l.ivaIncluido = entre(0, 3) != 0;
            if (l.ivaIncluido) {
                l.valor = Currency::fromRaw(int64_t(entre(0, 20000)) * 100);
                comIva = true;
            } else {
                const Currency liquido = Currency::fromRaw(int64_t(entre(0, 20000)) * 100);
                l.valor = liquido + CalculoValores::CalculaIva(0, liquido, l.taxa.mulDouble(0.01), 2);
                liquidos.resize(linhas.size() + 1);
                liquidos[linhas.size()] = liquido;
            }
            total += l.valor;
            linhas.push_back(l);
        }
        const Currency d = Currency::fromRaw(int64_t(entre(0, int(total.raw() / 100))) * 100);
        const std::vector<ParteDesconto> p = CalculoValores::RepartirDesconto(d, linhas, false, 2);
        const Currency colocado = CalculoValores::DescontoColocado(p);
        SCOPED_TRACE(testing::Message() << "caso " << caso << ", desconto " << d.toString().toStdString());
        if (comIva) ASSERT_EQ(colocado, d);
        else ASSERT_TRUE(colocado == d || colocado == d + C("0.01")) << colocado.toString().toStdString();
        for (size_t i = 0; i < linhas.size(); ++i) {
            ASSERT_GE(p[i].reducao, Currency());
            ASSERT_LE(p[i].reducao, linhas[i].valor);
            ASSERT_EQ(p[i].reducao.raw() % 100, 0);
            if (linhas[i].ivaIncluido) continue;
            const CalculoValores::FigurasLinha f = CalculoValores::ValoresLinha(liquidos[i], p[i].descontoLiquido, linhas[i].taxa, false, false, 2);
            ASSERT_EQ(linhas[i].valor - (f.liquido + f.iva), p[i].reducao);
        }
    }
}

// Price x quantity is rounded once, from the exact product: a fifth decimal never climbs to a
// cent by a four-decimal step first.
TEST(RepartirDescontoTest, ValorDaQuantidadeArredondadoUmaVez)
{
    struct Caso { const char* preco; const char* qt; const char* valor; };
    for (const Caso& k : {Caso{"9.95", "2.901", "28.86"}, {"3.00", "0.335", "1.01"}, {"0.125", "-1", "-0.12"}, {"0.125", "1", "0.13"},
                          {"9.90", "0.347", "3.44"}, {"1.99", "0.0025", "0"}, {"1.9999", "3", "6"}}) {
        SCOPED_TRACE(k.preco);
        EXPECT_EQ(CalculoValores::ValorQuantidade(C(k.preco), C(k.qt), 2), C(k.valor));
    }
}

// A line's figures: with VAT in the price its value is gross less discount to the cent and its
// VAT the one that value holds; without, the VAT is rate x net.
TEST(RepartirDescontoTest, ValoresDaLinhaEmCentimos)
{
    const CalculoValores::FigurasLinha queijo = CalculoValores::ValoresLinha(C("3.44"), C("0.17"), C("6"), true, false, 2);
    EXPECT_EQ(queijo.liquido + queijo.iva, C("3.27"));
    EXPECT_EQ(queijo.iva, C("0.19"));
    EXPECT_EQ(queijo.iliquido, C("3.25"));
    EXPECT_EQ(queijo.descontos, C("0.17"));
    const CalculoValores::FigurasLinha liquido = CalculoValores::ValoresLinha(C("20.70"), C("0.53"), C("13"), false, false, 2);
    EXPECT_EQ(liquido.liquido, C("20.17"));
    EXPECT_EQ(liquido.iva, C("2.62"));
    const CalculoValores::FigurasLinha isento = CalculoValores::ValoresLinha(C("3.44"), C("0.17"), C("6"), true, true, 2);
    EXPECT_EQ(isento.iva, Currency());
    EXPECT_EQ(isento.liquido, C("3.27"));
}

// VAT on the document's total: each rate's VAT rounded once and shared back in cents. Three
// values of 0,07 with VAT at 23 % hold 0,01 each, their 0,21 holds 0,04: the first line takes
// the cent off its net; three nets of 0,07 at 23 % have 0,02 each, their 0,21 has 0,05: the
// first gives one back. A rate whose lines already add up to it, and an exempt price, stay.
TEST(RepartirDescontoTest, IvaDoTotalPartilhadoPelasLinhasEmCentimos)
{
    using CalculoValores::LinhaIva;
    struct Caso {
        const char* nome;
        std::vector<LinhaIva> linhas, esperadas;
    };
    const std::vector<Caso> casos{
        {"com IVA", {{C("23"), true, C("0.06"), C("0.01")}, {C("23"), true, C("0.06"), C("0.01")}, {C("23"), true, C("0.06"), C("0.01")}},
         {{C("23"), true, C("0.05"), C("0.02")}, {C("23"), true, C("0.06"), C("0.01")}, {C("23"), true, C("0.06"), C("0.01")}}},
        {"sem IVA", {{C("23"), false, C("0.07"), C("0.02")}, {C("23"), false, C("0.07"), C("0.02")}, {C("23"), false, C("0.07"), C("0.02")}},
         {{C("23"), false, C("0.07"), C("0.01")}, {C("23"), false, C("0.07"), C("0.02")}, {C("23"), false, C("0.07"), C("0.02")}}},
        // The cent back from the line whose own rounding gave it the most: 0,0161 made 0,02 before 0,0184 did.
        {"a que mais perdeu", {{C("23"), false, C("0.07"), C("0.02")}, {C("23"), false, C("0.08"), C("0.02")}, {C("23"), false, C("0.07"), C("0.02")}},
         {{C("23"), false, C("0.07"), C("0.01")}, {C("23"), false, C("0.08"), C("0.02")}, {C("23"), false, C("0.07"), C("0.02")}}},
        {"já somam", {{C("13"), true, C("1.24"), C("0.16")}, {C("6"), false, C("3.24"), C("0.19")}, {C("0"), false, C("1.06"), C("0")}},
         {{C("13"), true, C("1.24"), C("0.16")}, {C("6"), false, C("3.24"), C("0.19")}, {C("0"), false, C("1.06"), C("0")}}},
        {"sem valor, nada", {{C("23"), true, C("0"), C("0")}, {C("23"), true, C("0.06"), C("0.01")}, {C("23"), true, C("0.06"), C("0.01")}, {C("23"), true, C("0.06"), C("0.01")}},
         {{C("23"), true, C("0"), C("0")}, {C("23"), true, C("0.05"), C("0.02")}, {C("23"), true, C("0.06"), C("0.01")}, {C("23"), true, C("0.06"), C("0.01")}}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        std::vector<LinhaIva> l = k.linhas;
        CalculoValores::RepartirIvaDoTotal(l, 2);
        ASSERT_EQ(l.size(), k.esperadas.size());
        for (size_t i = 0; i < l.size(); ++i) {
            EXPECT_EQ(l[i].liquido, k.esperadas[i].liquido) << i;
            EXPECT_EQ(l[i].iva, k.esperadas[i].iva) << i;
        }
    }
    // What such a sale comes to: the values with VAT as they are, the nets by rate with VAT on
    // their sum (0,21 + 0,05), a discount's shares taken off first.
    EXPECT_EQ(CalculoValores::TotalIvaDoTotal({{C("0.09"), C("23"), false}, {C("0.09"), C("23"), false}, {C("0.09"), C("23"), false}, {C("0.07"), C("23")}}, {}, 2),
              C("0.33"));
    EXPECT_EQ(CalculoValores::TotalIvaDoTotal({{C("1.23"), C("23"), false}}, {{C("0.10"), C("0.08")}}, 2), C("1.13"));
}

} // namespace repartirdesconto
