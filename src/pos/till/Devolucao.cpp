#include "pos/till/Devolucao.h"

#include "accounts/clsTesouraria.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "pos/till/FechoCaixa.h"

#include <QTime>

#include <algorithm>
#include <optional>

namespace Devolucao {

namespace {

// The sale's payments: its current-account entry's movements.
db::Recordset pagamentos(db::Connection& cn, int32_t idVenda)
{
    return cn.Query(QStringLiteral("SELECT M.IdMovConta, M.IdTipoMovInterno, M.SituacaoMov, ROUND(M.DebMovConta - M.CreMovConta, 4) AS Valor, "
                                   " CASE WHEN M.%1 THEN 1 ELSE 0 END AS Numerario "
                                   " FROM CCorrente C INNER JOIN MovimentoContaB M ON M.IdMovCC = C.IdCC WHERE C.IdDocumento = ? "
                                   " ORDER BY M.IdMovBanco")
                        .arg(QLatin1String(FechoCaixa::kCondNumerario)),
                    {idVenda});
}

} // namespace

bool PagaNaoNumerario(db::Connection& cn, int32_t idVenda)
{
    for (db::Recordset r = pagamentos(cn, idVenda); !r.Eof(); r.MoveNext())
        if (r.Long(QStringLiteral("Numerario")) == 0) return true;
    return false;
}

int32_t TipoNumerario(const clsPostoVenda& posto)
{
    for (int n = 0; n <= 5; ++n)
        if (posto.PagamentoNumerario(n) && posto.PagamentoID(n) > 0) return posto.PagamentoID(n);
    return 0;
}

namespace {

// The most a credit note can give back: what the sales it credits took through the till, less
// what their other credit notes gave back. None (no bound) for a note that credits no stored
// sale, as credit lines keyed in at the till.
std::optional<Currency> porDevolver(db::Connection& cn, int32_t idNota)
{
    const QString vendas = QStringLiteral("SELECT F.FaturaID FROM DocCredito F WHERE F.CreditoID = ? AND F.TipoDoc = 0 AND F.FaturaID > 0");
    if (!cn.Existe(vendas, {idNota})) return std::nullopt;
    const db::Recordset r = cn.Query(
        QStringLiteral("SELECT (SELECT COALESCE(SUM(M.DebMovConta - M.CreMovConta), 0) FROM CCorrente C INNER JOIN MovimentoContaB M ON M.IdMovCC = C.IdCC "
                       "  WHERE C.IdDocumento IN (%1)) AS Pago, "
                       " (SELECT COALESCE(SUM(M.CreMovConta - M.DebMovConta), 0) FROM CCorrente C INNER JOIN MovimentoContaB M ON M.IdMovCC = C.IdCC "
                       "  WHERE C.IdDocumento <> ? AND C.IdDocumento IN (SELECT N.CreditoID FROM DocCredito N WHERE N.TipoDoc = 0 AND N.FaturaID IN (%1))) AS Devolvido")
            .arg(vendas),
        {idNota, idNota, idNota});
    const Currency resta = DV2004RotinasBase::TextoParaMoeda(r.Text(QStringLiteral("Pago"))) - DV2004RotinasBase::TextoParaMoeda(r.Text(QStringLiteral("Devolvido")));
    return resta > Currency(0) ? resta : Currency(0);
}

platform::ResultadoDe<bool> devolve(db::Connection& cn, int32_t idNota, const std::vector<Saida>& saidas, int32_t sessao, const QDate& data,
                                    const QString& utilizador)
{
    bool moveuNumerario = false;
    const db::Recordset nota = cn.Query(QStringLiteral("SELECT C.IdCC, C.IdEntidade, D.TxtNumDocumento, T.FazMovTesDoc, T.CodTipoDoc "
                                                       " FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc "
                                                       " LEFT JOIN CCorrente C ON C.IdDocumento = D.IdDocumento WHERE D.IdDocumento = ? "
                                                       " ORDER BY C.IdCC"),
                                        {idNota});
    if (nota.Eof()) return platform::Resultado::recusada(QStringLiteral("Nota de crédito não encontrada."));
    if (nota.Long(QStringLiteral("FazMovTesDoc")) != 0) return false; // its type gives the money back itself
    const int32_t cc = int32_t(nota.Long(QStringLiteral("IdCC")));
    const QString numero = nota.Text(QStringLiteral("CodTipoDoc")).trimmed() + u' ' + nota.Text(QStringLiteral("TxtNumDocumento")).trimmed();
    // A sale on account (an invoice its customer owes) took nothing through the till: its
    // credit note lowers what is owed and gives no money back.
    std::optional<Currency> resta = porDevolver(cn, idNota);
    for (Saida s : saidas) {
        if (resta) {
            s.valor = std::min(s.valor, *resta);
            *resta -= s.valor;
        }
        if (s.valor <= Currency(0)) continue;
        clsTesouraria tes;
        tes.setAdoCn(&cn);
        MovTesouraria m;
        m.Conta = s.conta;
        m.TipoMov = s.tipo;
        m.Numero = numero.left(20);
        m.Descricao = (QStringLiteral("Devolução ") + numero).left(50);
        m.DataMov = m.DataVenc = m.DataValor = m.DataUltMov = data;
        m.TipoEntidade = 1;
        m.Entidade = int32_t(nota.Long(QStringLiteral("IdEntidade")));
        m.Credito = s.valor;
        m.ValorUltMov = s.valor;
        m.Bloqueado = 1;
        m.MovCC = cc;
        m.Observacoes = QTime::currentTime().toString(QStringLiteral("hh:mm"));
        m.ControloData = QDate::currentDate();
        m.ControloUser = utilizador;
        m.Situacao = s.situacao;
        m.Sessao = sessao;
        m.TotalMov = s.valor;
        if (platform::Resultado r = tes.InserirMovSimples(m); !r) return r;
        if (s.numerario) moveuNumerario = true;
    }
    return moveuNumerario;
}

// The sale's payments as refunds: each by its own kind, from where the sale put it; or all of
// them in cash (numerario) from this till's drawer.
std::vector<Saida> daVenda(db::Connection& cn, int32_t idVenda, int32_t caixa, int32_t numerario)
{
    std::vector<Saida> saidas;
    for (db::Recordset r = pagamentos(cn, idVenda); !r.Eof(); r.MoveNext()) {
        Saida s;
        s.valor = DV2004RotinasBase::TextoParaMoeda(r.Text(QStringLiteral("Valor")));
        s.numerario = numerario > 0 || r.Long(QStringLiteral("Numerario")) != 0;
        s.conta = numerario > 0 ? caixa : int32_t(r.Long(QStringLiteral("IdMovConta")));
        s.tipo = numerario > 0 ? numerario : int32_t(r.Long(QStringLiteral("IdTipoMovInterno")));
        s.situacao = numerario > 0 ? int16_t(1) : int16_t(r.Long(QStringLiteral("SituacaoMov")));
        saidas.push_back(s);
    }
    return saidas;
}

} // namespace

platform::ResultadoDe<bool> Devolve(db::Connection& cn, int32_t idNota, const std::vector<Saida>& saidas, int32_t sessao, const QDate& data,
                                    const QString& utilizador)
{
    try {
        return devolve(cn, idNota, saidas, sessao, data, utilizador);
    } catch (const std::exception& e) {
        return db::falhaDaExcepcao(e, platform::Falha::Motor);
    }
}

platform::ResultadoDe<bool> Registar(db::Connection& cn, int32_t idVenda, int32_t idNota, int32_t caixa, int32_t sessao, const QDate& data,
                                     int32_t numerario, const QString& utilizador)
{
    try {
        return devolve(cn, idNota, daVenda(cn, idVenda, caixa, numerario), sessao, data, utilizador);
    } catch (const std::exception& e) {
        return db::falhaDaExcepcao(e, platform::Falha::Motor);
    }
}

} // namespace Devolucao
