/*
 * Takes the VAT out of an account's order lines in MesaPedidoLinha and puts it back, and keeps the
 * traveller's data beside it. ProcessarAlteracao picks the direction from TaxFree and
 * TransactionType. A removal saves the old values partly in the row (LastIva, LastPvp) and partly
 * in reposicao_, and marks the row with LastStat = 1; a restore uses both and returns the mark to
 * 0. The helpers throw on a failed statement, and the two operations turn the exception into a
 * Resultado.
 */
#include "pos/ClsTaxFree.h"

#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "pos/clsSessao.h"
#include "platform/Relogio.h"

#include <stdexcept>

namespace {

// A failed statement of a line operation, carried to the operation's one handler as the
// connection classed it.
[[noreturn]] void falhou(const db::Connection& cn)
{
    throw db::DbError(0, cn.lastError(), {}, cn.ultimaFalha());
}

void executa(db::Connection& cn, const QString& sql)
{
    if (cn.Execute(sql) < 0) falhou(cn);
}

// The account's value: each line's quantity times unit price, plus the VAT of a line whose
// price is net of it, rounded to the sales format's decimals.
Currency totalConta(db::Connection& cn, const QString& literalMesa, int casas)
{
    // Only the VAT term is rounded, line by line, before the sum: with 2 decimals, 3 x 1.15 net at
    // 23% gives 3.45 + 0.79 (from 0.7935) = 4.24.
    const QString valor = QStringLiteral("(MPL.QtArtLinPM * MPL.PvpArtLinPM) +  ROUND( CASE WHEN COALESCE(MPL.UseLiqLinPM,0) = 1 THEN "
                                         " (MPL.QtArtLinPM * MPL.PvpArtLinPM) * TxIvaLinPM / 100.00  ELSE 0 END , %1 )")
                              .arg(casas);
    const db::Recordset rs = cn.Query(QStringLiteral("SELECT SUM(") + valor + QStringLiteral(") AS TOTAL  FROM MesaPedidoLinha AS MPL  WHERE Codmesa = ") +
                                      literalMesa);
    if (!rs.ok()) falhou(cn);
    if (rs.RecordCount() == 0) return Currency();
    return DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("TOTAL")));
}

} // namespace

QDate ClsTaxFree::DataTrabalho()
{
    const clsSessao& s = sessao();
    return s.SessaoPrincipalID > 0 && s.SessaoData.isValid() ? s.SessaoData : platform::Hoje();
}

void ClsTaxFree::ClearALL()
{
    // The assignment resets every member, the private reposicao_ included, so a restore still
    // pending must run before this; the connection is carried across it.
    db::Connection* cn = AdoCn;
    *this = ClsTaxFree();
    AdoCn = cn;
    DataNascimento = DataTrabalho();
}

void ClsTaxFree::CopiarDe(const ClsTaxFree* o)
{
    if (!o || o == this) return;
    Alterou = o->Alterou;
    DataNascimento = o->DataNascimento;
    IdentCountryCode = o->IdentCountryCode;
    IdentDocNumber = o->IdentDocNumber;
    IdentDocType = o->IdentDocType;
    Mesa = o->Mesa;
    ResidenceCountryCode = o->ResidenceCountryCode;
    TaxFree = o->TaxFree;
    TaxRegNumber = o->TaxRegNumber;
    TransactionType = o->TransactionType;
    ValorDevolver = o->ValorDevolver;
}

platform::Resultado ClsTaxFree::ProcessarAlteracao(const QString& mesa)
{
    if (!TaxFree) return ReporIVA(mesa);
    if (TransactionType != 1) return {};
    Currency valor;
    // On a failure ValorDevolver keeps its earlier amount.
    if (platform::Resultado r = RemoverIVA(mesa, valor); !r) return r;
    ValorDevolver = valor;
    return {};
}

platform::Resultado ClsTaxFree::RemoverIVA(const QString& mesa, Currency& valor)
{
    try {
        if (!AdoCn) throw std::runtime_error("sem ligação à base de dados");
        db::Connection& cn = *AdoCn;
        db::Transaccao t(cn);
        if (!t.ok()) falhou(cn);
        const int casas = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato);
        const QString literal = DV2004RotinasBase::SQLTexto(mesa);
        const Currency antes = totalConta(cn, literal, casas);
        std::vector<Reposicao> guardados;
        // Read before the update below overwrites both columns, since the row keeps no earlier
        // value of them.
        const db::Recordset rs = cn.Query(QStringLiteral("SELECT IdLinPM, PvpLinPM, CodIIvaPM FROM MesaPedidoLinha WHERE CodMesa = ") + literal);
        if (!rs.ok()) falhou(cn);
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext())
            guardados.push_back({r.Value(QStringLiteral("IdLinPM")).toLongLong(), r.Value(QStringLiteral("PvpLinPM")),
                                 r.Value(QStringLiteral("CodIIvaPM"))});
        // Must precede the price update, which sets the rate to 0 and lowers the price; the mark
        // tells the restore which rows to touch.
        executa(cn, QStringLiteral("UPDATE MesaPedidoLinha SET LastIva = TxIvaLinPM, LastPvp = PvpArtLinPM, LastStat = 1  WHERE CodMesa = ") +
                        literal);
        // VAT-inclusive prices lose the VAT part of the old rate (every right-hand side sees the
        // row as it was), rounded to cents whatever the sales format; a price net of VAT holds
        // none and stays.
        const QString semIva = QStringLiteral("CASE WHEN COALESCE(UseLiqLinPM,0) = 1 THEN %1 "
                                              "ELSE %1 - ROUND( CAST(%1 - ( %1 / (1.000 + TxIvaLinPM / 100.000 ) ) AS NUMERIC) ,2 ) END");
        // Example: 12.30 with 23% included loses ROUND(12.30 - 12.30 / 1.23, 2) = 2.30 and becomes
        // 10.00; for a quantity of 2 the account falls from 24.60 to 20.00 and valor is 4.60.
        executa(cn, QStringLiteral("UPDATE MesaPedidoLinha SET PvpArtLinPM = ") + semIva.arg(QStringLiteral("PvpArtLinPM"))
                        + QStringLiteral(", TxIvaLinPM = 0, PvpLinPM = ") + semIva.arg(QStringLiteral("PvpLinPM")) + QStringLiteral(", CodIIvaPM = ")
                        + DV2004RotinasBase::SQLTexto(config::configBase().eTaxFreeIIVA) + QStringLiteral(" WHERE CodMesa = ") + literal);
        const Currency depois = totalConta(cn, literal, casas);
        if (!t.Commit()) falhou(cn);
        // Set only after the commit, so a failed removal changes neither the caller's amount nor
        // the list kept from an earlier one.
        valor = antes - depois;
        reposicao_ = std::move(guardados);
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("REMOVER IVA: "));
    }
}

platform::Resultado ClsTaxFree::ReporIVA(const QString& mesa)
{
    try {
        if (!AdoCn) throw std::runtime_error("sem ligação à base de dados");
        db::Connection& cn = *AdoCn;
        db::Transaccao t(cn);
        if (!t.ok()) falhou(cn);
        // Only a line still pending its restore takes back what the removal replaced.
        for (const Reposicao& r : reposicao_)
            if (cn.Execute(QStringLiteral("UPDATE MesaPedidoLinha SET PvpLinPM = ?, CodIIvaPM = ? WHERE IdLinPM = ? AND CodMesa = ? AND LastStat = 1"),
                           {r.pvpLin, r.codIIva, r.linha, mesa}) < 0)
                falhou(cn);
        // Runs after the loop because it resets LastStat to 0, and the loop's updates match only
        // rows still at 1.
        executa(cn, QStringLiteral("UPDATE MesaPedidoLinha SET TxIvaLinPM = LastIva, PvpArtLinPM = LastPvp , LastStat = 0  WHERE CodMesa = ") +
                        DV2004RotinasBase::SQLTexto(mesa) + QStringLiteral(" AND LastStat = 1 "));
        if (!t.Commit()) falhou(cn);
        // Cleared only once committed: after a failure the list is still there for another
        // attempt.
        reposicao_.clear();
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("REPOR IVA: "));
    }
}
