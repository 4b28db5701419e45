// Checks of one document against its loaded type: issue date, number order, value limits,
// print control and the entity filter.
#include "documents/Cls2004Numeracao.h"
#include "db/RotinasSQL.h"
#include "db/Connection.h"
#include "db/Lote.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"
#include "platform/MotivoFalha.h"
#include "platform/VbError.h"
#include "platform/Relogio.h"

using platform::Falha;
using platform::Resultado;

namespace {
QString validacaoDataSql(const QDate& d) { return platform::DataIso(d); }

// The date's read failed: the operator reads it without the engine's words in brackets.
Resultado falhaData(const QString& descricao)
{
    const QString texto = QStringLiteral("VALIDAR DATA: ") + descricao;
    const QString curto = platform::semTextoMotor(texto);
    return Resultado::falha(Falha::Motor, curto, curto == texto ? QString() : descricao);
}

// A tolerant statement the engine refused: what was being checked, the engine's words apart.
Resultado falhaDoMotor(const db::Connection* cn, const QString& texto)
{
    if (!cn) return Resultado::falha(Falha::Motor, texto);
    const Resultado m = cn->ultimaFalha();
    return Resultado::falha(m.tipo(), texto, cn->lastError());
}

// Year x 100 + month of a 'yyyy-MM-dd' date column, in portable SQL.
QString anoMesDe(const db::cls2004MotorSQL& m, const QString& coluna)
{
    return QStringLiteral("(CAST(%1 AS INTEGER) * 100 + CAST(%2 AS INTEGER))")
        .arg(m.Substr(coluna, QStringLiteral("1"), QStringLiteral("4")), m.Substr(coluna, QStringLiteral("6"), QStringLiteral("2")));
}
} // namespace

Resultado Cls2004Numeracao::ValidarDataEmiDocumento(const QDate& DataEmissao, bool DocDeAdiantamento, db::Lote* lote)
{
    // A yes/no read that refuses the date: asked now, or joined to the caller's batch.
    const auto recusa = [&](const QString& sql, const QVariantList& p, const QString& mensagem) {
        if (!lote) return adoNum_->Existe(sql, p);
        lote->junta(
            QStringLiteral("SELECT EXISTS (") + sql + u')', p,
            [mensagem](long long, const db::Recordset& rs) { return rs.isEmpty() || !rs.Value(0).toBool() ? QString() : mensagem; },
            [](const db::DbError& e) { return QStringLiteral("VALIDAR DATA: ") + e.description(); }, true, true);
        return false;
    };
    try {
        if (!adoNum_ || !adoNum_->IsOpen()) throw db::DbError(-1, QStringLiteral("Ligação à base de dados não foi estabelecida."));
        // Closed by a restore: said as such, before its seal (which covers the state).
        if (const QString fechada = SerieFechada(); !fechada.isEmpty()) return Resultado::recusada(fechada);
        // Series state at the tax authority.
        const bool exigeSerie = (m_ReciboGeral || m_SAFTAssinarProperty) && DataEmissao.year() >= 2023;
        if (exigeSerie && m_CodValidacaoAT.isEmpty()) return Resultado::recusada(QStringLiteral("Serie sem código de validação da AT..."));
        if (exigeSerie || !m_CodValidacaoAT.isEmpty()) {
            if (m_SerieChaveValida.isEmpty() || m_SerieChaveValida != m_SerieChaveGerada)
                return Resultado::recusada(QStringLiteral("Serie não está validada ou está corrompida..."));
            if (!SerieAtivaAT()) return Resultado::recusada(QStringLiteral("Serie do documento não está ativa..."));
        }
        const QString d = validacaoDataSql(DataEmissao);
        // SAF-T export lock: nothing on or before the date already exported.
        if (m_ReciboCaixa || m_ReciboGeral || SAFTAssinar(DataEmissao)) {
            // Locked when the export date is there and the issue date is not after it.
            const QString chave = QStringLiteral("EXSAFT");
            const QString bloqueada = QStringLiteral("Data bloqueada por exportação de ficheiro SAF-T");
            if (recusa(QStringLiteral("SELECT 1 FROM ConfigParam WHERE FieldCFG = ? AND NOT EXISTS "
                                      "(SELECT 1 FROM ConfigParam WHERE FieldCFG = ? AND ValueCFG < ?)"),
                       {chave, chave, d}, bloqueada))
                return Resultado::recusada(bloqueada);
        }
        // Closed or inactive periods of the type's area.
        if (!DocDeAdiantamento && m_ControloData != 0) {
            QString area;
            QVariantList p{d, d};
            switch (m_ControloData) {
            case 1: area = QStringLiteral("NaoFacturar = 1 AND (OpcaoFT = 0 OR OpcaoFT = ?)"); p << m_ControloDataOp; break;
            case 2: area = QStringLiteral("NaoStocks = 1"); break;
            case 3: area = QStringLiteral("NaoCCorrente = 1 AND (OpcaoCC = 0 OR OpcaoCC = ?)"); p << m_ControloDataOp; break;
            default: area = QStringLiteral("NaoTesouraria = 1"); break;
            }
            const QString sql = QStringLiteral("SELECT 1 FROM Periodo WHERE DtIniPeriodo <= ? AND DtFimPeriodo >= ? "
                                               "AND (ActivoPeriodo = 0 OR AbertoPeriodo = 0 OR (AbertoPeriodo = 1 AND %1))")
                                    .arg(area);
            const QString encerrado = QStringLiteral("Data pertence a um período encerrado ou inactivo.!");
            if (recusa(sql, p, encerrado)) return Resultado::recusada(encerrado);
        }
        return {};
    } catch (const db::DbError& e) {
        return falhaData(e.description());
    } catch (const platform::VbError& e) {
        return falhaData(e.description());
    }
}

Resultado Cls2004Numeracao::ValidarNumeracao(qint32 numero, const QDate& DataEmissao, qint32 NumMes, qint32& DocId)
{
    if (Resultado r = ValidarDataEmiDocumento(DataEmissao, false); !r) return r;
    return ValidarSequenciaNumeracao(numero, DataEmissao, NumMes, DocId);
}

bool Cls2004Numeracao::OrdemNumeracao(qint32 numero, const QDate& DataEmissao, QString& sql, QVariantList& p) const
{
    return OrdemNumeracao(numero, DataEmissao, QString(), sql, p);
}

bool Cls2004Numeracao::OrdemNumeracao(qint32 numero, const QDate& DataEmissao, const QString& numeroSql, QString& sql, QVariantList& p) const
{
    if (!m_NumeracaoSeq) return false;
    if (!adoNum_) throw db::DbError(-1, QStringLiteral("Ligação à base de dados não foi estabelecida."));
    const QString d = validacaoDataSql(DataEmissao);
    // The number bound, or given by the caller's own expression (its statement moves the counter).
    const QString n = numeroSql.isEmpty() ? QStringLiteral("?") : numeroSql;
    const auto numeroValor = [&]() -> QVariantList { return numeroSql.isEmpty() ? QVariantList{numero} : QVariantList{}; };
    if (m_TipoDocumento != 0) {
        sql = QStringLiteral("SELECT 1 FROM CCorrente WHERE IdTipoDocCC = ? AND SituacaoCC <> -2 AND "
                             "((NumDocCC < %1 AND DatEmiDocCC > ?) OR (NumDocCC > %1 AND DatEmiDocCC < ?))")
                  .arg(n);
        p = QVariantList{m_IdTipoDoc} + numeroValor() + QVariantList{d} + numeroValor() + QVariantList{d};
        return true;
    }
    // A document of the series numbered before it with a later date, or after it with
    // an earlier one: each half searched by its own index (the date's, the number's),
    // so the check does not read the whole series (the other column is hidden from the
    // planner, which on a prepared statement knows neither bound). The first row of each
    // in its index's order: a generic plan that guesses a third of the series on each side
    // would otherwise scan the whole table for the rows that are not there.
    const db::cls2004MotorSQL& m = adoNum_->motor();
    sql = QStringLiteral("SELECT IdDocumento FROM (SELECT IdDocumento FROM Documento WHERE IdTipoDoc = ? AND %1 < %3 AND DataEmiDocumento > ? "
                         "AND Facturado <> 2 ORDER BY IdTipoDoc, DataEmiDocumento LIMIT 1) AS Antes UNION ALL "
                         "SELECT IdDocumento FROM (SELECT IdDocumento FROM Documento WHERE IdTipoDoc = ? AND NumDocumento > %3 AND %2 < ? "
                         "AND Facturado <> 2 ORDER BY IdTipoDoc, NumDocumento LIMIT 1) AS Depois")
              .arg(m.SemIndice(QStringLiteral("NumDocumento"), false), m.SemIndice(QStringLiteral("DataEmiDocumento"), true), n);
    p = QVariantList{m_IdTipoDoc} + numeroValor() + QVariantList{d, m_IdTipoDoc} + numeroValor() + QVariantList{d};
    return true;
}

Resultado Cls2004Numeracao::ValidarSequenciaNumeracao(qint32 numero, const QDate& DataEmissao, qint32 NumMes, qint32& DocId)
{
    if (!adoNum_) throw db::DbError(-1, QStringLiteral("Ligação à base de dados não foi estabelecida."));
    QString sqlOrdem;
    QVariantList pOrdem;
    if (OrdemNumeracao(numero, DataEmissao, sqlOrdem, pOrdem) && adoNum_->Existe(sqlOrdem, pOrdem)) return Resultado::recusada(OrdemInvalida());
    return ValidarNumeroMes(NumMes, DocId);
}

Resultado Cls2004Numeracao::ValidarNumeroMes(qint32 NumMes, qint32 DocId)
{
    if (!m_NumeraMensal) return {};
    if (!adoNum_) throw db::DbError(-1, QStringLiteral("Ligação à base de dados não foi estabelecida."));
    const bool cc = m_TipoDocumento != 0;
    QString sql = cc ? QStringLiteral("SELECT 1 FROM CCorrente WHERE IdTipoDocCC = ? AND NumeroMesCC = ? AND AnoMesCC = %1")
                           .arg(anoMesDe(adoNum_->motor(), QStringLiteral("DatEmiDocCC")))
                     : QStringLiteral("SELECT 1 FROM Documento WHERE IdTipoDoc = ? AND NumeroMesDoc = ? AND AnoMesDoc = %1")
                           .arg(anoMesDe(adoNum_->motor(), QStringLiteral("DataEmiDocumento")));
    QVariantList p{m_IdTipoDoc, NumMes};
    if (DocId > 0) {
        sql += cc ? QStringLiteral(" AND IdCC = ?") : QStringLiteral(" AND IdDocumento = ?");
        p << DocId;
    }
    if (!adoNum_->Existe(sql, p)) return Resultado::recusada(QStringLiteral("Data inválida para a numeração ano/mês do documento..."));
    return {};
}

Resultado Cls2004Numeracao::ValorValido(Currency vvalor, bool bParticular, qint32 DocID, const SomasLinhas* somas)
{
    if (m_SAFTSigla == u"FS") {
        bool fora = false;
        if (DocID != 0) {
            SomasLinhas lidas;
            if (!somas) {
                if (!adoNum_) throw db::DbError(-1, QStringLiteral("Ligação à base de dados não foi estabelecida."));
                const db::Recordset rs = adoNum_->Query(
                    QStringLiteral("SELECT SUM(CASE WHEN P.SaftProduto = 1 THEN L.LiquidoLinhaDoc ELSE 0 END) AS Servicos, "
                                   "SUM(CASE WHEN P.SaftProduto = 1 THEN 0 ELSE L.LiquidoLinhaDoc END) AS Outros "
                                   "FROM LinhaDocumento L INNER JOIN Produto P ON L.IdProduto = P.IdProduto WHERE L.IdDocumento = ?"),
                    {DocID});
                if (!rs.Eof()) lidas = {rs.Cur(QStringLiteral("Servicos")), rs.Cur(QStringLiteral("Outros"))};
                somas = &lidas;
            }
            const Currency total = somas->servicos + somas->outros;
            fora = (!bParticular && total > Currency(100)) || total > Currency(1000) || somas->servicos > Currency(100);
        } else {
            fora = (!bParticular && vvalor > Currency(123)) || vvalor > Currency(1230);
        }
        if (fora) return Resultado::recusada(QStringLiteral("Valor do documento fora dos limites da Fatura simplificada"));
    }
    if (m_LimitaValores && (vvalor < m_MinimoValorDoc || (!m_MaximoValorDoc.isZero() && vvalor > m_MaximoValorDoc)))
        return Resultado::recusada(QStringLiteral("Valor fora dos limites definidos para este documento"));
    return {};
}

platform::ResultadoDe<bool> Cls2004Numeracao::PodeImprimir(qint32 entidade)
{
    if (m_TipoImpressao == 0) return true;
    const int status = m_TipoImpressao == 1 ? 1 : 0;
    // Numbers only, and a failure must not spoil the caller's transaction.
    const long long n = adoNum_ ? adoNum_->ExecuteTolerant(QStringLiteral("UPDATE EntidadeImp SET Registo = Registo WHERE TipoDoc = 0 "
                                                                          "AND StatusImp = %1 AND IdEntidade = %2 AND IdTipoDoc = %3")
                                                               .arg(status).arg(entidade).arg(m_IdTipoDoc))
                                : -1;
    if (n < 0) return falhaDoMotor(adoNum_, QStringLiteral("CONTROLO DE IMPRESSÃO EM TIPO DE DOCUMENTO"));
    return m_TipoImpressao == 1 ? n == 1 : n == 0;
}

platform::ResultadoDe<bool> Cls2004Numeracao::EntidadeValida(qint32 mEntidade)
{
    if (m_TodasEntidades || m_FiltroEntSQL.trimmed().isEmpty()) return true;
    // Kinds without a table of their own are looked up among the general entities.
    const QString tabela = m_TipoEntidade == 1 ? QStringLiteral("Cliente") : m_TipoEntidade == 2 ? QStringLiteral("Fornecedor")
                                                                                               : QStringLiteral("Entidade");
    // The filter is the type's own SQL condition, written by whoever configures the type.
    const QString filtro = DV2004RotinasBase::RepoeApostrofos(m_FiltroEntSQL);
    const long long n = adoNum_ ? adoNum_->ExecuteTolerant(QStringLiteral("UPDATE %1 SET ActivaEntidade = ActivaEntidade WHERE (%2) AND IdEntidade = %3")
                                                               .arg(tabela, filtro, QString::number(mEntidade)))
                                : -1;
    if (n < 0) return falhaDoMotor(adoNum_, QStringLiteral("ERRO NO SQL DE FILTRO DA ENTIDADE"));
    return n > 0;
}
