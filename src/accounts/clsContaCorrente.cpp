#include "accounts/clsContaCorrente.h"
#include "accounts/TesourariaComum.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Val.h"

#include <cmath>
#include <cstdlib>

namespace {

int32_t ccInteiro(const db::Recordset& rs, const QString& coluna) { return int32_t(platform::Val(rs.Text(coluna))); }
double ccMontante(const db::Recordset& rs, const QString& coluna)
{
    return DV2004RotinasBase::TextoParaMoeda(rs.Text(coluna)).toDouble();
}

} // namespace

bool clsContaCorrente::AlterarNatureza(int32_t idMovCC, bool liquidar, bool repor)
{
    DescErro = QStringLiteral("Erro não controlado");
    try {
        if (!adoCC) throw db::DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        db::Connection& cn = *adoCC;
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        const db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM CCorrente WHERE IdCC = ? AND SituacaoCC >= 0")
                                              + (liquidar ? QStringLiteral(" AND TipoMovCC = 1") : QString()),
                                          {idMovCC});
        if (rs.isEmpty()) {
            DescErro = QStringLiteral("(CC-P01)MOVIMENTO DE CONTA CORRENTE NÃO ENCONTRAD0");
            return false;
        }
        const int natureza = ccInteiro(rs, QStringLiteral("TipoMovCC"));
        const int16_t tipoEntidade = int16_t(ccInteiro(rs, QStringLiteral("TipoEntidadeCC")));
        const int32_t entidade = ccInteiro(rs, QStringLiteral("IdEntidade"));
        const int tipoLanc = ccInteiro(rs, QStringLiteral("TipoLancCC"));
        double valor = 0;
        const bool creditoCliente = tipoLanc == 2 && tipoEntidade == 1;
        if (creditoCliente || (tipoLanc == 1 && tipoEntidade == 2)) {
            // The entries this one settled: their paid and pending amounts follow its nature.
            const QString sql = creditoCliente
                ? QStringLiteral("SELECT BaseLiq.*, BaseCC.IdCC as IDLanc, BaseCC.TipoLancCC as TipoMov FROM LiquidaCC BaseLiq"
                                 " LEFT OUTER JOIN CCorrente BaseCC ON BaseLiq.IdCCLiquidado = BaseCC.IdCC WHERE BaseLiq.IdCCLiquidador = ?")
                : QStringLiteral("SELECT BaseLiq.*, BaseCC.IdCC as IDLanc, BaseCC.TipoLancCC as TipoMov FROM LiquidaCC BaseLiq"
                                 " LEFT OUTER JOIN CCorrente BaseCC ON BaseLiq.IdCCLiquidador = BaseCC.IdCC WHERE BaseLiq.IdCCLiquidado = ?");
            db::Recordset liq = cn.Query(sql, {idMovCC});
            for (liq.MoveFirst(); !liq.Eof(); liq.MoveNext()) {
                const double v = ccMontante(liq, QStringLiteral("ValorLiqCC"));
                const double vMd = ccMontante(liq, QStringLiteral("ValorLiqCCMd"));
                const int32_t outra = ccInteiro(liq, QStringLiteral("IDLanc"));
                const bool ok = ccInteiro(liq, QStringLiteral("TipoMov")) == 1
                                    ? ActualizarPagoPendente(outra, v, 0, vMd, 0, natureza)
                                    : ActualizarPagoPendente(outra, 0, v, 0, vMd, natureza);
                if (!ok) return false;
            }
            valor = ccMontante(rs, QStringLiteral("ValorCreCC")) + ccMontante(rs, QStringLiteral("ValorDebCC"));
        } else if (tipoLanc == 3) {
            // Both sides carry the same value: both move by the debit.
            const double d = ccMontante(rs, QStringLiteral("ValorDebCC"));
            const double dMd = ccMontante(rs, QStringLiteral("ValorDebCCMd"));
            if (!ActualizarPagoPendente(idMovCC, d, d, dMd, dMd, natureza)) return false;
            valor = d;
        } else {
            DescErro = QStringLiteral("(CC-P01)MOVIMENTO DE CONTA CORRENTE INVÁLIDO");
            return false;
        }
        const int nova = std::abs(natureza - 1);
        if (cn.Exec(QStringLiteral("UPDATE CCorrente SET TipoMovCC = ? WHERE IdCC = ?"), {nova, idMovCC}) != 1) {
            DescErro = QStringLiteral("(CC-P01)FALHOU AO ACTUALIZAR MOVIMENTO ");
            return false;
        }
        if (!ActualizarRespEntidade(tipoEntidade, entidade, valor, nova, liquidar, repor)) return false;
        if (t.Commit()) return true;
        cn.throwLastError();
    } catch (const db::DbError&) {
        DescErro = QStringLiteral("(CC-P01)CONTAS CORRENTES EM USO POR OUTRO UTILIZADOR");
    }
    return false;
}

bool clsContaCorrente::ActualizarPagoPendente(int32_t id, double debBase, double creBase, double debMd, double creMd,
                                              int direccao)
{
    const QString p = direccao == 1 ? QStringLiteral("+") : QStringLiteral("-");
    const QString q = direccao == 1 ? QStringLiteral("-") : QStringLiteral("+");
    using tesouraria::valor;
    const long long n = adoCC->Execute(
        QStringLiteral("UPDATE CCorrente SET PagoDebCC = ROUND(PagoDebCC %1 ?, 4), PagoCreCC = ROUND(PagoCreCC %1 ?, 4),"
                       " PagoDebCCMd = ROUND(PagoDebCCMd %1 ?, 4), PagoCreCCMd = ROUND(PagoCreCCMd %1 ?, 4),"
                       " PagPendDebCC = ROUND(PagPendDebCC %2 ?, 4), PagPendCreCC = ROUND(PagPendCreCC %2 ?, 4),"
                       " PagPendDebCCMd = ROUND(PagPendDebCCMd %2 ?, 4), PagPendCreCCMd = ROUND(PagPendCreCCMd %2 ?, 4)"
                       " WHERE IdCC = ?")
            .arg(p, q),
        {valor(debBase), valor(creBase), valor(debMd), valor(creMd), valor(debBase), valor(creBase), valor(debMd),
         valor(creMd), id});
    if (n == 1) return true;
    DescErro = n < 0 ? QStringLiteral("(CC-P03)MOVIMENTO DE C.CORRENTE EM USO EXCLUSIVO")
                     : QStringLiteral("(CC-P03)MOVIMENTO DE LIQUIDAÇÃO NÃO ENCONTRADO");
    return false;
}

bool clsContaCorrente::ActualizarRespEntidade(int16_t tipoEntidade, int32_t entidade, double valor, int novaNatureza,
                                              bool liquidar, bool repor)
{
    const QString tabela = tipoEntidade == 1 ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor");
    const QString sinal = novaNatureza != 0 ? QStringLiteral("+") : QStringLiteral("-");
    const bool mexeAcumulado = novaNatureza != 0 ? !repor : !liquidar;
    QString sql = QStringLiteral("UPDATE %1 SET SaldoRespEntidade = ROUND(SaldoRespEntidade %2 ?, 4), ").arg(tabela, sinal);
    QVariantList v{tesouraria::valor(valor)};
    if (mexeAcumulado) {
        sql += QStringLiteral("AcumRespEntidade = ROUND(AcumRespEntidade %1 ?, 4), ").arg(sinal);
        v << tesouraria::valor(valor);
    }
    sql += QStringLiteral("ExportEntidade = 0 WHERE IdEntidade = ?");
    v << entidade;
    const long long n = adoCC->Execute(sql, v);
    if (n == 1) return true;
    DescErro = n < 0 ? QStringLiteral("(CC-P02)ENTIDADE EM USO EXCLUSIVO") : QStringLiteral("(CC-P03)ENTIDADE NÃO ENCONTRADA");
    return false;
}
