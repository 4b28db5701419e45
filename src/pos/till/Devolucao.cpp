/*
 * Pays back through the till what the sales behind a credit note received. A sale's payments are
 * read from its account movements and become a list of refunds, in cash or by the original means;
 * Limite works out how much may still go back and Limita cuts the list to it. devolve checks the
 * limit again against the stored note and posts one treasury movement for each refund above zero.
 * The note and its credit rows must therefore be stored first, and no transaction is opened here.
 */
#include "pos/till/Devolucao.h"

#include "accounts/clsTesouraria.h"
#include "config/clsPostoVenda.h"
#include "documents/Cls2004Numeracao.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "pos/till/FechoCaixa.h"
#include "platform/Format.h"

#include <QStringList>
#include <QTime>

#include <algorithm>
#include <optional>

namespace Devolucao {

namespace {

// The sale's payments: its current-account entry's movements.
db::Recordset pagamentos(db::Connection& cn, int32_t idVenda)
{
    // The order matters: Limita spends the limit from the first row on, so a cut falls on the
    // movements with the highest IdMovBanco. kCondNumerario is placed right behind the M. alias,
    // so it has to begin with a column of the movement table.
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

// The first of slots 0 to 5 that is cash and has an id wins. 0 means none, and DaVenda takes 0 as
// paying back by the original means.
int32_t TipoNumerario(const clsPostoVenda& posto)
{
    for (int n = 0; n <= 5; ++n)
        if (posto.PagamentoNumerario(n) && posto.PagamentoID(n) > 0) return posto.PagamentoID(n);
    return 0;
}

// A type that posts its own treasury movements is left out, as the money would otherwise go back
// twice.
bool PelaCaixa(const Cls2004Numeracao& tipo, int motivo) { return tipo.Credito() && !tipo.FazMovTesouraria() && motivo != 5; }

// What the sales received less what other credit notes on them gave back: 50 received and 20
// returned leave 30. The note itself is excluded so that its own movements do not count against
// it. An empty list of sales gives no limit at all, which is not the same as a limit of zero.
std::optional<Currency> Limite(db::Connection& cn, const std::vector<int32_t>& vendas, int32_t nota)
{
    if (vendas.empty()) return std::nullopt;
    QStringList marcas;
    QVariantList valores;
    for (int32_t v : vendas) {
        marcas << QStringLiteral("?");
        valores << v;
    }
    const QString em = marcas.join(u',');
    // The list of placeholders stands in the text twice, hence the values in the order sales,
    // note, sales. IN counts an earlier note once even when several credit rows tie it to these
    // sales. The outer SELECT has no FROM and so yields one row, read without an Eof test.
    const db::Recordset r = cn.Query(
        QStringLiteral("SELECT (SELECT COALESCE(SUM(M.DebMovConta - M.CreMovConta), 0) FROM CCorrente C INNER JOIN MovimentoContaB M ON M.IdMovCC = C.IdCC "
                       "  WHERE C.IdDocumento IN (%1)) AS Pago, "
                       " (SELECT COALESCE(SUM(M.CreMovConta - M.DebMovConta), 0) FROM CCorrente C INNER JOIN MovimentoContaB M ON M.IdMovCC = C.IdCC "
                       "  WHERE C.IdDocumento <> ? AND C.IdDocumento IN (SELECT N.CreditoID FROM DocCredito N WHERE N.TipoDoc = 0 AND N.FaturaID IN (%1))) AS Devolvido")
            .arg(em),
        valores + QVariantList{nota} + valores);
    const Currency resta = DV2004RotinasBase::TextoParaMoeda(r.Text(QStringLiteral("Pago"))) - DV2004RotinasBase::TextoParaMoeda(r.Text(QStringLiteral("Devolvido")));
    return resta > Currency(0) ? resta : Currency(0);
}

// Spends the limit in list order: 30 and 20 under a limit of 40 become 30 and 10. Negative amounts
// become 0 under a limit and pass unchanged without one. Length and order are kept, because
// DaVendaLimitado matches the result by index.
std::vector<Currency> Limita(const std::vector<Currency>& valores, std::optional<Currency> limite)
{
    std::vector<Currency> r;
    r.reserve(valores.size());
    for (Currency v : valores) {
        if (limite) {
            v = std::max(Currency(0), std::min(v, *limite));
            *limite -= v;
        }
        r.push_back(v);
    }
    return r;
}

namespace {
// In cents whatever the sales mask: the operator weighs the figure against the payment screen.
QString euros(Currency v) { return platform::Format(v, QStringLiteral("#,##0.00")) + QStringLiteral(" €"); }
QString porque(Currency limite)
{
    return QStringLiteral("A CAIXA SÓ PODE DEVOLVER %1 DESTA NOTA DE CRÉDITO: O QUE AS VENDAS CREDITADAS RECEBERAM NA CAIXA, "
                          "MENOS O QUE AS SUAS NOTAS DE CRÉDITO ANTERIORES JÁ DEVOLVERAM.")
        .arg(euros(limite));
}
} // namespace

// Expects pedido above limite: 50 asked with 30 allowed offers to pay 30 and leave 20 as customer
// credit.
QString PerguntaLimite(Currency pedido, Currency limite)
{
    return porque(limite) + QStringLiteral("\rDEVOLVER %1 E DEIXAR %2 A CRÉDITO DO CLIENTE?\r(Não: nada é gravado.)").arg(euros(limite), euros(pedido - limite));
}

QString RecusaLimite(Currency limite)
{
    return porque(limite) + QStringLiteral("\rA DEVOLUÇÃO MUDOU DESDE QUE FOI PERGUNTADA: NADA FOI GRAVADO. EMITA A NOTA DE CRÉDITO DE NOVO.");
}

Currency Total(const std::vector<Saida>& saidas)
{
    Currency t;
    for (const Saida& s : saidas) t += s.valor;
    return t;
}

namespace {

// The sales a stored credit note credits, by its credit rows.
std::vector<int32_t> vendasDaNota(db::Connection& cn, int32_t idNota)
{
    std::vector<int32_t> v;
    for (db::Recordset r = cn.Query(QStringLiteral("SELECT DISTINCT FaturaID FROM DocCredito WHERE CreditoID = ? AND TipoDoc = 0 AND FaturaID > 0"), {idNota});
         !r.Eof(); r.MoveNext())
        v.push_back(int32_t(r.Long(QStringLiteral("FaturaID"))));
    return v;
}

// A value of true means cash was posted; false is a success too, with no cash moved. A failed
// insert returns at once and leaves the earlier movements posted on cn, so all or nothing depends
// on a transaction held by the caller.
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
    // credit note lowers what is owed and gives no money back. The screens cut the refund
    // before the save; a figure above the limit here is refused, never cut unseen.
    Currency pedido;
    // Counts the same amounts the posting loop takes; a negative one added here could hide an
    // excess over the limit.
    for (const Saida& s : saidas)
        if (s.valor > Currency(0)) pedido += s.valor;
    if (const std::optional<Currency> limite = Limite(cn, vendasDaNota(cn, idNota), idNota); limite && pedido > *limite)
        return platform::Resultado::recusada(RecusaLimite(*limite));
    for (const Saida& s : saidas) {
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
        // Limite joins movements to documents through the account entry, so this link is what
        // makes the refund count against later notes.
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

} // namespace

// With numerario above 0 every payment goes back in cash of that type from caixa; otherwise each
// keeps the account, type and situation it was paid with.
std::vector<Saida> DaVenda(db::Connection& cn, int32_t idVenda, int32_t caixa, int32_t numerario)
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

std::vector<Saida> DaVendaLimitado(db::Connection& cn, int32_t idVenda, int32_t caixa, int32_t numerario, int32_t nota)
{
    std::vector<Saida> saidas = DaVenda(cn, idVenda, caixa, numerario);
    std::vector<Currency> valores;
    for (const Saida& s : saidas) valores.push_back(s.valor);
    const std::vector<Currency> cortados = Limita(valores, Limite(cn, {idVenda}, nota));
    for (size_t i = 0; i < saidas.size(); ++i) saidas[i].valor = cortados[i];
    return saidas;
}

platform::ResultadoDe<bool> Devolve(db::Connection& cn, int32_t idNota, const std::vector<Saida>& saidas, int32_t sessao, const QDate& data,
                                    const QString& utilizador)
{
    try {
        return devolve(cn, idNota, saidas, sessao, data, utilizador);
    } catch (const std::exception& e) {
        return db::falhaDaExcepcao(e, platform::Falha::Motor);
    }
}

// Works the refunds out afresh and compares their total with the one expected. If previsto is 30
// and another note has since given back 10 of it, the total is now 20 and nothing is posted; a
// higher total is refused as well. Without previsto the limited refunds are posted as they come
// out.
platform::ResultadoDe<bool> Registar(db::Connection& cn, int32_t idVenda, int32_t idNota, int32_t caixa, int32_t sessao, const QDate& data,
                                     int32_t numerario, const QString& utilizador, std::optional<Currency> previsto)
{
    try {
        const std::vector<Saida> saidas = DaVendaLimitado(cn, idVenda, caixa, numerario, idNota);
        if (previsto && Total(saidas) != *previsto)
            return platform::Resultado::recusada(RecusaLimite(Limite(cn, {idVenda}, idNota).value_or(Currency())));
        return devolve(cn, idNota, saidas, sessao, data, utilizador);
    } catch (const std::exception& e) {
        return db::falhaDaExcepcao(e, platform::Falha::Motor);
    }
}

} // namespace Devolucao
