#include "accounts/TesourariaComum.h"
#include "accounts/clsContaCorrente.h"
#include "accounts/clsLiquidar.h"
#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "platform/Val.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"
#include "users/clsControloLog.h"

#include <cmath>
#include <memory>

namespace {
int32_t inteiro(const db::Recordset& rs, const QString& c) { return int32_t(platform::Val(rs.Text(c))); }
Currency montante(const db::Recordset& rs, const QString& c) { return DV2004RotinasBase::TextoParaMoeda(rs.Text(c)); }
} // namespace

// Undoes every settlement of an entry of kind 1 or 2 and gives back their discounts; false
// with DescErro (the settlement's message).
bool clsContaCorrente::desfazLiquidacoes(int32_t idCC, int16_t tipoEntidade, int32_t idEntidade, int16_t tipoMovCC)
{
    if (tipoMovCC != 1 && tipoMovCC != 2) return true;
    db::Connection& c = cn();
    db::Recordset rs = c.Query(QStringLiteral(
        " SELECT BaseLiq.*, CCCre.TipoMovCC as NatLiquidador, CCDeb.TipoMovCC as NatLiquidado "
        " FROM ( LiquidaCC AS BaseLiq LEFT JOIN CCorrente AS CCCre ON BaseLiq.IdCCLiquidador = CCCre.IdCC ) "
        " LEFT JOIN CCorrente AS CCDeb ON BaseLiq.IdCCLiquidado = CCDeb.IdCC WHERE BaseLiq.IdCCLiquidado = ? OR BaseLiq.IdCCLiquidador = ?"),
        {idCC, idCC});
    std::unique_ptr<clsLiquidar> liq;
    Currency descontos;
    bool ok = true;
    for (rs.MoveFirst(); ok && !rs.Eof(); rs.MoveNext()) {
        if (!liq) {
            liq = std::make_unique<clsLiquidar>();
            liq->adoLiq = &c;
        }
        ok = liq->Eliminar(inteiro(rs, QStringLiteral("IdCCLiquidador")), int16_t(inteiro(rs, QStringLiteral("NatLiquidado"))),
                           inteiro(rs, QStringLiteral("IdCCLiquidado")), int16_t(inteiro(rs, QStringLiteral("NatLiquidador"))),
                           montante(rs, QStringLiteral("ValorLiqCC")), montante(rs, QStringLiteral("ValorLiqCCMd")),
                           montante(rs, QStringLiteral("ValorLiqCCMdDocLiq")), montante(rs, QStringLiteral("CreDescLiqCC")),
                           montante(rs, QStringLiteral("CreDescLiqCCMd")), montante(rs, QStringLiteral("CreDescLiqCCMdDocLiq")),
                           montante(rs, QStringLiteral("DebDescLiqCC")), montante(rs, QStringLiteral("DebDescLiqCCMd")),
                           montante(rs, QStringLiteral("DebDescLiqCCMdDocLiq")), tipoEntidade, idCC,
                           int16_t(inteiro(rs, QStringLiteral("TipoLiqCC"))));
        const Currency d = montante(rs, QStringLiteral("DebDescLiqCC")) - montante(rs, QStringLiteral("CreDescLiqCC"));
        descontos += d < Currency() ? -d : d;
    }
    if (ok && descontos > Currency()) {
        const bool antes = Estorno;
        Estorno = true;
        ok = GravarCreditoEntidade(tipoEntidade, idEntidade, descontos, int16_t(std::abs(tipoEntidade - 3)), 0);
        Estorno = antes;
        if (!ok) return false;
    }
    if (!ok) {
        if (!liq) liq = std::make_unique<clsLiquidar>();
        DescErro = liq->MsgErro;
    }
    return ok;
}

bool clsContaCorrente::eliminaMovimentos(int32_t idCC)
{
    tes_.setAdoCn(&cn());
    db::Recordset m = cn().Query(QStringLiteral("SELECT IdMovBanco, IdMovAss, IdMovConta, DebMovConta, CreMovConta, PendenteMov, IdContaDest,"
                                                " IdSessao FROM MovimentoContaB WHERE IdMovCC = ? ORDER BY IdMovBanco"),
                                 {idCC});
    for (m.MoveFirst(); !m.Eof(); m.MoveNext()) {
        if (!tes_.EliminarMovCC(false, inteiro(m, QStringLiteral("IdMovBanco")), inteiro(m, QStringLiteral("IdMovAss")),
                                inteiro(m, QStringLiteral("IdMovConta")), montante(m, QStringLiteral("DebMovConta")),
                                montante(m, QStringLiteral("CreMovConta")), int16_t(inteiro(m, QStringLiteral("PendenteMov"))),
                                inteiro(m, QStringLiteral("IdContaDest")), 0, inteiro(m, QStringLiteral("IdSessao")), false)) {
            DescErro = tes_.MsgErro;
            return false;
        }
    }
    return true;
}

bool clsContaCorrente::EliminarContaCorrente(int32_t idCC, int16_t tipoEntidade, int32_t idEntidade, Currency valorDoc,
                                             int16_t iTipoMovCC, int16_t MovDeResponsabilidade)
{
    if (iTipoMovCC < 1 || iTipoMovCC > 4) {
        DescErro = QStringLiteral("[CC-310] TIPO DE MOVIMENTO INVÁLIDO NA ELIMINAÇÃO DE CONTA CORRENTE.");
        return false;
    }
    try {
        if (!desfazLiquidacoes(idCC, tipoEntidade, idEntidade, iTipoMovCC)) return false;
        Estorno = true;
        bool ok = GravarCreditoEntidade(tipoEntidade, idEntidade, valorDoc, iTipoMovCC, MovDeResponsabilidade != 0 ? 1 : 0);
        if (ok) {
            if (cn().Exec(QStringLiteral("DELETE FROM CCorrente WHERE IdCC = ?"), {idCC}) != 1) {
                Erro = 4;
                DescErro = QStringLiteral("[CC-302] MOVIMENTO DE CONTA CORRENTE NÃO ENCONTRADO.");
                ok = false;
            }
        } else {
            Erro = 5;
            DescErro = QStringLiteral("[CC-301] ENTIDADE DO MOVIMENTO DE NÃO ENCONTRADA.");
        }
        Estorno = false;
        return ok;
    } catch (const db::DbError& e) {
        Erro = 1;
        DescErro = QStringLiteral("[CC-300] FALHA AO ELIMINAR MOVIMENTO DE CONTA CORRENTE.") + tesouraria::cr + u'(' + e.description() + u')';
        return false;
    }
}

bool clsContaCorrente::AnularContaCorrente(int32_t idCC, int16_t tipoEntidade, int32_t idEntidade, Currency v,
                                           int16_t iTipoMovCC, int16_t MovDeResponsabilidade, bool AnularMov, const QString& motivo)
{
    if (iTipoMovCC < 1 || iTipoMovCC > 4) return false;
    if (AnularMov && motivo.trimmed().isEmpty()) {
        DescErro = QStringLiteral("[CC-402] Indique o motivo da anulação.");
        return false;
    }
    try {
        // One unit: on PostgreSQL the server's leave for a receipt holds for it alone, and it
        // commits only with the receipt annulled; the server writes its reason and state.
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        bool recibo = false, servidor = false;
        if (AnularMov) {
            const db::Recordset rs = cn().Query(QStringLiteral("SELECT CASE WHEN ") + db::sqlAssinado(cn(), QString())
                                                    + QStringLiteral(" OR COALESCE(ATCUD, '') <> '' THEN 1 ELSE 0 END AS Assinado FROM CCorrente"
                                                                     " WHERE IdCC = ? AND IdDocumento = 0"),
                                                {idCC});
            recibo = !rs.isEmpty();
            servidor = recibo && cn().motor().isPostgres();
            if (servidor || (recibo && inteiro(rs, QStringLiteral("Assinado")) > 0))
                if (const QString r = EntradaUtilizador::AutorizaAnulacaoRecibo(cn(), users::userFact().CODIGO, idCC); !r.isEmpty()) {
                    Erro = 7;
                    DescErro = r;
                    return false;
                }
        }
        if (!desfazLiquidacoes(idCC, tipoEntidade, idEntidade, iTipoMovCC)) return false;
        Estorno = true;
        bool ok = GravarCreditoEntidade(tipoEntidade, idEntidade, v, iTipoMovCC, MovDeResponsabilidade != 0 ? 1 : 0);
        // Annulled, the receipt's money is no longer the till's (a sales document's entry has
        // its treasury undone by the document's own annulment).
        if (ok && recibo && !eliminaMovimentos(idCC)) {
            Erro = 8;
            ok = false;
        }
        // The reason's log row, then the state right after it.
        users::clsControloLog log;
        log.AdoCn = &cn();
        if (ok && servidor) {
            const QVariant r = cn().Scalar(QStringLiteral("SELECT kv_recibo_anula(?, ?, CAST(? AS numeric))"), {idCC, motivo.trimmed(), v.toString()});
            if (!r.isValid()) cn().throwLastError();
            if (r.toInt() != 1) {
                Erro = 4;
                DescErro = QStringLiteral("[CC-401] Documento de Conta Corrente não encontrado.");
                ok = false;
            }
        } else if (ok && AnularMov && !log.LogDocCCorrente(-2, idCC, v, motivo.trimmed())) {
            Erro = 6;
            DescErro = log.Message;
            ok = false;
        }
        if (ok && !servidor && cn().Exec(QStringLiteral("UPDATE CCorrente SET SituacaoCC = ? WHERE IdCC = ?"), {AnularMov ? -2 : -1, idCC}) != 1) {
            Erro = 4;
            DescErro = QStringLiteral("[CC-401] Documento de Conta Corrente não encontrado.");
            ok = false;
        }
        Estorno = false;
        if (ok && !t.Commit()) {
            Erro = 1;
            DescErro = QStringLiteral("[CC-400] FALHA AO ANULAR MOVIMENTO DE CONTA CORRENTE.") + tesouraria::cr + u'(' + cn().lastError() + u')';
            ok = false;
        }
        return ok;
    } catch (const db::DbError& e) {
        Erro = 1;
        DescErro = QStringLiteral("[CC-400] FALHA AO ANULAR MOVIMENTO DE CONTA CORRENTE.") + tesouraria::cr + u'(' + e.description() + u')';
        return false;
    }
}

bool clsContaCorrente::EliminarDocCCorrente(int32_t IdDocCC)
{
    try {
        db::Connection& c = cn();
        Cls2004Numeracao tipo;
        tipo.setAdoNum(&c);
        tes_.setAdoCn(&c);
        const db::Recordset rs = c.Query(QStringLiteral("SELECT IdEntidade, ValorDebCC, ValorCreCC, IdTipoDocCC FROM CCorrente "
                                                        "WHERE IdCC = ? AND IdDocumento = 0"),
                                         {IdDocCC});
        if (rs.isEmpty()) {
            DescErro = QStringLiteral("Documento não existe ou teve origem na facturação");
            return false;
        }
        if (const platform::Resultado r = tipo.CarregaDocumento(inteiro(rs, QStringLiteral("IdTipoDocCC")), QString()); !r) {
            DescErro = r.texto();
            return false;
        }
        // Every movement of the entry (one per means of payment), each out of its session too:
        // the first alone, with the session left as it was, kept the rest counted in the till.
        if (!eliminaMovimentos(IdDocCC)) return false;
        const int16_t efeito = tipo.MovimentoCC();
        if (efeito < 1 || efeito > 4) {
            DescErro = QStringLiteral("MOVIMENTO DE CLASSIFICAÇÃO INVÁLIDA");
            return false;
        }
        return EliminarContaCorrente(IdDocCC, tipo.TipoEntidade(), inteiro(rs, QStringLiteral("IdEntidade")),
                                     montante(rs, efeito == 1 ? QStringLiteral("ValorDebCC") : QStringLiteral("ValorCreCC")),
                                     efeito, tipo.Natureza());
    } catch (const db::DbError& e) {
        DescErro = QStringLiteral("FALHA NO ACESSO ÀS TABELAS. ") + tesouraria::cr + u'(' + e.description() + u')';
        return false;
    }
}
