// clsMoveStock: production documents (entity kind 4, the entity is the production order and
// FaseControlo its phase): the exits to and entries from production with their reversals,
// and what they book on the phase's material lines (OrdemFase_In, OrdemFase_Out) and on the
// production counters of the product file (QtResProdProduto reserved for production,
// QtEmProdProduto expected from it). Also the order's work circuit and the counts of the
// orders of a document line by state.
#include "base/Brel2004Rotinas.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "platform/VbError.h"
#include "stock/LeituraCampos.h"
#include "stock/PassoStock.h"
#include "stock/clsMoveStock.h"
#include "users/clsControloLog.h"

#include <QDate>

using namespace leitura;
using DV2004RotinasBase::SQLTexto;
using S = ActualizacaoStock;

namespace {

// A production step: its failure is reported with the step's text and number.
template <class F>
bool passoProducao(clsMoveStock& ms, short passo, const QString& texto, F&& f)
{
    // passoCom calls the first function when the body fails in the database, so the production
    // wording replaces the general one of passoStock.
    return passoCom([&](const platform::Resultado& r) { ms.RegistarErroProducao(texto, passo, r); }, f);
}
} // namespace

// Puts the step's text before the engine's message and the step number, padded to four digits,
// after it. It also raises cancelado_, by which AnularSaidaFase and AnularConsumoFase tell a
// database failure from a plain refusal.
void clsMoveStock::RegistarErroProducao(const QString& texto, short passo, const platform::Resultado& motor)
{
    falha_ = db::falhaDe(motor, texto + QChar(13) + u'(',
                         QStringLiteral(")") + QChar(13) + QStringLiteral("Processo da produção Nº ") + QStringLiteral("%1").arg(passo, 4, 10, QLatin1Char('0')));
    cancelado_ = true;
}

QString clsMoveStock::linhasFase(const QString& tabela) const
{
    return QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ");
}

// A material line is identified by phase, product and warehouse together, so the same product
// taken from two warehouses has two lines. The text begins with WHERE, and callers add further
// conditions after it.
QString clsMoveStock::chaveFase() const
{
    return QStringLiteral(" WHERE IdFase = ") + QString::number(FaseControlo) + QStringLiteral(" AND IdProduto = ") + QString::number(Produto)
           + QStringLiteral(" AND IdArmazem = ") + QString::number(ArmazemID);
}

// --- the four stock steps ------------------------------------------------------------------------

bool clsMoveStock::SaidaParaProducao()
{
    return passoProducao(*this, 6100, QStringLiteral("Falha ao registar saída para produção"), [&] {
        // The numbers are turned into SQL text once, so the product and the warehouse statements
        // carry the same values.
        const QString q = num(qt), v = num(ValorLiq), p = num(Preco), d = SQLTexto(DATA);
        S s;
        s.p << QStringLiteral("ExportProduto = 0");
        s.ambos(QStringLiteral("DtUltOutProduto = ") + d);
        // The quantity moves only when the origin has not moved it already. The value below does
        // not depend on ProcStock, so a line can book value without quantity.
        if (!ProcStock && ActQt) {
            s.ambos(S::soma(QStringLiteral("QtStockProduto"), u'-', q));
            s.ambos(S::soma(QStringLiteral("AcQtOutProduto"), u'+', q));
            s.ambos(S::soma(QStringLiteral("QtAcOutProdProduto"), u'+', q));
        }
        if (ActValor) {
            s.ambos(S::soma(QStringLiteral("ValAcOutProduto"), u'+', v));
            s.ambos(S::soma(QStringLiteral("ValAcOutProdProduto"), u'+', v));
            s.p << termoCustoVendas(u'+');
            s.ambos(QStringLiteral("PUOutProduto = ") + p);
        }
        // When negative stock is not allowed, the quantity must fit in what is neither reserved
        // nor external. With a stock of 10, 3 reserved and 2 external, 5 passes and 6 matches no
        // row. With warehouses the test goes on the warehouse row, since the product's total could
        // be covered by goods that are elsewhere.
        if (!ExistenciaNegativa()) {
            const QString g = QStringLiteral("(QtStockProduto - QtResProduto - QtExtProduto) >= (") + q + u')';
            if (TemArmazens) s.guardaA << g;
            else s.guardaP << g;
        }
        RegistarEncomendaProduto();
        // No row changed means either that the stock test failed or that the product does not
        // exist. Both give the same message.
        if (exec(s.sqlP(tabP(), Produto)) == 0) {
            recusa(QStringLiteral("Quantidade em armazem do produto [") + RefProduto + QStringLiteral("] não é suficiente."));
            return false;
        }
        if (ActValor) RecalcularPMC();
        bool r = RegistarMovimento();
        // The warehouse follows the product and the movement, and must match exactly one row. A
        // missing warehouse row is therefore refused like a lack of stock.
        if (FazMovArmazem && r && exec(s.sqlA(tabA(), Produto, ArmazemID)) != 1) {
            recusa(QStringLiteral("[PRODUTO/ARMAZEM] - Quantidade em armazem do produto [") + RefProduto + QStringLiteral("] não é suficiente."));
            return false;
        }
        // The phase is booked when quantity really left the stock. RegistarEntradaProducao comes
        // first because it puts the order and the phase into production and refuses those that
        // take no movements, and only then is the consumption written.
        if (!ProcStock && ActQt && r) {
            bool entrou = false;
            if (!RegistarEntradaProducao(entrou)) return false;
            r = RegistarConsumoFase();
        }
        return r;
    });
}

// Brings finished goods into stock. Quantities only rise, so no stock condition is needed, and the
// phase's output line is booked at the end.
bool clsMoveStock::EntradaDaProducao()
{
    return passoProducao(*this, 6101, QStringLiteral("falha ao registar entradas da produção"), [&] {
        const QString q = num(qt), v = num(ValorLiq), p = num(Preco), d = SQLTexto(DATA);
        S s;
        s.p << QStringLiteral("ExportProduto = 0");
        s.ambos(QStringLiteral("DtUltInProduto = ") + d);
        if (!ProcStock && ActQt) {
            s.ambos(S::soma(QStringLiteral("QtStockProduto"), u'+', q));
            s.ambos(S::soma(QStringLiteral("AcQtInProduto"), u'+', q));
            s.ambos(S::soma(QStringLiteral("QtAcInProdProduto"), u'+', q));
            // The totals used for the average cost exist just in the product file, so they are
            // added to p and not to the warehouse row.
            s.p << S::soma(QStringLiteral("QtAcCompPMC"), u'+', q);
        }
        if (ActValor) {
            s.ambos(S::soma(QStringLiteral("ValAcInProduto"), u'+', v));
            s.ambos(S::soma(QStringLiteral("ValAcInProdProduto"), u'+', v));
            s.p << S::soma(QStringLiteral("ValAcCompPMC"), u'+', v);
            s.ambos(QStringLiteral("PUInProduto = ") + p);
            s.ambos(QStringLiteral("PUCProduto = ") + p);
        }
        if (exec(s.sqlP(tabP(), Produto)) == 0) {
            recusa(QStringLiteral("Falha na actualização da ficha do produto [") + RefProduto + u']');
            return false;
        }
        // The recalculation comes after the product UPDATE, when its totals already include this
        // entry.
        if (ActValor) RecalcularPMC();
        bool r = RegistarMovimento();
        if (FazMovArmazem && r && exec(s.sqlA(tabA(), Produto, ArmazemID)) != 1) {
            recusa(QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização da ficha do produto [") + RefProduto + u']');
            return false;
        }
        // The output is booked last, and its refusal becomes the result of the step. It requires
        // an order and a phase already in production, which a previous exit to production brings
        // about.
        if (!ProcStock && ActQt && r) r = RegistarSaidaFase();
        return r;
    });
}

// Takes back an exit to production: stock rises, the exit totals fall, and the phase's consumption
// is undone. The cost of sales is lowered by custoVendaMov_, not by the value of the line.
bool clsMoveStock::AnularSaidaParaProducao()
{
    return passoProducao(*this, 8010, QStringLiteral("Falha ao registar produtos em produção"), [&] {
        const QString q = num(qt), v = num(ValorLiq), c = num(custoVendaMov_);
        S s;
        // Adding 0 leaves the last exit price as it is. On the warehouse side this neutral term
        // also keeps the UPDATE valid when neither quantity nor value is posted, as its list of
        // assignments would otherwise be empty.
        s.p << QStringLiteral("ExportProduto = 0") << QStringLiteral("PUOutProduto = PUOutProduto + 0");
        s.a << QStringLiteral("PUOutProduto = PUOutProduto + 0");
        if (ActQt) {
            s.ambos(S::soma(QStringLiteral("QtStockProduto"), u'+', q));
            s.ambos(S::soma(QStringLiteral("AcQtOutProduto"), u'-', q));
            s.ambos(S::soma(QStringLiteral("QtAcOutProdProduto"), u'-', q));
        }
        if (ActValor) {
            s.ambos(S::soma(QStringLiteral("ValAcOutProduto"), u'-', v));
            s.ambos(S::soma(QStringLiteral("ValAcOutProdProduto"), u'-', v));
            s.p << S::soma(QStringLiteral("ValAcCVProduto"), u'-', c);
        }
        // The exit totals may not fall below zero. With 8 units in AcQtOutProduto, undoing 10
        // matches no row and is refused. The condition is placed on the warehouse row when there
        // are warehouses, and on the product otherwise.
        if (!ExistenciaNegativa() && GereStock) {
            QStringList g;
            if (ActQt) g << QStringLiteral("AcQtOutProduto >= (") + q + u')';
            if (ActValor) g << QStringLiteral("ValAcOutProduto >= (") + v + u')';
            if (TemArmazens) s.guardaA << g;
            else s.guardaP << g;
        }
        if (exec(s.sqlP(tabP(), Produto)) == 0) {
            recusa(QStringLiteral("Quantidade/Valor do produto [") + RefProduto + QStringLiteral("] não é suficiente."));
            return false;
        }
        if (ActValor) RecalcularPMC();
        if (FazMovArmazem && exec(s.sqlA(tabA(), Produto, ArmazemID)) != 1) {
            recusa(QStringLiteral("[PRODUTO/ARMAZEM] - Quantidade/Valor do produto [") + RefProduto + QStringLiteral("] não é suficiente."));
            return false;
        }
        // A reversal of value alone leaves the phase untouched.
        return ActQt ? AnularConsumoFase() : true;
    });
}

// Takes back an entry from production: stock and entry totals fall, the average cost is
// recalculated, and the phase's output line is reduced when quantity is posted.
bool clsMoveStock::AnularEntradaDaProducao()
{
    return passoProducao(*this, 8011, QStringLiteral("Falha ao registar produtos em produção"), [&] {
        const QString q = num(qt), v = num(ValorLiq);
        S s;
        s.p << QStringLiteral("ExportProduto = 0") << QStringLiteral("PUInProduto = PUInProduto + 0");
        s.a << QStringLiteral("PUInProduto = PUInProduto + 0");
        if (ActQt) {
            s.ambos(S::soma(QStringLiteral("QtStockProduto"), u'-', q));
            s.ambos(S::soma(QStringLiteral("AcQtInProduto"), u'-', q));
            s.ambos(S::soma(QStringLiteral("QtAcInProdProduto"), u'-', q));
            s.p << S::soma(QStringLiteral("QtAcCompPMC"), u'-', q);
        }
        if (ActValor) {
            s.ambos(S::soma(QStringLiteral("ValAcInProduto"), u'-', v));
            s.ambos(S::soma(QStringLiteral("ValAcInProdProduto"), u'-', v));
            s.p << S::soma(QStringLiteral("ValAcCompPMC"), u'-', v);
        }
        // Here the product is tested with warehouses too, because the average cost totals exist
        // only there. The warehouse row gets the tests on the entry totals. If QtAcCompPMC is 8,
        // undoing 10 is refused even when AcQtInProduto would allow it.
        if (!ExistenciaNegativa() && GereStock) {
            if (ActQt) {
                s.guardaP << QStringLiteral("QtAcCompPMC >= (") + q + u')' << QStringLiteral("AcQtInProduto >= (") + q + u')';
                s.guardaA << QStringLiteral("AcQtInProduto >= (") + q + u')';
            }
            if (ActValor) {
                s.guardaP << QStringLiteral("ValAcCompPMC >= (") + v + u')' << QStringLiteral("ValAcInProduto >= (") + v + u')';
                s.guardaA << QStringLiteral("ValAcInProduto >= (") + v + u')';
            }
        }
        if (exec(s.sqlP(tabP(), Produto)) == 0) {
            recusa(QStringLiteral("Valor/Quantidade do produto [") + RefProduto + QStringLiteral("] não é suficiente."));
            return false;
        }
        if (ActValor) RecalcularPMC();
        if (FazMovArmazem && exec(s.sqlA(tabA(), Produto, ArmazemID)) != 1) {
            recusa(QStringLiteral("[PRODUTO/ARMAZEM] - Valor/Quantidade do produto [") + RefProduto + QStringLiteral("] não é suficiente."));
            return false;
        }
        return ActQt ? AnularSaidaFase() : true;
    });
}

// The dispatch of the line posting and of the undo reaches the four steps by these names.
bool clsMoveStock::LancaSaidaProducao() { return SaidaParaProducao(); }
bool clsMoveStock::LancaEntradaProducao() { return EntradaDaProducao(); }
bool clsMoveStock::AnularSaidaProducao() { return AnularSaidaParaProducao(); }
bool clsMoveStock::AnularEntradaProducao() { return AnularEntradaDaProducao(); }

// --- the phase's material lines ----------------------------------------------------------------

bool clsMoveStock::RegistarEntradaProducao(bool& entraProducao)
{
    // Cleared before the step starts, so the caller reads false after any refusal or failure. It
    // becomes true just on the call that puts the phase into production.
    entraProducao = false;
    return passoProducao(*this, 8007, QStringLiteral("Falha ao marcar fase em produção"), [&] {
        const QString ordem = QString::number(Entidade), fase = QString::number(FaseControlo);
        // The assignment changes nothing and serves to count. A row found means that the order is
        // in a state that takes no movements, which leaves 1 and 3 as the accepted ones.
        // SemControlo lets the movement go on all the same.
        if (exec(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = EstadoOrdem WHERE IdOrdem = ") + ordem
                 + QStringLiteral(" AND EstadoOrdem IN (0, 2, 4, 5, 6)"))
                > 0
            && !SemControlo) {
            recusa(QStringLiteral("Ordem de produção não aceita movimentos.") + QStringLiteral("Verifique estado da ordem de produção..."));
            return false;
        }
        // The same test for the phase: situations 1, still to start, and 2, in production, pass.
        if (exec(QStringLiteral("UPDATE OrdemFase SET SituacaoFase = SituacaoFase WHERE IdFase = ") + fase
                 + QStringLiteral(" AND SituacaoFase IN (0, 3, 4, 5)"))
                > 0
            && !SemControlo) {
            recusa(QStringLiteral("Fase não permite movimentos.") + QStringLiteral("Verifique a situação da fase de produção."));
            return false;
        }
        // The log entry is written before the states change and on each exit, also when the phase
        // was already in production. If it fails, the step ends with the log's own error.
        users::clsControloLog log;
        log.AdoCn = adoST_;
        if (const platform::Resultado r = log.LogOrdemProducao(3, Entidade, Currency(), QStringLiteral("ENTRADA EM PRODUÇÃO"), QString()); !r) {
            falha_ = r;
            return false;
        }
        // The start date is set when the order comes from state 1. An order resumed from 4 keeps
        // its date, since the CASE reads the state held before the UPDATE. One already at 3
        // matches no row.
        exec(QStringLiteral("UPDATE OrdemProducao SET DtIniOrdem = CASE WHEN EstadoOrdem = 1 THEN ") + adoST_->motor().DataServidorTexto()
             + QStringLiteral(" ELSE DtIniOrdem END, EstadoOrdem = 3 WHERE IdOrdem = ") + ordem + QStringLiteral(" AND EstadoOrdem IN (1, 4)"));
        // Moves the phase from 1 to 2. No row means that it had started before, so the planned
        // outputs are not added again. This is what makes RegistarProdutosEmProducao run once per
        // start.
        if (exec(QStringLiteral("UPDATE OrdemFase SET SituacaoFase = 2, DtRealIniFase = ") + SQLTexto(DATA)
                 + QStringLiteral(" WHERE IdFase = ") + fase + QStringLiteral(" AND SituacaoFase = 1"))
            == 0)
            return true;
        entraProducao = RegistarProdutosEmProducao();
        return entraProducao;
    });
}

// Adds the planned quantity of the phase's output lines to what is expected from production, in
// the product and in its warehouse. A plan of 20 raises both counters by 20, and RegistarSaidaFase
// lowers them as goods come in.
bool clsMoveStock::RegistarProdutosEmProducao()
{
    return passoProducao(*this, 8009, QStringLiteral("Falha ao registar produtos em produção"), [&] {
        db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT IdProduto, IdArmazem, Qt FROM OrdemFase_Out WHERE IdFase = ")
                                             + QString::number(FaseControlo) + QStringLiteral(" AND IdProduto > 0 AND IdArmazem > 0 AND Qt > 0"));
        // A phase without a usable output line cannot start, because nothing would be expected
        // from it.
        if (rs.Eof()) {
            recusa(QStringLiteral("FASE SEM SAÍDAS DEFINIDAS"));
            return false;
        }
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const qint32 p = W(rs, QStringLiteral("IdProduto")), a = W(rs, QStringLiteral("IdArmazem"));
            // Makes sure that the warehouse row exists before the second UPDATE, which would
            // otherwise match nothing and refuse the start.
            InserirArmazemProduto(a, p);
            const QString soma = S::soma(QStringLiteral("QtEmProdProduto"), u'+', num(M(rs, QStringLiteral("Qt"))));
            const long long n1 = exec(QStringLiteral("UPDATE ") + tabP() + QStringLiteral(" SET ") + soma + QStringLiteral(" WHERE IdProduto = ")
                                      + QString::number(p));
            const long long n2 = exec(QStringLiteral("UPDATE ") + tabA() + QStringLiteral(" SET ") + soma + QStringLiteral(" WHERE IdProduto = ")
                                      + QString::number(p) + QStringLiteral(" AND IdArmazem = ") + QString::number(a));
            if (n1 < 1 || n2 < 1) {
                recusa(QStringLiteral("FALHA AO LANÇAR QUANTIDADES EM PRODUÇÃO"));
                return false;
            }
        }
        return true;
    });
}

// Reads the input line of the current phase, product and warehouse. It returns false when the plan
// has no such line, and the three results then keep the caller's values. Callers read before they
// change QtReal, so qtReal is the quantity before the posting.
bool clsMoveStock::linhaEntradaFase(double& qtPlano, double& qtReal, int& origem)
{
    const db::Recordset rs = abre(*adoST_, cmdFase_, {qint64(FaseControlo), qint64(Produto), qint64(ArmazemID)});
    if (rs.Eof()) return false;
    qtPlano = Md(rs, QStringLiteral("Qt"));
    qtReal = Md(rs, QStringLiteral("QtReal"));
    origem = W(rs, QStringLiteral("Origem"));
    return true;
}

// A line the plan did not have: numbered after the phase's last, with the phase's number.
bool clsMoveStock::novaLinhaFase(const QString& tabela, bool entrada)
{
    const QString fase = QString::number(FaseControlo);
    const db::Recordset m = abre(*adoST_, QStringLiteral("SELECT MAX(NumLinha) AS L, MAX(NumFase) AS F FROM ") + tabela
                                              + QStringLiteral(" WHERE IdFase = ") + fase);
    // The phase number is copied from the lines the phase already has, and the line number is one
    // above the highest.
    const qint32 numLinha = W(m, QStringLiteral("L")) + 1, numFase = W(m, QStringLiteral("F"));
    const QString hoje = DV2004RotinasBase::SQLData(QDate::currentDate()), q = num(qt);
    // The planned quantity is 0, which is how a line outside the plan is recognised later: the
    // reversals delete it once its real quantity is back at 0. Origem and QtDisp are columns of
    // the input table alone, so entrada adds them to the column list and to the values at the same
    // position.
    return exec(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (IdFase, ")
                + (entrada ? QStringLiteral("Origem, QtDisp, ") : QString())
                + QStringLiteral("IdProduto, Qt, NumFase, IdArmazem, NumLinha, QtReal, QtTmp, ControloData, ControloUser, Registo) VALUES (")
                + fase + QStringLiteral(", ") + (entrada ? QStringLiteral("0, 0, ") : QString()) + QString::number(Produto)
                + QStringLiteral(", 0, ") + QString::number(numFase) + QStringLiteral(", ") + QString::number(ArmazemID) + QStringLiteral(", ")
                + QString::number(numLinha) + QStringLiteral(", ") + q + QStringLiteral(", ") + q + QStringLiteral(", ") + hoje
                + QStringLiteral(", ") + utilizador() + QStringLiteral(", ") + hoje + u')')
           > 0;
}

// The internal material of phase n of the same order: its output lines of the product.
QString clsMoveStock::saidasInternas(int faseOrigem) const
{
    // Phase numbers are counted within an order, so the subquery is needed to keep out the same
    // number of other orders.
    return QStringLiteral(" WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND NumFase = ") + QString::number(faseOrigem)
           + QStringLiteral(" AND IdFase IN (SELECT IdFase FROM OrdemFase WHERE IdOrdem = ") + QString::number(Entidade) + u')';
}

// Books material used by the phase. Material from stock lowers the quantity reserved for
// production, while material made in another phase is taken from that phase's output. A product
// outside the plan gets a new line and has no reservation to release.
bool clsMoveStock::RegistarConsumoFase()
{
    return passoProducao(*this, 8004, QStringLiteral("Falha ao actualizar Fase de Entrada"), [&] {
        double plano = 0, real = 0;
        int origem = 0;
        if (!linhaEntradaFase(plano, real, origem)) return novaLinhaFase(QStringLiteral("OrdemFase_In"), true);
        const QString q = num(qt);
        exec(linhasFase(QStringLiteral("OrdemFase_In")) + QStringLiteral("QtReal = QtReal + (") + q + QStringLiteral("), QtTmp = 0")
             + chaveFase());
        if (origem <= 0) {
            // Nothing was reserved for a line without a plan, and a plan already used up has no
            // reservation left.
            if (plano <= 0 || real >= plano) return true;
            // Just the part within the plan was reserved. With a plan of 10 and 8 already used, an
            // exit of 5 releases min(5, 2) = 2. The other 3 are beyond the plan.
            const QString r = num(std::min(qt, plano - real));
            // Rounding to four decimals on both sides removes the residue of floating point sums,
            // which could make an equal quantity look smaller and refuse the last release.
            if (exec(QStringLiteral("UPDATE ") + tabP() + QStringLiteral(" SET QtResProdProduto = ROUND(QtResProdProduto - (") + r
                     + QStringLiteral("), 4) WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND ROUND(QtResProdProduto, 4) >= (") + r + u')')
                == 0) {
                recusa(QStringLiteral("FALHA AO ACTUALIZAR QUANTIDADE RESERVADA DO PRODUTO:") + RefProduto);
                return false;
            }
            if (exec(QStringLiteral("UPDATE ") + tabA() + QStringLiteral(" SET QtResProdProduto = ROUND(QtResProdProduto - (") + r
                     + QStringLiteral("), 4) WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND IdArmazem = ")
                     + QString::number(ArmazemID) + QStringLiteral(" AND ROUND(QtResProdProduto, 4) >= (") + r + u')')
                == 0) {
                recusa(QStringLiteral("FALHA AO ACTUALIZAR QUANTIDADE RESERVADA NO ARMAZEM DO PRODUTO:") + RefProduto);
                return false;
            }
            return true;
        }
        // A positive Origem is the number of the phase that made the material.
        FaseOrigem = short(origem);
        // The other phase must have produced enough that is not yet used. With 12 made and 9 used
        // inside the order, 3 passes and 4 is refused.
        if (exec(QStringLiteral("UPDATE OrdemFase_Out SET QtInterna = QtInterna + (") + q + u')' + saidasInternas(origem)
                 + QStringLiteral(" AND (QtReal - QtInterna) >= (") + q + u')')
            == 0) {
            recusa(QStringLiteral("EXCEDEU A QUANTIDADE INTERNA DE PRODUTO JÁ PRODUZIDA NA OUTRA FASE"));
            return false;
        }
        return true;
    });
}

// No handler of its own: a database error here is reported by the production-entry step.
bool clsMoveStock::RegistarSaidaFase()
{
    // Whether the row's state read now is past `estado`.
    const auto estadoAlem = [this](const QString& sql, int estado) {
        // A failed read answers false, so the caller falls back to the message that production has
        // not started.
        const db::Recordset rs = adoST_->OpenRecordset(sql);
        return rs.ok() && !rs.Eof() && rs.Value(0).toInt() > estado;
    };
    // An entry from production needs the order at state 3. The extra read runs after a refusal and
    // only chooses between the two messages.
    if (exec(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = EstadoOrdem WHERE IdOrdem = ") + QString::number(Entidade)
             + QStringLiteral(" AND EstadoOrdem = 3"))
        == 0) {
        // Past production (concluded meanwhile, on another terminal too) is said as it is.
        const bool depois = estadoAlem(QStringLiteral("SELECT EstadoOrdem FROM OrdemProducao WHERE IdOrdem = ") + QString::number(Entidade), 3);
        recusa(depois ? QStringLiteral("A ORDEM JÁ SAIU DE PRODUÇÃO (FOI CONCLUÍDA, TALVEZ NOUTRO POSTO)")
                      : QStringLiteral("ORDEM AINDA NÃO ENTROU EM PRODUÇÃO"));
        return false;
    }
    // The phase must be at situation 2, tested after the order so that the wider problem is
    // reported first.
    if (exec(QStringLiteral("UPDATE OrdemFase SET SituacaoFase = SituacaoFase WHERE IdFase = ") + QString::number(FaseControlo)
             + QStringLiteral(" AND SituacaoFase = 2"))
        == 0) {
        const bool depois = estadoAlem(QStringLiteral("SELECT SituacaoFase FROM OrdemFase WHERE IdFase = ") + QString::number(FaseControlo), 2);
        recusa(depois ? QStringLiteral("A FASE JÁ FOI CONCLUÍDA (TALVEZ NOUTRO POSTO)") : QStringLiteral("FASE AINDA NÃO ENTROU EM PRODUÇÃO"));
        return false;
    }
    const QString q = num(qt);
    // Without a line for this product and warehouse the output is outside the plan. It was not
    // counted as expected when the phase started, so the new line is enough and the counters stay
    // as they are.
    if (exec(linhasFase(QStringLiteral("OrdemFase_Out")) + QStringLiteral("QtReal = QtReal + (") + q + QStringLiteral("), QtTmp = 0")
             + chaveFase())
        == 0) {
        // Output beyond the plan goes to a line of its own; a failed insert says so.
        if (novaLinhaFase(QStringLiteral("OrdemFase_Out"), false)) return true;
        recusa(QStringLiteral("EXCEDENTES DE PRODUÇÃO SÃO LANÇADOS EM LINHAS SEPARADAS"));
        return false;
    }
    // Read after QtReal was raised, so the rest already includes this posting and may be negative.
    // Lines without a plan are left out, because they have nothing in the expected counter.
    const db::Recordset plano = abre(*adoST_, QStringLiteral("SELECT Qt - QtReal AS Resta FROM OrdemFase_Out") + chaveFase()
                                                   + QStringLiteral(" AND Qt > 0"));
    if (plano.RecordCount() != 1) return true;
    // The part of q within the plan: what the line still lacked before this posting.
    const double resta = Md(plano, QStringLiteral("Resta"));
    // With a plan of 10, 8 already made and 5 coming in, the rest is -3 and 2 are taken from the
    // counter. With 12 already made the rest is -7 and the result is 0, in which case the UPDATEs
    // still run but subtract nothing.
    const double t = resta >= 0 ? qt : std::max(0.0, qt + resta);
    InserirArmazemProduto(ArmazemID, Produto);
    const QString tq = num(t);
    // The counter is lowered only if it holds at least this quantity, so it does not become
    // negative. Both sides are rounded so that an equal quantity passes.
    const long long n1 = exec(QStringLiteral("UPDATE ") + tabP() + QStringLiteral(" SET QtEmProdProduto = ROUND(QtEmProdProduto - (") + tq
                              + QStringLiteral("), 4) WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND ROUND(QtEmProdProduto, 4) >= (") + tq
                              + u')');
    const long long n2 = exec(QStringLiteral("UPDATE ") + tabA() + QStringLiteral(" SET QtEmProdProduto = ROUND(QtEmProdProduto - (") + tq
                              + QStringLiteral("), 4) WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND IdArmazem = ")
                              + QString::number(ArmazemID) + QStringLiteral(" AND ROUND(QtEmProdProduto, 4) >= (") + tq + u')');
    if (n1 < 1 || n2 < 1) {
        recusa(QStringLiteral("FALHA AO ANULAR LANÇAR QUANTIDADES EM PRODUÇÃO"));
        return false;
    }
    return true;
}

// Tells whether the order is at 3 and the phase at 2, as needed to undo a movement. The
// assignments of a column to itself change nothing and just count the row.
bool clsMoveStock::VerificarFaseEmProducao(qint32 ordem, qint32 fase)
{
    return passoProducao(*this, 7100, QStringLiteral("Falha ao Verificar estado da Fase/Ordem"), [&] {
        if (exec(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = EstadoOrdem WHERE IdOrdem = ") + QString::number(ordem)
                 + QStringLiteral(" AND EstadoOrdem = 3"))
            == 0) {
            recusa(QStringLiteral("Ordem não está em produção."));
            return false;
        }
        if (exec(QStringLiteral("UPDATE OrdemFase SET SituacaoFase = SituacaoFase WHERE IdFase = ") + QString::number(fase)
                 + QStringLiteral(" AND SituacaoFase = 2"))
            == 0) {
            recusa(QStringLiteral("Fase da Ordem não está em Produção."));
            return false;
        }
        return true;
    });
}

bool clsMoveStock::AnularSaidaFase()
{
    // When the check says no, the result depends on cancelado_. If it is raised the reversal
    // fails, and otherwise the reversal ends as a success without touching the phase lines.
    if (!VerificarFaseEmProducao(Entidade, FaseControlo)) return !cancelado_;
    return passoProducao(*this, 8010, QStringLiteral("Falha ao diminir a fase de saida."), [&] {
        const QString q = num(qt);
        // The line must hold at least the quantity being undone, so QtReal does not fall below
        // zero.
        if (exec(linhasFase(QStringLiteral("OrdemFase_Out")) + QStringLiteral("QtReal = QtReal - (") + q + QStringLiteral("), QtTmp = 0")
                 + chaveFase() + QStringLiteral(" AND QtReal >= (") + q + u')')
            == 0) {
            recusa(QStringLiteral("QUANTIDADE A ANULAR É INVALIDA NA LINHA DA FASE"));
            return false;
        }
        // Tested after the reduction: what remains must still cover what other phases used. With
        // 10 made and 7 used, undoing 4 leaves 6 and is refused.
        if (exec(QStringLiteral("UPDATE OrdemFase_Out SET QtTmp = QtTmp") + chaveFase() + QStringLiteral(" AND QtReal < QtInterna")) > 0) {
            recusa(QStringLiteral("ESTES MOVIMENTOS TEM CONSUMOS INTERNOS ASSOCIADOS"));
            return false;
        }
        // A line created outside the plan disappears when its quantity is back at 0. It had no
        // expected quantity, so there is nothing to restore.
        if (exec(QStringLiteral("DELETE FROM OrdemFase_Out") + chaveFase() + QStringLiteral(" AND QtReal = 0 AND Qt = 0")) > 0) return true;
        const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT Qt - QtReal AS Falta FROM OrdemFase_Out") + chaveFase());
        const double b = rs.Eof() ? 0 : Md(rs, QStringLiteral("Falta"));
        if (b > 0) {
            // Just the part that falls back within the plan is expected again. With a plan of 10
            // and 12 made, undoing 5 leaves 7, so 3 are missing and min(3, 5) = 3 return to the
            // counter. This mirrors the calculation in RegistarSaidaFase.
            const QString w = num(std::min(b, qt));
            InserirArmazemProduto(ArmazemID, Produto);
            const long long n1 = exec(QStringLiteral("UPDATE ") + tabP() + QStringLiteral(" SET QtEmProdProduto = ROUND(QtEmProdProduto + (") + w
                                      + QStringLiteral("), 4) WHERE IdProduto = ") + QString::number(Produto));
            const long long n2 = exec(QStringLiteral("UPDATE ") + tabA() + QStringLiteral(" SET QtEmProdProduto = ROUND(QtEmProdProduto + (") + w
                                      + QStringLiteral("), 4) WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND IdArmazem = ")
                                      + QString::number(ArmazemID));
            if (n1 < 1 || n2 < 1) {
                recusa(QStringLiteral("FALHA AO ACTUALIZAR QUANTIDADES EM PRODUÇÃO"));
                return false;
            }
        }
        return true;
    });
}

bool clsMoveStock::AnularConsumoFase()
{
    // The state is checked before the line is read. As in AnularSaidaFase, a check that fails
    // without raising cancelado_ leaves the phase lines alone and ends as a success.
    if (!VerificarFaseEmProducao(Entidade, FaseControlo)) return !cancelado_;
    return passoProducao(*this, 8011, QStringLiteral("Falha ao diminir a fase de entrada."), [&] {
        double plano = 0, real = 0;
        int origem = 0;
        // plano and real are read before the reduction, and the calculation of the reservation
        // further down relies on that older quantity.
        if (!linhaEntradaFase(plano, real, origem)) {
            recusa(QStringLiteral("QUANTIDADE/PRODUTO INVALIDA NA LINHA DA FASE PARA O PRODUTO :") + RefProduto);
            return false;
        }
        const QString q = num(qt);
        if (exec(linhasFase(QStringLiteral("OrdemFase_In")) + QStringLiteral("QtReal = QtReal - (") + q + QStringLiteral("), QtTmp = 0")
                 + chaveFase() + QStringLiteral(" AND QtReal >= (") + q + u')')
            == 0) {
            recusa(QStringLiteral("QUANTIDADE A DIMINUIR INVALIDA NA LINHA DA FASE PARA O PRODUTO : ") + RefProduto);
            return false;
        }
        // A line outside the plan reserved nothing, so its quantity is simply taken back. The row
        // is deleted when it reaches 0 and stays while other exits still count on it.
        if (plano == 0) {
            exec(QStringLiteral("DELETE FROM OrdemFase_In") + chaveFase() + QStringLiteral(" AND QtReal = 0 AND Qt = 0"));
            return true;
        }
        // Gives the material back to the phase that made it, the opposite of the step in
        // RegistarConsumoFase. The quantity used there may not become negative.
        if (origem >= 1) {
            FaseOrigem = short(origem);
            if (exec(QStringLiteral("UPDATE OrdemFase_Out SET QtInterna = QtInterna - (") + q + u')' + saidasInternas(origem)
                     + QStringLiteral(" AND QtInterna >= (") + q + u')')
                == 0) {
                recusa(QStringLiteral("QUANTIDADE INTERNA DE PRODUTO UTILIZADA É INCOERENTE"));
                return false;
            }
            return true;
        }
        // The part of q that falls back within the plan.
        const double w = real <= plano ? qt : std::max(0.0, qt - (real - plano));
        // With a plan of 10 and 13 used, undoing 5 restores 5 - 3 = 2, the same 2 that were
        // released when those 5 took the line from 8 to 13. With 8 used the full 5 are reserved
        // again.
        const QString wq = num(w);
        if (exec(QStringLiteral("UPDATE ") + tabP() + QStringLiteral(" SET QtResProdProduto = ROUND(QtResProdProduto + (") + wq
                 + QStringLiteral("), 4) WHERE IdProduto = ") + QString::number(Produto))
            == 0) {
            recusa(QStringLiteral("FALHA AO ACTUALIZAR QUANTIDADE RESERVADA DO PRODUTO:") + RefProduto);
            return false;
        }
        if (exec(QStringLiteral("UPDATE ") + tabA() + QStringLiteral(" SET QtResProdProduto = ROUND(QtResProdProduto + (") + wq
                 + QStringLiteral("), 4) WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND IdArmazem = ")
                 + QString::number(ArmazemID))
            == 0) {
            recusa(QStringLiteral("FALHA AO ACTUALIZAR QUANTIDADE RESERVADA NO ARMAZEM DO PRODUTO:") + RefProduto);
            return false;
        }
        return true;
    });
}

// Creates the row of a product in a warehouse if there is none, so that the counter UPDATEs that
// follow find one.
bool clsMoveStock::InserirArmazemProduto(qint32 armazem, qint32 produto)
{
    return passoProducao(*this, 8008, QStringLiteral("Falha ao inserir registo Armazem/produto"), [&] {
        // Without a warehouse there is no row to create, and this counts as success.
        if (armazem <= 0) return true;
        if (exec(QStringLiteral("UPDATE ") + tabA() + QStringLiteral(" SET ControloUser = ControloUser WHERE IdProduto = ")
                 + QString::number(produto) + QStringLiteral(" AND IdArmazem = ") + QString::number(armazem))
            > 0)
            return true;
        const QString hoje = DV2004RotinasBase::SQLData(QDate::currentDate());
        // Only the keys and the control fields are given, so the stock columns take the defaults
        // of the table. The callers in this step family do not test the result: a row that is
        // still missing shows up as zero rows in their own UPDATE.
        exec(QStringLiteral("INSERT INTO ") + tabA() + QStringLiteral(" (Idproduto, IdArmazem, Registo, ControloData, ControloUser) VALUES (")
             + QString::number(produto) + QStringLiteral(", ") + QString::number(armazem) + QStringLiteral(", ") + hoje + QStringLiteral(", ")
             + hoje + QStringLiteral(", 'SYS')"));
        return true;
    });
}

// --- work circuit and the counts of a line's orders --------------------------------------------------

bool clsMoveStock::validarCircuitoOrdem(qint32& ordem)
{
    // The check applies only when the work circuit is in use.
    if (!Circuito) return true;
    // An order passes with a circuit assigned to it, SetWorkOrdem 1 and a positive IdWFL, or with
    // at least one row of its own in WorkOrdem. An order that does not exist matches nothing and
    // is refused too.
    if (exec(QStringLiteral("UPDATE OrdemProducao SET Registo = Registo WHERE IdOrdem = ") + QString::number(ordem)
             + QStringLiteral(" AND ((SetWorkOrdem = 1 AND IdWFL > 0) OR (SELECT COUNT(*) FROM WorkOrdem AS W WHERE W.IdOrdem = ")
             + QString::number(ordem) + QStringLiteral(") > 0)"))
        > 0)
        return true;
    recusa(QStringLiteral("Ordem de produção sem circuito de trabalho definido."));
    return false;
}

// Keeps one row in EncProducao for a document line, with the number of its production orders in
// each state. The counts are made again from the orders on each call and not adjusted by one, so a
// repeated call gives the same result.
bool clsMoveStock::actualizarEncProducao(qint32 ordem)
{
    return passoStock(*this, 8001, [&] {
        const auto& tab = Brel2004Rotinas::Tabelas();
        const QString op = QString::number(ordem);
        // Gives the document and the line of the order as two subqueries. The text starts as the
        // value for EP.IdDoc and continues with the condition on EP.IdLinha, so it fits only right
        // after that comparison.
        const QString linhaDaOrdem = QStringLiteral("(SELECT IdEntidade FROM OrdemProducao WHERE IdOrdem = ") + op
                                     + QStringLiteral(") AND EP.IdLinha = (SELECT IdLinhaDoc FROM OrdemProducao WHERE IdOrdem = ") + op + u')';
        // A write that changes nothing tells whether the row exists, which later decides between
        // UPDATE and INSERT.
        const bool existe = exec(QStringLiteral("UPDATE EncProducao SET Registo = Registo WHERE IdEP IN (SELECT EP.IdEP FROM EncProducao AS EP "
                                                "WHERE EP.IdDoc = ")
                                 + linhaDaOrdem + u')')
                            > 0;
        // The orders of the same document line, counted by state.
        QString contagens;
        // The position in this list is the value of EstadoOrdem and the text is the column in
        // EncProducao. Changing the order would put the counts in the wrong columns.
        const char* nomes[] = {"Aberta", "Confirmada", "Anulada", "Producao", "Suspensa", "Encerrada", "Interrompida"};
        for (int k = 0; k < 7; ++k)
            contagens += QStringLiteral(", SUM(CASE WHEN O.EstadoOrdem = %1 THEN 1 ELSE 0 END) AS %2").arg(k).arg(QString::fromLatin1(nomes[k]));
        // The order given is joined as B and leads to the others of the same document line, joined
        // as O, which are the ones counted. With one order at state 1 and two at 3, Confirmada
        // gets 1, Producao gets 2 and the rest 0.
        const db::Recordset r = abre(*adoST_, QStringLiteral("SELECT L.IdDocumento, L.IdLinhaDoc") + contagens
                                                  + QStringLiteral(" FROM OrdemProducao AS O INNER JOIN ") + tab.LinhaDocumento
                                                  + QStringLiteral(" AS L ON L.IdDocumento = O.IdEntidade AND L.IdLinhaDoc = O.IdLinhaDoc "
                                                                   "INNER JOIN OrdemProducao AS B ON B.IdEntidade = O.IdEntidade AND B.IdLinhaDoc = O.IdLinhaDoc "
                                                                   "WHERE B.IdOrdem = ")
                                                  + op + QStringLiteral(" GROUP BY L.IdDocumento, L.IdLinhaDoc"));
        // An order that does not come from a document line has nothing to count, and that is a
        // success.
        if (r.Eof()) return true;
        QStringList valores;
        // The values follow the order of nomes, on which both the UPDATE and the INSERT below
        // depend.
        for (const char* n : nomes) valores << QString::number(W(r, QString::fromLatin1(n)));
        const QString data = adoST_->motor().DataServidorTexto();
        if (existe) {
            QStringList sets;
            for (int k = 0; k < 7; ++k) sets << QString::fromLatin1(nomes[k]) + QStringLiteral(" = ") + valores[k];
            exec(QStringLiteral("UPDATE EncProducao SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(", ControloData = ") + data
                 + QStringLiteral(", ControloUser = ") + utilizador() + QStringLiteral(" WHERE IdDoc = ")
                 + QString::number(W(r, QStringLiteral("IdDocumento"))) + QStringLiteral(" AND IdLinha = ")
                 + QString::number(W(r, QStringLiteral("IdLinhaDoc"))));
        } else {
            QStringList cols;
            for (const char* n : nomes) cols << QString::fromLatin1(n);
            exec(QStringLiteral("INSERT INTO EncProducao (IdDoc, IdLinha, ") + cols.join(QStringLiteral(", "))
                 + QStringLiteral(", Registo, ControloData, ControloUser) VALUES (") + QString::number(W(r, QStringLiteral("IdDocumento")))
                 + QStringLiteral(", ") + QString::number(W(r, QStringLiteral("IdLinhaDoc"))) + QStringLiteral(", ")
                 + valores.join(QStringLiteral(", ")) + QStringLiteral(", ") + data + QStringLiteral(", ") + data + QStringLiteral(", 'SYS')"));
        }
        return true;
    });
}
