/*
 * Recomputes the lines, VAT groups and totals of a stored document and writes them back in one
 * transaction. The entry points wrap their work in recComFalha, which turns exceptions into a
 * tagged failure, and go through recalcula or recalculaVariante; ReporIVALinhas has a loop of its
 * own. Each run refuses a signed document first, then passes line after line through
 * clsCalculoLinha and adds the result to clsGrupoIvas, whose groups fill the document row's VAT
 * columns. Lines are written before the document row, so a later refusal relies on the unit being
 * left uncommitted. The last two methods are lookups outside that path.
 */
#include "db/DocumentosAssinados.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/clsCalculoLinha.h"
#include "posting/clsDocumento.h"
#include "posting/FalhaDocumento.h"
#include "documents/clsGrupoIvas.h"
#include "documents/clsMoeda.h"
#include "platform/VbError.h"
#include "users/clsControloLog.h"
#include "users/cls2004UserFact.h"

#include <cmath>
#include <memory>

namespace rb = DV2004RotinasBase;

using platform::Resultado;
using platform::ResultadoDe;

namespace {

// A whole-number input of the older recalculation: the nearest whole number, halves to even.
Currency recInteiro(Currency v)
{
    // nearbyint with the default rounding mode takes 2.5 to 2 and 3.5 to 4. The bounds are those
    // of a 16-bit integer, so 40000 throws error 6, which recComFalha turns into a failed
    // Resultado.
    const double d = std::nearbyint(v.toDouble());
    if (d < -32768 || d > 32767) throw platform::VbError(6, QStringLiteral("Overflow"));
    return Currency(int(d));
}

QVariant recValor(Currency c)
{
    return QVariant::fromValue(c);
}

// The document row's totals and its four VAT groups (a group not in use: rate -1, base and
// VAT 0), with the checked form's calculation flag and stamps when asked.
QString recSqlDocumento(const clsGrupoIvas& g, QVariantList& v, bool carimbos)
{
    // v must already hold the five totals in this column order; the rest is appended in step with
    // the placeholders, and the caller adds the id last. That makes 5 + 12 + 1 = 18 values without
    // carimbos and 5 + 1 + 12 + 2 + 1 = 21 with it.
    QString sql = QStringLiteral("UPDATE Documento SET TotDoc = ?, TotDocEuros = ?, TotIli = ?, TotDesc = ?, TotIva = ?");
    if (carimbos) {
        sql += QStringLiteral(", CalculoIvaDoc = ?");
        v << (config::configBase().CalculoIvaFinal ? 1 : 0);
    }
    for (int i = 1; i <= 4; ++i) {
        sql += QStringLiteral(", Iva%1 = ?, IncIva%1 = ?, ValIva%1 = ?").arg(i);
        const Currency taxa = g.taxa(i);
        // A rate of 0 is a group in use and keeps its base; a negative rate marks a free one.
        const bool usado = taxa >= Currency(0);
        v << recValor(usado ? taxa : Currency(-1)) << recValor(usado ? g.Incidencia(i) : Currency(0))
          << recValor(usado ? g.valor(i) : Currency(0));
    }
    if (carimbos) {
        sql += QStringLiteral(", ControloData = ?, ControloUser = ?");
        v << QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) << users::userFact().CODIGO;
    }
    return sql + QStringLiteral(" WHERE IdDocumento = ?");
}

// The checked form's document row: exactly one row must change; then the unit commits.
Resultado recGravaDocumento(db::Connection& cn, db::Transaccao& t, const clsGrupoIvas& g, int32_t id, Currency totDoc, Currency totIli,
                            Currency totDesc, Currency totIva)
{
    QVariantList v{recValor(totDoc), recValor(Currency(0)), recValor(totIli), recValor(totDesc), recValor(totIva)};
    const QString sql = recSqlDocumento(g, v, true);
    v << id;
    // Refusing without Commit also discards the line updates the caller made in t. After a success
    // the unit is closed, so callers must have nothing left to write.
    if (cn.Exec(sql, v) != 1) return Resultado::recusada(QStringLiteral("FALHA AO ACTUALIZAR O Documento (ID=%1)").arg(id));
    if (t.Commit()) return {};
    cn.throwLastError();
}

// The product price column a line's price reference names (0-3 the sale prices, 6 the last
// purchase price, 7 the average cost); empty for any other.
QString recColunaPreco(int r)
{
    // References such as 4, 5 or the -1 that recalculaVariante uses for "no column" give an empty
    // name, which tells the caller to keep the line's price.
    switch (r) {
    case 0: return QStringLiteral("PvpProduto");
    case 1: case 2: case 3: return QStringLiteral("Pvp%1Produto").arg(r);
    case 6: return QStringLiteral("PUCProduto");
    case 7: return QStringLiteral("PMCProduto");
    default: return {};
    }
}

// Runs one recalculation; a database error or an overflow on the way ends it with the
// member's tag, what failed and ")" (the unit already rolled back).
template <class F>
auto recComFalha(const QString& etiqueta, F&& f) -> decltype(f())
{
    // The return type follows the callable, so the same wrapper serves runs that give a plain
    // Resultado and those that also carry the total. The callable owns its transaction, which is
    // gone before a catch block runs.
    try {
        return f();
    } catch (const db::DbError& e) {
        return posting::falhaDe(e, etiqueta, QStringLiteral(")"));
    } catch (const platform::VbError& e) {
        return posting::falhaDe(e, etiqueta, QStringLiteral(")"));
    }
}

} // namespace

// Success means "not signed" and is also what an id without a document gets, so callers have to
// notice a missing document themselves. They call it inside their transaction, before the first
// write.
Resultado clsDocumento::assinado(int32_t id)
{
    if (cn().Query(QStringLiteral("SELECT IdDocumento FROM Documento WHERE IdDocumento = ? AND ") + db::sqlAssinado(cn(), QString()), {id})
            .isEmpty())
        return {};
    return Resultado::recusada(QStringLiteral("Documento está assinado e não pode ser modificado..."));
}

// The older form: rates and discounts are rounded to whole numbers by recInteiro, and
// CustosAdicLinhaDoc is left alone.
Resultado clsDocumento::RecalculaDocumentoFT(int32_t mIdDocumento, int16_t IsentoIva)
{
    return recalcula(mIdDocumento, IsentoIva, false);
}

// Keeps the decimals of rates and discounts, and brings in the line's QtAssLinhaDoc and
// PvpAssLinhaDoc before it stores the extra costs.
Resultado clsDocumento::RecalculaDocFT(int32_t mIdDocumento, int16_t IsentoIva)
{
    return recalcula(mIdDocumento, IsentoIva, true);
}

// Computes each line from its stored price and the product's present VAT rate, which replaces the
// rate on the line, and then rewrites the document totals from the sums.
Resultado clsDocumento::recalcula(int32_t id, int16_t isentoIva, bool comCustos)
{
    return recComFalha(QStringLiteral("Erro Grave de SQL ("), [&]() -> Resultado {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        if (Resultado r = assinado(id); !r) return r;
        db::Recordset rs = cn().Query(QStringLiteral("SELECT L.*, P.TIvaProduto FROM LinhaDocumento L LEFT JOIN Produto P"
                                                     " ON L.IdProduto = P.IdProduto WHERE L.IdDocumento = ? ORDER BY L.IdLinhaDoc"),
                                      {id});
        // A document without lines is a success here and keeps its totals, while ReporIVALinhas
        // and recalculaVariante refuse it. With lines but no product among them, the loop skips
        // them all and totals of 0 are written.
        if (rs.isEmpty()) {
            if (!t.Commit()) cn().throwLastError();
            return {};
        }
        clsGrupoIvas grupos;
        grupos.Inicializar(config::configBase().CalculoIvaFinal, false);
        Currency iliquido, descontos, iva;
        std::unique_ptr<clsCalculoLinha> calc;
        const auto dinheiro = [&](const char* c) { return rb::TextoParaMoeda(rs.Text(QString::fromLatin1(c))); };
        // Without comCustos a VAT rate of 12.5 enters as 12 and a discount of 7.6 as 8.
        // PvpLinhaDoc and the quantity are read without this rounding.
        const auto entrada = [&](const char* c) { return comCustos ? dinheiro(c) : recInteiro(dinheiro(c)); };
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            if (rs.Long(QStringLiteral("IdProduto")) <= 0) continue;
            if (!calc) calc = std::make_unique<clsCalculoLinha>();
            if (comCustos) {
                calc->setQtTaxa(rs.Dbl(QStringLiteral("QtAssLinhaDoc")));
                calc->setPvpTaxa(dinheiro("PvpAssLinhaDoc"));
            }
            const Currency taxa = entrada("TIvaProduto");
            calc->setPvp(dinheiro("PvpLinhaDoc"));
            calc->setIva(taxa);
            int i = 0;
            for (const char* c : {"Desc1LinhaDoc", "Desc2LinhaDoc", "D3LinhaDoc", "D4LinhaDoc", "D5LinhaDoc"}) calc->setTxDE(i++, entrada(c));
            calc->setValD1(entrada("ValDesc1LinhaDoc"));
            calc->setValD2(entrada("ValDesc2LinhaDoc"));
            calc->setIliquido(Currency(0));
            calc->setQuant(rs.Dbl(QStringLiteral("QuantLinhaDoc")));
            const int ivaInc = int(rs.Long(QStringLiteral("IvaIncLinhaDoc")));
            calc->Calculo(isentoIva, ivaInc);
            iliquido += calc->Iliquido();
            iva += calc->IvaTotal();
            descontos += calc->Descontos();
            // False means that there are too many different rates; the document row has columns
            // for four groups. The lines already updated go back with the uncommitted unit.
            if (!grupos.Acumular(taxa.toDouble(), calc->Liquido().toDouble(), calc->IvaTotal().toDouble(), calc->Descontos().toDouble(),
                                 ivaInc == 1, true, Currency(0)))
                return Resultado::recusada(QStringLiteral("EXCESSO NO NÚMERO DE TAXAS DE IVA."));
            QString sql = QStringLiteral("UPDATE LinhaDocumento SET IvaLinhaDoc = ?, IliquidoLinhaDoc = ?, LiquidoLinhaDoc = ?,"
                                         " TotIvaLinhaDoc = ?, TotDescLinhaDoc = ?");
            QVariantList v{recValor(taxa), recValor(calc->Iliquido()), recValor(calc->Liquido()), recValor(calc->IvaTotal()),
                           recValor(calc->Descontos())};
            if (comCustos) {
                sql += QStringLiteral(", CustosAdicLinhaDoc = ?");
                v << recValor(calc->CustosExtra());
            }
            v << rs.Long(QStringLiteral("IdLinhaDoc"));
            cn().Exec(sql + QStringLiteral(" WHERE IdLinhaDoc = ?"), v);
        }
        // Gross 10000.00 less discounts 1000.00 plus VAT 1000.00 gives 10000.00, and the
        // counter-value is 10000 / 200.482 = 49.8798, stored as 49.88.
        const Currency total = iliquido - descontos + iva;
        // The euro counter-value of a total taken to be in escudos, whatever the base currency.
        const Currency euros = Currency::fromDouble(clsMoeda::Rnd(total.toDouble() / 200.482, 2));
        // The returned VAT is not used: TotIva stays the sum of the lines, while the group columns
        // are written from grupos as this call leaves them.
        grupos.RecalcularIVA(config::configBase().VendasFormato);
        QVariantList v{recValor(total), recValor(euros), recValor(iliquido), recValor(descontos), recValor(iva)};
        const QString sql = recSqlDocumento(grupos, v, false);
        v << id;
        cn().Exec(sql, v);
        if (!t.Commit()) cn().throwLastError();
        return {};
    });
}

// Recomputes the VAT of the lines from their stored gross amounts, for a document whose total is
// already fixed at ValorTotDoc and whose lines carry no discounts.
Resultado clsDocumento::ReporIVALinhas(int32_t ID, const QString& DataEmi, int16_t IsentoIva, Currency ValorTotDoc)
{
    return recComFalha(QStringLiteral("FALHA EM RECALCULOS IVA-PDA ("), [&]() -> Resultado {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        if (Resultado r = assinado(ID); !r) return r;
        db::Recordset rs = cn().Query(
            QStringLiteral("SELECT LD.IdLinhaDoc, LD.QuantLinhaDoc, LD.IvaIncLinhaDoc, LD.Desc1LinhaDoc, LD.Desc2LinhaDoc, LD.IvaLinhaDoc,"
                           " LD.ValDesc1LinhaDoc, LD.ValDesc2LinhaDoc, LD.IliquidoLinhaDoc, P.TIvaProduto, P.TxIvaOld, P.DtTxIva,"
                           " LD.D3LinhaDoc, LD.D4LinhaDoc, LD.D5LinhaDoc FROM LinhaDocumento LD INNER JOIN Produto P"
                           " ON LD.IdProduto = P.IdProduto WHERE LD.IdDocumento = ? AND LD.IdProduto > 0 ORDER BY LD.IdLinhaDoc"),
            {ID});
        if (rs.isEmpty()) return Resultado::recusada(QStringLiteral("Documento (ID=%1) NÃO FOI ENCONTRADO ").arg(ID));
        clsGrupoIvas grupos;
        grupos.Inicializar(config::configBase().CalculoIvaFinal, false);
        Currency descontos;
        clsCalculoLinha calc;
        const auto dinheiro = [&](const char* c) { return rb::TextoParaMoeda(rs.Text(QString::fromLatin1(c))); };
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const int ivaInc = int(rs.Long(QStringLiteral("IvaIncLinhaDoc")));
            Currency taxa = dinheiro("IvaLinhaDoc");
            if (ivaInc == 1) {
                // The rate in force on the issue date: the old one before the product's last change.
                const QString mudanca = rs.Text(QStringLiteral("DtTxIva")).trimmed();
                // The dates are compared as text, which needs both in the same year-first form. A
                // document issued on the day of the change gets TIvaProduto, as does one whose
                // product has no change date.
                taxa = !mudanca.isEmpty() && DataEmi < mudanca ? dinheiro("TxIvaOld") : dinheiro("TIvaProduto");
            }
            int i = 0;
            for (const char* c : {"Desc1LinhaDoc", "Desc2LinhaDoc", "D3LinhaDoc", "D4LinhaDoc", "D5LinhaDoc"}) calc.setTxDE(i++, dinheiro(c));
            calc.setValD1(dinheiro("ValDesc1LinhaDoc"));
            calc.setValD2(dinheiro("ValDesc2LinhaDoc"));
            calc.setIva(taxa);
            calc.setMoeda(config::empresa().MoedaBase);
            // The reverse of recalcula: the price goes in as 0 and the stored gross amount as the
            // input.
            calc.setPvp(Currency(0));
            calc.setIliquido(dinheiro("IliquidoLinhaDoc"));
            calc.setQuant(rs.Dbl(QStringLiteral("QuantLinhaDoc")));
            calc.Calculo(IsentoIva, ivaInc);
            descontos += calc.Descontos();
            if (!grupos.Acumular(taxa.toDouble(), calc.Liquido().toDouble(), calc.IvaTotal().toDouble(), calc.Descontos().toDouble(),
                                 ivaInc == 1, false, Currency(0)))
                return Resultado::recusada(QStringLiteral("EXCESSO NO NÚMERO DE TAXAS DE IVA."));
            cn().Exec(QStringLiteral("UPDATE LinhaDocumento SET TotIvaLinhaDoc = ?, IvaLinhaDoc = ?, LiquidoLinhaDoc = ?,"
                                     " IliquidoLinhaDoc = ? WHERE IdLinhaDoc = ?"),
                      {recValor(calc.IvaTotal()), recValor(taxa), recValor(calc.Liquido()), recValor(calc.Iliquido()),
                       rs.Long(QStringLiteral("IdLinhaDoc"))});
        }
        // Known only after the whole loop, when the lines are already rewritten; returning before
        // Commit takes those writes back.
        if (descontos != Currency(0)) return Resultado::recusada(QStringLiteral("DOCUMENTO COM DESCONTOS"));
        const Currency iva = grupos.RecalcularIVA(config::configBase().VendasFormato);
        const Currency mercadoria = grupos.Mercadoria();
        const Currency diferenca = ValorTotDoc - (mercadoria + iva);
        if (diferenca < Currency(0)) return Resultado::recusada(QStringLiteral("DESCONTOS NEGATIVOS"));
        return recGravaDocumento(cn(), t, grupos, ID, ValorTotDoc, mercadoria + diferenca, diferenca, iva);
    });
}

// TipoPreco counts from 1, with 0 for "none asked". With Opcao the lines are repriced whatever
// their reference; without it, just those already on the asked column. The new total is dropped
// and only success or failure is passed on.
Resultado clsDocumento::RecalcularPrecosDocumento(int32_t ID, int16_t IsentoIva, int16_t TipoPreco, bool Opcao)
{
    return recComFalha(QStringLiteral("FALHA EM RECALCULOS ("), [&] {
        return recalculaVariante(Variante::Precos, ID, IsentoIva, TipoPreco, Opcao, Currency());
    }).resultado();
}

Resultado clsDocumento::RecalcularTotalDocumento(int32_t ID)
{
    return recComFalha(QStringLiteral("FALHA EM RECALCULOS ("), [&] {
        return recalculaVariante(Variante::Total, ID, 0, 0, false, Currency());
    }).resultado();
}

ResultadoDe<Currency> clsDocumento::RecalcularDocumentoVunke(int32_t ID, int16_t IsentoIva)
{
    return recComFalha(QStringLiteral("FALHA EM RECALCULOS ("), [&] {
        return recalculaVariante(Variante::Vunke, ID, IsentoIva, 0, false, Currency());
    });
}

// Fits the VAT groups to a total that is given and kept. The lines are read but not written, and
// success can also mean that the document was left as it was.
Resultado clsDocumento::RecalcularIVADocumento(int32_t ID, int16_t IsentoIva, Currency /*ValorIvaDoc*/, Currency ValorTotDoc)
{
    return recComFalha(QStringLiteral("FALHA EM RECALCULOS IVA ("), [&] {
        return recalculaVariante(Variante::Iva, ID, IsentoIva, 0, false, ValorTotDoc);
    }).resultado();
}

// Done with the document's new total (the given one for the VAT variant, which may write nothing).
ResultadoDe<Currency> clsDocumento::recalculaVariante(Variante var, int32_t ID, int16_t isentoIva, int16_t tipoPreco, bool opcao,
                                                      Currency valorTotDoc)
{
    db::Transaccao t(cn());
    if (!t.ok()) cn().throwLastError();
    if (Resultado r = assinado(ID); !r) return r;
    // Precos and Total read through an inner join, so a line whose product row is gone takes no
    // part in their totals; Vunke and Iva read the lines alone. Only Precos uses the price
    // columns.
    const bool precos = var == Variante::Precos || var == Variante::Total;
    db::Recordset rs = cn().Query(
        QStringLiteral("SELECT LD.IdLinhaDoc, LD.NumLinhaDoc, LD.QuantLinhaDoc, LD.PvpLinhaDoc, LD.IvaIncLinhaDoc, LD.Desc1LinhaDoc,"
                       " LD.Desc2LinhaDoc, LD.IvaLinhaDoc, LD.ValDesc1LinhaDoc, LD.ValDesc2LinhaDoc, LD.IliquidoLinhaDoc,"
                       " LD.LiquidoLinhaDoc, LD.TotIvaLinhaDoc, LD.TotDescLinhaDoc, LD.PVPRefLinhaDoc, LD.D3LinhaDoc, LD.D4LinhaDoc,"
                       " LD.D5LinhaDoc")
            + (precos ? QStringLiteral(", P.PvpProduto, P.Pvp1Produto, P.Pvp2Produto, P.Pvp3Produto, P.PUCProduto, P.PMCProduto"
                                       " FROM LinhaDocumento LD INNER JOIN Produto P ON LD.IdProduto = P.IdProduto")
                      : QStringLiteral(" FROM LinhaDocumento LD"))
            + QStringLiteral(" WHERE LD.IdDocumento = ? AND LD.IdProduto > 0 ORDER BY LD.IdLinhaDoc"),
        {ID});
    if (rs.isEmpty()) return Resultado::recusada(QStringLiteral("Documento (ID=%1) NÃO FOI ENCONTRADO ").arg(ID));
    clsGrupoIvas grupos;
    grupos.Inicializar(config::configBase().CalculoIvaFinal, false);
    users::clsControloLog log;
    log.AdoCn = AdoDoc;
    const bool barra = var != Variante::Iva;
    if (barra) IniciarBarra(rs.RecordCount());
    Currency descontos, liquidos;
    clsCalculoLinha calc;
    const int casasPvp = rb::NumeroCasasDecimais(config::configBase().PvpFormato);
    const auto dinheiro = [&](const char* c) { return rb::TextoParaMoeda(rs.Text(QString::fromLatin1(c))); };
    // From the 1-based TipoPreco to the numbering of recColunaPreco: 1 becomes 0 (PvpProduto), 4
    // becomes 3 (Pvp3Produto), and 0 becomes -1, no column asked.
    const int c = tipoPreco - 1;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (barra) AvancarBarra(1);
        const qint64 idLinha = rs.Long(QStringLiteral("IdLinhaDoc"));
        Currency pvp = dinheiro("PvpLinhaDoc");
        int ref = int(int16_t(rs.Long(QStringLiteral("PVPRefLinhaDoc"))));
        if (var == Variante::Precos) {
            // The price column: every line's own (or the one asked) with Opcao; else only lines already on it.
            const int coluna = opcao ? (c >= 0 ? c : ref) : (c >= 0 && ref == c ? c : -1);
            // Take TipoPreco 3, so c is 2, and a line on reference 1. With Opcao it gets
            // Pvp2Produto and reference 2; without Opcao coluna is -1, and price and reference
            // stay. With Opcao and TipoPreco 0 the line is priced afresh from its own reference.
            if (opcao) ref = coluna;
            const QString nome = recColunaPreco(coluna);
            if (!nome.isEmpty()) pvp = rb::TextoParaMoeda(rs.Text(nome));
        }
        int i = 0;
        for (const char* d : {"Desc1LinhaDoc", "Desc2LinhaDoc", "D3LinhaDoc", "D4LinhaDoc", "D5LinhaDoc"}) calc.setTxDE(i++, dinheiro(d));
        calc.setValD1(dinheiro("ValDesc1LinhaDoc"));
        calc.setValD2(dinheiro("ValDesc2LinhaDoc"));
        const Currency taxa = dinheiro("IvaLinhaDoc");
        calc.setIva(taxa);
        calc.setMoeda(config::empresa().MoedaBase);
        // The calculation uses the price rounded to the decimals of PvpFormato; the line is
        // written with pvp as it was read.
        calc.setPvp(Currency::fromDouble(clsMoeda::Rnd(pvp.toDouble(), casasPvp)));
        calc.setQuant(rs.Dbl(QStringLiteral("QuantLinhaDoc")));
        calc.setIliquido(var == Variante::Total ? dinheiro("IliquidoLinhaDoc") : Currency(0));
        const int ivaInc = int(rs.Long(QStringLiteral("IvaIncLinhaDoc")));
        calc.Calculo(var == Variante::Total ? 0 : isentoIva, ivaInc);
        descontos += calc.Descontos();
        liquidos += calc.Liquido();
        const bool ivaIncluido = var == Variante::Total ? ivaInc != 0 : ivaInc == 1;
        if (!grupos.Acumular(taxa.toDouble(), calc.Liquido().toDouble(), calc.IvaTotal().toDouble(), calc.Descontos().toDouble(),
                             ivaIncluido, var == Variante::Precos, Currency(0))) {
            if (var == Variante::Iva) static_cast<void>(log.LogDocFacturacao(100, ID, Currency(0), QStringLiteral("EXCESSO DE TAXAS DE IVA")));
            return Resultado::recusada(QStringLiteral("EXCESSO NO NÚMERO DE TAXAS DE IVA."));
        }
        if (var == Variante::Iva) continue;
        QString sql = QStringLiteral("UPDATE LinhaDocumento SET PvpLinhaDoc = ?");
        QVariantList v{recValor(pvp)};
        if (var != Variante::Vunke) {
            sql += QStringLiteral(", PvpRefLinhaDoc = ?");
            v << ref;
        }
        sql += QStringLiteral(", IliquidoLinhaDoc = ?, LiquidoLinhaDoc = ?, TotIvaLinhaDoc = ?, TotDescLinhaDoc = ? WHERE IdLinhaDoc = ?");
        v << recValor(calc.Iliquido()) << recValor(calc.Liquido()) << recValor(calc.IvaTotal()) << recValor(calc.Descontos()) << idLinha;
        if (cn().Exec(sql, v) != 1) return Resultado::recusada(QStringLiteral("FALHA AO ACTUALIZAR A LINHA (ID=%1)").arg(idLinha));
    }
    const QString formato = config::configBase().VendasFormato;
    Currency totDoc, totIli, totDesc, totIva;
    // For the VAT variant's early ends: the document row is left alone, yet the unit is committed
    // so that a log row written in it is kept.
    const auto semEscrita = [&]() -> ResultadoDe<Currency> {
        if (!t.Commit()) cn().throwLastError();
        return valorTotDoc;
    };
    if (var == Variante::Iva) {
        // Discounts above 0 are logged and below 0 are not; in both cases nothing is rewritten and
        // the given total is returned as success. The log's own Resultado is ignored, so a refused
        // log entry doesn't fail the run.
        if (descontos > Currency(0)) {
            static_cast<void>(log.LogDocFacturacao(202, ID, valorTotDoc, QStringLiteral("DOCUMENTO COM DESCONTOS")));
            return semEscrita();
        }
        if (descontos < Currency(0)) return semEscrita();
        totIva = grupos.RecalcularIVA(formato);
        // With a given total of 123.00 and VAT of 23.00, the base passed in is 100.00. A true
        // answer is logged as an adjustment. Mercadoria is read after this call, so that it comes
        // from the groups as settled here.
        const ResultadoDe<bool> acerto = grupos.RecalcularAcertar(formato, totIva, valorTotDoc - totIva);
        if (!acerto) return acerto.resultado();
        if (*acerto) static_cast<void>(log.LogDocFacturacao(200, ID, valorTotDoc, QStringLiteral("ACERTO NO IVA")));
        const Currency mercadoria = grupos.Mercadoria();
        totDesc = valorTotDoc - (mercadoria + totIva);
        if (totDesc < Currency(0)) static_cast<void>(log.LogDocFacturacao(201, ID, valorTotDoc, QStringLiteral("DESCONTOS NEGATIVOS")));
        totDoc = valorTotDoc;
        totIli = mercadoria + totDesc;
    } else {
        totIva = grupos.RecalcularIVA(formato);
        // Total takes its base from the line sums, the others from the groups. With base 90.00,
        // VAT 20.70 and discounts 10.00, TotDoc is 110.70, TotIli 100.00 and TotDesc 10.00.
        const Currency base = var == Variante::Total ? liquidos : grupos.Mercadoria();
        totDoc = base + totIva;
        totIli = base + descontos;
        totDesc = descontos;
    }
    if (Resultado r = recGravaDocumento(cn(), t, grupos, ID, totDoc, totIli, totDesc, totIva); !r) return r;
    return totDoc;
}

// False means the product doesn't exist, and then the four output values are left as the caller
// had them.
bool clsDocumento::LerPrecoDescontoProduto(int32_t IdProduto, int16_t NivelPreco, int16_t IdTipoCliente, double& Pvp,
                                           int16_t& IvaIncluido, int16_t& PercDesconto, int16_t& TaxaIva)
{
    const db::Recordset rs = cn().Query(QStringLiteral("SELECT * FROM Produto WHERE IdProduto = ?"), {IdProduto});
    if (rs.isEmpty()) return false;
    // Level 0 has no number in its column names: it reads PvpProduto and PVPIVAInc, while level 2
    // reads Pvp2Produto and PVPIVAInc2.
    const QString n = NivelPreco == 0 ? QString() : QString::number(NivelPreco);
    Pvp = rb::TextoParaMoeda(rs.Text(QStringLiteral("Pvp") + n + QStringLiteral("Produto"))).toDouble();
    IvaIncluido = int16_t(std::nearbyint(rs.Dbl(QStringLiteral("PVPIVAInc") + n)));
    TaxaIva = int16_t(std::nearbyint(rs.Dbl(QStringLiteral("TIvaProduto"))));
    const qint64 classe = std::llround(rs.Dbl(QStringLiteral("TipoDescProduto")));
    const db::Recordset d = cn().Query(QStringLiteral("SELECT PercDesconto FROM TabDescontos WHERE IDTipoProduto = ? AND IDTipoCliente = ?"),
                                       {classe, IdTipoCliente});
    // No row for this product class and customer type means a discount of 0, not a failure.
    PercDesconto = d.isEmpty() ? int16_t(0) : int16_t(std::nearbyint(d.Dbl(QStringLiteral("PercDesconto"))));
    return true;
}

// The UPDATE writes the user code back over itself, so only its row count matters: exactly one
// match is true, while none or more than one is false.
bool clsDocumento::UtilizadorTemTipoDoc(int32_t IdTipoDoc)
{
    const QString u = users::userFact().CODIGO;
    return cn().Exec(QStringLiteral("UPDATE UserDoc SET CodUser = ? WHERE IdTipoDoc = ? AND CodUser = ?"), {u, IdTipoDoc, u}) == 1;
}
