#include "pos/ContaMesa.h"

#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/LinhasPorChave.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/CalculoValores.h"
#include "documents/Cls2004Numeracao.h"
#include "platform/VbError.h"
#include "platform/Relogio.h"

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <algorithm>
#include <optional>

namespace ContaMesa {

namespace {

// What the classic literal routine did to a text on its way to the column: cut, then "'" -> "´".
QString textoColuna(const QString& t, int max = -1)
{
    const QString r = DV2004RotinasBase::TextoGuardado(max >= 0 ? t.left(max) : t);
    return r.isNull() ? QStringLiteral("") : r; // an empty text is '' in the row, not NULL
}

QVariant moeda(Currency c) { return QVariant::fromValue(c); }

// The columns of a new line and their values.
std::vector<std::pair<QString, QVariant>> valoresLinha(const LinhaPedido& l, int16_t status, const QString& utilizador)
{
    QDate hoje;
    QTime agora;
    platform::AgoraLocal(hoje, agora);
    return {{QStringLiteral("CodMesa"), textoColuna(l.conta)},
            {QStringLiteral("RefArtLinPM"), textoColuna(l.referencia)},
            {QStringLiteral("QtArtLinPM"), moeda(l.quantidade)},
            {QStringLiteral("PvpArtLinPM"), moeda(l.preco)},
            {QStringLiteral("DE1LinPM"), l.desconto.toDouble()},
            {QStringLiteral("DE2LinPM"), 0.0},
            {QStringLiteral("PvpLinPM"), l.precoTabela.toDouble()},
            {QStringLiteral("DescLinPM"), textoColuna(l.descricao, 50)},
            {QStringLiteral("ObsLinPM"), textoColuna(l.observacoes, 50)},
            {QStringLiteral("L1ImpLinPM"), int(l.local1)},
            {QStringLiteral("L2ImpLinPM"), int(l.local2)},
            {QStringLiteral("StatusLinPM"), int(status)},
            {QStringLiteral("StContaLinPM"), 0},
            {QStringLiteral("OrigemLinPM"), 0},
            {QStringLiteral("OkLinPM"), int(l.confirmar)},
            {QStringLiteral("MsgLinPM"), int(l.mensagem)},
            {QStringLiteral("TxIvaLinPM"), moeda(l.taxaIva)},
            {QStringLiteral("UseLiqLinPM"), l.ivaIncluido ? 0 : 1},
            {QStringLiteral("IdLote"), l.lote},
            {QStringLiteral("CodIIvaPM"), textoColuna(l.codIsencao)},
            {QStringLiteral("IdDoc"), l.idDoc},
            {QStringLiteral("IdLinha"), l.idLinha},
            {QStringLiteral("Registo"), platform::HoraMinutos(agora)},
            {QStringLiteral("ControloUser"), textoColuna(utilizador)},
            {QStringLiteral("ControloData"), platform::DataIso(hoje)}};
}

// The kitchen state a new line is written with: 1 (waiting for its ticket) with a print place, else -1.
int16_t estadoCozinha(const LinhaPedido& l) { return (l.local1 != 0 || l.local2 != 0) ? 1 : -1; }

} // namespace

QString RecusaValoresLinha(Currency quantidade, Currency preco, Currency desconto, bool ivaIncluido, Currency taxaIva,
                           Currency maximoDocumento, int casas)
{
    if (desconto > Currency(100)) return QStringLiteral("Desconto superior a 100%...");
    const std::optional<Currency> valor = ValorLinhaLimite(quantidade, preco, desconto, ivaIncluido, taxaIva, casas);
    // None: beyond what any document can total.
    if (!valor || (maximoDocumento > Currency() && *valor > maximoDocumento))
        return QStringLiteral("Valor fora dos limites definidos para este documento");
    return {};
}

std::optional<Currency> ValorLinhaLimite(Currency quantidade, Currency preco, Currency desconto, bool ivaIncluido,
                                         Currency taxaIva, int casas)
{
    try {
        Currency valor = quantidade * (preco * (Currency(1) - Currency::fromRaw(desconto.raw() / 100)));
        if (valor < Currency()) valor = -valor;
        if (!ivaIncluido) valor = valor + CalculoValores::CalculaIva(0, valor, Currency::fromRaw(taxaIva.raw() / 100), casas);
        return valor;
    } catch (const platform::VbError&) {
        return std::nullopt;
    }
}

int32_t InserirLinhaPedido(db::Connection& cn, const LinhaPedido& l, bool contaCredito, const QString& utilizador,
                           int16_t* estado)
{
    if (contaCredito) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Conta é referente a um crédito. Não pode acrescentar linhas..."), 0);
        return 0;
    }
    if (l.taxaIva.isZero() && l.codIsencao.trimmed().isEmpty()) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Produto com IVA a zero e sem código de isenção..."), 0);
        return -1;
    }
    const int16_t status = estadoCozinha(l);
    if (estado) *estado = status;
    // One statement that hands back its own key: a line another sale point adds to the same
    // account at the same moment can never be taken for this one.
    const long long id = cn.InsertIdentity(QStringLiteral("MesaPedidoLinha"), QStringLiteral("IdLinPM"), valoresLinha(l, status, utilizador));
    if (id < 0) cn.throwLastError();
    return int32_t(id);
}

QString expressaoLinhaConta(const db::cls2004MotorSQL& m, int casas, int emAberto);
QString ExpressaoValorLinha(const db::cls2004MotorSQL& m, int casas, bool emAberto) { return expressaoLinhaConta(m, casas, emAberto ? 1 : 0); }

// 0 the whole line, 1 its open part, 2 its open part without the VAT of a net price (the table
// buttons): each rounded line by line as its document line will be.
QString expressaoLinhaConta(const db::cls2004MotorSQL& m, int casas, int emAberto)
{
    // The line is worth what its document line will be (CalculoValores::ValorQuantidade):
    // quantity x price, exact, half up to the sale's decimals, line by line; a net price adds its
    // VAT reckoned on that rounded amount. Summing unrounded lines and rounding once showed weighed
    // sales a cent or more away from the document, which the checkout then refused.
    // Done in whole units so that both engines round alike: each factor in ten-thousandths, their
    // product in hundred-millionths (SQLite multiplies in binary floating point, where 2.901 x
    // 9.95 falls below its 28.86495); the offset keeps the integer division a floor for credit
    // lines too.
    const int c = std::clamp(casas, 0, 4);
    qint64 d = 1;
    for (int i = c; i < 4; ++i) d *= 10;
    constexpr qint64 K = 1000000000000LL;
    const QString meio = QString::number(d / 2 + K * d);
    const auto metade = [&](const QString& dezMilesimos) {
        return QStringLiteral("((%1 + %2) / %3 - %4)").arg(dezMilesimos, meio, QString::number(d), QString::number(K));
    };
    const qint64 d8 = d * 10000;
    constexpr qint64 K8 = 10000000LL;
    const QString qt = emAberto ? QStringLiteral("(MPL.QtArtLinPM - %1)").arg(m.IsNull(QStringLiteral("MPL.QtArtPagoLinPM"), QStringLiteral("0")))
                                : QStringLiteral("MPL.QtArtLinPM");
    const QString preco = emAberto == 2 ? m.IsNull(QStringLiteral("MPL.PvpArtLinPM"), QStringLiteral("0")) : QStringLiteral("MPL.PvpArtLinPM");
    const QString base = QStringLiteral("((CAST(ROUND(%1 * 10000, 0) AS BIGINT) * CAST(ROUND(%2 * 10000, 0) AS BIGINT) + %3) / %4 - %5)")
                             .arg(qt, preco, QString::number(d8 / 2 + K8 * d8), QString::number(d8), QString::number(K8));
    const QString iva = metade(QStringLiteral("CAST(ROUND(%1 * %2 * MPL.TxIvaLinPM / 100.0, 0) AS BIGINT)").arg(base, QString::number(d)));
    qint64 escala = 1;
    for (int i = 0; i < c; ++i) escala *= 10;
    if (emAberto == 2) return QStringLiteral("(%1 * 1.0 / %2)").arg(base, QString::number(escala));
    return QStringLiteral("((%1 + CASE WHEN %2 = 1 THEN %3 ELSE 0 END) * 1.0 / %4)")
        .arg(base, m.IsNull(QStringLiteral("MPL.UseLiqLinPM"), QStringLiteral("0")), iva, QString::number(escala));
}

namespace {

// The grid's columns of the account's lines, from `linhas` (MesaPedidoLinha's rows) AS MPL with
// its product and lot.
QString colunasLinhas(const db::cls2004MotorSQL& m, int casas, const QString& linhas = QStringLiteral("MesaPedidoLinha"))
{
    return QStringLiteral(
               "SELECT MPL.IdLinPM, MPL.IdDocPM, MPL.RefArtLinPM, P.DescProduto, MPL.QtArtLinPM, MPL.QtArtPagoLinPM, "
               "MPL.DescLinPM, MPL.ObsLinPM, MPL.StatusLinPM, MPL.PvpArtLinPM, %1 AS PvpLinha, MPL.L1ImpLinPM, "
               "MPL.L2ImpLinPM, MPL.StContaLinPM, MPL.Registo, MPL.ControloUser, MPL.ControloData, MPL.OkLinPM, "
               "MPL.IdDocumento, MPL.IdLinhaDoc, MPL.PvpLinPM, MPL.DE1LinPM, MPL.DE2LinPM, MPL.IdLote, L.CodLote, "
               "MPL.CodIIvaPM, MPL.IdLinha, MPL.IdDoc, MPL.TxIvaLinPM AS TxIva "
               "FROM %2 AS MPL INNER JOIN Produto AS P ON MPL.RefArtLinPM = P.RefProduto "
               "LEFT JOIN ProdutoLote AS L ON MPL.IdLote = L.IdLote ")
        .arg(ExpressaoValorLinha(m, casas, false), linhas);
}

// The account's totals over `linhas` (MesaPedidoLinha's rows) AS MPL, with its line count (N) and
// the sum of its line ids (SomaIds).
QString colunasTotais(const db::cls2004MotorSQL& m, int casas, const QString& linhas = QStringLiteral("MesaPedidoLinha"))
{
    return QStringLiteral("SELECT SUM(%1) AS TotalPagar, SUM(CASE WHEN MPL.StatusLinPM = 1 THEN 1 ELSE 0 END) AS Imprimir, "
                          "SUM(MPL.OkLinPM) AS Confirmar, MAX(MPL.IdLinha) AS LinhaID, MAX(MPL.IdDoc) AS DocID, COUNT(*) AS N, "
                          "SUM(MPL.IdLinPM) AS SomaIds FROM %2 AS MPL ")
        .arg(ExpressaoValorLinha(m, casas, true), linhas);
}

Totais totaisDe(const db::Recordset& rs, int casas)
{
    Totais t;
    if (rs.isEmpty() || rs.Long(QStringLiteral("N")) == 0) return t;
    t.existe = true;
    t.total = platform::arredonda(DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("TotalPagar"))), casas, platform::Rounding::HalfUp);
    t.imprimir = int(rs.Long(QStringLiteral("Imprimir")));
    t.confirmar = int(rs.Long(QStringLiteral("Confirmar")));
    t.linhaID = int32_t(rs.Long(QStringLiteral("LinhaID")));
    t.docID = int32_t(rs.Long(QStringLiteral("DocID")));
    return t;
}

// The new line's row with the account's totals, from a read of their columns side by side.
LinhaNova linhaNovaDe(db::Recordset rs, int casas)
{
    LinhaNova r;
    r.linha = std::move(rs);
    if (r.linha.RecordCount() != 1 || r.linha.IsNull(QStringLiteral("IdLinPM"))) return r;
    r.existe = true;
    r.totais = totaisDe(r.linha, casas);
    r.linhas = int(r.linha.Long(QStringLiteral("N")));
    r.somaIds = r.linha.Long(QStringLiteral("SomaIds"));
    return r;
}

// The key's first read: the product's sold-out mark and the document type's limit, as one row
// E. Casts: a result of a fixed shape.
const QString sqlEstadoTecla = QStringLiteral(
    "SELECT CAST(CASE WHEN EXISTS (SELECT 1 FROM Produto WHERE IdProduto = ? AND InopProduto = 1) THEN 1 ELSE 0 END "
    "AS INTEGER) AS Esgotado, CAST((SELECT Extra3Doc FROM TipoDocumento WHERE IdTipoDoc = ?) AS VARCHAR(60)) AS Extra3Doc, "
    "CAST((SELECT VMaxTipoDoc FROM TipoDocumento WHERE IdTipoDoc = ?) AS NUMERIC(19,4)) AS VMaxTipoDoc");

} // namespace

QString SQLLinhasConta(const db::cls2004MotorSQL& m, const QString& conta, int32_t idLinha, int casas)
{
    QString sql = colunasLinhas(m, casas);
    if (idLinha > 0) sql += QStringLiteral("WHERE MPL.IdLinPM = %1 ").arg(idLinha);
    else sql += QStringLiteral("WHERE MPL.CodMesa = ") + DV2004RotinasBase::SQLTextoLiteral(conta) + u' ';
    return sql + QStringLiteral("ORDER BY MPL.CodMesa, MPL.IdLinPM");
}

Totais TotaisConta(db::Connection& cn, const QString& conta, int casas)
{
    return totaisDe(cn.Query(colunasTotais(cn.motor(), casas) + QStringLiteral("WHERE MPL.CodMesa = ?"), {textoColuna(conta)}), casas);
}

LinhaNova LeLinhaNova(db::Connection& cn, const QString& conta, int32_t idLinha, int casas)
{
    // One statement of one text whatever the line: the totals are read beside the row, in the
    // same snapshot of the account. Outside a transaction it stays planned on the server (its
    // planning costs more than its run); should another sale point change the shape of its
    // tables meanwhile, the connection prepares it again once, which inside a transaction
    // would fail the whole unit instead.
    LinhaNova r;
    // Its text hangs on the dialect and the decimals only: made once for each pair.
    thread_local QHash<QPair<int, int>, QString> textos;
    QString& sql = textos[qMakePair(int(cn.motor().SQLTypeEngine), casas)];
    if (sql.isEmpty())
        sql = QStringLiteral("SELECT X.*, A.* FROM (") + colunasLinhas(cn.motor(), casas)
              + QStringLiteral("WHERE MPL.IdLinPM = ?) AS X CROSS JOIN (") + colunasTotais(cn.motor(), casas)
              + QStringLiteral("WHERE CodMesa = ?) AS A");
    const QVariantList valores{idLinha, textoColuna(conta)};
    return linhaNovaDe(cn.TransactionLevel() == 0 ? cn.QueryFixa(sql, valores) : cn.Query(sql, valores), casas);
}

bool TeclaNumaLeitura(const db::Connection& cn)
{
    // Its data-modifying WITH is PostgreSQL's; inside a unit a failure would undo the caller's
    // other writes, which the reads and insert one by one leave to the caller.
    return cn.engine() == db::Engine::PostgreSQL && cn.TransactionLevel() == 0;
}

std::optional<TeclaLida> InserirLinhaTecla(db::Connection& cn, const LinhaPedido& l, const QString& utilizador,
                                           int32_t idProduto, int32_t idTipoDoc, bool vendeEsgotado, Currency valorLimite,
                                           int casas)
{
    if (!TeclaNumaLeitura(cn)) return std::nullopt;
    if (l.taxaIva.isZero() && l.codIsencao.trimmed().isEmpty()) return std::nullopt; // the insert's own refusal
    auto valores = valoresLinha(l, estadoCozinha(l), utilizador);
    // E: the key's first read; N: the line, inserted only when E lets it in (a limit that may
    // refuse it is left to the key's own reading of it); then the row of N with the totals of
    // the account's rows as they were and N. One text for each number of decimals.
    thread_local QHash<int, QString> textos;
    QString& sql = textos[casas];
    QVariantList params{idProduto, idTipoDoc, idTipoDoc};
    const QString insercao = db::Connection::InsertText(QStringLiteral("MesaPedidoLinha"), valores, params);
    if (sql.isEmpty()) {
        const qsizetype v = insercao.lastIndexOf(QStringLiteral(" VALUES ("));
        sql = QStringLiteral("WITH E AS (") + sqlEstadoTecla + QStringLiteral("), N AS (") + insercao.left(v)
              + QStringLiteral(" SELECT ") + insercao.mid(v + 9).chopped(1)
              + QStringLiteral(" FROM E WHERE (E.Esgotado = 0 OR ? = 1) AND (E.VMaxTipoDoc IS NULL OR E.VMaxTipoDoc <= 0 "
                               "OR ? <= E.VMaxTipoDoc) RETURNING *) SELECT E.Esgotado, "
                               "(SELECT CAST(IdLinPM AS BIGINT) FROM N) AS NovoId, X.*, A.* FROM E LEFT JOIN (")
              + colunasLinhas(cn.motor(), casas, QStringLiteral("N")) + QStringLiteral(") AS X ON TRUE LEFT JOIN (")
              + colunasTotais(cn.motor(), casas,
                              QStringLiteral("(SELECT * FROM MesaPedidoLinha WHERE CodMesa = ? UNION ALL SELECT * FROM N)"))
              + QStringLiteral(") AS A ON TRUE");
    }
    params << (vendeEsgotado ? 1 : 0) << moeda(valorLimite) << textoColuna(l.conta);
    db::Recordset rs = cn.QueryFixa(sql, params);
    TeclaLida t;
    if (rs.isEmpty()) return t;
    t.esgotado = rs.Long(QStringLiteral("Esgotado")) != 0;
    t.id = rs.IsNull(QStringLiteral("NovoId")) ? 0 : int32_t(rs.Long(QStringLiteral("NovoId")));
    if (t.id > 0) t.nova = linhaNovaDe(std::move(rs), casas);
    return t;
}

namespace {
// Line by line as the account and its document reckon them (a weighed line's cents rounded
// on the line, not once on the sum), without the VAT of net prices.
QString colunasBotaoMesa(const db::cls2004MotorSQL& m, int casas, const QString& antes = {})
{
    return QStringLiteral("SELECT %1SUM(%2) AS Total, COUNT(*) AS NLinhas FROM MesaPedidoLinha AS MPL ").arg(antes, expressaoLinhaConta(m, casas, 2));
}

TotalMesa totalMesaDe(const db::Recordset& rs, int casas)
{
    TotalMesa t;
    if (rs.Eof()) return t;
    t.linhas = int(rs.Long(QStringLiteral("NLinhas")));
    if (t.linhas == 0) return t;
    t.total = platform::arredonda(DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("Total"))), casas, platform::Rounding::HalfUp);
    return t;
}
} // namespace

TotalMesa TotalBotaoMesa(db::Connection& cn, const QString& conta, int casas)
{
    return totalMesaDe(cn.Query(colunasBotaoMesa(cn.motor(), casas) + QStringLiteral("WHERE MPL.CodMesa = ?"), {textoColuna(conta)}), casas);
}

QHash<QString, TotalMesa> TotaisBotoesMesas(db::Connection& cn, const QStringList& contas, int casas)
{
    QStringList guardadas; // as the rows hold them
    for (const QString& c : contas) guardadas << textoColuna(c);
    db::LinhasPorChave lidas(cn, colunasBotaoMesa(cn.motor(), casas, QStringLiteral("MPL.CodMesa AS CodMesa, ")) + QStringLiteral("WHERE MPL.CodMesa"),
                             guardadas, QStringLiteral("CodMesa"), QStringLiteral("GROUP BY MPL.CodMesa"));
    QHash<QString, TotalMesa> r;
    for (const QString& c : contas) {
        const std::optional<db::Recordset> rs = lidas.linha(textoColuna(c));
        r.insert(c, rs ? totalMesaDe(*rs, casas) : TotalBotaoMesa(cn, c, casas));
    }
    return r;
}

bool TemLinhas(db::Connection& cn, const QString& conta)
{
    // A read, not a write: it never waits for, nor holds up, another sale point writing lines.
    const db::Recordset rs = cn.OpenRecordset(
        QStringLiteral("SELECT MPL.IdLinPM FROM MesaPedidoLinha AS MPL WHERE MPL.CodMesa = ?") + cn.motor().Limit(1),
        {textoColuna(conta)});
    return rs.ok() && !rs.isEmpty();
}

int ContasComLinhas(db::Connection& cn)
{
    const db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT COUNT(DISTINCT CodMesa) FROM MesaPedidoLinha"));
    return rs.ok() && !rs.isEmpty() ? int(rs.Value(0).toLongLong()) : 0;
}

bool ProdutoEsgotado(db::Connection& cn, int32_t idProduto)
{
    // A yes/no of one shape: planned once per connection.
    return cn.Existe(QStringLiteral("SELECT 1 FROM Produto WHERE IdProduto = ? AND InopProduto = 1"), {idProduto});
}

QSet<int32_t> ProdutosEsgotados(db::Connection& cn, const QList<int32_t>& ids)
{
    QStringList chaves;
    for (const int32_t id : ids) chaves << QString::number(id);
    db::LinhasPorChave lidas(cn, QStringLiteral("SELECT IdProduto FROM Produto WHERE InopProduto = 1 AND IdProduto"), chaves,
                             QStringLiteral("IdProduto"));
    QSet<int32_t> r;
    for (const int32_t id : ids) {
        const std::optional<db::Recordset> rs = lidas.linha(QString::number(id));
        if (rs ? !rs->isEmpty() : ProdutoEsgotado(cn, id)) r.insert(id);
    }
    return r;
}

EstadoTecla LeEstadoTecla(db::Connection& cn, int32_t idProduto, int32_t idTipoDoc)
{
    // Planned once per connection.
    const db::Recordset rs = cn.QueryFixa(sqlEstadoTecla, {idProduto, idTipoDoc, idTipoDoc});
    EstadoTecla e;
    if (rs.isEmpty()) return e;
    e.esgotado = rs.Long(QStringLiteral("Esgotado")) != 0;
    if (idTipoDoc > 0 && !rs.IsNull(QStringLiteral("Extra3Doc")))
        e.maximoDocumento = Cls2004Numeracao::MaximoValorDe(rs.Text(QStringLiteral("Extra3Doc")), rs.Text(QStringLiteral("VMaxTipoDoc")));
    return e;
}

void MarcaEsgotado(db::Connection& cn, int32_t idProduto, bool esgotado)
{
    cn.Exec(QStringLiteral("UPDATE Produto SET InopProduto = ? WHERE IdProduto = ?"), {esgotado ? 1 : 0, idProduto});
}

} // namespace ContaMesa
