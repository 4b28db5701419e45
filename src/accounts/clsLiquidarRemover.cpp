/*
 * Takes back one pairing of current-account entries, and books two simpler kinds of settlement: a
 * debit against a credit with amounts the caller has worked out, and a payment on one customer
 * entry alone. The operations open a transaction guard, hand the amounts of an entry to
 * AcumularLiquidacao or EstornarLiquidacao and commit last, so a return before that leaves nothing
 * written. LiquidarOld writes the LiquidaCC row that Eliminar later reads and deletes, so the two
 * must agree on which entry carries the exchange difference. Refusals come back as results; a
 * database error is caught at the end and worded by falhaDe.
 */
#include "accounts/clsLiquidar.h"
#include "accounts/TesourariaComum.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "users/cls2004UserFact.h"

#include <cmath>

using platform::Resultado;

namespace {
using tesouraria::valor;
} // namespace

// The amounts to take back come from the caller and are not compared with the stored row, so they
// have to be those the settlement booked. Only the exchange difference is read from LiquidaCC,
// which must happen before the DELETE removes it. After that the amounts are sorted into one
// record for each entry, the credit entry is reversed, then the debit entry, and the pair is
// deleted.
Resultado clsLiquidar::Eliminar(int32_t IdDocCredito, int16_t NatCre, int32_t IdDocDebito, int16_t NatDeb, Currency ValorLiq,
                                Currency ValorMd, Currency ValorMdDocLiq, Currency DescDeb, Currency DescDebMd, Currency,
                                Currency DescCre, Currency DescCreMd, Currency DescCreMdDocLiq, int16_t TipoEntidade,
                                int32_t IdRefDocLiq, int16_t TipoLiquidacao)
{
    try {
        db::Connection& c = cn();
        db::Transaccao t(c);
        if (!t.ok()) c.throwLastError();
        // The exchange difference this pairing booked, taken back crossed from the entry that got it.
        const db::Recordset rs = c.Query(QStringLiteral("SELECT DifCambDeb, DifCambCre FROM LiquidaCC WHERE IdCambial = ? AND "
                                                        "IdCCLiquidador = ? AND IdCCLiquidado = ?"),
                                         {TipoEntidade == 1 ? IdDocCredito : IdDocDebito, IdDocCredito, IdDocDebito});
        // LiquidarOld stores 0 in IdCambial when there is no exchange difference, so for such a
        // row the query finds nothing and both amounts are zero.
        const Currency rowDeb = rs.isEmpty() ? Currency() : DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("DifCambDeb")));
        const Currency rowCre = rs.isEmpty() ? Currency() : DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("DifCambCre")));
        // Decides which entry takes which second-currency amount. On a pair of type 0 with ValorMd
        // 10 and ValorMdDocLiq 12, a reference to the credit entry gives the credit 12 and the
        // debit 10; another reference gives the credit 10 and the debit 12.
        const bool ref = IdRefDocLiq == IdDocCredito;
        const bool difNoDebito = TipoEntidade == 1;
        // The amounts to take back from one entry, zero until set, so the branches below fill only
        // what applies to their kind of pair.
        struct Estorno {
            Currency descDeb, descDebMd, descCre, descCreMd, pagoDeb, pagoDebMd, pagoCre, pagoCreMd, difDeb, difCre;
        } cre, deb;
        // Type 0 is the opposite-sides pair that LiquidarOld writes: the credit entry gives back
        // credit totals and the debit entry debit totals, with the same base amount in both.
        if (TipoLiquidacao == 0) {
            cre.descCre = DescCre, cre.descCreMd = ref ? DescCreMdDocLiq : DescCreMd;
            cre.pagoCre = ValorLiq, cre.pagoCreMd = ref ? ValorMdDocLiq : ValorMd;
            deb.descDeb = DescDeb, deb.descDebMd = DescDebMd;
            deb.pagoDeb = ValorLiq, deb.pagoDebMd = ref ? ValorMd : ValorMdDocLiq;
        } else {
            cre.descDeb = DescDeb, cre.descDebMd = DescDebMd;
            deb.descCre = DescCre, deb.descCreMd = DescCreMd;
            const Currency mdDeb = ref ? ValorMd : ValorMdDocLiq;
            // In the other types both entries move in the same paid column with opposite signs.
            // For a customer and ValorLiq 40, the credit entry gets pagoCre -40 and the debit
            // entry pagoCre 40; for another entity type the column is pagoDeb and the minus is on
            // the debit entry.
            if (TipoEntidade == 1) {
                cre.pagoCre = -ValorLiq, cre.pagoCreMd = -ValorMd;
                deb.pagoCre = ValorLiq, deb.pagoCreMd = mdDeb;
            } else {
                cre.pagoDeb = ValorLiq, cre.pagoDebMd = ref ? ValorMdDocLiq : ValorMd;
                deb.pagoDeb = -ValorLiq, deb.pagoDebMd = -mdDeb;
            }
        }
        // Mirrors LiquidarOld, which books the difference on the settled entry for a customer and
        // on the settling entry otherwise, crossing the columns: a row with DifCambCre 3 is taken
        // back as difDeb 3.
        Estorno& comDif = difNoDebito ? deb : cre;
        comDif.difDeb = rowCre;
        comDif.difCre = rowDeb;
        // The one place where a record is unpacked by position. The amounts share one type, so a
        // swapped pair would still compile, and this order is not the one AcumularLiquidacao
        // takes.
        auto estorna = [&](int32_t id, const Estorno& e, int16_t nat) {
            return EstornarLiquidacao(id, e.descDeb, e.descDebMd, e.descCre, e.descCreMd, e.pagoDeb, e.pagoDebMd, e.pagoCre,
                                      e.pagoCreMd, e.difDeb, e.difCre, nat);
        };
        if (Resultado r = estorna(IdDocCredito, cre, NatCre); !r) return r;
        if (Resultado r = estorna(IdDocDebito, deb, NatDeb); !r) return r;
        // No row deleted means the pair is not on record. The return skips Commit, so the two
        // reversals above are undone with it.
        if (c.Exec(QStringLiteral("DELETE FROM LiquidaCC WHERE IdCCLiquidador = ? AND IdCCLiquidado = ?"), {IdDocCredito, IdDocDebito}) < 1)
            return Resultado::recusada(QStringLiteral("Não Foi Possível Eliminar o registo da Liquidação."));
        if (!t.Commit()) c.throwLastError();
        return {};
    } catch (const db::DbError& e) {
        // Told as another user's lock only when it is one.
        return falhaDe(e, QStringLiteral("(LCC-4) "), QStringLiteral("Documentos de Conta Corrente em uso por outro utilizador."));
    }
}

// IdDoc1 and IdDoc2 may come in either order: the entry types decide which one settles, while the
// order decides the side of the discount and the document number quoted in the note.
// PagamentoPendente stays 0 on both entries, so the amounts are booked as paid.
Resultado clsLiquidar::LiquidarOld(const QDate& DataLanc, Currency ValorLiq, Currency ValorLiqMd, Currency ValorDesc, Currency ValorDescMd,
                                   double TxDesc, int32_t IdDoc1, int32_t IdDoc2, int16_t mTipoDesc, Currency DifCamb, int16_t MoedaLiq)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        MovimentoLiquidacao a, b;
        if (!leMovimento(IdDoc1, a, nullptr, false) || !leMovimento(IdDoc2, b, nullptr, false))
            return Resultado::recusada(QStringLiteral("Movimentos a liquidar não encontrados."));
        a.DataPagamento = b.DatEmiDocCC;
        b.DataPagamento = a.DatEmiDocCC;
        // This form settles only a debit against a credit.
        if (a.TipoLancCC == b.TipoLancCC)
            return Resultado::recusada(QStringLiteral("(LCC-26) Documentos do mesmo sentido que não se liquidam entre si."));
        const bool primeiroLiquida = a.TipoLancCC == 2;
        MovimentoLiquidacao& liquidador = primeiroLiquida ? a : b;
        MovimentoLiquidacao& liquidado = primeiroLiquida ? b : a;
        const Currency zero;
        // The discount fills one side of the row: credit when IdDoc1 is the settling entry, debit
        // when it is the settled one. The AcumularLiquidacao calls below cross it, so a credit
        // discount of 5 ends in the settled entry's DescDeb and a debit one in the settling
        // entry's DescCre.
        const Currency creDesc = primeiroLiquida ? ValorDesc : zero, creDescMd = primeiroLiquida ? ValorDescMd : zero;
        const Currency debDesc = primeiroLiquida ? zero : ValorDesc, debDescMd = primeiroLiquida ? zero : ValorDescMd;
        QString nota;
        int32_t idDesc = 0;
        if (ValorDesc > zero) {
            nota = (platform::Format(TxDesc, config::configBase().PercentagemFormato) + QStringLiteral("% Desc. ")
                    + (mTipoDesc != 0 ? QStringLiteral("(MERC.) ") : QStringLiteral("(DOC.)")) + QStringLiteral(", ") + b.TxtNumDocCC)
                       .left(50);
            idDesc = IdDoc1;
        }
        Currency XD, XC;
        // The sign of DifCamb turns into a choice of column and the amount is kept without it. For
        // a customer, 3 gives XD 3 and -3 gives XC 3; for another entity type it is the other way
        // round.
        const Currency difAbs = DifCamb < zero ? -DifCamb : DifCamb;
        if (liquidador.TipoEntidadeCC == 1) (DifCamb > zero ? XD : XC) = difAbs;
        else (DifCamb > zero ? XC : XD) = difAbs;
        int32_t idCambial = 0;
        QString notaCambial;
        if (!DifCamb.isZero()) {
            const bool cliente = liquidador.TipoEntidadeCC == 1;
            // Eliminar finds the row by this id, so the choice of entry by entity type has to stay
            // the same in both methods.
            idCambial = cliente ? liquidador.IdCC : liquidado.IdCC;
            notaCambial = QStringLiteral("DIFERENÇAS CAMBIAIS ") + (cliente ? liquidado.TxtNumDocCC : liquidador.TxtNumDocCC);
        }
        // ValorLiq includes the discount. 100 with a discount of 5 books 95 as paid on both
        // entries, and the 5 as discount on one of them.
        const Currency v = ValorLiq - ValorDesc, vMd = ValorLiqMd - ValorDescMd;
        const QString data = tesouraria::data(DataLanc);
        if (cn().Insert(QStringLiteral("LiquidaCC"),
                        {{QStringLiteral("IdCCLiquidador"), liquidador.IdCC},
                         {QStringLiteral("IdCCLiquidado"), liquidado.IdCC},
                         {QStringLiteral("ValorLiqCC"), valor(v)},
                         {QStringLiteral("DataLiqCC"), data},
                         {QStringLiteral("DescontoLiqCC"), valor(TxDesc)},
                         {QStringLiteral("IdCCDesc"), idDesc},
                         {QStringLiteral("DebDescLiqCC"), valor(debDesc)},
                         {QStringLiteral("CreDescLiqCC"), valor(creDesc)},
                         {QStringLiteral("ObsLiqCC"), tesouraria::texto(nota, 50)},
                         {QStringLiteral("TipoDescLiqCC"), mTipoDesc},
                         {QStringLiteral("DifCambDeb"), valor(XD)},
                         {QStringLiteral("DifCambCre"), valor(XC)},
                         {QStringLiteral("ValorLiqCCMd"), valor(vMd)},
                         {QStringLiteral("DebDescLiqCCMd"), valor(debDescMd)},
                         {QStringLiteral("CreDescLiqCCMd"), valor(creDescMd)},
                         {QStringLiteral("ControloUser"), tesouraria::texto(users::userFact().CODIGO, 10)},
                         {QStringLiteral("ControloData"), data},
                         {QStringLiteral("Registo"), data},
                         {QStringLiteral("IdCambial"), idCambial},
                         {QStringLiteral("ObsDifCamb"), tesouraria::texto(notaCambial, 100)},
                         {QStringLiteral("MoedaLiq"), MoedaLiq},
                         // Always a pair on opposite sides: said so, whatever the table's default.
                         {QStringLiteral("TipoLiqCC"), 0}})
            != 1) {
            // A broken transaction is thrown so that the handler below can class the failure; a
            // row merely not written is answered as a refusal.
            if (cn().TransactionFailed()) cn().throwLastError();
            return Resultado::recusada(QStringLiteral("Falha ao inserir registo de Liquidação."));
        }
        const bool cliente = liquidador.TipoEntidadeCC == 1;
        // The settled entry takes the amount as debit paid. Mind the argument order: credit before
        // debit for discounts, debit before credit for paid amounts.
        if (Resultado r = AcumularLiquidacao(liquidado, zero, creDesc, v, zero, zero, creDescMd, vMd, zero, cliente ? XC : zero,
                                             cliente ? XD : zero, MoedaLiq);
            !r)
            return r;
        // The settling entry takes the same amount as credit paid. The exchange difference goes to
        // just one of the two calls, this one when the entity is not a customer.
        if (Resultado r = AcumularLiquidacao(liquidador, debDesc, zero, zero, v, debDescMd, zero, zero, vMd, cliente ? zero : XC,
                                             cliente ? zero : XD, MoedaLiq);
            !r)
            return r;
        if (!t.Commit()) cn().throwLastError();
        return {};
    } catch (const db::DbError& e) {
        return falhaDe(e, QStringLiteral("(LCC-6) "), QStringLiteral("Documentos de Conta Corrente em uso por outro utilizador."));
    }
}

// Checks that the entry's side and entity type fit TipoRegisto, then adds ValorLiq to its paid
// total. No LiquidaCC row is written, so this leaves nothing for Eliminar to find. ValorLiq also
// goes in as the second-currency amount.
Resultado clsLiquidar::RegistarLiquidadoFT(int32_t IdCC, const QDate& DtLiquidacao, Currency ValorLiq, int16_t TipoRegisto)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        MovimentoLiquidacao m;
        // Two values come back from leMovimento here, so the array must keep both places: the
        // first says whether to book as pending, the second is passed on as the currency.
        int16_t extra[2] = {0, 0};
        if (!leMovimento(IdCC, m, extra, false)) return Resultado::recusada(QStringLiteral("Registo a liquidar não encontrado..."));
        m.PagamentoPendente = extra[0];
        m.DataPagamento = DtLiquidacao;
        Resultado r;
        // Type 1 needs an entry with TipoLancCC 2 and adds to credit paid; the other types need
        // TipoLancCC 1 and add to debit paid. A refusal returns before anything is accumulated.
        if (TipoRegisto == 1) {
            if (m.TipoLancCC != 2 || m.TipoEntidadeCC != 1)
                return Resultado::recusada(m.TipoEntidadeCC == 1 ? QStringLiteral("Registar liquidação de um documento que não é uma NC...")
                                                                 : QStringLiteral("Registar (FT) COMO (NC) num fornecedor..."));
            r = AcumularLiquidacao(m, 0, 0, 0, ValorLiq, 0, 0, 0, ValorLiq, 0, 0, extra[1]);
        } else {
            if (m.TipoLancCC != 1 || m.TipoEntidadeCC != 1)
                return Resultado::recusada(m.TipoEntidadeCC == 1 ? QStringLiteral("(%1/%2/%3)Registar liquidação de um documento a crédito...")
                                                                       .arg(IdCC).arg(m.TipoLancCC).arg(m.TipoEntidadeCC)
                                                                 : QStringLiteral("Registar liquidação de um fornecedor..."));
            r = AcumularLiquidacao(m, 0, 0, ValorLiq, 0, 0, 0, ValorLiq, 0, 0, 0, extra[1]);
        }
        if (!r) return r;
        if (!t.Commit()) cn().throwLastError();
        return {};
    } catch (const db::DbError& e) {
        return falhaDe(e, QStringLiteral("(LCC-16) "), QStringLiteral("Documentos de Conta Corrente em uso por outro utilizador."));
    }
}
