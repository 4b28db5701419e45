/*
 * Sums a session's treasury movements and document VAT in the database, and closes the session
 * under one transaction. Cash is told from the other payment kinds by the movement's situation
 * alone, through kCondNumerario, so the sums and the closing movements have to agree on it. Fechar
 * locks the session row, reads the sums again with CarregaTotais and OutrosValores, turns each
 * balance into a treasury movement and then hands the cash sums to the session object. The
 * remaining functions only answer questions for the caller and do not take part in the close.
 */
#include "pos/till/FechoCaixa.h"

#include "accounts/clsTesouraria.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "platform/MotivoFalha.h"
#include "pos/clsSessao.h"

#include <QTime>

namespace FechoCaixa {

namespace {
// A kind of payment whose movements all went with an annulled document's reversals is not
// listed: the document never came in.
const QString kComMovimento = QStringLiteral(" HAVING ROUND(SUM(M.DebMovConta), 4) <> 0 OR ROUND(SUM(M.CreMovConta), 4) <> 0");
} // namespace

// Adds cash debits and credits in one pass over the account's movements in the session. The
// condition sits in the CASE and not in the WHERE, so a session with card movements only still
// yields a row: comMovimento is then true with both sums zero.
Totais CarregaTotais(db::Connection& cn, int32_t caixa, int32_t sessao)
{
    // Rounded to the four decimals of money: SQLite sums its non-whole amounts as doubles.
    const db::Recordset rs = cn.Query(QStringLiteral("SELECT ROUND(Sum(CASE WHEN %1 THEN CreMovConta ELSE 0 END), 4) as Credito, "
                                                     " ROUND(Sum(CASE WHEN %1 THEN DebMovConta ELSE 0 END), 4) as Debito "
                                                     " FROM MovimentoContaB WHERE IdMovConta = ? AND IdSessao = ? "
                                                     " GROUP BY IdMovConta, IdSessao")
                                          .arg(QLatin1String(kCondNumerario)),
                                      {caixa, sessao});
    Totais t;
    // The grouping returns no row when the account has no movement in the session, which leaves
    // the zeros and comMovimento false.
    if (rs.Eof()) return t;
    t.comMovimento = true;
    // Seen from the till account, a debit is money coming in and a credit is money going out.
    t.entradas = DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("Debito")));
    t.saidas = DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("Credito")));
    return t;
}

std::vector<OutroValor> OutrosValores(db::Connection& cn, int32_t caixa, int32_t sessao, int32_t fecho)
{
    // The prefix M. is joined to the text of kCondNumerario, giving NOT (M.SituacaoMov IN (1, 5,
    // 6)); this works because the condition starts with its one column name. The left join keeps a
    // type that has no TipoPagamento row, with empty code and description.
    const db::Recordset rs = cn.Query(
        QStringLiteral("SELECT M.IdTipoMovInterno AS Tipo, MAX(T.CodTipoPagamento) AS Codigo, MAX(T.DescTipoPagamento) AS Descricao, "
                       " ROUND(Sum(M.DebMovConta), 4) AS Debito, ROUND(Sum(M.CreMovConta), 4) AS Credito "
                       " FROM MovimentoContaB M LEFT JOIN TipoPagamento T ON T.IdTipoPagamento = M.IdTipoMovInterno "
                       " WHERE M.IdMovConta = ? AND M.IdSessao = ? AND NOT (M.%1) AND M.IdTipoMovInterno <> ? "
                       " GROUP BY M.IdTipoMovInterno%2 ORDER BY M.IdTipoMovInterno")
            .arg(QLatin1String(kCondNumerario), kComMovimento),
        {caixa, sessao, fecho});
    std::vector<OutroValor> r;
    for (db::Recordset x = rs; !x.Eof(); x.MoveNext())
        r.push_back({int32_t(x.Long(QStringLiteral("Tipo"))), x.Text(QStringLiteral("Codigo")).trimmed(),
                     x.Text(QStringLiteral("Descricao")).trimmed(), DV2004RotinasBase::TextoParaMoeda(x.Text(QStringLiteral("Debito"))),
                     DV2004RotinasBase::TextoParaMoeda(x.Text(QStringLiteral("Credito")))});
    return r;
}

// Nothing leaves out the cash closing movement, which Fechar posts with situation 1: with 150 in
// and 30 out the result is 120, and 0 once the closing credit of 120 is stored.
Currency NumerarioEmCaixa(db::Connection& cn, int32_t caixa, int32_t sessao) { return CarregaTotais(cn, caixa, sessao).saldo(); }

std::vector<PorTipo> TotaisPorTipo(db::Connection& cn, int32_t sessao)
{
    // Filtered by session only, so cash and other kinds of every account are added together, and
    // closing movements show up under their own type.
    const db::Recordset rs = cn.Query(
        QStringLiteral("SELECT M.IdTipoMovInterno AS Tipo, MAX(T.CodTipoPagamento) AS Codigo, MAX(T.DescTipoPagamento) AS Descricao, "
                       " ROUND(Sum(M.DebMovConta), 4) AS Debito, ROUND(Sum(M.CreMovConta), 4) AS Credito "
                       " FROM MovimentoContaB M LEFT JOIN TipoPagamento T ON T.IdTipoPagamento = M.IdTipoMovInterno "
                       " WHERE M.IdSessao = ? GROUP BY M.IdTipoMovInterno%1 ORDER BY M.IdTipoMovInterno")
            .arg(kComMovimento),
        {sessao});
    std::vector<PorTipo> r;
    for (db::Recordset x = rs; !x.Eof(); x.MoveNext())
        r.push_back({int32_t(x.Long(QStringLiteral("Tipo"))), x.Text(QStringLiteral("Codigo")).trimmed(),
                     x.Text(QStringLiteral("Descricao")).trimmed(), DV2004RotinasBase::TextoParaMoeda(x.Text(QStringLiteral("Debito"))),
                     DV2004RotinasBase::TextoParaMoeda(x.Text(QStringLiteral("Credito")))});
    return r;
}

std::vector<PorIva> TotaisPorIva(db::Connection& cn, int32_t sessao)
{
    // The four rate slots of each document, one row per slot in use, summed per rate.
    QStringList partes;
    // Each part picks its documents with IN and not with a join, so a document with several
    // current-account entries in the session is counted once. A sale with 100 at 23% and 50 at 6%
    // gives two rows, one from each slot used.
    for (int i = 1; i <= 4; ++i)
        partes << QStringLiteral("SELECT D.Iva%1 AS Taxa, D.IncIva%1 AS Incidencia, D.ValIva%1 AS Iva FROM Documento D "
                                 " WHERE D.Facturado <> 2 AND (D.IncIva%1 <> 0 OR D.ValIva%1 <> 0) "
                                 " AND D.IdDocumento IN (SELECT C.IdDocumento FROM CCorrente C WHERE C.IdSessao = ?)")
                      .arg(i);
    // UNION ALL keeps equal rows; a plain UNION would merge two sales with the same rate, base and
    // VAT into one. The session is bound four times, once for each part.
    const db::Recordset rs = cn.Query(QStringLiteral("SELECT Taxa, ROUND(Sum(Incidencia), 4) AS Incidencia, ROUND(Sum(Iva), 4) AS Iva FROM (")
                                          + partes.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") S GROUP BY Taxa ORDER BY Taxa"),
                                      {sessao, sessao, sessao, sessao});
    std::vector<PorIva> r;
    for (db::Recordset x = rs; !x.Eof(); x.MoveNext())
        r.push_back({DV2004RotinasBase::TextoParaMoeda(x.Text(QStringLiteral("Taxa"))),
                     DV2004RotinasBase::TextoParaMoeda(x.Text(QStringLiteral("Incidencia"))),
                     DV2004RotinasBase::TextoParaMoeda(x.Text(QStringLiteral("Iva")))});
    return r;
}

bool ExistemMesasAbertas(db::Connection& cn, int32_t caixa)
{
    // The update sets CodMesa to itself, so no value changes; the number of rows it matches is the
    // answer. It is still a write for the engine.
    return cn.Exec(QStringLiteral("UPDATE Mesa SET CodMesa = CodMesa  WHERE CodMesa IN ( SELECT DISTINCT CODMESA FROM MESAPEDIDOLINHA )  AND IdCaixaMesa = ?"),
                   {caixa}) > 0;
}

Movimento MovimentoFecho(Currency saldo)
{
    // At most one side is filled and neither is negative: 120 gives a credit of 120, -15 a debit
    // of 15, and 0 leaves both at zero, which Fechar reads as nothing to post.
    Movimento m;
    if (saldo > Currency(0)) m.credito = saldo;
    else m.debito = -saldo;
    return m;
}

QString DescricaoMovimento(const QString& tipo, int32_t sessao, const QString& meio)
{
    // The cut is made at the end, so a long payment kind loses its last letters before the session
    // number is touched. Without a kind no trailing space is left.
    return (tipo.trimmed() + u' ' + QString::number(sessao) + (meio.isEmpty() ? QString() : u' ' + meio)).left(50);
}

// The order is lock, read, post, close the row, commit. Leaving at any point before the commit
// undoes the movements already posted, so the early returns need no cleanup. Exceptions from the
// database calls are turned into a result at the end and do not reach the caller.
platform::ResultadoDe<Fecho> Fechar(clsPostoVenda& posto, clsSessao& s, Totais& t, int32_t numero, const QDate& data,
                                    const QString& utilizador)
{
    const QString falhou = QStringLiteral("FALHA AO ENCERRAR SESSAO");
    db::Connection* cn = posto.AdoCn();
    if (!cn) return platform::falhaDaMensagem(platform::Falha::Motor, QStringLiteral("Sem ligação à base de dados."));
    try {
        db::Transaccao tr(*cn);
        if (!tr.ok()) return db::falhaSob(cn->ultimaFalha(), falhou);
        // Every posting to the session updates its row: once it is locked, the sums read are
        // the session's until the commit.
        cn->Exec(QStringLiteral("UPDATE Sessao SET StatusSessao = StatusSessao WHERE IdSessao = ?"), {s.SessaoPrincipalID});
        // Read into a local, so that t changes only after the commit. The sums are also taken
        // before the closing movements are posted: these would otherwise count as exits and bring
        // the cash balance to zero.
        Totais lidos = CarregaTotais(*cn, posto.CaixaID(), s.SessaoPrincipalID);
        lidos.outros = OutrosValores(*cn, posto.CaixaID(), s.SessaoPrincipalID, posto.FchCaixaID());
        // One closing movement: the balance of one kind leaves the till (or comes in when
        // negative); its id, 0 when the balance is nil.
        const auto fecha = [&](Currency saldo, int16_t situacao, const QString& kind) -> platform::ResultadoDe<int32_t> {
            const Movimento m = MovimentoFecho(saldo);
            // One side is zero, so the sum is the size of the movement whatever its direction.
            if (m.debito + m.credito <= Currency(0)) return 0;
            clsTesouraria tes;
            // The treasury object works on the same connection, which puts its insert under the
            // transaction opened above.
            tes.setAdoCn(cn);
            MovTesouraria mv;
            mv.Conta = posto.CaixaID();
            mv.TipoMov = posto.FchCaixaID();
            mv.Numero = (posto.FchCaixaCodigo() + u'-' + QString::number(numero)).left(20);
            mv.Descricao = DescricaoMovimento(posto.FchCaixaDesc(), numero, kind);
            mv.DataMov = mv.DataVenc = mv.DataValor = mv.DataUltMov = data;
            mv.Credito = m.credito;
            mv.Debito = m.debito;
            mv.ValorUltMov = (m.credito + m.debito);
            mv.Observacoes = QTime::currentTime().toString(QStringLiteral("hh:mm"));
            mv.ControloData = QDate::currentDate();
            mv.ControloUser = utilizador;
            // Situation 1 makes the movement count as cash in kCondNumerario, while 0 keeps it
            // out; the caller must pick the one that fits the kind being closed.
            mv.Situacao = situacao;
            mv.Sessao = s.SessaoPrincipalID;
            if (const platform::Resultado r = tes.InserirMovSimples(mv); !r) return r;
            // Asked for before the next movement is inserted, so that the id belongs to the one
            // just written.
            return tes.ProcuraIDMovimento(posto.CaixaID());
        };
        Fecho fecho;
        // When the station ignores closing movements, fecho stays empty with movimento 0, and the
        // session row is still closed with the sums read.
        if (!posto.IgnoraFechocaixa()) {
            const platform::ResultadoDe<int32_t> numerario = fecha(lidos.saldo(), 1, QString());
            if (!numerario) return numerario.resultado(); // the guard rolls back
            fecho.movimento = *numerario;
            for (const OutroValor& o : lidos.outros) {
                // The code stands in for a missing description. A kind with 50 in and 50 out is
                // listed by OutrosValores but has balance 0, so it gets no movement and its id 0
                // is not kept.
                const platform::ResultadoDe<int32_t> id = fecha(o.saldo(), 0, o.descricao.isEmpty() ? o.codigo : o.descricao);
                if (!id) return id.resultado();
                if (*id > 0) fecho.outros.push_back(*id);
            }
        }
        // The session object reloads itself: after a refusal it holds what the database has
        // (no open session when another sale point closed this one).
        if (const platform::Resultado r = s.FecharSessao(fecho.movimento, lidos.entradas, lidos.saidas, Currency(0), Currency(0)); !r)
            return r.tipo() == platform::Falha::Conflito ? r : db::falhaSob(r, falhou);
        if (!tr.Commit()) return db::falhaSob(cn->ultimaFalha(), falhou);
        // Only now are the sums final; an earlier assignment would show the caller figures of a
        // close that was undone.
        t = lidos;
        return fecho;
    } catch (const std::exception& e) {
        return db::falhaSob(e, falhou);
    }
}

} // namespace FechoCaixa
