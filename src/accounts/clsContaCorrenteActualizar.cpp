#include "accounts/TesourariaComum.h"
#include "accounts/clsContaCorrente.h"
#include "accounts/clsFichaEntidade.h"
#include "accounts/clsPagamento.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Val.h"

namespace {
using tesouraria::texto;
using tesouraria::valor;
} // namespace

bool clsContaCorrente::UpdateContaCorrente(const LancamentoCC& l, int32_t mIdCC, int16_t Imprimir)
{
    try {
        db::Connection& c = cn();
        clsPagamento& pag = *l.DadosTesouraria;
        Erro = 0;
        DescErro = QStringLiteral("Vai actualizar Conta Corrente e Crédito/Débito.");
        Estorno = false;
        const int16_t tipo = l.iTipoMovCC;
        bool ok = true;
        if (tipo >= 1 && tipo <= 4) {
            // The columns a new entry gets, less what a rewrite keeps; the nature as given.
            QString sql = QStringLiteral("UPDATE CCorrente SET ");
            QVariantList v;
            for (const auto& [coluna, dado] : colunasEntrada(l, l.MovDeResponsabilidade, &Imprimir)) {
                if (!v.isEmpty()) sql += QStringLiteral(", ");
                sql += coluna + QStringLiteral(" = ?");
                v << dado;
            }
            sql += QStringLiteral(" WHERE IdCC = ?");
            v << mIdCC;
            const long long n = c.Exec(sql, v);
            if (n != 1 || !GravarCreditoEntidade(l.iTipoEntidade, l.iIdEntidade, l.iValorDoc, tipo, l.MovDeResponsabilidade)) {
                DescErro = QStringLiteral("(CC) - Documento de CC não pode ser actualizado.");
                ok = false;
            }
        }
        if (ok && l.bLancaTesouraria) {
            pag.setIndexPag(1);
            if (pag.Dados().MovConta < 1 || pag.Dados().MovInterno < 1) {
                DescErro = QStringLiteral("(CC) - Dados insuficientes para actualizar movimento de tesouraria.");
                ok = false;
            } else if (!LancarPagamentos(pag, mIdCC, l.iIdEntidade, tipo, l.iTipoEntidade)) {
                DescErro = tes_.MsgErro;
                ok = false;
            }
        }
        return conclui(ok);
    } catch (const db::DbError&) {
        Erro = 2;
        return false;
    }
}

bool clsContaCorrente::ReactualizaCreditosEntidade(int16_t TipoEntidade, int32_t myIdEntidade)
{
    static const char* tabelas[] = {"Entidade", "Cliente", "Fornecedor"};
    if (TipoEntidade < 0 || TipoEntidade > 2) return false;
    db::Connection& c = cn();
    const QString extra = TipoEntidade == 1 ? QStringLiteral(", ExportEntidade = 0") : QString();
    if (c.Exec(QStringLiteral("UPDATE %1 SET CreditoActualEntidade = 0, AcDebitoEntidade = 0, AcCreditoEntidade = 0%2 WHERE IdEntidade = ?")
                   .arg(QLatin1String(tabelas[TipoEntidade]), extra),
               {myIdEntidade})
        < 1)
        return false;
    db::Recordset rs = c.Query(QStringLiteral("SELECT TipoLancCC, TipoMovCC, ValorDebCC, ValorCreCC FROM CCorrente "
                                              "WHERE IdEntidade = ? AND TipoEntidadeCC = ?"),
                               {myIdEntidade, TipoEntidade});
    int conta = 0;
    Currency v;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const int16_t tipo = int16_t(platform::Val(rs.Text(QStringLiteral("TipoLancCC"))));
        if (tipo >= 1 && tipo <= 4)
            v = DV2004RotinasBase::TextoParaMoeda(rs.Text(tipo == 2 ? QStringLiteral("ValorCreCC") : QStringLiteral("ValorDebCC")));
        if (GravarCreditoEntidade(TipoEntidade, myIdEntidade, v, tipo, int16_t(platform::Val(rs.Text(QStringLiteral("TipoMovCC")))))) ++conta;
    }
    return conta == rs.RecordCount();
}

bool clsContaCorrente::ReactualizaCreditos()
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
    int conta = 0;
    Currency v;
    QString falhados;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const int16_t tipo = int16_t(platform::Val(rs.Text(QStringLiteral("TipoLancCC"))));
        if (tipo >= 1 && tipo <= 4)
            v = DV2004RotinasBase::TextoParaMoeda(rs.Text(tipo == 2 ? QStringLiteral("ValorCreCC") : QStringLiteral("ValorDebCC")));
        if (GravarCreditoEntidade(int16_t(platform::Val(rs.Text(QStringLiteral("TipoEntidadeCC")))),
                                  int32_t(platform::Val(rs.Text(QStringLiteral("IdEntidade")))), v, tipo,
                                  int16_t(platform::Val(rs.Text(QStringLiteral("TipoMovCC"))))))
            ++conta;
        else
            falhados += rs.Text(QStringLiteral("TxtNumDocCC")).trimmed() + u',';
    }
    if (conta == rs.RecordCount()) return true;
    DescErro = DescErro + QStringLiteral("\r NO(s) Documento(s) ") + falhados;
    return false;
}
