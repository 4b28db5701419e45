#include "pos/till/FechoCaixa.h"

#include "accounts/clsTesouraria.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "pos/clsSessao.h"

#include <QTime>

namespace FechoCaixa {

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
    if (rs.Eof()) return t;
    t.comMovimento = true;
    t.entradas = DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("Debito")));
    t.saidas = DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("Credito")));
    return t;
}

std::vector<OutroValor> OutrosValores(db::Connection& cn, int32_t caixa, int32_t sessao, int32_t fecho)
{
    const db::Recordset rs = cn.Query(
        QStringLiteral("SELECT M.IdTipoMovInterno AS Tipo, MAX(T.CodTipoPagamento) AS Codigo, MAX(T.DescTipoPagamento) AS Descricao, "
                       " ROUND(Sum(M.DebMovConta), 4) AS Debito, ROUND(Sum(M.CreMovConta), 4) AS Credito "
                       " FROM MovimentoContaB M LEFT JOIN TipoPagamento T ON T.IdTipoPagamento = M.IdTipoMovInterno "
                       " WHERE M.IdMovConta = ? AND M.IdSessao = ? AND NOT (M.%1) AND M.IdTipoMovInterno <> ? "
                       " GROUP BY M.IdTipoMovInterno ORDER BY M.IdTipoMovInterno")
            .arg(QLatin1String(kCondNumerario)),
        {caixa, sessao, fecho});
    std::vector<OutroValor> r;
    for (db::Recordset x = rs; !x.Eof(); x.MoveNext())
        r.push_back({int32_t(x.Long(QStringLiteral("Tipo"))), x.Text(QStringLiteral("Codigo")).trimmed(),
                     x.Text(QStringLiteral("Descricao")).trimmed(), DV2004RotinasBase::TextoParaMoeda(x.Text(QStringLiteral("Debito"))),
                     DV2004RotinasBase::TextoParaMoeda(x.Text(QStringLiteral("Credito")))});
    return r;
}

Currency NumerarioEmCaixa(db::Connection& cn, int32_t caixa, int32_t sessao) { return CarregaTotais(cn, caixa, sessao).saldo(); }

std::vector<PorTipo> TotaisPorTipo(db::Connection& cn, int32_t sessao)
{
    const db::Recordset rs = cn.Query(
        QStringLiteral("SELECT M.IdTipoMovInterno AS Tipo, MAX(T.CodTipoPagamento) AS Codigo, MAX(T.DescTipoPagamento) AS Descricao, "
                       " ROUND(Sum(M.DebMovConta), 4) AS Debito, ROUND(Sum(M.CreMovConta), 4) AS Credito "
                       " FROM MovimentoContaB M LEFT JOIN TipoPagamento T ON T.IdTipoPagamento = M.IdTipoMovInterno "
                       " WHERE M.IdSessao = ? GROUP BY M.IdTipoMovInterno ORDER BY M.IdTipoMovInterno"),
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
    for (int i = 1; i <= 4; ++i)
        partes << QStringLiteral("SELECT D.Iva%1 AS Taxa, D.IncIva%1 AS Incidencia, D.ValIva%1 AS Iva FROM Documento D "
                                 " WHERE D.Facturado <> 2 AND (D.IncIva%1 <> 0 OR D.ValIva%1 <> 0) "
                                 " AND D.IdDocumento IN (SELECT C.IdDocumento FROM CCorrente C WHERE C.IdSessao = ?)")
                      .arg(i);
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
    return cn.Exec(QStringLiteral("UPDATE Mesa SET CodMesa = CodMesa  WHERE CodMesa IN ( SELECT DISTINCT CODMESA FROM MESAPEDIDOLINHA )  AND IdCaixaMesa = ?"),
                   {caixa}) > 0;
}

Movimento MovimentoFecho(Currency saldo)
{
    Movimento m;
    if (saldo > Currency(0)) m.credito = saldo;
    else m.debito = -saldo;
    return m;
}

QString DescricaoMovimento(const QString& tipo, int32_t sessao, const QString& meio)
{
    return (tipo.trimmed() + u' ' + QString::number(sessao) + (meio.isEmpty() ? QString() : u' ' + meio)).left(50);
}

Resultado Fechar(clsPostoVenda& posto, clsSessao& s, Totais& t, int32_t numero, const QDate& data,
                 const QString& utilizador, int32_t& movimento, QString& mensagem, std::vector<int32_t>* outros)
{
    movimento = 0;
    if (outros) outros->clear();
    db::Connection* cn = posto.AdoCn();
    if (!cn) throw db::DbError(0, QStringLiteral("Sem ligação à base de dados."));
    db::Transaccao tr(*cn);
    if (!tr.ok()) cn->throwLastError();
    // Every posting to the session updates its row: once it is locked, the sums read are the
    // session's until the commit.
    cn->Exec(QStringLiteral("UPDATE Sessao SET StatusSessao = StatusSessao WHERE IdSessao = ?"), {s.SessaoPrincipalID});
    Totais lidos = CarregaTotais(*cn, posto.CaixaID(), s.SessaoPrincipalID);
    lidos.outros = OutrosValores(*cn, posto.CaixaID(), s.SessaoPrincipalID, posto.FchCaixaID());
    // One closing movement: the balance of one kind leaves the till (or comes in when negative).
    const auto fecha = [&](Currency saldo, int16_t situacao, const QString& kind, int32_t& id) {
        id = 0;
        const Movimento m = MovimentoFecho(saldo);
        if (m.debito + m.credito <= Currency(0)) return true;
        clsTesouraria tes;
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
        mv.Situacao = situacao;
        mv.Sessao = s.SessaoPrincipalID;
        if (const platform::Resultado r = tes.InserirMovSimples(mv); !r) {
            mensagem = r.texto();
            return false;
        }
        const platform::ResultadoDe<int32_t> escrito = tes.ProcuraIDMovimento(posto.CaixaID());
        if (!escrito) {
            mensagem = escrito.resultado().texto();
            return false;
        }
        id = *escrito;
        return true;
    };
    if (!posto.IgnoraFechocaixa()) {
        if (!fecha(lidos.saldo(), 1, QString(), movimento)) return Resultado::FalhaMovimento; // the guard rolls back
        for (const OutroValor& o : lidos.outros) {
            int32_t id = 0;
            if (!fecha(o.saldo(), 0, o.descricao.isEmpty() ? o.codigo : o.descricao, id)) {
                movimento = 0;
                return Resultado::FalhaMovimento;
            }
            if (id > 0 && outros) outros->push_back(id);
        }
    }
    // The session object reloads itself: after a refusal it holds what the database has
    // (no open session when another sale point closed this one).
    if (const platform::Resultado r = s.FecharSessao(movimento, lidos.entradas, lidos.saidas, Currency(0), Currency(0)); !r) {
        movimento = 0;
        if (outros) outros->clear();
        // The engine's failure goes the way of every other one here; a session another sale
        // point closed is this screen's answer.
        if (r.tipo() != platform::Falha::Conflito) throw db::DbError(cn->lastErrorNumber(), r.texto(), {}, r);
        mensagem = r.texto();
        return Resultado::FalhaFecho;
    }
    if (!tr.Commit()) cn->throwLastError();
    t = lidos;
    return Resultado::Fechada;
}

} // namespace FechoCaixa
