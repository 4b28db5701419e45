#include "documents/ConfereDocumento.h"

#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "documents/CalculoValores.h"
#include "documents/EscritaDocumento.h"
#include "documents/ParametrosEmpresa.h"
#include "platform/Format.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace documento {

namespace {

const char* const kColTaxa[4] = {"Iva1", "Iva2", "Iva3", "Iva4"};
const char* const kColBase[4] = {"IncIva1", "IncIva2", "IncIva3", "IncIva4"};
const char* const kColValor[4] = {"ValIva1", "ValIva2", "ValIva3", "ValIva4"};

QString euros(Currency v) { return platform::Format(v, QStringLiteral("#,##0.00")); }
// A value as stored, to its four decimals.
QString guardado(Currency v) { return platform::Format(v, QStringLiteral("#,##0.0000")); }

// Two figures compared: to their four decimals where they differ but print alike.
std::pair<QString, QString> doisValores(Currency a, Currency b)
{
    if (a != b && euros(a) == euros(b)) return {guardado(a), guardado(b)};
    return {euros(a), euros(b)};
}

// v has no digit beyond casas decimals.
bool impresso(Currency v, int casas)
{
    long long unidade = 1;
    for (int i = std::clamp(casas, 0, 4); i < 4; ++i) unidade *= 10;
    return v.raw() % unidade == 0;
}

// 23 -> "23%", 13.5 -> "13,5%".
QString taxaTexto(Currency t)
{
    QString s = t.toString();
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s.replace(u'.', u',') + u'%';
}

QString recusa(const QString& motivo)
{
    return QStringLiteral("Os totais do documento não conferem: ") + motivo + QStringLiteral(". O documento não foi assinado.");
}

// The arithmetic in raw units (1/10,000).
long long distancia(Currency a, Currency b) { return std::llabs((a - b).raw()); }

struct Regras {
    long long meia; // half a unit of the last decimal
    int casas;
    explicit Regras(int c) : casas(c)
    {
        long long unidade = 1;
        for (int i = std::clamp(casas, 0, 4); i < 4; ++i) unidade *= 10;
        meia = unidade / 2;
    }
    // How far one value rounded on its own may move its VAT from rate x base: half a unit (and
    // the four-decimal step), grown by the rate where the VAT came out of a VAT-inclusive price.
    long long porLinha(Currency taxa) const
    {
        const long long f = 10000 + std::llabs(taxa.raw()) / 100; // 1 + rate, in ten-thousandths
        return ((meia + 1) * f + 9999) / 10000;
    }
    // rate x base, to the four decimals.
    static Currency ivaDe(Currency base, Currency taxa)
    {
        const __int128 p = __int128(base.raw()) * taxa.raw();
        const __int128 d = 1000000; // percent and the scale
        const __int128 q = (p >= 0 ? p + d / 2 : p - d / 2) / d;
        return Currency::fromRaw(static_cast<long long>(q));
    }
};

struct Grupo {
    Currency base, iva;
    int linhas = 0, linhasInc = 0, comIva = 0;
};

int casasDe(const QString& formato) { return formato.trimmed().isEmpty() ? 2 : DV2004RotinasBase::NumeroCasasDecimais(formato); }

QString quantTexto(double q)
{
    QString s = QString::number(q, 'f', 4);
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s.replace(u'.', u',');
}

// The checks of one line; empty when it holds. partilhado: its VAT is its share of its rate's
// VAT on the total, checked as such (IvaDoTotal below).
QString desacertoLinha(const LinhaFigura& l, const Regras& r, bool convertido, int casasImpressas, bool partilhado)
{
    const QString nome = QStringLiteral("a linha %1").arg(l.numero);
    for (const Currency v : {l.base, l.iva, l.iliquido, l.descontos})
        if (v < Currency()) return nome + QStringLiteral(" tem um valor negativo (%1)").arg(euros(v));
    const QString codigo = l.codigo.trimmed();
    if (!l.taxa.isZero() && !codigo.isEmpty())
        return nome + QStringLiteral(" tem IVA a %1 e o código de isenção %2").arg(taxaTexto(l.taxa), codigo);
    if (l.taxa.isZero() && l.codigoEfectivo.trimmed().isEmpty() && !l.base.isZero())
        return nome + QStringLiteral(" tem IVA a 0% sem código de isenção");
    // One rounding of the line's own (its VAT taken out of a VAT-inclusive price moves by the
    // rate too), and one per value converted from another currency.
    const long long meia = r.meia + 1, umaLinha = r.porLinha(l.taxa);
    const long long conversao = convertido ? umaLinha : 0;
    const Currency esperado = Regras::ivaDe(l.base, l.taxa);
    // A price with VAT: its VAT is the one its value holds, by the one rule that made it, to the
    // cent (a row a cent off, its base and VAT traded, is no longer within a line's rounding).
    if (l.ivaIncluido && !convertido && !partilhado) {
        const Currency contido = CalculoValores::CalculaIvaIncluido(0, l.base + l.iva, l.taxa.toDouble() * 0.01, r.casas);
        if (l.iva != contido)
            return nome + QStringLiteral(": o IVA %1 não é o IVA a %2 contido no valor %3 (%4)")
                              .arg(euros(l.iva), taxaTexto(l.taxa), euros(l.base + l.iva), euros(contido));
    }
    // A VAT of its own (not taken out of a price with VAT) is rate x base, or that rounded to
    // what it prints: never a value in between, which would print as one and add up as another.
    const bool fora = (!l.ivaIncluido || convertido) && distancia(l.iva, esperado) > (l.ivaIncluido ? umaLinha : meia) + conversao;
    const bool noMeio = !l.ivaIncluido && !convertido && distancia(l.iva, esperado) > 1 && !impresso(l.iva, casasImpressas);
    if ((fora || noMeio) && !partilhado)
        return nome + QStringLiteral(": o IVA %1 não é %2 da base %3 (%4)")
                          .arg(fora ? euros(l.iva) : guardado(l.iva), taxaTexto(l.taxa), euros(l.base), euros(esperado));
    if (distancia(l.base, l.iliquido - l.descontos) > meia + 2 * conversao)
        return nome + QStringLiteral(": o valor %1 não é o ilíquido %2 menos os descontos %3").arg(euros(l.base), euros(l.iliquido), euros(l.descontos));
    // A discount of 100 % is the line's whole amount: nothing of it is charged.
    if (l.descontoTotal && (l.descontos != l.iliquido || !l.base.isZero()))
        return nome + QStringLiteral(" tem um desconto de 100%, mas desconta %1 de %2").arg(euros(l.descontos), euros(l.iliquido));
    if (!l.pvp.isZero() && l.quant != 0) {
        const Currency bruto = CalculoValores::ValorQuantidade(l.pvp, Currency::fromDouble(l.quant), r.casas);
        // A price without VAT is the line's gross; one with VAT is its value with VAT and the
        // discount (the sale's way) or its gross restated without VAT (the calculation's);
        // charges beyond the price stand in the gross.
        const Currency guardado = l.ivaIncluido ? l.base + l.iva + l.descontos : l.iliquido;
        const Currency restado = l.iliquido + Regras::ivaDe(l.iliquido, l.taxa);
        // One rounding of the printed line, whatever the quantity: its gross and, with VAT, its
        // value and VAT each rounded once (and one per value converted).
        // A line given a cent of its rate's VAT on the total moved its gross without VAT with it.
        const long long folga = 2 * umaLinha + conversao + 1 + (partilhado ? 2 * umaLinha : 0);
        const auto confere = [&](Currency v) { return distancia(v, bruto) <= folga || distancia(v - l.custos, bruto) <= folga; };
        if (!confere(guardado) && !(l.ivaIncluido && confere(restado)))
            return nome + QStringLiteral(": %1 x %2 dá %3, a linha tem %4").arg(quantTexto(l.quant), euros(l.pvp), euros(bruto), euros(guardado));
    }
    return QString();
}

// VAT on the total: each rate's VAT (by kind of price) rounded once. The lines either keep their
// own VAT each (the rate's summary rounded on its own) or add up to the rate's VAT, each line
// its own but for the cent CalculoValores::RepartirIvaDoTotal gives it, exactly. partilhadas
// marks the lines checked so; empty when they hold, else the refusal's reason.
QString IvaDoTotal(const FigurasDocumento& f, std::vector<bool>& partilhadas)
{
    partilhadas.assign(f.detalhe.size(), false);
    std::vector<CalculoValores::LinhaIva> proprias;
    for (const LinhaFigura& l : f.detalhe) {
        const Currency valor = l.base + l.iva;
        const Currency iva = l.ivaIncluido ? CalculoValores::CalculaIvaIncluido(0, valor, l.taxa.toDouble() * 0.01, f.casas)
                                           : CalculoValores::CalculaIva(0, l.base, l.taxa.mulDouble(0.01), f.casas);
        proprias.push_back({l.taxa, l.ivaIncluido, l.ivaIncluido ? valor - iva : l.base, iva});
    }
    std::vector<CalculoValores::LinhaIva> partes = proprias;
    CalculoValores::RepartirIvaDoTotal(partes, f.casas);
    struct Soma { Currency linhas, proprias, taxa; }; // the lines' VAT, their own, the rate's
    std::map<std::pair<long long, bool>, Soma> somas;
    for (size_t i = 0; i < f.detalhe.size(); ++i) {
        Soma& s = somas[{f.detalhe[i].taxa.raw(), f.detalhe[i].ivaIncluido}];
        s.linhas += f.detalhe[i].iva;
        s.proprias += proprias[i].iva;
    }
    for (auto& [chave, s] : somas) {
        Currency soma;
        for (const LinhaFigura& l : f.detalhe)
            if (l.taxa.raw() == chave.first && l.ivaIncluido == chave.second) soma += l.ivaIncluido ? l.base + l.iva : l.base;
        s.taxa = CalculoValores::IvaDoTotal(Currency::fromRaw(chave.first), chave.second, soma, f.casas);
    }
    for (size_t i = 0; i < f.detalhe.size(); ++i) {
        const LinhaFigura& l = f.detalhe[i];
        const Soma& s = somas[{l.taxa.raw(), l.ivaIncluido}];
        // Lines that keep their own VAT are checked one by one.
        if (s.linhas != s.taxa || s.taxa == s.proprias) continue;
        const Currency taxa = s.taxa;
        partilhadas[i] = true;
        if (l.iva != partes[i].iva)
            return QStringLiteral("a linha %1: o IVA %2 não é a sua parte %3 do IVA a %4 do total (%5)")
                .arg(l.numero)
                .arg(euros(l.iva), euros(partes[i].iva), taxaTexto(l.taxa), euros(taxa));
    }
    return {};
}

} // namespace

QString desacerto(const FigurasDocumento& f)
{
    const Regras r(f.casas);
    if (f.TotDoc < Currency()) return recusa(QStringLiteral("o total do documento é negativo (%1)").arg(euros(f.TotDoc)));
    std::vector<bool> partilhadas(f.detalhe.size(), false);
    if (f.ivaNoTotal && !f.convertido)
        if (const QString d = IvaDoTotal(f, partilhadas); !d.isEmpty()) return recusa(d);
    for (size_t i = 0; i < f.detalhe.size(); ++i) {
        const QString d = desacertoLinha(f.detalhe[i], r, f.convertido, f.casasImpressas, partilhadas[i]);
        if (!d.isEmpty()) return recusa(d);
    }
    std::map<long long, Grupo> grupos; // by rate, lowest first
    for (const LinhasTaxa& l : f.linhas) {
        if (l.linhas == 0) continue;
        Grupo& g = grupos[l.taxa.raw()];
        g.base += l.base;
        g.iva += l.iva;
        g.linhas += l.linhas;
        g.comIva += l.comIva;
        if (l.ivaIncluido) {
            g.linhasInc += l.linhas;
        }
    }

    // The slots in use by rate (a rate given twice, as an outside summary may, is their sum);
    // a free slot holds nothing.
    struct Slot { Currency taxa, base, iva; };
    std::map<long long, Slot> resumo;
    for (int k = 0; k < 4; ++k) {
        if (f.Iva[k] < Currency()) {
            if (!f.IncIva[k].isZero() || !f.ValIva[k].isZero())
                return recusa(QStringLiteral("o resumo do IVA tem base %1 e IVA %2 sem taxa").arg(euros(f.IncIva[k]), euros(f.ValIva[k])));
            continue;
        }
        Slot& e = resumo[f.Iva[k].raw()];
        e.taxa = f.Iva[k];
        e.base += f.IncIva[k];
        e.iva += f.ValIva[k];
    }

    // Each rate's lines as they print (each value to the printed decimals: the value of a line
    // with its own VAT, the value with VAT of one whose price has it) against what they add up
    // to: within one rounding for the rate, whatever the number of lines.
    if (!f.convertido) {
        std::map<long long, std::pair<Currency, Currency>> impressas; // by rate: held, printed
        const int c = std::clamp(f.casasImpressas, 0, 4);
        for (const LinhaFigura& l : f.detalhe) {
            const Currency v = l.ivaIncluido ? l.base + l.iva : l.base;
            auto& [soma, impressa] = impressas[l.taxa.raw()];
            soma += v;
            impressa += platform::arredonda(v, c, platform::Rounding::HalfUp);
        }
        for (const auto& [chave, somas] : impressas)
            if (distancia(somas.first, somas.second) > r.meia + 1)
                return recusa(QStringLiteral("IVA a %1: as linhas valem %2, impressas somam %3")
                                  .arg(taxaTexto(Currency::fromRaw(chave)), guardado(somas.first), euros(somas.second)));
    }

    // Converted from another currency, each line's VAT may stray by its conversion's rounding;
    // over a rate's lines those strays add up to no more than one rounding of the whole rate.
    if (f.convertido) {
        std::map<long long, std::pair<Currency, Currency>> desvios; // by rate: lines' VAT, rate x base
        const int c = std::clamp(f.casasImpressas, 0, 4);
        for (const LinhaFigura& l : f.detalhe) {
            // What the line's VAT is in the company's own currency: rate x base, or that rounded
            // to what it prints (the VAT taken out of a VAT-inclusive value, likewise).
            const Currency valor = l.base + l.iva;
            const Currency exacto = l.ivaIncluido ? valor - Currency::fromDouble(valor.toDouble() / (1.0 + l.taxa.toDouble() / 100.0))
                                                  : Regras::ivaDe(l.base, l.taxa);
            const Currency impresso = platform::arredonda(exacto, c, platform::Rounding::HalfUp);
            const Currency proprio = distancia(l.iva, exacto) <= distancia(l.iva, impresso) ? exacto : impresso;
            auto& [iva, devido] = desvios[l.taxa.raw()];
            iva += l.iva;
            devido += proprio;
        }
        for (const auto& [chave, d] : desvios) {
            const Currency taxa = Currency::fromRaw(chave);
            if (distancia(d.first, d.second) > r.porLinha(taxa))
                return recusa(QStringLiteral("IVA a %1: as linhas somam IVA %2, à taxa dão %3").arg(taxaTexto(taxa), euros(d.first), euros(d.second)));
        }
    }

    Currency basesLinhas, ivaLinhas;
    long long folgaLinhas = 0;
    for (const auto& [chave, g] : grupos) {
        const Currency taxa = Currency::fromRaw(chave);
        const QString nome = QStringLiteral("IVA a ") + taxaTexto(taxa);
        basesLinhas += g.base;
        ivaLinhas += g.iva;
        const auto s = resumo.find(chave);
        if (s == resumo.end())
            return recusa(nome + QStringLiteral(": as linhas somam base %1 e IVA %2, o resumo do IVA não tem esta taxa").arg(euros(g.base), euros(g.iva)));
        const Currency bs = s->second.base, vs = s->second.iva;
        const long long umaLinha = r.porLinha(taxa);
        // Converted from another currency, the lines' sum and the slot are each rounded once.
        const long long conversao = f.convertido ? 2 * umaLinha : 0;
        folgaLinhas += 2 * conversao;
        if (!f.ivaNoTotal) {
            // Line by line the slot is the lines' sum; each line's VAT was checked on its own.
            if (distancia(bs, g.base) > conversao)
                return recusa(nome + QStringLiteral(": as linhas somam base %1, o resumo do IVA tem base %2").arg(euros(g.base), euros(bs)));
            if (distancia(vs, g.iva) > conversao)
                return recusa(nome + QStringLiteral(": as linhas somam IVA %1, o resumo do IVA tem IVA %2").arg(euros(g.iva), euros(vs)));
            continue;
        }
        // On the total, each rate's VAT is rounded once: the slot's base is the lines' (a
        // VAT-inclusive price's VAT taken out of the rate's total: the lines' value with VAT),
        // its VAT rate x base.
        const bool todasInc = g.linhasInc == g.linhas, nenhumaInc = g.linhasInc == 0;
        if (nenhumaInc ? distancia(bs, g.base) > conversao
                       : todasInc ? distancia(bs + vs, g.base + g.iva) > conversao : distancia(bs, g.base) > 2 * umaLinha + conversao)
            return recusa(nome + QStringLiteral(": as linhas somam base %1, o resumo do IVA tem base %2").arg(euros(g.base), euros(bs)));
        const Currency esperado = Regras::ivaDe(bs, taxa);
        const long long folgaTaxa = (nenhumaInc ? r.meia + 1 : umaLinha * 2) + conversao;
        if (distancia(vs, esperado) > folgaTaxa)
            return recusa(nome + QStringLiteral(": o IVA %1 não é %2 da base %3 (%4)").arg(euros(vs), taxaTexto(taxa), euros(bs), euros(esperado)));
        // In the company's currency the rate's VAT is the one rounding of its lines' sums, each
        // kind of price on its own.
        if (!f.convertido && !f.detalhe.empty()) {
            Currency devido;
            for (const bool inc : {false, true}) {
                Currency soma;
                for (const LinhaFigura& l : f.detalhe)
                    if (l.taxa.raw() == chave && l.ivaIncluido == inc) soma += inc ? l.base + l.iva : l.base;
                devido += CalculoValores::IvaDoTotal(taxa, inc, soma, r.casas);
            }
            if (vs != devido) {
                const auto [guardadoIva, devidoIva] = doisValores(vs, devido);
                return recusa(nome + QStringLiteral(": o IVA %1 não é o IVA das linhas no total, %2").arg(guardadoIva, devidoIva));
            }
        }
    }

    Currency bases, iva;
    int emUso = 0;
    for (const auto& [chave, e] : resumo) {
        bases += e.base;
        iva += e.iva;
        ++emUso;
        if (grupos.count(chave) || (e.base.isZero() && e.iva.isZero())) continue;
        return recusa(QStringLiteral("IVA a %1: o resumo do IVA tem base %2 e IVA %3, nenhuma linha tem esta taxa")
                          .arg(taxaTexto(e.taxa), euros(e.base), euros(e.iva)));
    }

    // The sale settles the amount paid against the summary: on the total, a cent a rate may go
    // to the discount or the VAT.
    const long long folga = f.ivaNoTotal ? 2 * r.meia * emUso : 0;
    if (distancia(f.TotIva, iva) > folga)
        return recusa(QStringLiteral("o IVA do documento é %1, o resumo do IVA soma %2").arg(euros(f.TotIva), euros(iva)));
    if (distancia(f.TotDoc, bases + iva) > folga)
        return recusa(QStringLiteral("o total do documento é %1, o resumo do IVA soma %2 (base %3 + IVA %4)")
                          .arg(euros(f.TotDoc), euros(bases + iva), euros(bases), euros(iva)));
    if (f.TotIli - f.TotDesc + f.TotIva != f.TotDoc)
        return recusa(QStringLiteral("o total do documento %1 não é ilíquido %2 - descontos %3 + IVA %4")
                          .arg(euros(f.TotDoc), euros(f.TotIli), euros(f.TotDesc), euros(f.TotIva)));
    // On the total the lines' VAT is not the slots' (each rate rounded once): their bases were held to the slots'.
    if (!f.ivaNoTotal && distancia(f.TotDoc, basesLinhas + ivaLinhas) > folgaLinhas)
        return recusa(QStringLiteral("as linhas somam %1 (base %2 + IVA %3), o total do documento é %4")
                          .arg(euros(basesLinhas + ivaLinhas), euros(basesLinhas), euros(ivaLinhas), euros(f.TotDoc)));
    return QString();
}

namespace {

// The conversion's leniency: a currency of the company's (named by the document's id of it),
// other than its own, at a rate the document stores. A currency column naming none, or the
// company's own, is checked as the company's currency.
bool outraMoeda(long long moedaDocumento, bool existe, double cambio)
{
    // MoedaDocumento counts from 0 where the company's currency counts from 1.
    return existe && moedaDocumento + 1 != ParametrosEmpresa::MoedaBase() && cambio > 0 && cambio != 1;
}

// A document's figures gathered line by line, for either source (the stored rows or the rows
// about to be written).
struct Reunidas {
    FigurasDocumento f;
    std::map<std::pair<long long, bool>, LinhasTaxa> grupos;
    QString codigoDoc;
    int lugar = 0;

    // outraMoeda: the document's currency is one the company has, not its own, and the
    // document carries a rate to it.
    void cabecalho(long long calculoIvaDoc, bool outraMoeda, const QString& codigo)
    {
        const config::ConfigBase& cb = config::configBase();
        f.ivaNoTotal = cb.CalculoIvaFinal || calculoIvaDoc != 0;
        f.convertido = outraMoeda;
        // Sales round to the sales format, documents written by the program to the price format.
        f.casas = std::min(casasDe(cb.VendasFormato), casasDe(cb.PvpFormato));
        f.casasImpressas = std::max(casasDe(cb.VendasFormato), casasDe(cb.PvpFormato));
        codigoDoc = codigo.trimmed();
    }
    void linha(LinhaFigura l, long long numero)
    {
        ++lugar;
        if (l.base.isZero() && l.iva.isZero()) return; // a text line
        l.numero = numero > 0 ? int(numero) : lugar;
        l.codigoEfectivo = l.codigo.isEmpty() ? codigoDoc : l.codigo;
        LinhasTaxa& g = grupos[{l.taxa.raw(), l.ivaIncluido}];
        g.taxa = l.taxa;
        g.ivaIncluido = l.ivaIncluido;
        ++g.linhas;
        if (!l.iva.isZero()) ++g.comIva;
        g.base += l.base;
        g.iva += l.iva;
        f.detalhe.push_back(std::move(l));
    }
    FigurasDocumento& figuras()
    {
        for (const auto& [chave, g] : grupos) f.linhas.push_back(g);
        grupos.clear();
        return f;
    }
    QString confere() { return desacerto(figuras()); }
};

} // namespace

QString desacerto(db::Connection& cn, qint32 idDocumento)
{
    const std::optional<FigurasDocumento> f = figurasGuardadas(cn, idDocumento);
    if (!f) return QStringLiteral("Documento a assinar não foi encontrado.");
    return desacerto(*f);
}

std::optional<FigurasDocumento> figurasGuardadas(db::Connection& cn, qint32 idDocumento)
{
    // The header and its lines, in one statement (every sale signs); each column of a fixed
    // type, kept prepared on PostgreSQL.
    static const char* const kLinha[] = {"QuantLinhaDoc", "PvpLinhaDoc", "IliquidoLinhaDoc", "TotDescLinhaDoc", "CustosAdicLinhaDoc",
                                         "LiquidoLinhaDoc", "TotIvaLinhaDoc", "IvaLinhaDoc", "Desc1LinhaDoc", "Desc2LinhaDoc",
                                         "D3LinhaDoc", "D4LinhaDoc", "D5LinhaDoc"};
    static const auto texto = [](const db::cls2004MotorSQL& m) {
        QString sql = QStringLiteral("SELECT ");
        for (const char* c : {"TotDoc", "TotIli", "TotDesc", "TotIva"})
            sql += m.ColunaFixa(QStringLiteral("D.") + QLatin1String(c), 1, QLatin1String(c)) + QStringLiteral(", ");
        for (int k = 0; k < 4; ++k)
            for (const char* c : {kColTaxa[k], kColBase[k], kColValor[k]})
                sql += m.ColunaFixa(QStringLiteral("D.") + QLatin1String(c), 1, QLatin1String(c)) + QStringLiteral(", ");
        sql += m.ColunaFixa(QStringLiteral("D.CalculoIvaDoc"), 3, QStringLiteral("CalculoIvaDoc")) + QStringLiteral(", ")
               + m.ColunaFixa(QStringLiteral("D.MoedaDocumento"), 3, QStringLiteral("MoedaDocumento")) + QStringLiteral(", ")
               + m.ColunaFixa(QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM Moeda AS M WHERE M.IdMoeda = D.IdMoedaDocumento) THEN 1 ELSE 0 END"), 3,
                              QStringLiteral("MoedaExiste")) + QStringLiteral(", ")
               + m.ColunaFixa(QStringLiteral("COALESCE(D.CambioDocumento, 0)"), 7, QStringLiteral("Cambio")) + QStringLiteral(", ")
               + m.ColunaFixa(QStringLiteral("COALESCE(D.CodIIvaDocumento, '')"), 2, QStringLiteral("CodDoc")) + QStringLiteral(", ")
               + m.ColunaFixa(QStringLiteral("L.IdLinhaDoc"), 3, QStringLiteral("IdLinhaDoc")) + QStringLiteral(", ")
               + m.ColunaFixa(QStringLiteral("L.NumLinhaDoc"), 3, QStringLiteral("NumLinhaDoc")) + QStringLiteral(", ")
               + m.ColunaFixa(QStringLiteral("CASE WHEN L.IvaIncLinhaDoc = 1 THEN 1 ELSE 0 END"), 3, QStringLiteral("Inc")) + QStringLiteral(", ")
               + m.ColunaFixa(QStringLiteral("COALESCE(L.CodIIVaLinhaDoc, '')"), 2, QStringLiteral("CodLinha"));
        for (const char* c : kLinha)
            sql += QStringLiteral(", ") + m.ColunaFixa(QStringLiteral("COALESCE(L.%1, 0)").arg(QLatin1String(c)), qstrcmp(c, "QuantLinhaDoc") == 0 ? 7 : 1, QLatin1String(c));
        sql += QStringLiteral(" FROM Documento AS D LEFT JOIN LinhaDocumento AS L ON L.IdDocumento = D.IdDocumento WHERE D.IdDocumento = ?"
                              " ORDER BY L.NumLinhaDoc, L.IdLinhaDoc");
        return sql;
    };
    static QString feitos[2]; // per engine
    QString& sql = feitos[cn.motor().isSQLite() ? 0 : 1];
    if (sql.isEmpty()) sql = texto(cn.motor());
    db::Recordset rs = cn.QueryFixa(sql, {qlonglong(idDocumento)});
    if (!rs.ok()) throw db::DbError(-1, rs.error());
    if (rs.Eof()) return std::nullopt;
    Reunidas r;
    FigurasDocumento& f = r.f;
    f.TotDoc = rs.Cur(QStringLiteral("TotDoc"));
    f.TotIli = rs.Cur(QStringLiteral("TotIli"));
    f.TotDesc = rs.Cur(QStringLiteral("TotDesc"));
    f.TotIva = rs.Cur(QStringLiteral("TotIva"));
    for (int k = 0; k < 4; ++k) {
        f.Iva[k] = rs.Cur(QLatin1String(kColTaxa[k]));
        f.IncIva[k] = rs.Cur(QLatin1String(kColBase[k]));
        f.ValIva[k] = rs.Cur(QLatin1String(kColValor[k]));
    }
    r.cabecalho(rs.Long(QStringLiteral("CalculoIvaDoc")),
                outraMoeda(rs.Long(QStringLiteral("MoedaDocumento")), rs.Long(QStringLiteral("MoedaExiste")) == 1, rs.Dbl(QStringLiteral("Cambio"))),
                rs.Text(QStringLiteral("CodDoc")));
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.Text(QStringLiteral("IdLinhaDoc")).isEmpty()) continue; // a header without lines
        LinhaFigura l;
        l.base = rs.Cur(QStringLiteral("LiquidoLinhaDoc"));
        l.iva = rs.Cur(QStringLiteral("TotIvaLinhaDoc"));
        l.quant = rs.Dbl(QStringLiteral("QuantLinhaDoc"));
        l.pvp = rs.Cur(QStringLiteral("PvpLinhaDoc"));
        l.iliquido = rs.Cur(QStringLiteral("IliquidoLinhaDoc"));
        l.descontos = rs.Cur(QStringLiteral("TotDescLinhaDoc"));
        l.custos = rs.Cur(QStringLiteral("CustosAdicLinhaDoc"));
        l.taxa = rs.Cur(QStringLiteral("IvaLinhaDoc"));
        l.ivaIncluido = rs.Long(QStringLiteral("Inc")) == 1;
        l.codigo = rs.Text(QStringLiteral("CodLinha")).trimmed();
        for (const char* c : {"Desc1LinhaDoc", "Desc2LinhaDoc", "D3LinhaDoc", "D4LinhaDoc", "D5LinhaDoc"})
            if (rs.Cur(QLatin1String(c)) == Currency(100)) l.descontoTotal = true;
        r.linha(l, rs.Long(QStringLiteral("NumLinhaDoc")));
    }
    return r.figuras();
}

QString desacerto(const Cabecalho& c, const std::vector<Linha>& linhas)
{
    Reunidas r;
    FigurasDocumento& f = r.f;
    f.TotDoc = c.totais.TotDoc;
    f.TotIli = c.totais.TotIli;
    f.TotDesc = c.totais.TotDesc;
    f.TotIva = c.totais.TotIva;
    for (int k = 0; k < 4; ++k) {
        f.Iva[k] = c.totais.Iva[k];
        f.IncIva[k] = c.totais.IncIva[k];
        f.ValIva[k] = c.totais.ValIva[k];
    }
    // Bound, not read: checked as in the company's currency (the signer checks a document in
    // another currency on its stored rows, where the currency is looked up).
    r.cabecalho(c.CalculoIvaDoc, false, c.CodIIvaDocumento.value_or(QString()));
    // In the order the stored read gives them: by number, then as inserted.
    std::vector<const Linha*> ordem;
    for (const Linha& l : linhas) ordem.push_back(&l);
    std::stable_sort(ordem.begin(), ordem.end(), [](const Linha* a, const Linha* b) { return a->NumLinhaDoc < b->NumLinhaDoc; });
    for (const Linha* x : ordem) {
        LinhaFigura l;
        l.base = x->LiquidoLinhaDoc;
        l.iva = x->TotIvaLinhaDoc;
        l.quant = x->QuantLinhaDoc;
        l.pvp = x->PVPLinhadoc;
        l.iliquido = x->IliquidoLinhaDoc;
        l.descontos = x->TotDescLinhaDoc;
        l.taxa = x->IvaLinhaDoc;
        l.ivaIncluido = x->IvaIncLinhaDoc == 1;
        l.codigo = x->CodIIvaLinhaDoc.value_or(QString()).trimmed();
        for (const Currency d : {x->Desc1LinhaDoc, x->Desc2LinhaDoc, x->D3LinhaDoc, x->D4LinhaDoc, x->D5LinhaDoc})
            if (d == Currency(100)) l.descontoTotal = true;
        r.linha(l, x->NumLinhaDoc);
    }
    return r.confere();
}

QString guardadoComo(const Cabecalho& c, const std::vector<Linha>& linhas, qint32 idDocumento, QVariantList& valores)
{
    const auto moeda = [](Currency v) { return QVariant::fromValue(v); };
    QString sql = QStringLiteral("TotDoc = ? AND TotIli = ? AND TotDesc = ? AND TotIva = ?");
    valores << moeda(c.totais.TotDoc) << moeda(c.totais.TotIli) << moeda(c.totais.TotDesc) << moeda(c.totais.TotIva);
    for (int k = 0; k < 4; ++k) {
        sql += QStringLiteral(" AND %1 = ? AND %2 = ? AND %3 = ?").arg(QLatin1String(kColTaxa[k]), QLatin1String(kColBase[k]), QLatin1String(kColValor[k]));
        valores << moeda(c.totais.Iva[k]) << moeda(c.totais.IncIva[k]) << moeda(c.totais.ValIva[k]);
    }
    sql += QStringLiteral(" AND COALESCE(CalculoIvaDoc, 0) = ? AND COALESCE(MoedaDocumento, 0) = ? AND COALESCE(CodIIvaDocumento, '') = COALESCE(?, '')");
    valores << qlonglong(c.CalculoIvaDoc) << qlonglong(c.MoedaDocumento) << c.CodIIvaDocumento.value_or(QString()).trimmed();
    // The lines' values, each summed on its own: a line changed since changes a sum.
    Currency base, iva, iliquido, descontos, taxas;
    for (const Linha& l : linhas) {
        base += l.LiquidoLinhaDoc;
        iva += l.TotIvaLinhaDoc;
        iliquido += l.IliquidoLinhaDoc;
        descontos += l.TotDescLinhaDoc;
        taxas += l.IvaLinhaDoc;
    }
    // The count and the sums in one pass over the lines (a subquery each read them six times).
    QString leitura = QStringLiteral("COUNT(*)");
    QString esperado = QStringLiteral("?");
    QVariantList somas{qlonglong(linhas.size())};
    for (const auto& [coluna, soma] : {std::pair{"LiquidoLinhaDoc", base}, {"TotIvaLinhaDoc", iva}, {"IliquidoLinhaDoc", iliquido},
                                       {"TotDescLinhaDoc", descontos}, {"IvaLinhaDoc", taxas}}) {
        leitura += QStringLiteral(", ROUND(COALESCE(SUM(Lg.%1), 0), 4)").arg(QLatin1String(coluna));
        esperado += QStringLiteral(", ?");
        somas << moeda(soma);
    }
    sql += QStringLiteral(" AND (%1) = (SELECT %2 FROM LinhaDocumento AS Lg WHERE Lg.IdDocumento = ?)").arg(esperado, leitura);
    valores << somas << qlonglong(idDocumento);
    return sql;
}

QString desacertoCC(db::Connection& cn, qint32 idCC)
{
    const db::Recordset rs = cn.Query(
        QStringLiteral("SELECT C.ValorDebCC, C.ValorCreCC, COALESCE(C.CodIIvaCC, '') AS CodDoc, L.IdLinhaCC, COALESCE(L.IdTipoLinhaCC, 0) AS TipoLinha, "
                       "L.TxIvaLinhaCC AS Taxa, L.TotalLinhaCC AS Total, L.ValorIvaLinhaCC AS Valor, COALESCE(L.CodIIvaLinhaCC, '') AS CodLinha "
                       "FROM CCorrente AS C LEFT JOIN LinhaCCorrente AS L ON L.IdCC = C.IdCC WHERE C.IdCC = ? ORDER BY L.IdLinhaCC"),
        {qlonglong(idCC)});
    if (!rs.ok()) throw db::DbError(-1, rs.error());
    if (rs.Eof()) return QStringLiteral("Documento a assinar não foi encontrado.");
    const config::ConfigBase& cb = config::configBase();
    const Regras r(casasDe(cb.VendasFormato));
    const int casasImpressas = std::max(casasDe(cb.VendasFormato), casasDe(cb.PvpFormato));
    const Currency debito = rs.Cur(QStringLiteral("ValorDebCC")), credito = rs.Cur(QStringLiteral("ValorCreCC"));
    if (debito < Currency() || credito < Currency())
        return recusa(QStringLiteral("o documento tem um valor negativo (%1)").arg(euros(debito < Currency() ? debito : credito)));
    // An entry is a debit or a credit (or states the same value on both sides).
    if (!debito.isZero() && !credito.isZero() && debito != credito)
        return recusa(QStringLiteral("o débito %1 e o crédito %2 do documento não conferem").arg(euros(debito), euros(credito)));
    const Currency valor = credito.isZero() || credito == debito ? debito : credito;
    const QString codigoDoc = rs.Text(QStringLiteral("CodDoc")).trimmed();
    Currency total;
    int linhas = 0, lugar = 0;
    // Each line's total has its VAT in it: the VAT is rate x the rest, within that line's rounding.
    for (db::Recordset g = rs; !g.Eof(); g.MoveNext()) {
        if (g.Text(QStringLiteral("IdLinhaCC")).isEmpty()) continue; // an entry without lines
        ++lugar;
        const Currency taxa = g.Cur(QStringLiteral("Taxa")), iva = g.Cur(QStringLiteral("Valor")), soma = g.Cur(QStringLiteral("Total"));
        if (soma.isZero() && iva.isZero()) continue; // a text line
        const QString nome = QStringLiteral("a linha %1").arg(lugar);
        // A line of no value prints as text: a value on it would be counted and never shown.
        if (g.Long(QStringLiteral("TipoLinha")) == 0)
            return recusa(nome + QStringLiteral(" não é uma linha de valor, mas tem o valor %1").arg(euros(soma)));
        if (soma < Currency() || iva < Currency()) return recusa(nome + QStringLiteral(" tem um valor negativo (%1)").arg(euros(soma < Currency() ? soma : iva)));
        const QString codigo = g.Text(QStringLiteral("CodLinha")).trimmed();
        if (taxa.isZero() && codigo.isEmpty() && codigoDoc.isEmpty()) return recusa(nome + QStringLiteral(" tem IVA a 0% sem código de isenção"));
        if (!taxa.isZero() && !codigo.isEmpty())
            return recusa(nome + QStringLiteral(" tem IVA a %1 e o código de isenção %2").arg(taxaTexto(taxa), codigo));
        for (const Currency v : {soma, iva})
            if (!impresso(v, casasImpressas)) return recusa(nome + QStringLiteral(" tem o valor %1, que não é o que imprime").arg(guardado(v)));
        ++linhas;
        total += soma;
        const Currency base = soma - iva, esperado = Regras::ivaDe(base, taxa);
        if (distancia(iva, esperado) > r.porLinha(taxa))
            return recusa(QStringLiteral("a linha %1: o IVA %2 não é %3 da base %4 (%5)").arg(lugar).arg(euros(iva), taxaTexto(taxa), euros(base), euros(esperado)));
    }
    if (linhas > 0 && total != valor)
        return recusa(QStringLiteral("as linhas somam %1, o documento tem o valor %2").arg(euros(total), euros(valor)));
    return QString();
}

} // namespace documento
