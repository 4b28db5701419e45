/*
 * Settles one current-account entry against another, and takes the amounts of a settlement back
 * out of an entry. Liquidar reads both entries, works out the exchange difference and the
 * converted amounts, inserts the LiquidaCC row and adds the amounts to both CCorrente entries, all
 * in one transaction. The conversion steps share state: moeda_ carries the current currency and
 * rates, and the mValor and mDesconto members carry the results, so the order of calls matters.
 * Closing an entry on its entity's natural side, or reversing it, also updates the entity's
 * average days to pay.
 */
#include "accounts/clsLiquidar.h"
#include "accounts/TesourariaComum.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "users/cls2004UserFact.h"

#include <cmath>

using platform::Resultado;

namespace {

using tesouraria::valor;

// An invalid date is bound as a null string and does not go through the date formatter.
QVariant dataSql(const QDate& d) { return d.isValid() ? QVariant(tesouraria::data(d)) : QVariant(QString()); }
QDate leData(const db::Recordset& rs, const QString& c)
{
    return DV2004RotinasBase::TextoParaData(rs.Text(c)).date();
}

// What is still open on an entry, in the base columns or in its own currency's.
const QString abertoBase = QStringLiteral(
    "( ( ValorDebCC + ValorCreCC) - ( PagoDebCC + PagoCreCC + PagPendDebCC + PagPendCreCC + DescDebCC + DescCreCC + DifCambDeb + DifCambCre))");
// Exchange differences are booked only in DifCambDeb and DifCambCre, which have no Md counterpart
// in these statements, so this sum leaves them out while abertoBase subtracts them.
const QString abertoMd = QStringLiteral(
    "( ( ValorDebCCMd + ValorCreCCMd) - ( PagoDebCCMd + PagoCreCCMd + PagPendDebCCMd + PagPendCreCCMd + DescDebCCMd + DescCreCCMd ))");
// Open before exchange differences: what a settlement may still pay or discount.
const QString porPagar = QStringLiteral(
    "( ( ValorDebCC + ValorCreCC) - ( PagoDebCC + PagoCreCC + PagPendDebCC + PagPendCreCC + DescDebCC + DescCreCC))");


// Any kind other than 1 falls to the supplier table, so the name placed in the SQL text is one of
// two fixed words.
QString tabelaEntidade(int16_t tipo) { return tipo == 1 ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"); }

} // namespace

clsLiquidar::clsLiquidar()
{
    moeda_.CarregaInfo(config::empresa().MoedaBase, 0);
    moeda_.OldMoeda = moeda_.MoedaActual;
}

// What stopped an operation: a lock of another user's named so, any other failure as itself, under
// the operation's tag; its kind as the connection classed it, the engine's words apart.
Resultado clsLiquidar::falhaDe(const std::exception& e, const QString& etiqueta, const QString& emUso)
{
    // For an exception that is not a DbError the cast gives null, and the general text is used
    // instead of the lock's.
    const db::DbError* d = dynamic_cast<const db::DbError*>(&e);
    const QString texto = etiqueta + (d && db::EmUsoPorOutro(*d) ? emUso : QStringLiteral("Falha ao gravar a liquidação na Conta Corrente."));
    return tesouraria::falhaComMotivo(texto, db::falhaDaExcepcao(e, platform::Falha::Motor));
}

db::Connection& clsLiquidar::cn() const
{
    // Liquidar, AcumularLiquidacao and EstornarLiquidacao ask for the connection inside their try
    // blocks, so a null one comes back as a Resultado like any database failure.
    if (!adoLiq) throw db::DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    return *adoLiq;
}

// Answers false, with m untouched, when the id has no row. If tipoMov is given it must point to
// two elements: the first receives TipoMovCC, the second MoedaDocumento.
bool clsLiquidar::leMovimento(int32_t id, MovimentoLiquidacao& m, int16_t* tipoMov, bool ordenado)
{
    const db::Recordset rs = cn().Query(
        QStringLiteral("SELECT SituacaoCC, TipoLancCC, TipoEntidadeCC, IdEntidade, DatEmiDocCC, TxtNumDocCC, TipoMovCC, "
                       "MoedaDocumento FROM CCorrente WHERE IdCC = ?")
            + (ordenado ? QStringLiteral(" ORDER BY IdCC") : QString()),
        {id});
    if (rs.isEmpty()) return false;
    auto n = [&](const char* c) { return int32_t(platform::Val(rs.Text(QString::fromLatin1(c)))); };
    m.IdCC = id;
    m.TipoLancCC = int16_t(n("TipoLancCC"));
    m.TipoEntidadeCC = int16_t(n("TipoEntidadeCC"));
    m.IdEntidade = n("IdEntidade");
    m.DatEmiDocCC = leData(rs, QStringLiteral("DatEmiDocCC"));
    m.TxtNumDocCC = rs.Text(QStringLiteral("TxtNumDocCC")).trimmed();
    // A customer's debit (1, 1) or a supplier's credit (2, 2) is natural; a customer's credit (1,
    // 2) is not. Only natural entries count in the average days to pay.
    m.Natural = (m.TipoEntidadeCC == 1 && m.TipoLancCC == 1) || (m.TipoEntidadeCC == 2 && m.TipoLancCC == 2);
    if (tipoMov) tipoMov[0] = int16_t(n("TipoMovCC")), tipoMov[1] = int16_t(n("MoedaDocumento"));
    return true;
}

void clsLiquidar::taxaBase(double r)
{
    // Writes just the rate field that belongs to the base currency; the other one keeps its value.
    if (moeda_.MoedaBase == 1) moeda_.TaxaConvActualEsc = r;
    else moeda_.TaxaConvActualEuro = r;
}

// Here a is the settling entry and b the one to settle; the discount falls on b, whichever of them
// is the credit. Refusals are returned before Commit is reached.
Resultado clsLiquidar::Liquidar(const QDate& DataLiquidacao, Currency Valor, Currency Desconto, double PercDesconto,
                                int32_t IdCCLiquidacao, int32_t IdCCALiquidar, int16_t DescontoMercadoria, int16_t MoedaValor,
                                int16_t MoedaALiquidar, double TaxaALiquidar, int16_t MoedaLiquidacao, double TaxaLiquidacao)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        MovimentoLiquidacao a, b;
        int16_t extraA[2] = {0, 0}, extraB[2] = {0, 0};
        if (!leMovimento(IdCCLiquidacao, a, extraA, true))
            return Resultado::recusada(QStringLiteral("(LCC-24) Movimentos de Liquidação não encontrado."));
        if (!leMovimento(IdCCALiquidar, b, extraB, true))
            return Resultado::recusada(QStringLiteral("(LCC-23) Movimentos a Liquidar não encontrado."));
        // Each entry is paid on the other's date, and pending while the other is a responsibility.
        b.PagamentoPendente = extraA[0];
        // These two fields steer AcumularLiquidacao: a non-zero PagamentoPendente sends the
        // amounts to the PagPend columns, and DataPagamento becomes DataPagCC.
        b.DataPagamento = a.DatEmiDocCC;
        a.PagamentoPendente = extraB[0];
        a.DataPagamento = b.DatEmiDocCC;

        // The exchange and the change-over work on Doubles, as the classic class did; each
        // amount they give comes back to money at its nearest four-decimal value, ties to even.
        const double valorD = platform::moedaParaDuplo(Valor), descontoD = platform::moedaParaDuplo(Desconto);
        // A difference is worked out only when the value and both entries share one currency, so
        // that just the rates can differ; with mixed currencies D stays 0.
        const bool mesmas = MoedaValor == MoedaLiquidacao && MoedaValor == MoedaALiquidar;
        const double D = mesmas ? DiferencaCambial(valorD, TaxaALiquidar, TaxaLiquidacao, a.TipoEntidadeCC, a.TipoLancCC, MoedaValor) : 0;
        ConverterValores(valorD, descontoD, MoedaValor, MoedaALiquidar, TaxaALiquidar, MoedaLiquidacao, TaxaLiquidacao, a);
        // An amount the conversion left as it was keeps its exact four decimals (a Double holds
        // 15 significant digits surely, money up to 19).
        auto exacto = [&](double d, double original, Currency exacta) { return d == original ? exacta : platform::duploParaMoeda(d); };
        // Net of one value and its discount. If neither was converted the subtraction is exact in
        // Currency; otherwise the Double difference is rounded once, which avoids adding up two
        // roundings.
        auto liquido = [&](double v, double d) {
            return v == valorD && d == descontoD ? Valor - Desconto : platform::duploParaMoeda(v - d);
        };
        const Currency desconto = exacto(mDesconto, descontoD, Desconto), descontoMd = exacto(mDescontoMd, descontoD, Desconto);
        const Currency descontoDoc = exacto(mDescontoMdDocLiq, descontoD, Desconto), zero;

        // TipoLancCC 2 is a credit. In an opposite pair the credit becomes the settler, whatever
        // order the caller gave. With two credits a is the settler, with two debits b is.
        const bool primeiroCredito = a.TipoLancCC == 2;
        const MovimentoLiquidacao& liquidador = primeiroCredito ? a : b;
        const MovimentoLiquidacao& liquidado = primeiroCredito ? b : a;
        // The discount is booked on the side opposite to b's: a credit b gives DD, a debit b gives
        // DC. The names cross again in the entry: a discount of 2 on a debit b makes DC = 2 and
        // raises its DescDebCC by 2.
        const bool descontoDebito = primeiroCredito ? b.TipoLancCC == 2 : b.TipoLancCC != 1;
        const Currency DD = descontoDebito ? desconto : zero, DC = descontoDebito ? zero : desconto;
        const Currency MD = descontoDebito ? descontoMd : zero, MC = descontoDebito ? zero : descontoMd;

        QString nota;
        int32_t idDesc = 0;
        if (Desconto > zero) {
            nota = (platform::Format(PercDesconto, config::configBase().PercentagemFormato) + QStringLiteral("% Desc. ")
                    + (DescontoMercadoria != 0 ? QStringLiteral("(MERC.) ") : QStringLiteral("(DOC.)")) + QStringLiteral(", ")
                    + b.TxtNumDocCC)
                       .left(50);
            idDesc = IdCCLiquidacao;
        }
        Currency XD, XC;
        int32_t idCambial = 0;
        QString notaCambial;
        // The sign of D only chooses the column; the amount stored is absolute. For a customer, D
        // = 5 gives XD = 5 and D = -5 gives XC = 5; for a supplier the two swap.
        if (liquidador.TipoEntidadeCC == 1) (D > 0 ? XD : XC) = platform::duploParaMoeda(std::fabs(D));
        else (D > 0 ? XC : XD) = platform::duploParaMoeda(std::fabs(D));
        if (D != 0) {
            // The id and the note point at different entries: for a customer the id is the
            // settler's and the note names the settled document, for a supplier the reverse.
            idCambial = liquidador.TipoEntidadeCC == 1 ? liquidador.IdCC : liquidado.IdCC;
            notaCambial = QStringLiteral("DIFERENÇAS CAMBIAIS ")
                        + (liquidador.TipoEntidadeCC == 1 ? liquidado.TxtNumDocCC : liquidador.TxtNumDocCC);
        }
        // 1 when both entries are on the same side, 0 for a debit against a credit. It is stored
        // in the row and also picks how the entries are updated below.
        const int16_t tipoLiq = a.TipoLancCC == b.TipoLancCC ? 1 : 0;
        // Of two entries on one side only a customer's credits and a supplier's debits settle
        // each other: any other pair is refused before anything is written.
        const bool creditosCliente = primeiroCredito && a.TipoEntidadeCC == 1, debitosFornecedor = !primeiroCredito && b.TipoEntidadeCC != 1;
        if (tipoLiq == 1 && !creditosCliente && !debitosFornecedor)
            return Resultado::recusada(QStringLiteral("(LCC-26) Documentos do mesmo sentido que não se liquidam entre si."));
        // The amounts paid exclude the discount, which has its own columns: 100 with a discount of
        // 2 pays 98. AcumularLiquidacao adds the two again and tests the full 100 against what is
        // open.
        const Currency V = liquido(mValor, mDesconto);
        const Currency VMd = liquido(mValorMd, mDescontoMd);
        const Currency VDoc = liquido(mValorMdDocLiq, mDescontoMdDocLiq);
        const QString data = tesouraria::data(DataLiquidacao);
        if (cn().Insert(QStringLiteral("LiquidaCC"),
                        {{QStringLiteral("IdCCLiquidador"), liquidador.IdCC},
                         {QStringLiteral("IdCCLiquidado"), liquidado.IdCC},
                         {QStringLiteral("ValorLiqCC"), valor(V)},
                         {QStringLiteral("DataLiqCC"), data},
                         {QStringLiteral("DescontoLiqCC"), valor(PercDesconto)},
                         {QStringLiteral("IdCCDesc"), idDesc},
                         {QStringLiteral("DebDescLiqCC"), valor(DD)},
                         {QStringLiteral("CreDescLiqCC"), valor(DC)},
                         {QStringLiteral("ObsLiqCC"), tesouraria::texto(nota, 50)},
                         {QStringLiteral("TipoDescLiqCC"), DescontoMercadoria},
                         {QStringLiteral("DifCambDeb"), valor(XD)},
                         {QStringLiteral("DifCambCre"), valor(XC)},
                         {QStringLiteral("ValorLiqCCMd"), valor(VMd)},
                         {QStringLiteral("DebDescLiqCCMd"), valor(MD)},
                         {QStringLiteral("CreDescLiqCCMd"), valor(MC)},
                         {QStringLiteral("ValorLiqCCMdDocLiq"), valor(VDoc)},
                         {QStringLiteral("DebDescLiqCCMdDocLiq"), valor(primeiroCredito ? zero : descontoDoc)},
                         {QStringLiteral("CreDescLiqCCMdDocLiq"), valor(primeiroCredito ? descontoDoc : zero)},
                         {QStringLiteral("ControloUser"), tesouraria::texto(users::userFact().CODIGO, 10)},
                         {QStringLiteral("ControloData"), data},
                         {QStringLiteral("Registo"), data},
                         {QStringLiteral("IdCambial"), idCambial},
                         {QStringLiteral("ObsDifCamb"), tesouraria::texto(notaCambial, 100)},
                         {QStringLiteral("IdRefDocLiq"), IdCCLiquidacao},
                         {QStringLiteral("TipoLiqCC"), tipoLiq}})
            != 1) {
            // When the transaction itself broke, the engine's error is thrown to the catch below
            // and gets the LCC-6 tag; otherwise the missing row is answered as a refusal.
            if (cn().TransactionFailed()) cn().throwLastError();
            return Resultado::recusada(QStringLiteral("(LCC-22) Falha ao inserir registo de Liquidação."));
        }
        const Currency v = V, vMd = VMd, vDoc = VDoc;
        Resultado r;
        if (tipoLiq == 0) {
            MovimentoLiquidacao& sd = primeiroCredito ? b : a;   // settled (the debit)
            MovimentoLiquidacao& sr = primeiroCredito ? a : b;   // settling (the credit)
            // Each entry takes the amount in its own document's currency: b takes vMd with
            // MoedaALiquidar, a takes vDoc with MoedaLiquidacao. Amount and currency must be
            // swapped together, since the currency decides which columns the closing test reads.
            const Currency proprioSd = primeiroCredito ? vMd : vDoc;
            const Currency proprioSr = primeiroCredito ? vDoc : vMd;
            const int16_t moedaSd = primeiroCredito ? MoedaALiquidar : MoedaLiquidacao;
            const int16_t moedaSr = primeiroCredito ? MoedaLiquidacao : MoedaALiquidar;
            const bool cliente = sr.TipoEntidadeCC == 1;
            // The exchange difference is booked on one entry only: the debit for a customer, the
            // credit for a supplier. XC goes to its debit column and XD to its credit column.
            r = AcumularLiquidacao(sd, zero, DC, v, zero, zero, MC, proprioSd, zero, cliente ? XC : zero, cliente ? XD : zero, moedaSd);
            if (r) r = AcumularLiquidacao(sr, DD, zero, zero, v, MD, zero, zero, proprioSr, cliente ? zero : XC, cliente ? zero : XD, moedaSr);
        } else if (creditosCliente) {
            // Two customer credits: b is paid by v while a moves by -v, which leaves a with more
            // open. Exchange differences aside, if a has 100 open and v is 30, its paid credit
            // falls by 30 and 130 is open.
            r = AcumularLiquidacao(b, DD, zero, zero, v, MD, zero, zero, vDoc, XC, XD, MoedaLiquidacao);
            if (r) r = AcumularLiquidacao(a, zero, zero, zero, -v, zero, zero, zero, -vDoc, XC, XD, MoedaLiquidacao);
        } else {
            // Two supplier debits follow the same pattern in the debit columns, and no exchange
            // difference is booked on the entries.
            r = AcumularLiquidacao(a, zero, zero, -v, zero, zero, zero, -vDoc, zero, zero, zero, MoedaLiquidacao);
            if (r) r = AcumularLiquidacao(b, zero, DC, v, zero, zero, MC, vDoc, zero, zero, zero, MoedaLiquidacao);
        }
        // Leaving here skips Commit, so the LiquidaCC row and a change to the first entry are not
        // confirmed without the second.
        if (!r) return r;
        if (!t.Commit()) cn().throwLastError();
        return {};
    } catch (const std::exception& e) {
        return falhaDe(e, QStringLiteral("(LCC-6) "), QStringLiteral("Documentos de Conta Corrente em uso por outro utilizador."));
    }
}

// Adds one settlement's amounts to an entry and closes it when nothing stays open. It opens no
// transaction of its own; Liquidar calls it twice inside one. Mind the argument order: discounts
// come credit first, payments debit first.
Resultado clsLiquidar::AcumularLiquidacao(MovimentoLiquidacao& m, Currency DescCre, Currency DescDeb, Currency PagoDeb, Currency PagoCre,
                                          Currency DescCreMd, Currency DescDebMd, Currency PagoDebMd, Currency PagoCreMd,
                                          Currency DifCambDeb, Currency DifCambCre, int16_t Moeda)
{
    try {
        db::Connection& c = cn();
        // Pending payments are kept in columns of their own, yet the open-amount sums subtract
        // them too, so they can close an entry.
        const bool pend = m.PagamentoPendente != 0;
        const QString pd = pend ? QStringLiteral("PagPendDebCC") : QStringLiteral("PagoDebCC");
        const QString pc = pend ? QStringLiteral("PagPendCreCC") : QStringLiteral("PagoCreCC");
        // %1Md and %2Md turn into the own-currency columns of the chosen names. The entry is first
        // marked 1, and the second update below raises it to 2 if nothing is left. Rounding to
        // four decimals keeps tiny binary remainders out of the test against zero.
        QString sql = QStringLiteral("UPDATE CCorrente SET DescCreCC = ROUND(DescCreCC + ?, 4), DescDebCC = ROUND(DescDebCC + ?, 4), "
                                     "%1 = ROUND(%1 + ?, 4), %2 = ROUND(%2 + ?, 4), "
                                     "DescCreCCMd = ROUND(DescCreCCMd + ?, 4), DescDebCCMd = ROUND(DescDebCCMd + ?, 4), "
                                     "%1Md = ROUND(%1Md + ?, 4), %2Md = ROUND(%2Md + ?, 4), "
                                     "SituacaoCC = 1, DataPagCC = ?, "
                                     "DifCambDeb = ROUND(DifCambDeb + ?, 4), DifCambCre = ROUND(DifCambCre + ?, 4) WHERE IdCC = ?")
                          .arg(pd, pc);
        // The values must follow the question marks in order. The entry id comes last, so the
        // guard's value can be appended after it.
        QVariantList v{valor(DescCre), valor(DescDeb), valor(PagoDeb), valor(PagoCre), valor(DescCreMd), valor(DescDebMd),
                       valor(PagoDebMd), valor(PagoCreMd), dataSql(m.DataPagamento), valor(DifCambDeb), valor(DifCambCre), m.IdCC};
        // An entry is never paid beyond its value: of two settlements of the same open amount
        // (two sale points at once) the later one finds nothing left.
        const Currency paga = DescCre + DescDeb + PagoDeb + PagoCre;
        // Check and addition happen in one statement: with 50 open and 60 to pay the remainder is
        // -10 and no row changes. A zero or negative sum, such as the -v of a same-side
        // settlement, needs no guard.
        if (paga > Currency()) {
            sql += QStringLiteral(" AND ROUND(%1 - ?, 4) >= 0").arg(porPagar);
            v << valor(paga);
        }
        if (c.Exec(sql, v) < 1) {
            // The guard on what is open said no (another sale point may have paid it first): a
            // refusal, since the same settlement asked again would find no more open.
            const bool existe = c.Scalar(QStringLiteral("SELECT COUNT(*) FROM CCorrente WHERE IdCC = ?"), {m.IdCC}).toLongLong() > 0;
            // The row is there and a guard was set, so the amount was more than what is open; an
            // id without a row gets the general refusal below.
            if (existe && paga > Currency())
                return Resultado::recusada(
                    QStringLiteral("(LCC-25) Documento %1 já liquidado ou com valor em aberto inferior ao valor a liquidar.").arg(m.TxtNumDocCC));
            return Resultado::recusada(QStringLiteral("Falha na Actualização dos Registos de Conta Corrente"));
        }
        // Kinds 1 and 2 are tested on the base columns and kind 3 on the own-currency ones. With
        // any other kind the entry stays at 1, even if fully paid.
        if (Moeda == 1 || Moeda == 2 || Moeda == 3) {
            const QString fecho = QStringLiteral("UPDATE CCorrente SET SituacaoCC = 2, DataPagCC = ? WHERE IdCC = ? AND ROUND(%1, 4) = 0")
                                      .arg(Moeda == 3 ? abertoMd : abertoBase);
            if (c.Exec(fecho, {dataSql(m.DataPagamento), m.IdCC}) == 1 && m.Natural) {
                // An entry issued on 1 March and paid on 31 March gives 30; the number is negative
                // when the paying document is the older one.
                m.DiasPagamento = int32_t(m.DatEmiDocCC.daysTo(m.DataPagamento));
                // The mean is weighted by the documents already counted: 4 at 10 days and a new
                // one at 20 give (10 * 4 + 20) / 5 = 12. The factor 1.0 keeps the division from
                // being done in integers.
                c.Exec(QStringLiteral("UPDATE %1 SET NumDocLiqEntidade = NumDocLiqEntidade + 1, DiasMedLiqEntidade = "
                                      "ROUND(( DiasMedLiqEntidade * 1.0 * NumDocLiqEntidade + ? ) / ( NumDocLiqEntidade + 1 ), 4) "
                                      "WHERE IdEntidade = ?")
                           .arg(tabelaEntidade(m.TipoEntidadeCC)),
                       {m.DiasPagamento, m.IdEntidade});
            }
        }
        return {};
    } catch (const db::DbError& e) {
        // Liquidar returns this LCC-8 result as it is; exceptions of other types pass through to
        // its own catch.
        return falhaDe(e, QStringLiteral("(LCC-8) "), QStringLiteral("Documento Conta Corrente em uso por outro utilizador."));
    }
}

// Works on one entry. The arguments run base then Md for each column, unlike in
// AcumularLiquidacao. Pendente must be what it was when the amounts were added, or they come out
// of the other pair of columns. No transaction is opened here, so the caller's has to hold these
// statements together.
Resultado clsLiquidar::EstornarLiquidacao(int32_t IdCC, Currency DescDeb, Currency DescDebMd, Currency DescCre, Currency DescCreMd,
                                          Currency PagoDeb, Currency PagoDebMd, Currency PagoCre, Currency PagoCreMd, Currency DifCambDeb,
                                          Currency DifCambCre, int16_t Pendente)
{
    try {
        db::Connection& c = cn();
        const bool pend = Pendente != 0;
        const QString pd = pend ? QStringLiteral("PagPendDebCC") : QStringLiteral("PagoDebCC");
        const QString pc = pend ? QStringLiteral("PagPendCreCC") : QStringLiteral("PagoCreCC");
        // The text stops before WHERE so that both variants below can share it and the value list,
        // which ends with IdCC.
        const QString set = QStringLiteral("UPDATE CCorrente SET DescDebCC = ROUND(DescDebCC - ?, 4), DescCreCC = ROUND(DescCreCC - ?, 4), "
                                           "DescDebCCMd = ROUND(DescDebCCMd - ?, 4), DescCreCCMd = ROUND(DescCreCCMd - ?, 4), "
                                           "%1 = ROUND(%1 - ?, 4), %2 = ROUND(%2 - ?, 4), %1Md = ROUND(%1Md - ?, 4), %2Md = ROUND(%2Md - ?, 4), "
                                           "DifCambDeb = ROUND(DifCambDeb - ?, 4), DifCambCre = ROUND(DifCambCre - ?, 4), SituacaoCC = 1 ")
                                .arg(pd, pc);
        const QVariantList v{valor(DescDeb), valor(DescCre), valor(DescDebMd), valor(DescCreMd), valor(PagoDeb), valor(PagoCre),
                             valor(PagoDebMd), valor(PagoCreMd), valor(DifCambDeb), valor(DifCambCre), IdCC};
        // The settled case has to be tried first: the update itself lowers SituacaoCC to 1, and
        // after that nothing would show that the entry had counted in the average. In that case
        // the entity's update, not the entry's, sets this row count.
        long long decide = 0;
        // A settled entry on its entity's own side counted in the average days to pay: out it goes.
        if (c.Exec(set + QStringLiteral("WHERE SituacaoCC = 2 AND ( ( TipoEntidadeCC = 1 AND TipoLancCC = 1 ) OR "
                                        "( TipoEntidadeCC = 2 AND TipoLancCC = 2 ) ) AND IdCC = ?"),
                   v)
            > 0) {
            const db::Recordset rs = c.Query(
                QStringLiteral("SELECT TipoEntidadeCC, IdEntidade, DatEmiDocCC, DataPagCC FROM CCorrente WHERE IdCC = ?"), {IdCC});
            if (!rs.isEmpty()) {
                const int16_t tipo = int16_t(platform::Val(rs.Text(QStringLiteral("TipoEntidadeCC"))));
                const int32_t ent = int32_t(platform::Val(rs.Text(QStringLiteral("IdEntidade"))));
                // The update above leaves DataPagCC alone, so the payment date saved at closing
                // can still be read. Qt's daysTo gives 0 if either date is invalid.
                const qint64 dias = leData(rs, QStringLiteral("DatEmiDocCC")).daysTo(leData(rs, QStringLiteral("DataPagCC")));
                const QString t = tabelaEntidade(tipo);
                // Undoes the mean of AcumularLiquidacao: 5 documents at 12 days less one of 20
                // give (12 * 5 - 20) / 4 = 10. Asking for more than one document avoids a division
                // by zero.
                decide = c.Exec(QStringLiteral("UPDATE %1 SET NumDocLiqEntidade = NumDocLiqEntidade - 1, DiasMedLiqEntidade = "
                                               "ROUND(( DiasMedLiqEntidade * 1.0 * NumDocLiqEntidade - ? ) / ( NumDocLiqEntidade - 1 ), 4) "
                                               "WHERE NumDocLiqEntidade > 1 AND IdEntidade = ?")
                                    .arg(t),
                                {dias, ent});
                // With a count of 1 or less, taking this document out leaves none, so both figures
                // return to 0.
                if (decide == 0)
                    decide = c.Exec(QStringLiteral("UPDATE %1 SET NumDocLiqEntidade = 0, DiasMedLiqEntidade = 0 WHERE IdEntidade = ?").arg(t),
                                    {ent});
            }
        } else {
            // An entry that is not settled, or not on its natural side, never entered the average,
            // so only its own amounts are reversed.
            decide = c.Exec(set + QStringLiteral("WHERE IdCC = ?"), v);
        }
        if (decide < 1) return Resultado::recusada(QStringLiteral("Não encontrou Documento para estornar valores."));
        // The entry returns to 0 only when no payment, pending or not, is left on the side that
        // holds its value; otherwise it keeps the 1 set above. Changing no row is a normal
        // outcome, so the count is not checked.
        c.Exec(QStringLiteral("UPDATE CCorrente SET SituacaoCC = 0 WHERE IdCC = ? AND ( ( ValorDebCC > 0 and PagoDebCC = 0 and "
                              "PagPendDebCC = 0 ) OR ( ValorCreCC > 0 AND PagoCreCC = 0 and PagPendCreCC = 0 ))"),
               {IdCC});
        return {};
    } catch (const db::DbError& e) {
        return falhaDe(e, QStringLiteral("(LCC-10) "), QStringLiteral("Documento Conta Corrente em uso por outro utilizador."));
    }
}

// Converts the same amount to base at the rate of the entry to settle (r1) and of the settling one
// (r2). With r1 = 90 and r2 = 95, a settling customer credit gives 5 and a customer debit -5; for
// a supplier the debit gives 5 and the credit -5.
double clsLiquidar::DiferencaCambial(double Valor, double TaxaALiquidar, double TaxaLiquidacao, int16_t tipoEntidade,
                                     int16_t tipoLanc, int16_t MoedaValor)
{
    moeda_.MoedaActual = MoedaValor;
    taxaBase(TaxaALiquidar);
    const double r1 = moeda_.ConversorBase(Valor, 0);
    taxaBase(TaxaLiquidacao);
    const double r2 = moeda_.ConversorBase(Valor, 0);
    if (tipoEntidade == 1) return tipoLanc == 2 ? r2 - r1 : r1 - r2;
    return tipoLanc == 1 ? r2 - r1 : r1 - r2;
}

// Fills three pairs: mValor and mDesconto for the base columns, the Md pair for the entry to
// settle, the MdDocLiq pair for the settling document. The path depends on whether the value's
// currency is that of the settling document, and then on whether it is also that of the entry to
// settle.
void clsLiquidar::ConverterValores(double Valor, double Desconto, int16_t MoedaValor, int16_t MoedaALiquidar,
                                   double TaxaALiquidar, int16_t MoedaLiquidacao, double TaxaLiquidacao,
                                   const MovimentoLiquidacao& primeiro)
{
    clsMoeda& m = moeda_;
    // These helpers work on the currency and rates moeda_ holds at the moment of the call, so the
    // assignments between calls below cannot be reordered.
    auto base = [&](double x) { return m.ConversorBase(x, 0); };
    auto conv = [&](double x) { return m.ConversorMoeda(x, 0); };
    auto euros = [&](double x) {
        return DV2004RotinasBase::ConverteMoeda(platform::duploParaMoeda(x), 2, config::configBase().VendasEuros).toDouble();
    };
    auto escudos = [&](double x) {
        return DV2004RotinasBase::ConverteMoeda(platform::duploParaMoeda(x), 1, config::configBase().VendasEscudos).toDouble();
    };
    m.MoedaActual = MoedaValor;
    if (MoedaValor != MoedaLiquidacao) {
        if (MoedaALiquidar == MoedaValor) {
            mValor = Valor, mDesconto = Desconto, mValorMd = 0, mDescontoMd = 0;
            m.MoedaActual = MoedaLiquidacao;
            ambasTaxas(TaxaLiquidacao);
        } else {
            mValor = base(Valor), mDesconto = base(Desconto);
            m.MoedaActual = MoedaALiquidar;
            ambasTaxas(TaxaALiquidar);
            mValorMd = conv(mValor), mDescontoMd = conv(mDesconto);
            m.OldMoeda = MoedaValor;
            m.MoedaActual = MoedaLiquidacao;
            ambasTaxas(MoedaALiquidar == 3 ? TaxaALiquidar : TaxaLiquidacao);
        }
        mValorMdDocLiq = conv(Valor), mDescontoMdDocLiq = conv(Desconto);
        return;
    }
    if (MoedaValor == MoedaALiquidar) {
        taxaBase(TaxaALiquidar);
        const double v1 = base(Valor), d1 = base(Desconto);
        taxaBase(TaxaLiquidacao);
        const double v2 = base(Valor), d2 = base(Desconto);
        if (MoedaValor == m.MoedaBase) {
            m.OldMoeda = m.MoedaBase;
            m.MoedaActual = MoedaALiquidar;
            ambasTaxas(TaxaALiquidar);
            mValor = Valor, mDesconto = Desconto;
            mValorMd = conv(Valor), mDescontoMd = conv(Desconto);
        } else {
            mValorMd = Valor, mDescontoMd = Desconto;
            // The choice agrees with the sign in DiferencaCambial: D is the base value taken here
            // less the one at the other rate. For a settling customer credit with v1 = 90 and v2 =
            // 95, mValor is 95 and D is 5.
            const bool primeiroPar = (primeiro.TipoEntidadeCC == 1 && primeiro.TipoLancCC != 2)
                                  || (primeiro.TipoEntidadeCC != 1 && primeiro.TipoLancCC == 2);
            mValor = primeiroPar ? v1 : v2;
            mDesconto = primeiroPar ? d1 : d2;
        }
        mValorMdDocLiq = mValorMd, mDescontoMdDocLiq = mDescontoMd;
        return;
    }
    // Reached only when the value is in the settling currency and the entry to settle is in
    // another. The two kinds are packed as tens and units: 1 to settle a 2 gives 12.
    const int par = MoedaValor * 10 + MoedaALiquidar;
    switch (par) {
    case 12: mValor = base(Valor), mDesconto = base(Desconto), mValorMd = euros(mValor), mDescontoMd = euros(mDesconto); break;
    case 21: mValor = base(Valor), mDesconto = base(Desconto), mValorMd = escudos(Valor), mDescontoMd = escudos(Desconto); break;
    case 13:
    case 23: {
        mValor = base(Valor), mDesconto = base(Desconto);
        m.MoedaActual = MoedaALiquidar;
        ambasTaxas(TaxaALiquidar);
        // For 23 the conversion starts from the base figure, for 13 from the original value, so
        // mValor must be worked out before MoedaActual changes.
        const bool doBase = par == 23;
        mValorMd = conv(doBase ? mValor : Valor), mDescontoMd = conv(doBase ? mDesconto : Desconto);
        break;
    }
    case 31:
    case 32:
        taxaBase(TaxaLiquidacao);
        mValor = base(Valor), mDesconto = base(Desconto);
        // When the currency to settle is the base one, mValor already holds the amount. In an
        // opposite-side settlement kinds 1 and 2 close on the base columns, so a zero Md pair does
        // not keep the entry open.
        if (m.MoedaBase == MoedaALiquidar) mValorMd = mDescontoMd = 0;
        else if (par == 31) mValorMd = escudos(mValor), mDescontoMd = escudos(mDesconto);
        else mValorMd = euros(mValor), mDescontoMd = euros(mDesconto);
        break;
    default: return; // no other pair of kinds changes anything
    }
    // The value is already in the settling document's currency on this path, so it is taken
    // without conversion.
    mValorMdDocLiq = Valor, mDescontoMdDocLiq = Desconto;
}
