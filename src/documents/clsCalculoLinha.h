#pragma once
#include "platform/Currency.h"

#include <array>

// Values one document line: gross amount, five cascaded discounts, net amount, VAT and the
// per-unit extra charge. Write the inputs, call Calculo, read the results. Touches no
// database. Rounding: results half up (ties towards plus infinity) to the decimals of the
// sales format of Moeda (the touch-sale discount on the whole quantity too, so every result is
// money in those decimals); percentage discounts cut unless DescontosOLD. Overflow, a rate of
// -100 % and an index outside 0..4 throw platform::VbError; the results are then unusable.
class clsCalculoLinha {
public:
    clsCalculoLinha();

    void setUsoKV(bool v) { usoKV_ = v; }
    bool usoKV() const { return usoKV_; }
    void setDescontosOLD(bool v) { descontosOLD_ = v; }
    bool DescontosOLD() const { return descontosOLD_; }
    void setTaxasIncluidas(bool v) { taxasIncluidas_ = v; }
    bool TaxasIncluidas() const { return taxasIncluidas_; }
    void setCustosExtra(Currency v) { custosExtra_ = v; }
    Currency CustosExtra() const { return custosExtra_; }
    void setQtTaxa(double v) { qtTaxa_ = v; }
    double QtTaxa() const { return qtTaxa_; }
    void setPvpTaxa(Currency v) { pvpTaxa_ = v; }
    Currency PvpTaxa() const { return pvpTaxa_; }
    void setColunaPVP(bool v) { colunaPVP_ = v; }
    bool ColunaPVP() const { return colunaPVP_; }
    void setAnulaIliquido(bool v) { anulaIliquido_ = v; }
    bool AnulaIliquido() const { return anulaIliquido_; }
    void setDescontosIVA(bool v) { descontosIVA_ = v; }
    bool DescontosIVA() const { return descontosIVA_; }
    // 1 escudos, 2 euros, 3 other: also sets the decimals from that currency's sales
    // format; any other value is stored and keeps the decimals.
    void setMoeda(int v);
    int Moeda() const { return moeda_; }
    void setDescTotal(int i, Currency v);
    Currency DescTotal(int i) const;
    Currency Descontos() const;
    void setIvaTotal(Currency v) { ivaTotal_ = v; }
    Currency IvaTotal() const { return ivaTotal_; }
    void setLiquido(Currency v) { liquido_ = v; }
    Currency Liquido() const { return liquido_; }
    void setIliquido(Currency v) { iliquido_ = v; }
    Currency Iliquido() const { return iliquido_; }
    void setQuant(double v) { quant_ = v; }
    double Quant() const { return quant_; }
    void setPvp(Currency v) { pvp_ = v; }
    Currency Pvp() const { return pvp_; }
    void setIva(Currency v) { iva_ = v; }
    Currency Iva() const { return iva_; }
    void setTxDE(int i, Currency v);
    Currency TxDE(int i) const;
    Currency ValD1() const { return valD1_; }
    void setValD1(Currency v) { valD1_ = v; }
    Currency ValD2() const { return valD2_; }
    void setValD2(Currency v) { valD2_ = v; }

    // IsentoIva non-zero: every VAT amount is 0. IvaIncluido 1: the price includes VAT.
    void Calculo(int IsentoIva, int IvaIncluido);

    int CasasDecimais() const { return casas_; }

private:
    void CalculoSemTaxas(int isento, int ivaIncluido);
    void CalculoSemTaxasDescIva(int isento, int ivaIncluido);
    void CalculoTaxasExcluidas(int isento, int ivaIncluido);
    void CalculoTaxasExcluidasDescIva(int isento, int ivaIncluido);
    void CalculoTaxasIncluidas(int isento, int ivaIncluido);
    void CalculoTaxasIncluidasDescIva(int isento, int ivaIncluido);

    Currency halfUp(Currency v) const;
    Currency disc(Currency v) const;
    Currency fwdVat(int isento, Currency a) const;
    Currency inclVat(int isento, Currency a) const;
    void passoX();
    void grossComPreco();
    void brutoSemEncargos();
    void passoB(int isento, int ivaIncluido);
    void passoD(bool formaKV);
    void passoN();
    void passoR(int isento);
    static void checkIndex(int i);

    bool usoKV_ = false, descontosOLD_ = false, taxasIncluidas_ = false;
    bool colunaPVP_ = false, anulaIliquido_ = false, descontosIVA_ = false;
    Currency custosExtra_, pvpTaxa_, ivaTotal_, liquido_, iliquido_, pvp_, iva_, valD1_, valD2_;
    double qtTaxa_ = 0, quant_ = 0;
    int moeda_ = 0;
    int casas_ = 0;
    std::array<Currency, 5> descTotal_{};
    std::array<Currency, 5> txDE_{};
    Currency grossNet_;
};
