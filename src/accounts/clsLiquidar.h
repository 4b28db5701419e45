#pragma once
#include "documents/clsMoeda.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <exception>

namespace db { class Connection; }

// One entry of a settlement as the accumulating step needs it.
struct MovimentoLiquidacao {
    int16_t TipoLancCC = 0;
    int32_t IdCC = 0;
    int32_t DiasPagamento = 0;
    bool Natural = false;          // on its entity's own side: counts in the average days to pay
    int32_t IdEntidade = 0;
    int16_t TipoEntidadeCC = 0;
    QDate DatEmiDocCC;
    QDate DataPagamento;           // the other entry's document date
    QString TxtNumDocCC;
    int16_t PagamentoPendente = 0; // the other entry's nature: non-zero books as pending
};

// Settlement of current-account entries against each other (table LiquidaCC): the settlement
// row, the paid / pending / discount / exchange-difference totals of both entries, their
// situation (1 partly settled, 2 settled) and the entity's average days to pay; and its undoing.
//
// Runs on adoLiq, each operation one unit (joining the caller's when one is open): a failure
// leaves nothing of it and rolls the caller's unit back. It answers a refusal (an entry missing,
// a pair it does not settle, less open than the amount: another sale point may have paid it) or
// the engine's failure as the connection classed it, the "(LCC-n)" texts as the operator reads
// them and the engine's words apart. Totals move only by relative updates, and an entry's
// totals never pass its value. One object per use.
class clsLiquidar {
public:
    clsLiquidar();

    db::Connection* adoLiq = nullptr; // not owned

    // Settles IdCCALiquidar against IdCCLiquidacao for Valor (discount included), in the given
    // currency kinds and rates.
    platform::Resultado Liquidar(const QDate& DataLiquidacao, Currency Valor, Currency Desconto, double PercDesconto,
                  int32_t IdCCLiquidacao, int32_t IdCCALiquidar, int16_t DescontoMercadoria, int16_t MoedaValor,
                  int16_t MoedaALiquidar, double TaxaALiquidar, int16_t MoedaLiquidacao, double TaxaLiquidacao);
    // The older form: the caller gives the second-currency amounts and the exchange difference.
    platform::Resultado LiquidarOld(const QDate& DataLanc, Currency ValorLiq, Currency ValorLiqMd, Currency ValorDesc, Currency ValorDescMd,
                     double TxDesc, int32_t IdDoc1, int32_t IdDoc2, int16_t mTipoDesc, Currency DifCamb, int16_t MoedaLiq);
    // Undoes one pairing: both entries' amounts, then every LiquidaCC row of the pair.
    platform::Resultado Eliminar(int32_t IdDocCredito, int16_t NatCre, int32_t IdDocDebito, int16_t NatDeb, Currency ValorLiq,
                  Currency ValorMd, Currency ValorMdDocLiq, Currency DescDeb, Currency DescDebMd, Currency DescDebMdDocLiq,
                  Currency DescCre, Currency DescCreMd, Currency DescCreMdDocLiq, int16_t TipoEntidade, int32_t IdRefDocLiq,
                  int16_t TipoLiquidacao);
    // A payment booked on one customer entry alone (1: a credit note; other: an invoice).
    platform::Resultado RegistarLiquidadoFT(int32_t IdCC, const QDate& DtLiquidacao, Currency ValorLiq, int16_t TipoRegisto);

    // The six amounts of the last conversion, as Doubles: the exchange works in double precision.
    double mValor = 0, mValorMd = 0, mDesconto = 0, mDescontoMd = 0, mValorMdDocLiq = 0, mDescontoMdDocLiq = 0;

private:
    bool leMovimento(int32_t id, MovimentoLiquidacao& m, int16_t* tipoMov, bool ordenado);
    platform::Resultado AcumularLiquidacao(MovimentoLiquidacao& m, Currency DescCre, Currency DescDeb, Currency PagoDeb, Currency PagoCre,
                            Currency DescCreMd, Currency DescDebMd, Currency PagoDebMd, Currency PagoCreMd, Currency DifCambDeb,
                            Currency DifCambCre, int16_t Moeda);
    platform::Resultado EstornarLiquidacao(int32_t IdCC, Currency DescDeb, Currency DescDebMd, Currency DescCre, Currency DescCreMd, Currency PagoDeb,
                            Currency PagoDebMd, Currency PagoCre, Currency PagoCreMd, Currency DifCambDeb, Currency DifCambCre,
                            int16_t Pendente);
    double DiferencaCambial(double Valor, double TaxaALiquidar, double TaxaLiquidacao, int16_t tipoEntidade,
                            int16_t tipoLanc, int16_t MoedaValor);
    void ConverterValores(double Valor, double Desconto, int16_t MoedaValor, int16_t MoedaALiquidar, double TaxaALiquidar,
                          int16_t MoedaLiquidacao, double TaxaLiquidacao, const MovimentoLiquidacao& primeiro);
    void taxaBase(double r);
    void ambasTaxas(double r) { moeda_.TaxaConvActualEsc = r; moeda_.TaxaConvActualEuro = r; }
    db::Connection& cn() const;
    static platform::Resultado falhaDe(const std::exception& e, const QString& etiqueta, const QString& emUso);

    clsMoeda moeda_;
};
