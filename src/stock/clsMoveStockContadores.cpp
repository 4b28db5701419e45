// clsMoveStock: product and warehouse counters by operation, the average cost, the
// supplier's statistics, reservations, reorder alerts and price controls.
#include "base/Brel2004Rotinas.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Lote.h"
#include "db/RotinasSQL.h"
#include "documents/EscritaDocumento.h"
#include "stock/LeituraCampos.h"
#include "stock/PassoStock.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <optional>

using namespace leitura;
using DV2004RotinasBase::SQLTexto;
using S = ActualizacaoStock;

namespace {
QString refC(const QString& r) { return u'[' + r + u']'; }
QStringList textos(const std::vector<qint32>& ids)
{
    QStringList l;
    for (qint32 id : ids) l << QString::number(id);
    return l;
}
} // namespace

// --- warehouse row ------------------------------------------------------------------------------

bool clsMoveStock::VerificarArmProd()
{
    // Settles FazMovArmazem, which the posting steps read to decide whether the warehouse row is
    // updated, so it has to run before them. With OpLotes above 0 the line gets a warehouse row
    // even when ArmazemID is 0 or less.
    return passoStock(*this, 1101, [&] {
        if (ArmazemID <= 0 && OpLotes <= 0) {
            FazMovArmazem = false;
            return true;
        }
        FazMovArmazem = true;
        const QString w = QStringLiteral(" WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND IdArmazem = ")
                          + QString::number(ArmazemID);
        // Setting ControloUser to itself changes no data; the row count tells whether the row
        // exists. Only when it is 0 is the row inserted, so the later warehouse updates, which
        // treat a missing row as a failure, have one to work on.
        if (exec(QStringLiteral("UPDATE ") + tabA() + QStringLiteral(" SET ControloUser = ControloUser") + w) > 0) return true;
        exec(QStringLiteral("INSERT INTO ") + tabA() + QStringLiteral(" (Idproduto, IdArmazem, Registo, ControloData, ControloUser) VALUES (")
             + QString::number(Produto) + QStringLiteral(", ") + QString::number(ArmazemID) + QStringLiteral(", ") + hoje()
             + QStringLiteral(", ") + hoje() + QStringLiteral(", 'SYS')"));
        return true;
    });
}

void clsMoveStock::VerificarArmProdEntidade()
{
    // Does for the warehouse in Entidade what VerificarArmProd does for ArmazemID, but leaves
    // FazMovArmazem untouched, since that flag speaks for the line's own warehouse. An Entidade of
    // 0 or less creates nothing.
    passoStock(*this, 1102, [&] {
        if (Entidade <= 0) return true;
        const QString w = QStringLiteral(" WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND IdArmazem = ")
                          + QString::number(Entidade);
        if (exec(QStringLiteral("UPDATE ") + tabA() + QStringLiteral(" SET ControloUser = ControloUser") + w) > 0) return true;
        exec(QStringLiteral("INSERT INTO ") + tabA() + QStringLiteral(" (Idproduto, IdArmazem, Registo, ControloData, ControloUser) VALUES (")
             + QString::number(Produto) + QStringLiteral(", ") + QString::number(Entidade) + QStringLiteral(", ") + hoje()
             + QStringLiteral(", ") + hoje() + QStringLiteral(", 'SYS')"));
        return true;
    });
}

// --- the counter steps ----------------------------------------------------------------------

namespace {
// A guard meant for the warehouse statement goes to the product statement when the
// warehouse row is not updated for this line (no warehouse on the line): a guard on a
// statement that does not run would let stock go below zero unchecked.
void guarda(S& s, bool noArmazem, bool fazArmazem, const QString& cond)
{
    // The same condition text fits either statement because both tables use the same column names.
    // Its meaning shifts, though: on the warehouse row it tests that warehouse's figures, on the
    // product row the product's totals.
    if (noArmazem && fazArmazem) s.guardaA << cond;
    else s.guardaP << cond;
}
} // namespace

namespace {
// A sale's SET lists depend only on its switches: made once for each set of them, with each
// bound value named by what it is (the line's date, quantity, net value or price).
enum ValorVenda { VendaData, VendaQt, VendaValor, VendaPreco, VendaCusto };
// Holds the SET lists and value types of one kind of sale, without values. vp and va give, for
// each "?" of the product and warehouse statements in turn, the ValorVenda position of the value
// to bind. A quantity used in two terms therefore appears twice in the list.
struct ModeloVenda {
    S s;
    QList<int> vp, va;
    QString set, movimento;
};
const ModeloVenda& modeloVenda(bool procStock, bool actQt, bool actValor, bool pmcCV, bool custoNoServidor)
{
    // One slot for each combination of the five switches, 32 in all. Quantity and value on with
    // the rest off gives 2 + 4 = slot 6. The cache belongs to the thread, so no lock is needed,
    // and the reference returned stays usable until that slot is rebuilt.
    thread_local std::array<std::optional<ModeloVenda>, 32> modelos;
    std::optional<ModeloVenda>& m =
        modelos[size_t(procStock) | size_t(actQt) << 1 | size_t(actValor) << 2 | size_t(pmcCV) << 3 | size_t(custoNoServidor) << 4];
    const QString movimento = Brel2004Rotinas::Tabelas().Movimento;
    // The cost term can hold the movement table's name in its text, so a model built for another
    // table name is made again.
    if (m && m->movimento == movimento) return *m;
    // While the model is built, the bound "values" are only these position numbers. They travel
    // through the same calls as real values would, which keeps them in step with the "?" marks,
    // and are read back into vp and va at the end.
    const QVariant q = int(VendaQt), v = int(VendaValor), p = int(VendaPreco);
    const QString x = QStringLiteral("?");
    S s;
    s.p << QStringLiteral("ExportProduto = 0");
    s.ambos(QStringLiteral("DtUltVendProduto = ?"), int(VendaData), 2);
    if (!procStock && actQt) {
        s.ambos(S::soma(QStringLiteral("AcQtVendProduto"), u'+', x), q);
        s.ambos(S::soma(QStringLiteral("QtStockProduto"), u'-', x), q);
        // QtPorFactProduto counts goods delivered but not yet invoiced. A delivery of 5 without
        // value adds 5 here and lowers stock. Its later invoice comes with procStock and a value:
        // it takes the 5 off again and leaves the stock alone.
        if (!actValor) s.ambos(S::soma(QStringLiteral("QtPorFactProduto"), u'+', x), q);
    }
    if (actValor) {
        s.ambos(S::soma(QStringLiteral("ValAcVendProduto"), u'+', x), v);
        s.ambos(QStringLiteral("PUVProduto = ?"), p);
        if (procStock) s.ambos(S::soma(QStringLiteral("QtPorFactProduto"), u'-', x), q);
        // The line's cost of sale: bound; or, where the movement's statement works it out, read
        // from the movement of the line bound (of the header this unit wrote); a line that moves
        // no quantity has no cost on its movement, and works it out here alike from the row.
        // The movement is found by its line's key alone (the product's "+ 0" keeps its index
        // out): a plan that also read the product's movements, which grow with its history,
        // would read them all while every sale point waits for the product's row.
        if (custoNoServidor && !actQt)
            s.soP(S::soma(QStringLiteral("ValAcCVProduto"), u'+',
                          QStringLiteral("COALESCE(%1, 0)").arg(custoVendaSql(x, tabP() + QStringLiteral(".PMCProduto")))),
                  q);
        else if (custoNoServidor)
            s.soP(S::soma(QStringLiteral("ValAcCVProduto"), u'+',
                          QStringLiteral("COALESCE((SELECT SUM(M.CustoVendaMov) FROM %1 AS M WHERE M.IdLinDocQtMov = %2 AND M.IdProduto + 0 = %3.IdProduto "
                                         "AND M.TipoOpMov = 4 AND M.IdDocQtMov = %4), 0)")
                              .arg(movimento, x, tabP(), documento::novoCabecalho())),
                  int(VendaCusto), 3);
        else s.soP(S::soma(QStringLiteral("ValAcCVProduto"), u'+', x), int(VendaCusto));
        // The average cost from purchases does not read what a sale changes: it is
        // recomputed in the same statement (every expression sees the row as it was).
        if (!pmcCV) {
            // The divisor is the quantity whose purchase value is known. With 10 opening units and
            // 30 bought, none waiting for a value, and values of 100 and 380, the average is 480 /
            // 40 = 12. A divisor of 0 keeps the old average, and the 1.0 avoids a whole-number
            // division.
            const QString quant = QStringLiteral("(QtAcIniPMC + QtAcCompPMC - QtPorValProduto)");
            s.p << QStringLiteral("PMCProduto = CASE WHEN ") + quant + QStringLiteral(" <> 0 THEN (ValAcIniPMC + ValAcCompPMC) * 1.0 / ") + quant
                       + QStringLiteral(" ELSE PMCProduto END");
        }
    }
    ModeloVenda n;
    // The position numbers must be copied out before the lists are cleared. The cleared model can
    // then be copied for each line and given that line's values without leftovers.
    for (const QVariant& e : std::as_const(s.pv)) n.vp << e.toInt();
    for (const QVariant& e : std::as_const(s.av)) n.va << e.toInt();
    s.pv.clear();
    s.av.clear();
    // The joined product list also serves as an identity: LancaVenda compares it with the list of
    // the waiting lines to see whether one statement can serve them all.
    n.set = s.p.join(QStringLiteral(", "));
    n.movimento = movimento;
    n.s = std::move(s);
    m = std::move(n);
    return *m;
}
} // namespace

bool clsMoveStock::LancaVenda()
{
    // Posts a sale in one of two ways. A line that can wait only stores its product values, and
    // GravarProdutosAdiados writes them later; any other line runs its own product update at once.
    // In both cases the movement is registered here, and the warehouse and lot steps follow when
    // they apply.
    return passoStock(*this, 1010, [&] {
        // The values are bound as the very number texts the statement would hold, so the
        // counters get what they always got; the text is the same for every line of every sale.
        const QString q = textoNumero_(qt);
        const bool servidor = custoNoServidor();
        const ModeloVenda& modelo = modeloVenda(ProcStock, ActQt, ActValor, config::configBase().PmcCV, servidor);
        // The line's own cost (the movement's, computed alike), or where its movement works it
        // out, the line it names (LinActual: its number, its id once the lines are named).
        const QVariant custo = !ActValor ? QVariant() : servidor ? QVariant(qlonglong(LinActual)) : QVariant(num(CalcularCustoVenda()));
        // The order must match ValorVenda (date, quantity, net value, price, cost), because the
        // model's lists index straight into this array. The cost stays empty when the line posts
        // no value, and no term asks for it then.
        const QVariant valores[] = {dataLigada(), q, textoNumero_(ValorLiq), textoNumero_(Preco), custo};
        const bool guardado = !ProcStock && ActQt && !ExistenciaNegativa() && !SemControlo;
        QString condicao;
        if (guardado) {
            // The reserved quantity goes into the text as a number, so the condition differs from
            // line to line. That does no harm to the shared statement, as a guarded line never
            // waits.
            const double r = ProcReserva ? 0 : QuantidadeReservada();
            condicao = QStringLiteral("(QtStockProduto - (") + num(r) + QStringLiteral(") - QtExtProduto) >= (") + q + u')';
        }
        // A plain line of a document waits to be written with the others (adiaProduto);
        // any other writes those waiting first, so its own statements come in line order.
        const bool adia = adiaMovimentos_ && ProdutosJuntos && !guardado && !FazMovArmazem && LoteID == 0 && OperacaoComposto == 0
                          && ProdutoPai == 0 && !(ActValor && config::configBase().PmcCV);
        // The statements of its own, for a line that does not wait (the waiting one's values go
        // straight to those waiting).
        S s;
        if (!adia) {
            s = modelo.s;
            // Fills each "?" in the order the model recorded it. The same valores entry can be
            // bound several times, such as the quantity for both the sold total and the stock.
            for (int i : modelo.vp) s.pv << valores[i];
            for (int i : modelo.va) s.av << valores[i];
            if (guardado) guarda(s, TemArmazens, FazMovArmazem, condicao);
        }
        const QString& set = modelo.set;
        const bool esperaProduto = std::any_of(produtosAdiados_.begin(), produtosAdiados_.end(),
                                               [&](const ProdutoAdiado& a) { return a.produto == Produto; });
        // The waiting lines are written first in three cases: this line does not wait, its SET
        // list differs from theirs, or its product is already among them. The last matters because
        // UPDATE ... FROM changes a target row once, even when two source rows match: sales of 2
        // and 3 of one product would not add up to 5.
        if ((!adia || esperaProduto || set != setAdiado_) && !GravarProdutosAdiados()) return false;
        // Has to run before the line's stock is taken off, since the reorder test subtracts the
        // quantity itself. The write above also helps it: an earlier line of the same product is
        // already in the stock it reads.
        RegistarEncomendaProduto();
        if (ControloPVP || ControloMargem) {
            if (!ControlarPrecoMargem()) {
                recusa(QStringLiteral("Violação do PVP Minimo ou Margem mínima do Produto ") + refC(RefProduto) + u' ');
                return false;
            }
        }
        if (adia) {
            setAdiado_ = set;
            tiposAdiados_ = modelo.s.tiposP;
            // Remembers where the cost sits among the product's values when the cost is to be read
            // from the movement, so the later write can put the line's id there. It is -1 when the
            // cost was computed here or the list has no cost.
            linhaCustoAdiado_ = servidor ? int(modelo.vp.indexOf(int(VendaCusto))) : -1;
            if (produtosAdiados_.empty()) produtosAdiados_.reserve(16);
            produtosAdiados_.push_back({Produto, Linha, LinActual, RefProduto});
            if (valoresProdutos_.isEmpty()) valoresProdutos_.reserve((modelo.vp.size() + 1) * 16);
            // The values of all waiting lines lie in one flat list, the product id first and then
            // one value for each "?". A sale with quantity, value and the purchase average has the
            // date, the quantity twice, the net value, the price and the cost, so each line takes
            // 7 places.
            valoresProdutos_ << qlonglong(Produto);
            for (int i : modelo.vp) valoresProdutos_ << valores[i];
        } else if (exec(s.sqlPLigado(tabP()), s.valoresP(Produto)) != 1) {
            // The update changes one row or none. None means that the product is missing or, where
            // the guard rides on this statement, that the free stock is too small.
            recusa(QStringLiteral("Quantidade em armazem do produto ") + refC(RefProduto) + QStringLiteral(" não é suficiente."));
            return false;
        }
        // With PmcCV the average depends on the stock and cost of sales that this line has just
        // changed, so it needs a statement of its own after the update. Without it the average is
        // already part of the SET list. This is also why a valued line under PmcCV does not wait.
        if (ActValor && config::configBase().PmcCV && !RecalcularPMC()) return false;
        bool r = RegistarMovimento();
        if (FazMovArmazem && r && exec(s.sqlALigado(tabA()), s.valoresA(Produto, ArmazemID)) != 1) {
            recusa(QStringLiteral("[PRODUTO/ARMAZEM] - Existência no armazem deste Produto ") + refC(RefProduto)
                   + QStringLiteral(" não é suficiente."));
            r = false;
        }
        if (!ProcStock && LoteID != 0 && ActQt && r) r = fazMovimentoLote(1);
        return r;
    });
}

platform::Resultado clsMoveStock::GravarProdutosPendentes(db::Lote* lote)
{
    // Ends a document's sale lines: those still waiting reach the product table only through this
    // write or one forced by a later line. Leaving it out would keep the movements but lose the
    // product counters. The result is handed back through responde.
    return responde([&] { return GravarProdutosAdiados(lote); });
}

bool clsMoveStock::GravarProdutosAdiados(db::Lote* lote)
{
    // An empty queue counts as success, so callers can ask for the write without checking first.
    if (produtosAdiados_.empty()) return true;
    constexpr short kPasso = 1010;
    return passoStock(*this, kPasso, [&] {
        // The members are emptied before any SQL runs. Lines of a failed write are therefore not
        // sent again by the next call, and new lines start a clean queue with their own SET list.
        const std::vector<ProdutoAdiado> linhas = std::exchange(produtosAdiados_, {});
        const QVariantList valores = std::exchange(valoresProdutos_, {});
        const QString setAdiado = std::exchange(setAdiado_, {});
        const QList<int> tipos = std::exchange(tiposAdiados_, {});
        // The slot of each row that names its line's movement (its cost of sale taken from it).
        const int slotLinha = std::exchange(linhaCustoAdiado_, -1) + 1;
        const db::cls2004MotorSQL& motor = adoST_->motor();
        // SQLite runs a statement a row (no round trips to save there): its UPDATE ... FROM
        // costs more than the one-row updates it would replace (measured in the checkout).
        const bool umaAUma = motor.UmaLinhaPorInstrucao();
        // The statements depend only on the SET list, its values' types, the engine, the table
        // and the number of rows: kept for the last of those, one text a number of rows.
        struct Texto {
            // uma is the whole statement for one row. The other engines use linha, setV and
            // colunas, the pieces from which a statement for n rows is put together, and keep the
            // finished texts in porLinhas by n.
            int motor = -1;
            QString tabela, set;
            QList<int> tipos;
            int porLinha = 0;
            QString uma, linha, setV, colunas;
            QHash<int, QString> porLinhas;
        };
        static thread_local Texto feito;
        const QString tabela = tabP();
        // A change in engine, table, SET list or value types makes every kept text wrong,
        // including those in porLinhas, so the whole entry is replaced.
        if (feito.motor != motor.SQLTypeEngine || feito.tabela != tabela || feito.set != setAdiado || feito.tipos != tipos) {
            // Splitting at "?" gives one part more than there are values. That count is exactly
            // the places a line takes in the flat list, since the product id comes on top of the
            // values: 6 marks make 7 parts and 7 places.
            const QStringList partes = setAdiado.split(u'?');
            Texto t{motor.SQLTypeEngine, tabela, setAdiado, tipos, int(partes.size()), {}, {}, {}, {}, {}};
            if (umaAUma) {
                t.uma = QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + partes.join(u'?') + QStringLiteral(" WHERE IdProduto = ?");
            } else {
                // The SET list reads each line's values from its row of v, in place of its "?".
                QString set = partes.first();
                QStringList colunas{QStringLiteral("IdAdiado")};
                QString linha = u'(' + motor.ParametroTipado(3);
                for (int i = 1; i < partes.size(); ++i) {
                    // Each "?" turns into a column of v: the first is read as v.Adiado1, the
                    // second as v.Adiado2. The row pattern gets a typed parameter at the same
                    // position, with type 1 where the list of types has no entry.
                    colunas << QStringLiteral("Adiado%1").arg(i);
                    set += QStringLiteral("v.Adiado%1").arg(i) + partes[i];
                    linha += QStringLiteral(", ") + motor.ParametroTipado(tipos.value(i - 1, 1));
                }
                linha += u')';
                t.linha = linha;
                t.setV = set;
                t.colunas = colunas.join(QStringLiteral(", "));
            }
            feito = std::move(t);
        }
        const int porLinha = feito.porLinha;
        // Place 0 is the product id. The cost place, when there is one, takes the id held in the
        // waiting line's record instead of the stored value, so a change made to that id while the
        // line waited still reaches the statement.
        const auto valor = [&](int k, int c) {
            return c == slotLinha && slotLinha > 0 ? QVariant(qlonglong(linhas[size_t(k)].idLinha)) : valores.at(k * porLinha + c);
        };
        // Rows in product order: stations updating the same products lock them in one order.
        std::vector<int> ordem(linhas.size());
        for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = int(i);
        std::sort(ordem.begin(), ordem.end(), [&](int a, int b) { return linhas[size_t(a)].produto < linhas[size_t(b)].produto; });
        const QString& umaSql = feito.uma;
        // In statements of up to 16 rows: each size is one statement text a connection keeps.
        constexpr int kPorInstrucao = 16;
        // A document with 20 waiting lines gives one slice of 16 and one of 4. Each slice is
        // counted and checked on its own.
        for (size_t i = 0; i < ordem.size(); i += kPorInstrucao) {
            const int n = int(std::min(ordem.size() - i, size_t(kPorInstrucao)));
            // The rows' keys, then each row's values.
            QVariantList chavesEValores;
            std::vector<qint32> produtos; // named (as text) only when refused
            produtos.reserve(size_t(n));
            int feitas = 0;
            if (!umaAUma) {
                chavesEValores.reserve(n * (porLinha + 1));
                // The product ids go in twice: first here for the IN list that locks the rows,
                // then at the start of each VALUES row. This order has to follow the text, where
                // the locking part comes first.
                for (int j = 0; j < n; ++j) chavesEValores << qlonglong(linhas[size_t(ordem[i + size_t(j)])].produto);
            }
            for (int j = 0; j < n; ++j) {
                const int k = ordem[i + size_t(j)];
                if (umaAUma) {
                    QVariantList u;
                    // In the one-row statement the marks of the SET list come before the one in
                    // WHERE, so the product id, first in the flat list, is bound last.
                    for (int c = 1; c < porLinha; ++c) u << valor(k, c);
                    u << valores.at(k * porLinha);
                    feitas += int(exec(umaSql, u));
                } else {
                    for (int c = 0; c < porLinha; ++c) chavesEValores << valor(k, c);
                }
                produtos.push_back(linhas[size_t(k)].produto);
            }
            if (!umaAUma) {
                // The UPDATE takes its rows in the order its plan reads them, not in that of v:
                // two sale points selling the same products would each hold one the other waits
                // for, and the server refuse a sale. They are locked in product order by the
                // statement's first part, whose rows are the only ones it updates: each row is
                // locked, in that order, before the update reaches it. One round trip, the last
                // of the sale before its commit, while every other sale point waits for these rows.
                QString& sql = feito.porLinhas[n];
                // Built only on the first use of this row count. Joining v to b ties each line's
                // values to its locked row, so an id with no product row drops out of the join and
                // shows up as a lower count.
                if (sql.isEmpty()) {
                    const QString bloqueio = QStringLiteral("SELECT IdProduto AS IdBloqueado FROM ") + tabela + QStringLiteral(" WHERE IdProduto IN (")
                                             + QStringList(n, QStringLiteral("?")).join(QStringLiteral(", ")) + QStringLiteral(") ORDER BY IdProduto")
                                             + motor.ParaActualizar();
                    sql = QStringLiteral("WITH b AS (") + bloqueio + QStringLiteral("), v (") + feito.colunas + QStringLiteral(") AS (VALUES ")
                          + QStringList(n, feito.linha).join(QStringLiteral(", ")) + QStringLiteral(") UPDATE ") + tabela + QStringLiteral(" SET ")
                          + feito.setV + QStringLiteral(" FROM v INNER JOIN b ON b.IdBloqueado = v.IdAdiado WHERE ") + tabela
                          + QStringLiteral(".IdProduto = v.IdAdiado");
                }
                if (lote) {
                    // Its answer once the batch has run: the same check, then.
                    lote->junta(
                        sql, chavesEValores,
                        [this, n, produtos, linhas](long long feitasLote, const db::Recordset&) {
                            // By the time this runs the function has long returned, so the
                            // products and lines are captured by copy; the object itself is
                            // captured by pointer and must outlive the batch. An old failure is
                            // cleared first, so that the text handed back is this statement's own.
                            // An empty text means success.
                            falha_ = {};
                            return passoStock(*this, kPasso, [&] { return feitasLote == n || recusaProdutos(textos(produtos), linhas); }) ? QString()
                                                                                                                         : std::exchange(falha_, {}).texto();
                        },
                        [this](const db::DbError& e) {
                            // A row held by another station is recorded as stock in use, apart
                            // from other database errors. As above, the text is taken out of
                            // falha_, which leaves the member empty.
                            if (db::EmUsoPorOutro(e)) RegistarStockEmUso(kPasso, e.resultado());
                            else RegistarErroStock(kPasso, e.resultado());
                            return std::exchange(falha_, {}).texto();
                        });
                    // The statement is only queued, so there is no count to test yet. When a batch
                    // is given, a true result from this function means the work was handed over,
                    // not that the products were updated.
                    continue;
                }
                feitas = int(exec(sql, chavesEValores));
            }
            // A product waits at most once, so n lines must update exactly n rows. Fewer means
            // that at least one product was not found, and recusaProdutos works out which.
            if (feitas != n && !recusaProdutos(textos(produtos), linhas)) return false;
        }
        return true;
    });
}

bool clsMoveStock::recusaProdutos(const QStringList& ids, const std::vector<ProdutoAdiado>& linhas)
{
    // No guard rides on these rows: a row not updated is a product that is not there.
    db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT IdProduto FROM ") + tabP() + QStringLiteral(" WHERE IdProduto IN (")
                                         + ids.join(QStringLiteral(", ")) + u')');
    // Reads again which of the statement's products exist, to name the line at fault. The result
    // is always a refusal: the caller already knows that the counts differ.
    QList<qint32> existem;
    for (; !rs.Eof(); rs.MoveNext()) existem << W(rs, QStringLiteral("IdProduto"));
    for (const ProdutoAdiado& a : linhas) {
        // linhas holds every waiting line but ids only those of one statement. Lines of other
        // slices are skipped, so the message names a product that this statement really asked for.
        if (existem.contains(a.produto) || !ids.contains(QString::number(a.produto))) continue;
        // Marks the matching entry with code 1. Both the id and the line number must agree before
        // an entry is changed.
        for (LinhaErro& e : linhasErro_)
            if (e.idLinha == a.idLinha && e.linha == a.linha) e.codigo = 1;
        recusa(QStringLiteral("Quantidade em armazem do produto ") + refC(a.ref) + QStringLiteral(" não é suficiente."));
        return false;
    }
    // Reached when every product is there and the count was still wrong, so no single line can be
    // named.
    recusa(QStringLiteral("(I31)-Falha ao actualizar os produtos do documento."));
    return false;
}

bool clsMoveStock::LancaCompra()
{
    // Checks the purchase and the supplier's figures before the product row is changed. The
    // average comes after that update, because RecalcularPMC works from the stored totals, and the
    // movement, warehouse and lot follow in turn.
    return passoStock(*this, 1009, [&] {
        const QString q = num(qt), v = num(ValorLiq), p = num(Preco), d = SQLTexto(DATA);
        S s;
        s.p << QStringLiteral("ExportProduto = 0");
        s.ambos(QStringLiteral("DtUltCompProduto = ") + d);
        if (ActQt && !ProcStock) {
            s.ambos(S::soma(QStringLiteral("AcQtCompProduto"), u'+', q));
            s.ambos(S::soma(QStringLiteral("QtStockProduto"), u'+', q));
            s.p << S::soma(QStringLiteral("QtAcCompPMC"), u'+', q);
            // Goods received without a value count as bought and as waiting for a value. For 10
            // units, QtAcCompPMC and QtPorValProduto both grow by 10, so the divisor of the
            // purchase average does not move until the value is known.
            if (!ActValor) s.ambos(S::soma(QStringLiteral("QtPorValProduto"), u'+', q));
        }
        if (ActValor) {
            s.ambos(S::soma(QStringLiteral("ValAcCompProduto"), u'+', v));
            s.p << S::soma(QStringLiteral("ValAcCompPMC"), u'+', v);
            if (ActQt || ProcStock) s.ambos(QStringLiteral("PUCProduto = ") + p);
            // The invoice of goods already received: stock stays, the waiting quantity falls and
            // the value is added above. The 10 units enter the divisor together with their value,
            // so the average never counts the one without the other.
            if (ProcStock) s.ambos(S::soma(QStringLiteral("QtPorValProduto"), u'-', q));
        }
        // A refused purchase condition stops the step before the first write.
        if (ControloCompra && !ValidarCondicaoCompra()) return false;
        if (!RegistarCompraFornecedor()) return false;
        if (exec(s.sqlP(tabP(), Produto)) < 1) {
            recusa(QStringLiteral("Falha na actualização da ficha do produto ") + refC(RefProduto));
            return false;
        }
        if (ActValor && !RecalcularPMC()) return false;
        bool r = RegistarMovimento();
        if (FazMovArmazem && r && exec(s.sqlA(tabA(), Produto, ArmazemID)) < 1) {
            recusa(QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização da Ficha de armazem do Produto ") + refC(RefProduto));
            r = false;
        }
        if (!ProcStock && LoteID != 0 && ActQt && r) r = fazMovimentoLote(4);
        return r;
    });
}

bool clsMoveStock::LancaEntrada()
{
    return passoStock(*this, 1011, [&] {
        // An opening-stock entry with neither switch set is taken to move both quantity and value.
        // The members themselves are changed, not copies, so the movement and lot steps below see
        // the same choice.
        if (ActExi && !ActQt && !ActValor) ActQt = ActValor = true;
        const bool exi = ActExi;
        const QString q = num(qt), v = num(ValorLiq), p = num(Preco), d = SQLTexto(DATA);
        S s;
        s.p << QStringLiteral("ExportProduto = 0");
        s.ambos((exi ? QStringLiteral("DtUltExiProduto = ") : QStringLiteral("DtUltInProduto = ")) + d);
        if (ActQt) {
            s.ambos(S::soma(exi ? QStringLiteral("AcQtExiProduto") : QStringLiteral("AcQtInProduto"), u'+', q));
            s.ambos(S::soma(QStringLiteral("QtStockProduto"), u'+', q));
            // Entries and opening stock feed the same two totals as purchases, QtAcCompPMC and
            // ValAcCompPMC. Without these terms the stock would grow but the purchase average
            // would ignore it.
            s.p << S::soma(QStringLiteral("QtAcCompPMC"), u'+', q);
        }
        if (ActValor) {
            s.ambos(S::soma(exi ? QStringLiteral("ValAcExiProduto") : QStringLiteral("ValAcInProduto"), u'+', v));
            s.ambos((exi ? QStringLiteral("PUExiProduto = ") : QStringLiteral("PUInProduto = ")) + p);
            s.p << S::soma(QStringLiteral("ValAcCompPMC"), u'+', v);
        }
        if (exec(s.sqlP(tabP(), Produto)) < 1) {
            recusa((exi ? QStringLiteral("Falha na actualização exstencial Inicial do produto ")
                        : QStringLiteral("Falha na actualização da ficha do produto "))
                   + refC(RefProduto));
            return false;
        }
        if (ActValor && !RecalcularPMC()) return false;
        bool r = RegistarMovimento();
        if (FazMovArmazem && r && exec(s.sqlA(tabA(), Produto, ArmazemID)) != 1) {
            recusa((exi ? QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização existencial Inicial do produto ")
                        : QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização da ficha do produto "))
                   + refC(RefProduto));
            r = false;
        }
        if (!ProcStock && LoteID != 0 && ActQt && r) r = fazMovimentoLote(7);
        return r;
    });
}

bool clsMoveStock::LancaDevolucaoFornecedor()
{
    // Undoes a purchase by lowering the purchase totals themselves, while AcQtDevForProduto
    // separately keeps how much was returned. As in a purchase, the quantity and its value may
    // come in two steps.
    return passoStock(*this, 1007, [&] {
        const QString q = num(qt), v = num(ValorLiq), d = SQLTexto(DATA);
        S s;
        s.p << QStringLiteral("ExportProduto = 0");
        s.ambos(QStringLiteral("DtUltDevForProduto = ") + d);
        const bool parteQt = ActQt && !ProcStock;
        if (parteQt) {
            s.ambos(S::soma(QStringLiteral("AcQtDevForProduto"), u'+', q));
            s.ambos(S::soma(QStringLiteral("QtStockProduto"), u'-', q));
            s.ambos(S::soma(QStringLiteral("AcQtCompProduto"), u'-', q));
            s.p << S::soma(QStringLiteral("QtAcCompPMC"), u'-', q);
            // A return without value lowers the bought and the waiting quantity by the same
            // amount. Taking 4 off both leaves the divisor of the average unchanged until the
            // credit arrives.
            if (!ActValor) s.ambos(S::soma(QStringLiteral("QtPorValProduto"), u'-', q));
        }
        if (ActValor) {
            s.ambos(S::soma(QStringLiteral("ValAcCompProduto"), u'-', v));
            s.p << S::soma(QStringLiteral("ValAcCompPMC"), u'-', v);
            if (ProcStock) {
                // The credit for goods already sent back. Raising the waiting quantity shrinks the
                // divisor by q, in step with the value taken off ValAcCompPMC, since the quantity
                // itself was dealt with when the goods left.
                s.p << S::soma(QStringLiteral("QtPorValProduto"), u'+', q);
                if (TemArmazens && !CreditoArmOFF) s.a << S::soma(QStringLiteral("QtPorValProduto"), u'+', q);
            }
        }
        if (parteQt && GereStock && !ExistenciaNegativa()) {
            // The product must pass two tests: enough quantity in the purchase totals and enough
            // stock not held outside. With 10 bought and 6 in stock, 2 of them outside, at most 4
            // can go back. The warehouse is asked only about its stock.
            s.guardaP << QStringLiteral("(QtAcCompPMC + QtAcIniPMC) >= (") + q + u')'
                      << QStringLiteral("(QtStockProduto - QtExtProduto) >= (") + q + u')';
            if (TemArmazens) s.guardaA << QStringLiteral("(QtStockProduto - QtExtProduto) >= (") + q + u')';
        }
        // Keeps the purchase value from going below zero. It applies to any return with a value,
        // even one that moves no stock.
        if (GereStock && ActValor) s.guardaP << QStringLiteral("(ValAcCompPMC + ValAcIniPMC) >= (") + v + u')';
        // Comes before the update for the same reason as in a sale: the reorder test takes the
        // quantity off the stock by itself and would count it twice afterwards.
        RegistarEncomendaProduto();
        if (exec(s.sqlP(tabP(), Produto)) < 1) {
            recusa(QStringLiteral("[P]:ACUMULADOS DE QUANTIDADE OU VALOR SÃO INFERIORES À DEVOLUÇÃO EM ") + refC(RefProduto));
            return false;
        }
        if (ActValor && !RecalcularPMC()) return false;
        bool r = RegistarMovimento();
        if (FazMovArmazem && r && exec(s.sqlA(tabA(), Produto, ArmazemID)) != 1) {
            recusa(QStringLiteral("[P/A]:NÃO EXISTE NO ARMAZEM A QT. A DEVOLVER ") + refC(RefProduto));
            r = false;
        }
        if (r) r = RegistarDevolucaoFornecedor();
        if (!ProcStock && LoteID != 0 && ActQt && r) r = fazMovimentoLote(5);
        return r;
    });
}

bool clsMoveStock::LancaSaida()
{
    // Serves two cases. With ActExi it takes back opening stock, so it also lowers the totals
    // behind the purchase average. A plain exit leaves those totals alone: it uses up stock at the
    // current average and does not change what was bought.
    return passoStock(*this, 1013, [&] {
        if (ActExi && !ActQt && !ActValor) ActQt = ActValor = true;
        const bool exi = ActExi;
        const QString q = num(qt), v = num(ValorLiq), p = num(Preco), d = SQLTexto(DATA);
        S s;
        s.p << QStringLiteral("ExportProduto = 0");
        if (exi) {
            s.ambos(QStringLiteral("DtUltExiProduto = ") + d);
            if (ActQt) {
                s.ambos(S::soma(QStringLiteral("AcQtExiProduto"), u'-', q));
                s.ambos(S::soma(QStringLiteral("QtStockProduto"), u'-', q));
                s.p << S::soma(QStringLiteral("QtAcCompPMC"), u'-', q);
            }
            if (ActValor) {
                s.ambos(S::soma(QStringLiteral("ValAcExiProduto"), u'-', v));
                s.p << QStringLiteral("PUExiProduto = ") + p << S::soma(QStringLiteral("ValAcCompPMC"), u'-', v);
            }
        } else {
            s.ambos(QStringLiteral("DtUltOutProduto = ") + d);
            if (ActQt) {
                s.ambos(S::soma(QStringLiteral("AcQtOutProduto"), u'+', q));
                s.ambos(S::soma(QStringLiteral("QtStockProduto"), u'-', q));
            }
            if (ActValor) {
                s.ambos(S::soma(QStringLiteral("ValAcOutProduto"), u'+', v));
                s.ambos(QStringLiteral("PUOutProduto = ") + p);
                // The exit's cost joins the cost-of-sales total. RecalcularPMC subtracts that
                // total under PmcCV, so without this term the stock would fall while its value
                // stayed up, and the average would rise.
                s.p << termoCustoVendas(u'+');
            }
        }
        if (!ExistenciaNegativa()) {
            const double r = ProcReserva ? 0 : QuantidadeReservada();
            // The flags are passed on as they are, because a line without a warehouse update must
            // have its stock tested on the product statement instead.
            guarda(s, TemArmazens, FazMovArmazem,
                   QStringLiteral("(QtStockProduto - (") + num(r) + QStringLiteral(") - QtExtProduto) >= (") + q + u')');
        }
        RegistarEncomendaProduto();
        if (exec(s.sqlP(tabP(), Produto)) < 1) {
            recusa(exi ? QStringLiteral("Falha na actualização exstencial Inicial do produto ") + refC(RefProduto)
                       : QStringLiteral("Quantidade em armazem do produto ") + refC(RefProduto) + QStringLiteral(" não é suficiente."));
            return false;
        }
        if (ActValor && !RecalcularPMC()) return false;
        bool r = RegistarMovimento();
        if (FazMovArmazem && r && exec(s.sqlA(tabA(), Produto, ArmazemID)) != 1) {
            recusa(exi ? QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização existencial Inicial do produto ") + refC(RefProduto)
                       : QStringLiteral("[PRODUTO/ARMAZEM] - Quantidade em armazem do produto ") + refC(RefProduto)
                             + QStringLiteral(" não é suficiente."));
            r = false;
        }
        if (!ProcStock && LoteID != 0 && ActQt && r) r = fazMovimentoLote(6);
        return r;
    });
}

bool clsMoveStock::LancaDevolucaoCliente()
{
    // Raises the stock and lowers the sold totals, so sales figures are net of returns, while
    // AcQtDevCliProduto keeps the returned quantity apart. The cost of sales is reduced along with
    // the sales value.
    return passoStock(*this, 1008, [&] {
        const QString q = num(qt), v = num(ValorLiq), d = SQLTexto(DATA);
        S s;
        s.p << QStringLiteral("ExportProduto = 0");
        s.ambos(QStringLiteral("DtUltDevCliProduto = ") + d);
        const bool parteQt = ActQt && !ProcStock;
        if (parteQt) {
            s.ambos(S::soma(QStringLiteral("AcQtDevCliProduto"), u'+', q));
            s.ambos(S::soma(QStringLiteral("QtStockProduto"), u'+', q));
            s.ambos(S::soma(QStringLiteral("AcQtVendProduto"), u'-', q));
        }
        if (ActValor) {
            s.ambos(S::soma(QStringLiteral("ValAcVendProduto"), u'-', v));
            s.p << termoCustoVendas(u'-');
        }
        const bool noArmazem = TemArmazens && !CreditoArmOFF;
        // A customer cannot return more than was sold: with 3 sold, a return of 5 matches no row.
        // The condition reads the row as it was before the update, so the quantity being taken off
        // is not subtracted twice.
        if (parteQt && !ExistenciaNegativa())
            guarda(s, noArmazem, FazMovArmazem, QStringLiteral("AcQtVendProduto >= (") + q + u')');
        // The same rule for value. It needs GereStock but not a moved quantity, so a credit of
        // value alone is held to it too.
        if (GereStock && ActValor) guarda(s, noArmazem, FazMovArmazem, QStringLiteral("ValAcVendProduto >= (") + v + u')');
        if (exec(s.sqlP(tabP(), Produto)) < 1) {
            recusa(QStringLiteral("Acumulados de Vendas inferiores aos da devolução de ") + refC(RefProduto));
            return false;
        }
        if (ActValor && !RecalcularPMC()) return false;
        bool r = RegistarMovimento();
        if (FazMovArmazem && r && exec(s.sqlA(tabA(), Produto, ArmazemID)) != 1) {
            recusa(QStringLiteral("[PRODUTO/ARMAZEM] - Acumulados de Vendas inferiores aos da devolução de ") + refC(RefProduto));
            r = false;
        }
        if (!ProcStock && LoteID != 0 && ActQt && r) r = fazMovimentoLote(2);
        return r;
    });
}

namespace {
// Changes only the quantity held outside; QtStockProduto stays, and the stock tests of the other
// steps subtract QtExtProduto to find what is free. The SQL runs through corre on the caller's
// object. msg is filled only on failure, and the caller passes it to recusa.
bool externo(clsMoveStock& ms, long long (*corre)(clsMoveStock&, const QString&), bool saida, bool anular, qint32 produto,
             qint32 armazem, bool fazArmazem, double qt, const QString& refProduto, QString& msg)
{
    const QString q = num(qt);
    // The remaining case, undoing a return, adds as well: saida and anular differ there just as
    // they do for a plain exit.
    const bool soma = saida != anular; // out adds what is held outside; its undo and a return take it off
    S s;
    s.p << QStringLiteral("ExportProduto = 0");
    s.ambos(S::soma(QStringLiteral("QtExtProduto"), soma ? u'+' : u'-', q));
    // Only taking off needs a guard, so that the outside quantity cannot drop below zero: with 4
    // outside, a return of 5 matches no row. Adding has no upper limit here.
    if (!soma) {
        s.guardaP << QStringLiteral("QtExtProduto >= (") + q + u')';
        s.guardaA << QStringLiteral("QtExtProduto >= (") + q + u')';
    }
    if (corre(ms, s.sqlP(tabP(), produto)) < 1) {
        msg = QStringLiteral("Não foi encontrado o produto ou Quantidade Inválida do produto ") + refC(refProduto);
        return false;
    }
    if (!fazArmazem) return true;
    if (corre(ms, s.sqlA(tabA(), produto, armazem)) < 1) {
        msg = QStringLiteral("PRODUTO/ARMAZEM - Não foi encontrado o produto ou Quantidade Inválida do produto ") + refC(refProduto);
        return false;
    }
    return true;
}
} // namespace

bool clsMoveStock::LancaSaidaExterna()
{
    // Anular turns the posting into its undo through the sign chosen in externo. No movement and
    // no lot is registered in this step.
    return passoStock(*this, 1003, [&] {
        QString msg;
        const bool r = externo(*this, [](clsMoveStock& m, const QString& sql) { return m.exec(sql); }, true, Anular, Produto,
                               ArmazemID, FazMovArmazem, qt, RefProduto, msg);
        if (!r) recusa(msg);
        return r;
    });
}

bool clsMoveStock::LancaRetornoExterno()
{
    return passoStock(*this, 1002, [&] {
        QString msg;
        const bool r = externo(*this, [](clsMoveStock& m, const QString& sql) { return m.exec(sql); }, false, Anular, Produto,
                               ArmazemID, FazMovArmazem, qt, RefProduto, msg);
        if (!r) recusa(msg);
        return r;
    });
}

// --- average cost and supplier statistics -------------------------------------------------------

bool clsMoveStock::RecalcularPMC()
{
    // Works on the totals already stored, so the update that changes them must run first. The
    // conditions stand in WHERE, so a row whose divisor is 0 is skipped before any division takes
    // place.
    return passoStock(*this, 1025, [&] {
        // The database divides the stored values after the step's own update; no rounding here.
        QString sql;
        if (config::configBase().PmcCV) {
            // Here the average is the value still in stock over the quantity in stock. With 100 of
            // opening stock, 380 bought and 120 of sales cost, 360 remains; over 30 units that
            // gives 12. A divisor of 0 or less, or a negative value, keeps the last average.
            const QString valor = QStringLiteral("(ValAcInProduto + ValAcExiProduto + ValAcCompProduto - ValAcCVProduto)");
            const QString quant = QStringLiteral("(QtStockProduto - QtPorValProduto)");
            sql = QStringLiteral("UPDATE ") + tabP() + QStringLiteral(" SET PMCProduto = ") + valor + QStringLiteral(" * 1.0 / ") + quant
                  + QStringLiteral(" WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND ") + quant
                  + QStringLiteral(" > 0 AND ") + valor + QStringLiteral(" >= 0");
        } else {
            // This average ignores sales, so it needs only the opening and purchase totals. A
            // negative divisor is accepted here; only 0 keeps the old average.
            const QString quant = QStringLiteral("(QtAcIniPMC + QtAcCompPMC - QtPorValProduto)");
            sql = QStringLiteral("UPDATE ") + tabP() + QStringLiteral(" SET PMCProduto = (ValAcIniPMC + ValAcCompPMC) * 1.0 / ") + quant
                  + QStringLiteral(" WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND ") + quant
                  + QStringLiteral(" <> 0");
        }
        // The row count is not checked, because no row changed simply means that the last average
        // stands.
        exec(sql);
        return true;
    });
}

bool clsMoveStock::RegistarCompraFornecedor()
{
    return passoStock(*this, 1026, [&] {
        // Counts a purchase once, when its value arrives. A receipt without value is skipped, and
        // its later invoice comes with ProcStock and is counted then; a purchase with both parts
        // is counted at once.
        if (!(ActValor && (ActQt || ProcStock))) return true;
        const auto& tab = Brel2004Rotinas::Tabelas();
        const QString aq = num(std::abs(qt));
        const QString iva = PrecoUltCompIVA ? QStringLiteral("1") : QStringLiteral("0");
        // Tries the update first and inserts only when the supplier has no row for this product
        // yet. The quantity adds up from one purchase to the next, while prices, discounts,
        // currency and date are overwritten with the latest.
        const long long n = exec(
            QStringLiteral("UPDATE ") + tab.FornecedorProduto + QStringLiteral(" SET AcQtCompForn = AcQtCompForn + (") + aq
            + QStringLiteral("), PUCArtForn = ") + num(Preco) + QStringLiteral(", PUCArtFornMd = ") + num(PrecoMd)
            + QStringLiteral(", PUCArtFornSemDesc = ") + num(PrecoUltComp) + QStringLiteral(", PUCArtFornSemDescMd = ") + num(PrecoUltCompMd)
            + QStringLiteral(", DescUltArtForn = ") + num(Desconto1) + QStringLiteral(", Desc2UltArtForn = ") + num(Desconto2)
            + QStringLiteral(", UltIdMoeda = ") + QString::number(IdMoeda) + QStringLiteral(", PUCIvaIncArtForn = ") + iva
            + QStringLiteral(", EtiqMd = ") + SQLTexto(SiglaMoeda) + QStringLiteral(", CambioMd = ") + num(CambioMoeda)
            + QStringLiteral(", DtUltCompraForn = ") + SQLTexto(DATA) + QStringLiteral(" WHERE IdProduto = ") + QString::number(Produto)
            + QStringLiteral(" AND IdFornecedor = ") + QString::number(Entidade));
        if (n == 1) return true;
        const long long i = exec(
            QStringLiteral("INSERT INTO ") + tab.FornecedorProduto
            + QStringLiteral(" (IdFornecedor, IdProduto, AcQtCompForn, PUCArtForn, PUCArtFornMd, PUCArtFornSemDesc, PUCArtFornSemDescMd, "
                             "DtUltCompraForn, QtEncForn, TotDiasEncForn, PrazoMedioForn, ControloData, ControloUser, Registo, "
                             "DescUltArtForn, Desc2UltArtForn, PUCIvaIncArtForn, EtiqMd, CambioMd, UltIdMoeda) VALUES (")
            + QString::number(Entidade) + QStringLiteral(", ") + QString::number(Produto) + QStringLiteral(", ") + aq + QStringLiteral(", ")
            + num(Preco) + QStringLiteral(", ") + num(PrecoMd) + QStringLiteral(", ") + num(PrecoUltComp) + QStringLiteral(", ")
            + num(PrecoUltCompMd) + QStringLiteral(", ") + SQLTexto(DATA) + QStringLiteral(", 0, 0, 0, ") + SQLTexto(DATA)
            + QStringLiteral(", ") + utilizador() + QStringLiteral(", ") + hoje() + QStringLiteral(", ") + num(Desconto1)
            + QStringLiteral(", ") + num(Desconto2) + QStringLiteral(", ") + iva + QStringLiteral(", ") + SQLTexto(SiglaMoeda)
            + QStringLiteral(", ") + num(CambioMoeda) + QStringLiteral(", ") + QString::number(IdMoeda) + u')');
        if (i == 1) return true;
        recusa(QStringLiteral("Falha ao adiccionar a Compra ao Fornecedor do Produto [") + QString::number(Produto) + u']');
        return false;
    });
}

bool clsMoveStock::RegistarDevolucaoFornecedor()
{
    return passoStock(*this, 1027, [&] {
        // Uses the same test as RegistarCompraFornecedor, so what a purchase added is taken off
        // under the same conditions.
        if (!(ActValor && (ActQt || ProcStock))) return true;
        const auto& tab = Brel2004Rotinas::Tabelas();
        const QString aq = num(std::abs(qt));
        if (exec(QStringLiteral("UPDATE ") + tab.FornecedorProduto + QStringLiteral(" SET AcQtCompForn = AcQtCompForn - (") + aq
                 + QStringLiteral(") WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND IdFornecedor = ")
                 + QString::number(Entidade))
            == 1)
            return true;
        // Needed only when the supplier has no row yet. The unit price comes from the line's net
        // value, 50 / 4 = 12.5 for example, and is 0 when the quantity is 0 to avoid the division.
        // The new row starts with a negative quantity, as nothing bought was on record.
        const double pu = qt != 0 ? ValorLiq / qt : 0;
        const double puMd = qt != 0 ? ValorLiqMd / qt : 0;
        const long long i = exec(
            QStringLiteral("INSERT INTO ") + tab.FornecedorProduto
            + QStringLiteral(" (IdFornecedor, IdProduto, AcQtCompForn, PUCArtForn, PUCArtFornSemDesc, DtUltCompraForn, QtEncForn, "
                             "TotDiasEncForn, PrazoMedioForn, ControloData, ControloUser, Registo, PUCArtFornMd, PUCArtFornSemDescMd, "
                             "DescUltArtForn) VALUES (")
            + QString::number(Entidade) + QStringLiteral(", ") + QString::number(Produto) + QStringLiteral(", -(") + aq + QStringLiteral("), ")
            + num(pu) + QStringLiteral(", ") + num(PrecoUltComp) + QStringLiteral(", ") + SQLTexto(DATA) + QStringLiteral(", 0, 0, 0, ")
            + SQLTexto(DATA) + QStringLiteral(", ") + utilizador() + QStringLiteral(", ") + hoje() + QStringLiteral(", ") + num(puMd)
            + QStringLiteral(", ") + num(PrecoUltCompMd) + QStringLiteral(", ") + num(Desconto1) + u')');
        if (i == 1) return true;
        recusa(QStringLiteral("Falha ao Registar a Devolucao ao Fornecedor do Produto [") + QString::number(Produto) + u']');
        return false;
    });
}

bool clsMoveStock::RegistarEncomendaFornecedor()
{
    return passoStock(*this, 1028, [&] {
        // The quantity keeps its sign here, unlike in the purchase and return steps, so a negative
        // qt lowers what is on order. A new row gets 0 for its prices, discount and bought
        // quantity, since an order alone does not set them.
        const auto& tab = Brel2004Rotinas::Tabelas();
        if (exec(QStringLiteral("UPDATE ") + tab.FornecedorProduto + QStringLiteral(" SET QtEncForn = QtEncForn + (") + num(qt)
                 + QStringLiteral("), DtUltEncForn = ") + SQLTexto(DATA) + QStringLiteral(" WHERE IdProduto = ") + QString::number(Produto)
                 + QStringLiteral(" AND IdFornecedor = ") + QString::number(Entidade))
            == 1)
            return true;
        const long long i = exec(
            QStringLiteral("INSERT INTO ") + tab.FornecedorProduto
            + QStringLiteral(" (IdFornecedor, IdProduto, QtEncForn, PUCArtForn, PUCArtFornMd, PUCArtFornSemDesc, PUCArtFornSemDescMd, "
                             "DescUltArtForn, DtUltEncForn, AcQtCompForn, TotDiasEncForn, PrazoMedioForn, ControloUser, Registo) VALUES (")
            + QString::number(Entidade) + QStringLiteral(", ") + QString::number(Produto) + QStringLiteral(", ") + num(qt)
            + QStringLiteral(", 0, 0, 0, 0, 0, ") + SQLTexto(DATA) + QStringLiteral(", 0, 0, 0, ") + utilizador() + QStringLiteral(", ")
            + hoje() + u')');
        if (i == 1) return true;
        recusa(QStringLiteral("Falha ao adiccionar a Encomenda para o Fornecedor do Produto [") + QString::number(Produto) + u']');
        return false;
    });
}

// --- reservations, reorder alerts, price and purchase controls -------------------------------------

double clsMoveStock::QuantidadeReservada()
{
    double r = 0;
    passoStock(*this, 1120, [&] {
        // Without dated reservations the limit is a text that sorts after every real date, so all
        // of them count. With dates, only those due up to the document's date hold stock back, and
        // later ones leave it free.
        const QString limite = ReservaDatas() ? SQLTexto(DATA) : QStringLiteral("'9999-99-99'");
        const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT SUM(QuantidadeRes) AS Qt FROM Reservas WHERE IdprodutoRes = ")
                                                   + QString::number(Produto) + QStringLiteral(" AND IdArmazemRes = ")
                                                   + QString::number(ArmazemID) + QStringLiteral(" AND DataEntregaRes <= ") + limite);
        r = rs.Eof() ? 0 : Md(rs, QStringLiteral("Qt"));
        return true;
    });
    return r;
}

double clsMoveStock::QuantidadeReservadaEntidade(short tipo)
{
    double r = 0;
    passoStock(*this, 1220, [&] {
        // Applies the same date limit as QuantidadeReservada, but narrows the sum to one entity
        // and one reservation type.
        const QString limite = ReservaDatas() ? SQLTexto(DATA) : QStringLiteral("'9999-99-99'");
        const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT SUM(QuantidadeRes) AS Qt FROM Reservas WHERE IdprodutoRes = ")
                                                   + QString::number(Produto) + QStringLiteral(" AND IdArmazemRes = ")
                                                   + QString::number(ArmazemID) + QStringLiteral(" AND IdEntidadeRes = ")
                                                   + QString::number(Entidade) + QStringLiteral(" AND TipoRes = ") + QString::number(tipo)
                                                   + QStringLiteral(" AND DataEntregaRes <= ") + limite);
        r = rs.Eof() ? 0 : Md(rs, QStringLiteral("Qt"));
        return true;
    });
    return r;
}

namespace {
QString chaveReserva(const clsMoveStock& ms, const QString& data, short tipo)
{
    // This key must match what RegistarReserva inserts, or the next update would miss the row. The
    // entity is part of it only for type 1 and is 0 otherwise, so the other types share one row
    // per product, warehouse and date. Undated reservations all carry the same far date.
    const QString dataRes = ms.ReservaDatas() ? data : QStringLiteral("9999-99-99");
    return QStringLiteral(" WHERE TipoRes = ") + QString::number(tipo) + QStringLiteral(" AND IdprodutoRes = ") + QString::number(ms.Produto)
           + QStringLiteral(" AND IdArmazemRes = ") + QString::number(ms.ArmazemID) + QStringLiteral(" AND IdEntidadeRes = ")
           + QString::number(tipo == 1 ? ms.Entidade : 0) + QStringLiteral(" AND DataEntregaRes = ") + SQLTexto(dataRes);
}
} // namespace

bool clsMoveStock::RegistarReserva(double quantidade, const QString& data, short tipo)
{
    return passoStock(*this, 1121, [&] {
        const QString q = num(std::abs(quantidade));
        // Adds to an existing reservation with the same key, so two of 3 and 4 units make one row
        // of 7. No row leads to the insert below; more than one is refused, because the quantity
        // would have been added to each of them.
        const long long n = exec(QStringLiteral("UPDATE Reservas SET QuantidadeRes = QuantidadeRes + (") + q
                                 + QStringLiteral("), ControloData = ") + hoje() + QStringLiteral(", ControloUser = ") + utilizador()
                                 + chaveReserva(*this, data, tipo));
        if (n == 1) return true;
        if (n > 1) {
            recusa(QStringLiteral("FALHA AO ACTUALIZAR RESERVA NO PRODUTO ") + RefProduto);
            return false;
        }
        // Repeats the date rule of chaveReserva so that the inserted row can be found again under
        // that key.
        const QString dataRes = ReservaDatas() ? data : QStringLiteral("9999-99-99");
        if (exec(QStringLiteral("INSERT INTO Reservas (TipoRes, IdprodutoRes, IdArmazemRes, IdEntidadeRes, DataEntregaRes, QuantidadeRes, "
                                "ControloData, Registo, ControloUser) VALUES (")
                 + QString::number(tipo) + QStringLiteral(", ") + QString::number(Produto) + QStringLiteral(", ") + QString::number(ArmazemID)
                 + QStringLiteral(", ") + QString::number(tipo == 1 ? Entidade : 0) + QStringLiteral(", ") + SQLTexto(dataRes)
                 + QStringLiteral(", ") + q + QStringLiteral(", ") + hoje() + QStringLiteral(", ") + hoje() + QStringLiteral(", ")
                 + utilizador() + u')')
            == 1)
            return true;
        recusa(QStringLiteral("FALHA AO INSERIR RESERVA NO PRODUTO ") + RefProduto);
        return false;
    });
}

bool clsMoveStock::AnularReserva(double quantidade, const QString& data, short tipo)
{
    return passoStock(*this, 1123, [&] {
        const QString chave = chaveReserva(*this, data, tipo);
        // Exactly one row must match; undoing a reservation that is not there is refused.
        if (exec(QStringLiteral("UPDATE Reservas SET QuantidadeRes = QuantidadeRes - (") + num(std::abs(quantidade))
                 + QStringLiteral("), ControloData = ") + hoje() + QStringLiteral(", ControloUser = ") + utilizador() + chave)
            == 1) {
            // A reservation brought down to exactly 0 is removed: 8 less 8 deletes the row, 8 less
            // 3 keeps it with 5.
            exec(QStringLiteral("DELETE FROM Reservas") + chave + QStringLiteral(" AND QuantidadeRes = 0"));
            return true;
        }
        recusa(QStringLiteral("FALHA AO ANULAR RESERVA NO PRODUTO ") + RefProduto);
        return false;
    });
}

void clsMoveStock::RegistarEncomendaProduto()
{
    passoStock(*this, 1130, [&] {
        // Lines that process a reservation or move no quantity raise no alert.
        if (ProcReserva || !ActQt) return true;
        // The quantity is bound (it is only compared): one statement text for every line.
        const QVariant q = num(std::abs(qt));
        // Looks ahead to the stock after this line, which is why callers run it before lowering
        // the stock. With 20 in stock, 5 reserved and 6 going out, 9 remain, so a reorder point of
        // 10 raises the alert. Falling to the minimum stock does so as well, and only rows with
        // CtrStockProduto on are considered.
        const QString teste = QStringLiteral(" AND CtrStockProduto = 1 AND ((QtStockProduto - QtResProduto - (?)) <= PontoEncProduto "
                                             "OR (QtStockProduto - QtResProduto - (?)) <= StockMinProduto)");
        // Warehouse 0 marks an alert for the product as a whole. The current document and line are
        // stored with it, so the alert can be traced to what caused it.
        auto insere = [&](qint32 armazem) {
            exec(QStringLiteral("INSERT INTO EncomendaProduto (IdProduto, IdArmazem, IdLinha, IdDocumento, Registo, ControloUser, ControloData) VALUES (")
                 + QString::number(Produto) + QStringLiteral(", ") + QString::number(armazem) + QStringLiteral(", ")
                 + QString::number(LinActual) + QStringLiteral(", ") + QString::number(DocActual) + QStringLiteral(", ") + hoje()
                 + QStringLiteral(", ") + utilizador() + QStringLiteral(", ") + hoje() + u')');
        };
        // A product read with its reorder control off cannot pass the test.
        if (Produto != produtoSemAlerta_
            && exec(QStringLiteral("UPDATE ") + tabP() + QStringLiteral(" SET ExportProduto = ExportProduto WHERE IdProduto = ?") + teste,
                            {qlonglong(Produto), q, q})
                   > 0)
            insere(0);
        // The warehouse is tested on its own row and limits, apart from the product. One line can
        // therefore leave two alerts, one for the total and one for the warehouse.
        if (TemArmazens
            && exec(QStringLiteral("UPDATE ") + tabA() + QStringLiteral(" SET ControloUser = ControloUser WHERE IdProduto = ? AND IdArmazem = ?")
                                + teste,
                            {qlonglong(Produto), qlonglong(ArmazemID), q, q})
                   > 0)
            insere(ArmazemID);
        return true;
    });
}

bool clsMoveStock::ControlarPrecoMargem()
{
    // Lets the database judge the price: an update that changes nothing is run with the rules as
    // its conditions, and one row counted means that they all hold.
    return passoStock(*this, 1131, [&] {
        const QString p = num(Preco);
        QStringList cond;
        if (ControloPVP) cond << QStringLiteral("PVPMinimoProduto <= (") + p + u')';
        if (ControloMargem) {
            // The cost is either the product's last purchase price or the price of its latest
            // purchase movement with a value document. Where no such movement exists the cost is
            // 0, so any price from 0 up passes the margin.
            const QString custo = config::configBase().PUCProduto
                                      ? QStringLiteral("PUCProduto")
                                      : QStringLiteral("COALESCE((SELECT M.PvpMov FROM Movimento AS M WHERE M.IdProduto = ")
                                            + QString::number(Produto)
                                            + QStringLiteral(" AND M.TipoOpMov = 1 AND M.IdDocValMov > 0 ORDER BY M.DataMov DESC, M.IdMov DESC LIMIT 1), 0)");
            // The price must cover the cost plus the minimum margin. A cost of 10 with a margin of
            // 25 needs 10 * 1.25 = 12.5, so 12 is refused and 12.5 accepted. Dividing by 100.0
            // keeps the decimals, which a whole-number division would drop.
            cond << custo + QStringLiteral(" * (1 + MargMinProduto / 100.0) <= (") + p + QStringLiteral(") AND PUCProduto >= 0");
        }
        if (cond.isEmpty()) return true;
        if (exec(QStringLiteral("UPDATE ") + tabP() + QStringLiteral(" SET ExportProduto = ExportProduto WHERE IdProduto = ")
                 + QString::number(Produto) + QStringLiteral(" AND ") + cond.join(QStringLiteral(" AND ")))
            == 1)
            return true;
        recusa(QStringLiteral("Violação do PVP Minimo ou Margem mínima do Produto [") + RefProduto + QStringLiteral("] "));
        return false;
    });
}
