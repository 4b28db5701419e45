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
        const clsFichaEntidade& f = *l.mFicha;
        clsPagamento& pag = *l.DadosTesouraria;
        Erro = 0;
        DescErro = QStringLiteral("Vai actualizar Conta Corrente e Crédito/Débito.");
        Estorno = false;
        const int16_t tipo = l.iTipoMovCC;
        bool ok = true;
        if (tipo >= 1 && tipo <= 4) {
            const bool umLado = tipo == 1 || tipo == 2;
            const double v = l.iValorDoc, vMd = l.iValorDocMd;
            const long long n = c.Exec(
                QStringLiteral("UPDATE CCorrente SET IdEntidade = ?, TipoEntidadeCC = ?, ObsDocCC = ?, IdDocumento = ?, SituacaoCC = ?, "
                               "PagoDebCC = ?, PagoCreCC = ?, ValorDebCC = ?, ValorCreCC = ?, DatEmiDocCC = ?, DatVencDocCC = ?, "
                               "TipoLancCC = ?, IdRef = ?, NomeEntidade = ?, MoraEntidade = ?, LocaEntidade = ?, CPostalEntidade = ?, "
                               "NCtrEntidade = ?, RefInternaCC = ?, RefExternaCC = ?, DescDebCC = 0, DescCreCC = 0, MoedaDocumento = ?, "
                               "IdMoedaDocumento = ?, CambioDocumento = ?, ValorCreCCMd = ?, ValorDebCCMd = ?, TipoMovCC = ?, "
                               "IdClasseCC = ?, IdVendedorCC = ?, MercCEECC = ?, CodIIvaCC = ?, CodPaisCC = ?, DataDocCC = ?, "
                               "IdCCustoCC = ?, ValorRetidoCC = ?, IdTipoRetencaoCC = ?, PrintDoc = ? WHERE IdCC = ?"),
                {l.iIdEntidade, l.iTipoEntidade, texto(l.mObs, 50), l.iIdDocumento, umLado ? (v == 0 ? 2 : 0) : 2,
                 valor(umLado ? 0.0 : v), valor(umLado ? 0.0 : v), valor(tipo == 2 ? 0.0 : v), valor(tipo == 1 ? 0.0 : v),
                 l.mDatEmi.isValid() ? tesouraria::data(l.mDatEmi) : QString(),
                 l.mDataVenc.isValid() ? tesouraria::data(l.mDataVenc) : QString(), tipo, l.iIdRef, texto(f.mNomeEntidade(), 50),
                 texto(f.mMoraEntidade(), 50), texto(f.mLocaEntidade(), 50), texto(f.mCPostalEntidade(), 50),
                 texto(f.mNCtrEntidade(), 15), texto(l.mRefInt, 50), texto(l.mRefExt, 50), l.MoedaDoc, l.IdMoedaDoc, l.CambioDoc,
                 valor(tipo == 1 ? 0.0 : vMd), valor(tipo == 2 ? 0.0 : vMd), l.MovDeResponsabilidade, pag.IdClasseCC,
                 f.mIdVendedor(), l.MercIva, texto(l.CodIIva, 10), texto(l.CodPais, 5), texto(l.DataDoc, 20), f.mCCusto(),
                 valor(pag.ValorReter), pag.TipoRetencao, Imprimir, mIdCC});
            if (n != 1 || !GravarCreditoEntidade(l.iTipoEntidade, l.iIdEntidade, v, tipo, l.MovDeResponsabilidade)) {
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
    double v = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const int16_t tipo = int16_t(platform::Val(rs.Text(QStringLiteral("TipoLancCC"))));
        if (tipo >= 1 && tipo <= 4)
            v = DV2004RotinasBase::TextoParaMoeda(rs.Text(tipo == 2 ? QStringLiteral("ValorCreCC") : QStringLiteral("ValorDebCC"))).toDouble();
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
    double v = 0;
    QString falhados;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const int16_t tipo = int16_t(platform::Val(rs.Text(QStringLiteral("TipoLancCC"))));
        if (tipo >= 1 && tipo <= 4)
            v = DV2004RotinasBase::TextoParaMoeda(rs.Text(tipo == 2 ? QStringLiteral("ValorCreCC") : QStringLiteral("ValorDebCC"))).toDouble();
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
