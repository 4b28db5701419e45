/*
 * Deletes stored documents, or just their cancelled lines, and recalculates line and header
 * amounts. A removal passes its checks in Remover before EliminarDocumento deletes any row;
 * RemoverDocImpExt first annuls the document and reopens its state so that those checks let it
 * through. Removing cancelled lines runs deletion and renumbering, then recalculation, then the
 * log entry. Each of these operations but the renumbering opens a Transaccao on the shared
 * connection, so they nest, and an outer one that returns before its Commit leaves the whole chain
 * uncommitted. Failures are reported as false with the reason in DescErro.
 */
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/clsCalculoLinha.h"
#include "documents/clsDocumento.h"
#include "documents/clsGrupoIvas.h"
#include "documents/clsMoeda.h"
#include "platform/VbError.h"
#include "users/clsControloLog.h"

#include <cmath>
#include <memory>

namespace rb = DV2004RotinasBase;

bool clsDocumento::Remover(int32_t DocID)
{
    // Calling an empty std::function throws std::bad_function_call, so each event is tested before
    // it is raised.
    if (OnBegin) OnBegin(10);
    executa(QStringLiteral("Pesquisa de Documento a eliminar"));
    bool r = false;
    try {
        // Lives inside the try block, so the transaction object is already destroyed when OnStop
        // runs below.
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        Cls2004Numeracao tipo;
        tipo.setAdoNum(AdoDoc);
        const db::Recordset rs = cn().Query(QStringLiteral("SELECT IdTipoDoc, Facturado FROM Documento WHERE IdDocumento = ?"), {DocID});
        if (rs.isEmpty()) {
            DescErro = QStringLiteral("Documento não existente.");
        } else {
            executa(QStringLiteral("Informação do Tipo de Documento..."));
            // In the conditions that follow, the comma operator announces a step, discards that
            // result and tests what comes after it. A step is thus announced only when the earlier
            // checks have passed.
            if (!tipo.CarregaDocumento(int32_t(rs.Long(QStringLiteral("IdTipoDoc"))), QString())) {
                DescErro = tipo.DescErro();
            } else if (executa(QStringLiteral("Permissões dos utilizadores...")), !tipo.TodosUsers() && !tipo.PodeReadWrite()) {
                DescErro = QStringLiteral("Utilizador actual não pode manipular ") + tipo.CODIGO();
            } else if (executa(QStringLiteral("Permissões do tipo de documento...")), tipo.Trancado()) {
                DescErro = QStringLiteral("Documento(s) Bloqueado(s). Consulte o Gestor de Sistema.");
            } else if (rs.Long(QStringLiteral("Facturado")) != 0) {
                // Any non-zero Facturado refuses the removal, which is why RemoverDocImpExt writes
                // 0 there before calling this method.
                DescErro = QStringLiteral("Documento Fechado ou Anulado não pode ser eliminado.");
            } else {
                r = EliminarDocumento(DocID) && t.Commit();
            }
        }
    } catch (const db::DbError& e) {
        DescErro = QStringLiteral("REMOVE DOC.:") + e.description();
        r = false;
    }
    if (OnStop) OnStop(r);
    return r;
}

// Checks neither permissions nor state; Remover does that before calling. Dependent rows go before
// the Documento row, so that none is left pointing to a deleted document.
bool clsDocumento::EliminarDocumento(int32_t docId)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        // Table names cannot be bound as SQL parameters, so they come from this fixed list, while
        // the id is bound.
        for (const char* tabela : {"LinhaDocumento", "DocumentoDesconto", "DocumentoCarga", "DocumentoAnexo", "DocumentoAFT",
                                   "DocumentoEnvio", "DocumentoEnvioE", "DocumentoPer", "DocumentoQual"})
            cn().Exec(QStringLiteral("DELETE FROM %1 WHERE IdDocumento = ?").arg(QLatin1String(tabela)), {docId});
        // IdDoc alone does not identify the rows here: those with the same number but another
        // TpTab (or TpDoc in DocumentoInfo) are kept.
        cn().Exec(QStringLiteral("DELETE FROM DocumentoSAFT WHERE IdDoc = ? AND TpTab = 0"), {docId});
        cn().Exec(QStringLiteral("DELETE FROM DocumentoInfo WHERE IdDoc = ? AND TpDoc = 0"), {docId});
        cn().Exec(QStringLiteral("DELETE FROM ResumoCC WHERE IdDocumento = ?"), {docId});
        const long long n = cn().Exec(QStringLiteral("DELETE FROM Documento WHERE IdDocumento = ?"), {docId});
        // Written before the count is tested, so the text also remains after a success; it has
        // meaning only when the result is false.
        DescErro = QStringLiteral("Documento não encontrado...");
        if (n == 1 && t.Commit()) return true;
        // Reached with one row deleted only if Commit failed. Throwing lets the handler below
        // replace the not-found text with the database error.
        if (n == 1) cn().throwLastError();
    } catch (const db::DbError& e) {
        DescErro = QStringLiteral("REMOVE DOC.:") + e.description();
    }
    return false;
}

bool clsDocumento::RemoverDocImpExt(int32_t DocID)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        if (!Anular(DocID, true, true, true, 0, true)) return false;
        if (cn().Exec(QStringLiteral("UPDATE Documento SET Facturado = 0 WHERE IdDocumento = ?"), {DocID}) != 1) {
            DescErro = QStringLiteral("Documento não actualizado na alteração de estado...");
            return false;
        }
        if (!Remover(DocID)) return false;
        if (t.Commit()) return true;
        cn().throwLastError();
    } catch (const db::DbError& e) {
        DescErro = QStringLiteral("REMOVER DOCUMENTO IMPORTADO: ") + e.description();
    }
    return false;
}

bool clsDocumento::RemoverLinhasAnuladas(int32_t DocID)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        const db::Recordset rs = cn().Query(QStringLiteral("SELECT IsentoIva, SAFT_Assinatura FROM Documento WHERE IdDocumento = ?"), {DocID});
        if (rs.isEmpty()) {
            DescErro = QStringLiteral("Documento não existe ou foi eliminado...");
            return false;
        }
        if (!rs.Text(QStringLiteral("SAFT_Assinatura")).isEmpty()) {
            DescErro = QStringLiteral("Documento está assinado e não pode ser modificado...");
            return false;
        }
        // Assigns the column to itself, so the data stay as they are; what counts is the number of
        // rows matched, and below 1 there is nothing to remove.
        if (cn().Exec(QStringLiteral("UPDATE LinhaDocumento SET Registo = Registo WHERE IdDocumento = ? AND ProcLinhaDoc = 3"), {DocID}) < 1) {
            DescErro = QStringLiteral("Documento não tem linhas anuladas...");
            return false;
        }
        // RenumerarLinhas fills the text on its first deletion only. Without this reset the log
        // would repeat the line of an earlier run.
        primeiraLinhaEliminada_ = true;
        textoLinhaEliminada_.clear();
        if (!RenumerarLinhas(DocID)) return false;
        // Runs after the deletions so that the totals come from the remaining lines.
        if (!RecalculaDocFT(DocID, int16_t(rs.Long(QStringLiteral("IsentoIva"))))) return false;
        users::clsControloLog log;
        log.AdoCn = AdoDoc;
        log.LogDocFacturacao(14, DocID, Currency(0), QStringLiteral("ELIMINAR ANULADAS - ") + textoLinhaEliminada_);
        if (t.Commit()) return true;
        cn().throwLastError();
    } catch (const db::DbError& e) {
        DescErro = QStringLiteral("REMOVER LINHAS ANULADAS: ") + e.description();
    }
    return false;
}

bool clsDocumento::RenumerarLinhas(int32_t docId)
{
    try {
        for (;;) {
            const db::Recordset rs = cn().Query(QStringLiteral("SELECT NumLinhaDoc, IdLinhaDoc, ObsLinhaDoc, RefProduto FROM LinhaDocumento"
                                                               " WHERE IdDocumento = ? AND ProcLinhaDoc = 3 ORDER BY NumLinhaDoc, IdLinhaDoc"),
                                                {docId});
            if (rs.isEmpty()) return true;
            if (primeiraLinhaEliminada_) {
                primeiraLinhaEliminada_ = false;
                textoLinhaEliminada_ = QStringLiteral("Pos:") + rs.Text(QStringLiteral("ObsLinhaDoc")).trimmed() + u'/'
                                       + rs.Text(QStringLiteral("RefProduto")).trimmed();
            }
            // Stopping when nothing was deleted also ends the loop: the next query would otherwise
            // find the same line again, without end.
            if (cn().Exec(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdLinhaDoc = ?"), {rs.Long(QStringLiteral("IdLinhaDoc"))}) < 1) {
                DescErro = QStringLiteral("Linha a eliminar não existe...");
                return false;
            }
            cn().Exec(QStringLiteral("UPDATE LinhaDocumento SET NumLinhaDoc = NumLinhaDoc - 1 WHERE IdDocumento = ? AND NumLinhaDoc > ?"),
                      {docId, rs.Long(QStringLiteral("NumLinhaDoc"))});
        }
    } catch (const db::DbError& e) {
        DescErro = QStringLiteral("RENUMERAR LINHAS: ") + e.description();
    }
    return false;
}

bool clsDocumento::RecalculaDocumentoFT(int32_t mIdDocumento, int16_t IsentoIva)
{
    return recalcula(mIdDocumento, IsentoIva, false);
}

bool clsDocumento::RecalculaDocFT(int32_t mIdDocumento, int16_t IsentoIva)
{
    return recalcula(mIdDocumento, IsentoIva, true);
}

namespace {

// A whole-number input of the older recalculation: the nearest whole number, halves to even.
Currency recInteiro(Currency v)
{
    // In the default rounding mode 12.5 gives 12 and 13.5 gives 14. The range is tested after
    // rounding, so 32767.5 becomes 32768 and throws; recalcula catches that error.
    const double d = std::nearbyint(v.toDouble());
    if (d < -32768 || d > 32767) throw platform::VbError(6, QStringLiteral("Overflow"));
    return Currency(int(d));
}

} // namespace

// With comCustos the rates and discounts keep their decimals and the extra costs are written too;
// without it those inputs are rounded to whole numbers. The unit price keeps its decimals either
// way.
bool clsDocumento::recalcula(int32_t id, int16_t isentoIva, bool comCustos)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        db::Recordset rs = cn().Query(QStringLiteral("SELECT L.*, P.TIvaProduto FROM LinhaDocumento L LEFT JOIN Produto P"
                                                     " ON L.IdProduto = P.IdProduto WHERE L.IdDocumento = ? ORDER BY L.IdLinhaDoc"),
                                      {id});
        // A document without lines counts as a success, and its header keeps the totals it has.
        if (rs.isEmpty()) return t.Commit();
        clsGrupoIvas grupos;
        grupos.Inicializar(config::configBase().CalculoIvaFinal, false);
        Currency iliquido, descontos, iva;
        std::unique_ptr<clsCalculoLinha> calc;
        const auto dinheiro = [&](const char* c) { return rb::TextoParaMoeda(rs.Text(QString::fromLatin1(c))); };
        const auto entrada = [&](const char* c) { return comCustos ? dinheiro(c) : recInteiro(dinheiro(c)); };
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            // Lines without a product are neither rewritten nor added to the totals.
            if (rs.Long(QStringLiteral("IdProduto")) <= 0) continue;
            if (!calc) calc = std::make_unique<clsCalculoLinha>();
            if (comCustos) {
                calc->setQtTaxa(rs.Dbl(QStringLiteral("QtAssLinhaDoc")));
                calc->setPvpTaxa(dinheiro("PvpAssLinhaDoc"));
            }
            const Currency taxa = entrada("TIvaProduto");
            calc->setPvp(dinheiro("PvpLinhaDoc"));
            calc->setIva(taxa);
            calc->setTxDE(0, entrada("Desc1LinhaDoc"));
            calc->setTxDE(1, entrada("Desc2LinhaDoc"));
            calc->setTxDE(2, entrada("D3LinhaDoc"));
            calc->setTxDE(3, entrada("D4LinhaDoc"));
            calc->setTxDE(4, entrada("D5LinhaDoc"));
            calc->setValD1(entrada("ValDesc1LinhaDoc"));
            calc->setValD2(entrada("ValDesc2LinhaDoc"));
            // One calculator serves all lines, so the gross value left by the previous line is
            // cleared before Calculo.
            calc->setIliquido(Currency(0));
            calc->setQuant(rs.Dbl(QStringLiteral("QuantLinhaDoc")));
            const int ivaInc = int(rs.Long(QStringLiteral("IvaIncLinhaDoc")));
            calc->Calculo(isentoIva, ivaInc);
            iliquido += calc->Iliquido();
            iva += calc->IvaTotal();
            descontos += calc->Descontos();
            if (!grupos.Acumular(taxa.toDouble(), calc->Liquido().toDouble(), calc->IvaTotal().toDouble(), calc->Descontos().toDouble(),
                                 ivaInc == 1, true, Currency(0))) {
                DescErro = QStringLiteral("EXCESSO NO NÚMERO DE TAXAS DE IVA.");
                return false;
            }
            QString sql = QStringLiteral("UPDATE LinhaDocumento SET IvaLinhaDoc = ?, IliquidoLinhaDoc = ?, LiquidoLinhaDoc = ?,"
                                         " TotIvaLinhaDoc = ?, TotDescLinhaDoc = ?");
            QVariantList v{QVariant::fromValue(taxa), QVariant::fromValue(calc->Iliquido()), QVariant::fromValue(calc->Liquido()), QVariant::fromValue(calc->IvaTotal()),
                           QVariant::fromValue(calc->Descontos())};
            if (comCustos) {
                sql += QStringLiteral(", CustosAdicLinhaDoc = ?");
                v << QVariant::fromValue(calc->CustosExtra());
            }
            v << rs.Long(QStringLiteral("IdLinhaDoc"));
            cn().Exec(sql + QStringLiteral(" WHERE IdLinhaDoc = ?"), v);
        }
        // For example 100 gross - 10 discount + 20.70 VAT = 110.70. It uses the VAT summed from
        // the lines, before RecalcularIVA works on the groups.
        const Currency total = iliquido - descontos + iva;
        // The euro counter-value of a total taken to be in escudos, whatever the base currency.
        const Currency euros = Currency::fromDouble(clsMoeda::Rnd(total.toDouble() / 200.482, 2));
        grupos.RecalcularIVA(config::configBase().VendasFormato);
        QString sql = QStringLiteral("UPDATE Documento SET TotDoc = ?, TotDocEuros = ?, TotIli = ?, TotDesc = ?, TotIva = ?");
        QVariantList v{QVariant::fromValue(total), QVariant::fromValue(euros), QVariant::fromValue(iliquido), QVariant::fromValue(descontos), QVariant::fromValue(iva)};
        for (int i = 1; i <= 4; ++i) {
            sql += QStringLiteral(", Iva%1 = ?, IncIva%1 = ?, ValIva%1 = ?").arg(i);
            const Currency taxa = grupos.taxa(i);
            // A rate of 0 is a group in use; only a negative rate marks a free one, stored as -1
            // with zero base and amount.
            const bool usado = taxa >= Currency(0);
            v << QVariant::fromValue(usado ? taxa : Currency(-1)) << QVariant::fromValue(usado ? grupos.Incidencia(i) : Currency(0))
              << QVariant::fromValue(usado ? grupos.valor(i) : Currency(0));
        }
        v << id;
        cn().Exec(sql + QStringLiteral(" WHERE IdDocumento = ?"), v);
        if (t.Commit()) return true;
        cn().throwLastError();
    } catch (const db::DbError& e) {
        DescErro = QStringLiteral("Erro Grave de SQL (") + e.description() + u')';
    } catch (const platform::VbError& e) {
        DescErro = QStringLiteral("Erro Grave de SQL (") + e.description() + u')';
    }
    return false;
}
