/*
 * Converts amounts by way of the company's base currency, using a current and a previous currency
 * held as state. CarregaInfo moves the current one to the previous and loads the new one's rates,
 * which the Conversor methods then apply. Converting from one currency to another therefore takes
 * two CarregaInfo calls, source first and target second, before ConversorMoeda. Each conversion
 * swaps in the decimals for its kind of amount through a scope object that restores them on
 * return.
 */
#include "documents/clsMoeda.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Currency.h"

#include <cmath>

namespace {

int16_t moedaCasas(const QString& formato) { return int16_t(DV2004RotinasBase::NumeroCasasDecimais(formato)); }

// A four-decimal amount to n decimals, exactly, halves to the even neighbour.
double moedaRndFixo(Currency valor, int n)
{
    const QString formato = n > 0 ? QStringLiteral("0.") + QString(n, u'0') : QStringLiteral("0");
    return DV2004RotinasBase::ConverteMoeda(valor, 0, formato).toDouble();
}

// Fifteen digits drop binary noise before the conversion to four decimals: 0.1 + 0.2 is read as
// 0.3.
Currency moedaFixo(double x) { return DV2004RotinasBase::TextoParaMoeda(QString::number(x, 'g', 15)); }

} // namespace

// The decimals one call works with: chosen by its kind of amount, put back when it returns
// (also when it throws).
class clsMoeda::DecimaisDaChamada {
public:
    // The current decimals are saved before usa overwrites them. With tipo 0 they stay in force,
    // and the destructor writes back the same values.
    DecimaisDaChamada(clsMoeda& m, int16_t tipo, Operacao op)
        : m_(m), base_(m.nDecBase), esc_(m.nDecEsc), euro_(m.nDecEuro), outra_(m.nDecOutra)
    {
        if (tipo == 0) return;
        const config::ConfigBase& c = config::configBase();
        if (tipo == 1) {
            usa(c.PvpFormato, c.PVPEscudos, c.PVPEuros, c.PVPOutras);
        } else if (op == Operacao::Moeda) {
            usa(c.VendasFormato, c.VendasEscudos, c.VendasEuros, c.VendasOutras);
        } else {
            usa(c.PrFinFormato, c.PrFinEscudos, c.PRFinEuros, c.PrFinOutras);
        }
    }
    ~DecimaisDaChamada()
    {
        m_.nDecBase = base_;
        m_.nDecEsc = esc_;
        m_.nDecEuro = euro_;
        m_.nDecOutra = outra_;
    }
    // A copy would restore the decimals a second time, at the end of its own life.
    DecimaisDaChamada(const DecimaisDaChamada&) = delete;
    DecimaisDaChamada& operator=(const DecimaisDaChamada&) = delete;

private:
    void usa(const QString& base, const QString& esc, const QString& euro, const QString& outra)
    {
        m_.nDecBase = moedaCasas(base);
        m_.nDecEsc = moedaCasas(esc);
        m_.nDecEuro = moedaCasas(euro);
        m_.nDecOutra = moedaCasas(outra);
    }
    clsMoeda& m_;
    int16_t base_, esc_, euro_, outra_;
};

clsMoeda::clsMoeda()
{
    const config::ConfigBase& c = config::configBase();
    nDecOutra = moedaCasas(c.VendasOutras);
    nDecEsc = moedaCasas(c.VendasEscudos);
    nDecEuro = moedaCasas(c.VendasEuros);
    nDecBase = moedaCasas(c.VendasFormato);
    MoedaBase = config::empresa().MoedaBase;
    OldMoeda = MoedaBase;
}

double clsMoeda::F(double x) { return moedaFixo(x).toDouble(); }

// Works on decimal digits, so the binary form of x cannot tip a half. For 2.345 and n = 2, guardar
// is 3, inteiro 234 and resto starts with 5 followed by zeros; 234 is even, so the result is 2.34.
// For 2.355, inteiro is the odd 235 and goes up to 2.36. The sign is put back at the end, so
// negative amounts round like positive ones.
double clsMoeda::Rnd(double x, int n)
{
    if (!std::isfinite(x) || x == 0) return x;
    if (n < 0) n = 0;
    // The decimal value of x as its 15 significant digits show it: d.dddddddddddddd e exp.
    const QString s = QString::number(std::fabs(x), 'e', 14);
    const qsizetype e = s.indexOf(u'e');
    const int exp = s.mid(e + 1).toInt();
    QString digitos = s.left(e);
    digitos.remove(u'.');
    const int guardar = exp + 1 + n; // digits kept in front of the rounding place
    // The rounding place lies beyond the 15 digits, so there is nothing to round off.
    if (guardar >= digitos.size()) return x;
    // The value is below a tenth of the last kept place: 0.0004 with n = 2 gives -1 and rounds to
    // 0. At exactly 0 the first digit still decides, so 0.006 becomes 0.01.
    if (guardar < 0) return 0;
    qint64 inteiro = guardar == 0 ? 0 : digitos.left(guardar).toLongLong();
    const QString resto = digitos.mid(guardar);
    bool sobe = resto.at(0) > u'5';
    if (resto.at(0) == u'5') {
        bool maisDeMetade = false;
        for (qsizetype i = 1; i < resto.size(); ++i)
            if (resto.at(i) != u'0') maisDeMetade = true;
        sobe = maisDeMetade || (inteiro & 1);
    }
    if (sobe) ++inteiro;
    // Parsing the decimal text gives the double nearest to the rounded value.
    const double v = QStringLiteral("%1e-%2").arg(inteiro).arg(n).toDouble();
    return x < 0 ? -v : v;
}

double clsMoeda::ConversorMoeda(double vvalor, int16_t Tipo)
{
    DecimaisDaChamada decimais(*this, Tipo, Operacao::Moeda);
    // Fallback for a current currency that has no conversion below: the amount itself, rounded to
    // the base decimals.
    const double R = moedaRndFixo(moedaFixo(vvalor), nDecBase);
    // B is the amount in the base currency and stays 0 when the previous currency has no route to
    // it. A converted B is rounded before the second step, so a round trip need not be exact: with
    // euro as base and two decimals, 1000 escudos become 4.99 euros, and those give 1000.41.
    double B = 0;
    if (OldMoeda == MoedaBase) {
        B = vvalor;
    } else if (MoedaBase == 1 && OldMoeda == 2) {
        B = Rnd(F(vvalor) * DV2004RotinasBase::TaxaEscudo, nDecBase);
    } else if (MoedaBase == 1 && OldMoeda == 3) {
        B = Rnd(F(vvalor) * OldTaxaConvEsc, nDecBase);
    } else if (MoedaBase == 2 && OldMoeda == 1) {
        B = Rnd(F(vvalor) / DV2004RotinasBase::TaxaEscudo, nDecBase);
    } else if (MoedaBase == 2 && OldMoeda == 3) {
        B = Rnd(F(vvalor) * OldTaxaConvEuro, nDecBase);
    }
    switch (MoedaActual) {
    case 1:
        return MoedaBase == 1 ? moedaRndFixo(moedaFixo(B), nDecEsc) : Rnd(F(B) * DV2004RotinasBase::TaxaEscudo, nDecEsc);
    case 2:
        return MoedaBase == 2 ? moedaRndFixo(moedaFixo(B), nDecEuro) : Rnd(F(B) / DV2004RotinasBase::TaxaEscudo, nDecEuro);
    case 3: {
        if (MoedaBase != 1 && MoedaBase != 2) return R;
        const double taxa = MoedaBase == 1 ? TaxaConvActualEsc : TaxaConvActualEuro;
        // A zero rate cannot divide, so the amount is only rounded.
        if (taxa == 0) return moedaRndFixo(moedaFixo(B), nDecOutra);
        return Rnd(F(B) / taxa, nDecOutra);
    }
    default:
        return R;
    }
}

void clsMoeda::CarregaInfo(int16_t iTipoMoeda, int32_t MoedaActualID)
{
    const bool dupla = iTipoMoeda == 2 && MoedaActualID > 0 && MoedaDupla;
    // The previous values must be copied before the current ones are overwritten. On a new object
    // MoedaActual is 0, so unless it was set by hand, the first call leaves 0 in OldMoeda, not the
    // base currency.
    OldMoeda = MoedaActual;
    OldTaxaConvEsc = TaxaConvActualEsc;
    OldTaxaConvEuro = TaxaConvActualEuro;
    IdOldMoeda = IdMoedaActual;
    MoedaActual = iTipoMoeda;
    if (!dupla) {
        // Escudo and euro need no rate from the table, so they return before the connection is
        // checked.
        if (MoedaActual != 3) {
            IdMoedaActual = 0;
            TaxaConvActualEsc = 1;
            TaxaConvActualEuro = 1;
            return;
        }
        IdMoedaActual = MoedaActualID;
    } else {
        IdMoedaActual = 0;
        TaxaConvActualEsc = 1;
        TaxaConvActualEuro = 1;
    }
    if (!mAdoCn || !mAdoCn->IsOpen())
        throw db::DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    const db::Recordset rs = mAdoCn->Query(
        QStringLiteral("SELECT TxConvEsc, TxConvEuro, CodMoeda FROM Moeda WHERE IdMoeda = ?"), {MoedaActualID});
    // An unknown currency is not an error: the rates become 1, so amounts convert one to one.
    // MoedaActual stays 3 in that case, and only IdMoedaActual shows 0.
    if (rs.isEmpty()) {
        if (!dupla) {
            TaxaConvActualEsc = 1;
            TaxaConvActualEuro = 1;
            SiglaMoeda.clear();
            IdMoedaActual = 0;
        } else {
            idMoedaDupla_ = 0;
            TaxaConvOutraEuro = 1;
        }
        return;
    }
    auto taxa = [&rs](const QString& coluna) {
        const double t = DV2004RotinasBase::TextoParaMoeda(rs.Text(coluna)).toDouble();
        // A rate of zero is read as 1, which keeps zero out of the later divisions.
        return t == 0 ? 1.0 : t;
    };
    if (!dupla) {
        TaxaConvActualEsc = taxa(QStringLiteral("TxConvEsc"));
        TaxaConvActualEuro = taxa(QStringLiteral("TxConvEuro"));
        SiglaMoeda = rs.Text(QStringLiteral("CodMoeda")).trimmed();
    } else {
        idMoedaDupla_ = MoedaActualID;
        TaxaConvOutraEuro = taxa(QStringLiteral("TxConvEuro"));
    }
}

// Multiplies by the rate where ConversorMoeda divides: at 0.8 euros a unit, 125 units make 100
// euros. An amount already in the base currency comes back unrounded, and a pair without a route
// gives 0.
double clsMoeda::ConversorBase(double vvalor, int16_t Tipo)
{
    DecimaisDaChamada decimais(*this, Tipo, Operacao::Base);
    if (MoedaActual == MoedaBase) return vvalor;
    if (MoedaBase == 1 && MoedaActual == 2) return Rnd(F(vvalor) * DV2004RotinasBase::TaxaEscudo, nDecBase);
    if (MoedaBase == 1 && MoedaActual == 3) return Rnd(F(vvalor) * TaxaConvActualEsc, nDecBase);
    if (MoedaBase == 2 && MoedaActual == 1) return Rnd(F(vvalor) / DV2004RotinasBase::TaxaEscudo, nDecBase);
    if (MoedaBase == 2 && MoedaActual == 3) return Rnd(F(vvalor) * TaxaConvActualEuro, nDecBase);
    return 0;
}

double clsMoeda::ConversorDupMoeda(double vvalor, int16_t Tipo)
{
    DecimaisDaChamada decimais(*this, Tipo, Operacao::Dupla);
    if (MoedaActual != 2 || MoedaBase != 2) return 0;
    // The rate is 0 until CarregaInfo handles a dual currency or the caller sets it; until then
    // the amount is only rounded.
    if (TaxaConvOutraEuro == 0) return moedaRndFixo(moedaFixo(vvalor), nDecBase);
    return Rnd(F(vvalor) / TaxaConvOutraEuro, nDecBase);
}
