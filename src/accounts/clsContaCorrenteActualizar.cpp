/*
 * Rewrites a CCorrente entry in place and rebuilds the totals of entities from the entries they
 * hold. Both jobs post amounts through GravarCreditoEntidade, which works under the Estorno
 * member: a rewrite clears it first, while a recount uses it as it stands. A recount zeroes the
 * totals before replaying the entries, since each posting adds to what is there. The public
 * methods turn a DbError into a Resultado; the recontaEntidade and recontaTodas helpers let it
 * pass up to them.
 */
#include "accounts/TesourariaComum.h"
#include "accounts/clsContaCorrente.h"
#include "accounts/clsFichaEntidade.h"
#include "accounts/clsPagamento.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "db/RotinasSQL.h"
#include "platform/Val.h"

using platform::Falha;
using platform::Resultado;

namespace {
using tesouraria::texto;
using tesouraria::valor;

const QString kFalhaRecontagem = QStringLiteral("[CC-100] Falha ao Registar Dados Na Entidade.");

// Of a recount's failures, the engine's outranks a refusal: the last of the worst kind, its
// text as the last one's.
Resultado piorDe(const Resultado& antes, const Resultado& agora)
{
    // An engine failure on one entry followed by a refusal on the next gives the engine's kind and
    // engine text with the refusal's wording; in the opposite order the engine's failure simply
    // replaces the refusal.
    if (!antes.ok() && antes.tipo() != Falha::Recusada && agora.tipo() == Falha::Recusada)
        return Resultado::falha(antes.tipo(), agora.texto(), antes.textoMotor());
    return agora;
}
} // namespace

// The row is rewritten first, then the value is posted to the entity, then the payments are
// launched, each step running only if the one before succeeded. DadosTesouraria is dereferenced at
// once, so it must be set even when bLancaTesouraria is false.
Resultado clsContaCorrente::UpdateContaCorrente(const LancamentoCC& l, int32_t mIdCC, int16_t Imprimir)
{
    const QString naoActualizado = QStringLiteral("(CC) - Documento de CC não pode ser actualizado.");
    try {
        db::Connection& c = cn();
        clsPagamento& pag = *l.DadosTesouraria;
        Estorno = false;
        const int16_t tipo = l.iTipoMovCC;
        if (tipo >= 1 && tipo <= 4) {
            // The columns a new entry gets, less what a rewrite keeps; the nature as given.
            QString sql = QStringLiteral("UPDATE CCorrente SET ");
            QVariantList v;
            // Column names go into the text and values into v in the same order, because the marks
            // are matched by position; v is still empty at the first pair, which therefore gets no
            // comma. IdCC goes last, for the WHERE.
            for (const auto& [coluna, dado] : colunasEntrada(l, l.MovDeResponsabilidade, &Imprimir)) {
                if (!v.isEmpty()) sql += QStringLiteral(", ");
                sql += coluna + QStringLiteral(" = ?");
                v << dado;
            }
            sql += QStringLiteral(" WHERE IdCC = ?");
            v << mIdCC;
            // Anything but one row means no entry has this IdCC, and stops before the entity's
            // totals move.
            if (c.Exec(sql, v) != 1) return conclui(Resultado::recusada(naoActualizado));
            // The engine's failure stays its own; any refusal reads as the entry's.
            if (Resultado r = GravarCreditoEntidade(l.iTipoEntidade, l.iIdEntidade, l.iValorDoc, tipo, l.MovDeResponsabilidade); !r)
                return conclui(r.tipo() == Falha::Recusada ? Resultado::recusada(naoActualizado)
                                                           : Resultado::falha(r.tipo(), naoActualizado, r.paraRegisto()));
        }
        if (l.bLancaTesouraria) {
            // The first payment must be selected before Dados() is read; its MovConta and
            // MovInterno both have to be 1 or more.
            pag.setIndexPag(1);
            if (pag.Dados().MovConta < 1 || pag.Dados().MovInterno < 1)
                return conclui(Resultado::recusada(QStringLiteral("(CC) - Dados insuficientes para actualizar movimento de tesouraria.")));
            return conclui(LancarPagamentos(pag, mIdCC, l.iIdEntidade, tipo, l.iTipoEntidade));
        }
        // A kind outside 1 to 4 with no treasury to launch ends here as a success that wrote
        // nothing.
        return {};
    } catch (const db::DbError& e) {
        return conclui(tesouraria::falhaComMotivo(naoActualizado, e.resultado()));
    }
}

Resultado clsContaCorrente::ReactualizaCreditosEntidade(int16_t TipoEntidade, int32_t myIdEntidade)
{
    // TipoEntidade is the index: 0 Entidade, 1 Cliente, 2 Fornecedor. The range check must come
    // before it is used, and the table name put into the SQL comes from this list alone.
    static const char* tabelas[] = {"Entidade", "Cliente", "Fornecedor"};
    if (TipoEntidade < 0 || TipoEntidade > 2) return Resultado::recusada(QStringLiteral("[CC-104] Tipo de Entidade a movimentar é inválida."));
    try {
        return recontaEntidade(tabelas[TipoEntidade], TipoEntidade, myIdEntidade);
    } catch (const db::DbError& e) {
        return tesouraria::falhaComMotivo(kFalhaRecontagem, e.resultado());
    }
}

Resultado clsContaCorrente::recontaEntidade(const char* tabela, int16_t TipoEntidade, int32_t myIdEntidade)
{
    db::Connection& c = cn();
    const QString extra = TipoEntidade == 1 ? QStringLiteral(", ExportEntidade = 0") : QString();
    // Zeroing also proves the entity exists: no row touched means a refusal before any entry is
    // read. An entity without entries ends with zero totals and a success.
    if (c.Exec(QStringLiteral("UPDATE %1 SET CreditoActualEntidade = 0, AcDebitoEntidade = 0, AcCreditoEntidade = 0%2 WHERE IdEntidade = ?")
                   .arg(QLatin1String(tabela), extra),
               {myIdEntidade})
        < 1)
        return Resultado::recusada(QStringLiteral("[CC-101] Entidade não encontrada. Débito/Crédito não actualizado. "));
    db::Recordset rs = c.Query(QStringLiteral("SELECT TipoLancCC, TipoMovCC, ValorDebCC, ValorCreCC FROM CCorrente "
                                              "WHERE IdEntidade = ? AND TipoEntidadeCC = ?"),
                               {myIdEntidade, TipoEntidade});
    Currency v;
    Resultado ultima;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const int16_t tipo = int16_t(platform::Val(rs.Text(QStringLiteral("TipoLancCC"))));
        // Kind 2 carries its amount in the credit column, kinds 1, 3 and 4 in the debit column.
        if (tipo >= 1 && tipo <= 4)
            v = DV2004RotinasBase::TextoParaMoeda(rs.Text(tipo == 2 ? QStringLiteral("ValorCreCC") : QStringLiteral("ValorDebCC")));
        // A failed entry does not stop the recount: the rest are still posted, and the failure is
        // reported at the end.
        if (Resultado r = GravarCreditoEntidade(TipoEntidade, myIdEntidade, v, tipo, int16_t(platform::Val(rs.Text(QStringLiteral("TipoMovCC")))));
            !r)
            ultima = piorDe(ultima, r);
    }
    return ultima;
}

Resultado clsContaCorrente::ReactualizaCreditos()
{
    try {
        return recontaTodas();
    } catch (const db::DbError& e) {
        return tesouraria::falhaComMotivo(kFalhaRecontagem, e.resultado());
    }
}

// Only entities with at least one entry of their own type are zeroed; the others keep the totals
// they have, unlike in recontaEntidade.
Resultado clsContaCorrente::recontaTodas()
{
    db::Connection& c = cn();
    c.Exec(QStringLiteral("UPDATE Entidade SET CreditoActualEntidade = 0, AcDebitoEntidade = 0, AcCreditoEntidade = 0 "
                          "WHERE IdEntidade IN (SELECT IdEntidade FROM CCorrente WHERE TipoEntidadeCC = 0)"));
    c.Exec(QStringLiteral("UPDATE Cliente SET CreditoActualEntidade = 0, AcDebitoEntidade = 0, AcCreditoEntidade = 0, ExportEntidade = 0 "
                          "WHERE IdEntidade IN (SELECT IdEntidade FROM CCorrente WHERE TipoEntidadeCC = 1)"));
    c.Exec(QStringLiteral("UPDATE Fornecedor SET CreditoActualEntidade = 0, AcDebitoEntidade = 0, AcCreditoEntidade = 0 "
                          "WHERE IdEntidade IN (SELECT IdEntidade FROM CCorrente WHERE TipoEntidadeCC = 2)"));
    db::Recordset rs = c.Query(QStringLiteral("SELECT TxtNumDocCC, TipoLancCC, TipoMovCC, ValorDebCC, ValorCreCC, IdEntidade, "
                                              "TipoEntidadeCC FROM CCorrente"));
    Currency v;
    QString falhados;
    Resultado ultima;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const int16_t tipo = int16_t(platform::Val(rs.Text(QStringLiteral("TipoLancCC"))));
        if (tipo >= 1 && tipo <= 4)
            v = DV2004RotinasBase::TextoParaMoeda(rs.Text(tipo == 2 ? QStringLiteral("ValorCreCC") : QStringLiteral("ValorDebCC")));
        if (Resultado r = GravarCreditoEntidade(int16_t(platform::Val(rs.Text(QStringLiteral("TipoEntidadeCC")))),
                                                int32_t(platform::Val(rs.Text(QStringLiteral("IdEntidade")))), v, tipo,
                                                int16_t(platform::Val(rs.Text(QStringLiteral("TipoMovCC")))));
            !r) {
            ultima = piorDe(ultima, r);
            // Documents 12 and 15 failing give "12,15," at the end of the message.
            falhados += rs.Text(QStringLiteral("TxtNumDocCC")).trimmed() + u',';
        }
    }
    // ultima starts as a success and is replaced only by failures, so it is still one when each
    // entry was posted.
    if (ultima) return {};
    return Resultado::falha(ultima.tipo(), ultima.texto() + QStringLiteral("\r NO(s) Documento(s) ") + falhados, ultima.textoMotor());
}
