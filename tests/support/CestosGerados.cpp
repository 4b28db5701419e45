/*
 * Builds random sale baskets for tests, describes them in one line of text, and takes the number
 * of baskets and the seed from the environment. proximo makes its draws one after another, so
 * adding, removing or moving one changes the baskets a given seed produces.
 */
#include "support/CestosGerados.h"

#include <QStringList>

#include <algorithm>

namespace kvtest {

namespace {
QString dinheiro(Currency v) { return v.toString().replace(u'.', u','); }
} // namespace

const std::vector<ProdutoCesto>& ProdutosCesto()
{
    // Every rate of the demo: 23 %, 13 %, 6 % and 0 % (with its exemption reason).
    static const std::vector<ProdutoCesto> p = {
        {"CAF", "13", false}, {"GAL", "13", false}, {"TOR", "13", false}, {"VIN", "23", false}, {"CRO", "23", false},
        {"PAO", "6", false},  {"QJ", "6", true},    {"FIA", "6", true},   {"FRU", "23", true},  {"LIV", "0", false},
    };
    return p;
}

// Raw Currency values count ten-thousandths, so a cent is 100: drawing 450 gives raw 45000, which
// is 4.50.
Currency GeradorCestos::centimos(int de, int ate) { return Currency::fromRaw(int64_t(inteiro(de, ate)) * 100); }

Cesto GeradorCestos::proximo()
{
    ++n_;
    Cesto c;
    const auto& produtos = ProdutosCesto();
    // Draws include both ends. The same product can come up on several lines, so a line is
    // identified by its index, not its reference.
    const int n = sorte(0.15) ? 1 : inteiro(2, 9);
    static const int descontos[] = {5, 10, 15, 20, 25, 30, 50};
    for (int i = 0; i < n; ++i) {
        const ProdutoCesto& p = produtos[size_t(inteiro(0, int(produtos.size()) - 1))];
        LinhaCesto l;
        l.referencia = QString::fromLatin1(p.referencia);
        l.taxa = Currency::fromText(QString::fromLatin1(p.taxa));
        if (l.taxa.isZero()) l.isencao = QStringLiteral("M07");
        // Weights from a gram to three kilos; units mostly few, now and then a round dozen.
        l.quantidade = p.pesado ? Currency::fromRaw(int64_t(inteiro(1, 3000)) * 10) : Currency(sorte(0.05) ? 12 : inteiro(1, 6));
        l.preco = sorte(0.7) ? centimos(5, 450) : centimos(100, 4999);
        l.ivaIncluido = !sorte(0.25);
        // The upper index 6 goes with the seven entries of descontos and must change with them.
        if (sorte(0.3)) l.desconto = Currency(descontos[size_t(inteiro(0, 6))]);
        else if (sorte(0.03)) l.desconto = Currency::fromText(QStringLiteral("12.5"));
        c.linhas.push_back(l);
    }
    // The less common branch moves in tenths of a percent: drawing 125 gives raw 125000, or 12.5
    // %.
    if (sorte(0.6)) c.descontoVenda = sorte(0.8) ? Currency(inteiro(1, 30)) : Currency::fromRaw(int64_t(inteiro(1, 300)) * 1000);
    c.cartao = sorte(0.4);
    if (sorte(0.2)) {
        for (size_t i = 0; i < c.linhas.size(); ++i)
            if (sorte(0.5)) c.creditadas.push_back(i);
        // When the draws above choose no line, the first is credited, so a basket picked for
        // credit has at least one.
        if (c.creditadas.empty()) c.creditadas.push_back(0);
    }
    // Paid in part: lines priced with VAT (the only ones the screen moves), a unit a touch, a
    // weighed line's last touch taking what is left.
    if (c.linhas.size() > 1 && sorte(0.05)) {
        // Starting at 1 keeps the first line out of the part payment, so something is left to pay.
        for (size_t i = 1; i < c.linhas.size(); ++i) {
            const LinhaCesto& l = c.linhas[i];
            if (!l.ivaIncluido || !sorte(0.6)) continue;
            // Rounds up to whole touches: 1.25 kg is raw 12500, and (12500 + 9999) / 10000 gives
            // 2. The second touch is then capped by std::min at 1.25.
            const int64_t unidades = (l.quantidade.raw() + Currency(1).raw() - 1) / Currency(1).raw();
            const Currency toques(inteiro(1, int(unidades)));
            c.parcial.push_back({i, std::min(toques, l.quantidade)});
        }
    }
    c.ivaFinal = sorte(0.15);
    c.isento = sorte(0.1);
    // An exempt customer's lines are all priced without VAT on the payment screen, which pays
    // none of them in part.
    if (c.isento) c.parcial.clear();
    return c;
}

// The credited and part-paid lines are shown by their zero-based index in linhas.
QString Cesto::texto() const
{
    QStringList l;
    for (const LinhaCesto& x : linhas)
        l << QStringLiteral("%1 x %2 %3 %4% %5%6")
                 .arg(dinheiro(x.quantidade), x.referencia, dinheiro(x.preco), dinheiro(x.taxa), x.ivaIncluido ? u"inc" : u"liq",
                      x.desconto.isZero() ? QString() : QStringLiteral(" -%1%").arg(dinheiro(x.desconto)));
    QStringList cr;
    for (size_t i : creditadas) cr << QString::number(i);
    return l.join(QStringLiteral(" | ")) + QStringLiteral(" ; -%1% ; %2").arg(dinheiro(descontoVenda), cartao ? u"cartão" : u"numerário")
           + (creditadas.empty() ? QString() : QStringLiteral(" ; crédito ") + cr.join(u','))
           + [&] {
                 QStringList p;
                 for (const auto& [i, q] : parcial) p << QStringLiteral("%1x%2").arg(i).arg(dinheiro(q));
                 return p.isEmpty() ? QString() : QStringLiteral(" ; parte ") + p.join(u',');
             }()
           + (ivaFinal ? QStringLiteral(" ; IVA no total") : QString()) + (isento ? QStringLiteral(" ; cliente isento") : QString());
}

int numeroCestos(int omissao)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("KRAVELO_CESTOS", &ok);
    // Unset, unreadable, zero or negative values all fall back to omissao.
    return ok && n > 0 ? n : omissao;
}

uint64_t sementeCestos()
{
    bool ok = false;
    const qulonglong s = qEnvironmentVariable("KRAVELO_CESTOS_SEMENTE").toULongLong(&ok);
    // Zero is accepted as a seed, unlike for the count. The fixed default makes runs without the
    // variable use the same seed.
    return ok ? s : 20270103ULL;
}

} // namespace kvtest
