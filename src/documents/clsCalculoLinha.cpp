/*
 * Turns a line's price and quantity, or a typed gross value, into gross, discounts, net and VAT.
 * Calculo picks one of six routes by whether there is an extra charge, whether that charge is
 * already included, and whether the discounts work on a value without VAT. The routes are built
 * from small steps that read and overwrite shared fields such as iliquido_, descTotal_ and
 * liquido_, so their order is part of the arithmetic. The gross must stand before passoD runs, and
 * the discounts before passoN or passoR.
 */
#include "documents/clsCalculoLinha.h"
#include "documents/CalculoValores.h"
#include "documents/ParametrosEmpresa.h"
#include "platform/VbError.h"

using namespace CalculoValores;

clsCalculoLinha::clsCalculoLinha()
{
    // casas_ starts at 0, so if the base currency has no sales format, amounts are rounded to
    // whole units.
    setMoeda(ParametrosEmpresa::MoedaBase());
}

void clsCalculoLinha::setMoeda(int v)
{
    moeda_ = v;
    QString formato;
    if (ParametrosEmpresa::FormatoVendas(v, formato)) casas_ = NumeroCasasDecimais(formato);
}

void clsCalculoLinha::checkIndex(int i)
{
    if (i < 0 || i > 4) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
}

void clsCalculoLinha::setDescTotal(int i, Currency v) { checkIndex(i); descTotal_[i] = v; }
Currency clsCalculoLinha::DescTotal(int i) const { checkIndex(i); return descTotal_[i]; }
void clsCalculoLinha::setTxDE(int i, Currency v) { checkIndex(i); txDE_[i] = v; }
Currency clsCalculoLinha::TxDE(int i) const { checkIndex(i); return txDE_[i]; }

Currency clsCalculoLinha::Descontos() const
{
    return descTotal_[0] + descTotal_[1] + descTotal_[2] + descTotal_[3] + descTotal_[4];
}

Currency clsCalculoLinha::halfUp(Currency v) const { return platform::arredonda(v, casas_, platform::Rounding::HalfUp); }
// With two decimals, 1.239 is cut to 1.23, or becomes 1.24 when descontosOLD_ is set.
Currency clsCalculoLinha::disc(Currency v) const { return descontosOLD_ ? platform::arredonda(v, casas_, platform::Rounding::HalfUp) : platform::arredonda(v, casas_, platform::Rounding::Floor); }

Currency clsCalculoLinha::fwdVat(int isento, Currency a) const
{
    // The rate as a fraction is itself taken to four decimals before the product.
    return CalculaIva(isento, a, iva_.mulDouble(0.01), casas_);
}

// The VAT contained in an amount, not added to it: at 23 %, 123 holds 23. The rate stays a double
// here, whereas fwdVat first brings it to four decimals.
Currency clsCalculoLinha::inclVat(int isento, Currency a) const
{
    return CalculaIvaIncluido(isento, a, iva_.toDouble() * 0.01, casas_);
}

void clsCalculoLinha::passoX()
{
    custosExtra_ = halfUp(pvpTaxa_.mulDouble(qtTaxa_));
}

void clsCalculoLinha::grossComPreco()
{
    // Rounded once from the exact product, as every other valuation of a line and the signer's
    // check round it (a floating product put 2,901 x 9,95 a cent away).
    iliquido_ = ValorQuantidade(pvp_, Currency::fromDouble(quant_), casas_);
}

// Takes the VAT off the gross before the discounts are worked out: 123 at 23 % becomes 100.
void clsCalculoLinha::passoB(int isento, int ivaIncluido)
{
    if (ivaIncluido == 1) iliquido_ = halfUp(iliquido_ - inclVat(isento, iliquido_));
}

// Each rate works on what the earlier discounts left: a gross of 100 with three rates of 10 gives
// 10, 9 and 8.10. A typed amount above zero in valD1_ or valD2_ replaces its rate. The per-unit
// form of the first discount needs both usoKV_ and a caller that allows it through formaKV.
void clsCalculoLinha::passoD(bool formaKV)
{
    // Products in double precision, in the order written, then taken to four decimals.
    auto pct = [](Currency base, Currency taxa) { return Currency::fromDouble(base.toDouble() * 0.01 * taxa.toDouble()); };
    auto pctTaxaPrimeiro = [](Currency taxa, Currency base) { return Currency::fromDouble(taxa.toDouble() * 0.01 * base.toDouble()); };
    if (valD1_ > Currency()) {
        descTotal_[0] = valD1_;
    } else if (usoKV_ && formaKV) {
        // Rounding per unit first changes the result: 3 units at 0.99 with 10 % give 0.10 each and
        // 0.30 in all, where 10 % of 2.97 would be cut to 0.29.
        const Currency porUnidade = halfUp(pct(pvp_, txDE_[0]));
        // Rounded again on the whole quantity: a weighed line's discount is money too.
        descTotal_[0] = halfUp(porUnidade.mulDouble(quant_));
    } else {
        descTotal_[0] = disc(pct(iliquido_, txDE_[0]));
    }
    descTotal_[1] = valD2_ > Currency() ? valD2_ : disc(pctTaxaPrimeiro(txDE_[1], iliquido_ - descTotal_[0]));
    descTotal_[2] = disc(pctTaxaPrimeiro(txDE_[2], iliquido_ - descTotal_[0] - descTotal_[1]));
    descTotal_[3] = disc(pctTaxaPrimeiro(txDE_[3], iliquido_ - descTotal_[0] - descTotal_[1] - descTotal_[2]));
    descTotal_[4] = disc(pctTaxaPrimeiro(txDE_[4], iliquido_ - descTotal_[0] - descTotal_[1] - descTotal_[2] - descTotal_[3]));
}

void clsCalculoLinha::passoN()
{
    liquido_ = halfUp(iliquido_ - Descontos());
}

// A gross of 123 with a 12.30 discount at 23 % becomes gross 100, discount 10, net 90 and VAT
// 20.70. Net is gross less discount and the VAT is what was taken out, so the restated figures
// still add up.
void clsCalculoLinha::passoR(int isento)
{
    // The VAT-inclusive line restated without VAT: the whole discount stands in the second.
    grossNet_ = iliquido_ - inclVat(isento, iliquido_);
    // Reads the discounts as passoD left them, so it has to come before descTotal_ is rewritten.
    // From here iliquido_ holds the discounted value with VAT, until the last line puts the gross
    // back.
    iliquido_ = iliquido_ - Descontos();
    ivaTotal_ = inclVat(isento, iliquido_);
    liquido_ = iliquido_ - ivaTotal_;
    descTotal_[0] = descTotal_[2] = descTotal_[3] = descTotal_[4] = Currency();
    descTotal_[1] = grossNet_ - liquido_;
    iliquido_ = grossNet_;
}

// A charge counts as present when either its quantity or its price is above zero. With no price,
// iliquido_ is an input that the routes overwrite, so set it again before a second call: in the
// route that adds the charge to it, a typed 100 with a charge of 5 would go from 105 to 110.
void clsCalculoLinha::Calculo(int IsentoIva, int IvaIncluido)
{
    if (qtTaxa_ <= 0 && pvpTaxa_ <= Currency()) {
        custosExtra_ = Currency();
        if (descontosIVA_) CalculoSemTaxasDescIva(IsentoIva, IvaIncluido);
        else CalculoSemTaxas(IsentoIva, IvaIncluido);
    } else if (taxasIncluidas_) {
        if (descontosIVA_) CalculoTaxasIncluidasDescIva(IsentoIva, IvaIncluido);
        else CalculoTaxasIncluidas(IsentoIva, IvaIncluido);
    } else {
        if (descontosIVA_) CalculoTaxasExcluidasDescIva(IsentoIva, IvaIncluido);
        else CalculoTaxasExcluidas(IsentoIva, IvaIncluido);
    }
}

void clsCalculoLinha::CalculoSemTaxas(int isento, int ivaIncluido)
{
    if (!pvp_.isZero()) {
        grossComPreco();
    } else {
        iliquido_ = halfUp(iliquido_);
        if (colunaPVP_ && anulaIliquido_) iliquido_ = Currency();
    }
    passoD(true);
    passoN();
    // passoR has to follow the discounts here, because they were worked out on the value with VAT.
    if (ivaIncluido == 1) passoR(isento);
    else ivaTotal_ = fwdVat(isento, liquido_);
}

void clsCalculoLinha::CalculoSemTaxasDescIva(int isento, int ivaIncluido)
{
    if (!pvp_.isZero()) grossComPreco();
    else if (anulaIliquido_) iliquido_ = Currency();
    passoB(isento, ivaIncluido);
    passoD(true);
    passoN();
    ivaTotal_ = fwdVat(isento, liquido_);
}

// The gross value from the price, or the typed value less the extra charges (never below 0).
void clsCalculoLinha::brutoSemEncargos()
{
    if (!pvp_.isZero()) {
        grossComPreco();
        return;
    }
    // The typed value is taken to include the charge, so 50 with a charge of 5 leaves 45 for the
    // discounts to work on.
    iliquido_ = halfUp(iliquido_) - custosExtra_;
    if (colunaPVP_ && anulaIliquido_) iliquido_ = Currency();
    if (iliquido_ < Currency()) iliquido_ = Currency();
}

// The charge escapes the discounts but not the VAT: a gross of 100 less 10 %, with a charge of 5,
// ends as gross 105, net 95 and, at 23 %, VAT 21.85.
void clsCalculoLinha::CalculoTaxasExcluidas(int isento, int ivaIncluido)
{
    passoX();
    brutoSemEncargos();
    passoD(true);
    passoN();
    if (ivaIncluido == 1) {
        passoR(isento);
        iliquido_ = grossNet_ + custosExtra_;
    } else {
        iliquido_ = iliquido_ + custosExtra_;
    }
    liquido_ = liquido_ + custosExtra_;
    // Replaces the VAT that passoR worked out, which did not cover the charge.
    ivaTotal_ = fwdVat(isento, liquido_);
}

void clsCalculoLinha::CalculoTaxasExcluidasDescIva(int isento, int ivaIncluido)
{
    passoX();
    if (!pvp_.isZero()) grossComPreco();
    else if (anulaIliquido_) iliquido_ = Currency();
    passoB(isento, ivaIncluido);
    passoD(true);
    // Has to stay between the two steps: before passoD the charge would be discounted, and after
    // passoN it would be missing from the net and so from the VAT.
    iliquido_ = custosExtra_ + iliquido_; // the discounts were taken without the charge
    passoN();
    ivaTotal_ = fwdVat(isento, liquido_);
}

void clsCalculoLinha::CalculoTaxasIncluidas(int isento, int ivaIncluido)
{
    passoX();
    brutoSemEncargos();
    passoD(false);
    passoN();
    if (ivaIncluido == 1) passoR(isento);
    else ivaTotal_ = fwdVat(isento, liquido_);
    // The charge is reported as part of the net, so it may not exceed it: a charge of 5 on a net
    // of 3 becomes 3.
    if (custosExtra_ > liquido_) custosExtra_ = liquido_;
}

void clsCalculoLinha::CalculoTaxasIncluidasDescIva(int isento, int ivaIncluido)
{
    passoX();
    if (!pvp_.isZero()) grossComPreco();
    else if (anulaIliquido_) iliquido_ = Currency();
    passoB(isento, ivaIncluido);
    passoD(false);
    passoN();
    ivaTotal_ = fwdVat(isento, liquido_);
    if (custosExtra_ > liquido_) custosExtra_ = liquido_;
}
