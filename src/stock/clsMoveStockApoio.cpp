// clsMoveStock: the internal transfer, the customer return of a delivery with its return
// links, and the invoiced quantities reported to the outside order system.
#include "base/Brel2004Rotinas.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "stock/LeituraCampos.h"
#include "stock/PassoStock.h"
#include "db/BaseApoio.h"
#include "stock/clsMoveStock.h"

using namespace leitura;
using DV2004RotinasBase::SQLTexto;
using S = ActualizacaoStock;

// --- internal transfer --------------------------------------------------------------------------

bool clsMoveStock::LancaTransferencia()
{
    // Moves the line's quantity from the warehouse in ArmazemID to the one in Entidade, which is
    // used here as a warehouse id. The product's own stock total is left alone, since nothing
    // enters or leaves it overall; only its ExportProduto mark is reset. The source goes first
    // because its update carries the stock test, so a shortage is refused before the destination
    // row, the movement or the lot is touched.
    return passoStock(*this, 1103, [&] {
        const auto& tab = Brel2004Rotinas::Tabelas();
        const QString q = num(qt), v = num(ValorLiq), p = num(Preco), d = SQLTexto(DATA);
        exec(QStringLiteral("UPDATE ") + tab.Produto + QStringLiteral(" SET ExportProduto = 0 WHERE IdProduto = ") + QString::number(Produto));
        RegistarEncomendaProduto();
        S origem, destino;
        origem.a << S::soma(QStringLiteral("QtStockProduto"), u'-', q) << S::soma(QStringLiteral("AcQtOutProduto"), u'+', q)
                 << S::soma(QStringLiteral("ValAcOutProduto"), u'+', v) << QStringLiteral("PUOutProduto = ") + p
                 << QStringLiteral("DtUltOutProduto = ") + d;
        if (!ExistenciaNegativa()) {
            // Free stock is the warehouse's stock less what is reserved and what is held outside.
            // With 10 in stock, 2 reserved and 3 outside, a transfer of 5 passes and one of 6
            // matches no row, which the count below turns into a refusal. A line with ProcReserva
            // set leaves the reservations out of the sum.
            const double r = ProcReserva ? 0 : QuantidadeReservada();
            origem.guardaA << QStringLiteral("(QtStockProduto - (") + num(r) + QStringLiteral(") - QtExtProduto) >= (") + q + u')';
        }
        if (exec(origem.sqlA(tab.ArmProd, Produto, ArmazemID)) < 1) {
            recusa(QStringLiteral("[PRODUTO/ARMAZEM] - Quantidade em armazem do produto [") + RefProduto + QStringLiteral("] não é suficiente."));
            return false;
        }
        // The destination may never have held this product. Its row is created here when Entidade
        // is above 0, because the update that follows can only add to a row that exists.
        VerificarArmProdEntidade();
        destino.a << S::soma(QStringLiteral("QtStockProduto"), u'+', q) << S::soma(QStringLiteral("AcQtInProduto"), u'+', q)
                  << S::soma(QStringLiteral("ValAcInProduto"), u'+', v) << QStringLiteral("PUInProduto = ") + p
                  << QStringLiteral("DtUltInProduto = ") + d;
        if (exec(destino.sqlA(tab.ArmProd, Produto, Entidade)) < 1) {
            recusa(QStringLiteral("[PRODUTO/ARMAZEM] - 2º Movimento de [") + RefProduto + QStringLiteral("] não efectuado."));
            return false;
        }
        bool r = RegistarMovimento();
        if (r && ActQt && !ProcStock && LoteID != 0) r = fazMovimentoLote(9);
        return r;
    });
}

bool clsMoveStock::AnularTransferencia()
{
    // Takes the goods back from the destination first, so the stock test now falls on that
    // warehouse: what it has since passed on cannot be returned. A missing destination row is
    // refused, not created. Adding 0 to PUInProduto and PUOutProduto keeps the last prices as they
    // stand, and the last dates are not wound back either.
    return passoStock(*this, 1104, [&] {
        const auto& tab = Brel2004Rotinas::Tabelas();
        const QString q = num(qt), v = num(ValorLiq);
        exec(QStringLiteral("UPDATE ") + tab.Produto + QStringLiteral(" SET ExportProduto = 0 WHERE IdProduto = ") + QString::number(Produto));
        S destino, origem;
        destino.a << S::soma(QStringLiteral("AcQtInProduto"), u'-', q) << S::soma(QStringLiteral("ValAcInProduto"), u'-', v)
                  << S::soma(QStringLiteral("QtStockProduto"), u'-', q) << QStringLiteral("PUInProduto = PUInProduto + 0");
        if (!ExistenciaNegativa()) {
            // QuantidadeReservada takes its warehouse from ArmazemID, so the member points at the
            // destination for this one call. It must be put back before the source's update
            // further down, which reads the same member.
            const qint32 armazem = ArmazemID;
            ArmazemID = Entidade;
            const double r = ProcReserva ? 0 : QuantidadeReservada();
            ArmazemID = armazem;
            destino.guardaA << QStringLiteral("(QtStockProduto - (") + num(r) + QStringLiteral(") - QtExtProduto) >= (") + q + u')';
        }
        if (exec(destino.sqlA(tab.ArmProd, Produto, Entidade)) < 1) {
            recusa(QStringLiteral("[PRODUTO/ARMAZEM] - Quantidade em armazem do produto [") + RefProduto + QStringLiteral("] não é suficiente."));
            return false;
        }
        origem.a << S::soma(QStringLiteral("AcQtOutProduto"), u'-', q) << S::soma(QStringLiteral("ValAcOutProduto"), u'-', v)
                 << S::soma(QStringLiteral("QtStockProduto"), u'+', q) << QStringLiteral("PUOutProduto = PUOutProduto + 0");
        if (exec(origem.sqlA(tab.ArmProd, Produto, ArmazemID)) < 1) {
            recusa(QStringLiteral("[PRODUTO/ARMAZEM] - 2º Movimento de [") + RefProduto + QStringLiteral("] não efectuado."));
            return false;
        }
        if (ActQt && LoteID != 0) return anulaMovimentoLote(9);
        return true;
    });
}

// --- customer return of a delivery -------------------------------------------------------------------

// Quantities only: the delivery carried no sale values.
bool clsMoveStock::DevolucaoEntrega()
{
    // Entries in s.p go to the product row alone, while ambos puts the same term on the product
    // and warehouse rows. When no quantity moves, only the return date and the ExportProduto mark
    // change.
    return passoStock(*this, 7801, [&] {
        const auto& tab = Brel2004Rotinas::Tabelas();
        const bool quant = ActQt && !ProcStock;
        const QString q = num(qt), d = SQLTexto(DATA);
        S s;
        s.p << QStringLiteral("ExportProduto = 0");
        s.ambos(QStringLiteral("DtUltDevCliProduto = ") + d);
        if (quant) {
            s.ambos(S::soma(QStringLiteral("AcQtDevCliProduto"), u'+', q));
            s.ambos(S::soma(QStringLiteral("QtStockProduto"), u'+', q));
            s.ambos(S::soma(QStringLiteral("AcQtVendProduto"), u'-', q));
        }
        // The sold total must cover what comes back: with 8 sold, a return of 10 matches no row.
        // The test rides on a single statement, and on the warehouse's it compares with what that
        // warehouse sold, not with the product's total.
        if (GereStock && quant && !ExistenciaNegativa()) {
            const QString g = QStringLiteral("AcQtVendProduto >= (") + q + u')';
            if (CreditoArmOFF || !TemArmazens) s.guardaP << g;
            else s.guardaA << g;
        }
        if (exec(s.sqlP(tab.Produto, Produto)) == 0) {
            recusa(QStringLiteral("Acumulados de Vendas inferiores aos da devolução de [") + RefProduto + u']');
            return false;
        }
        if (ActValor) RecalcularPMC();
        bool r = RegistarMovimento();
        if (FazMovArmazem && r && exec(s.sqlA(tab.ArmProd, Produto, ArmazemID)) != 1) {
            recusa(QStringLiteral("[PRODUTO/ARMAZEM] - Acumulados de Vendas inferiores aos da devolução de [") + RefProduto + u']');
            r = false;
        }
        if (ActQt && r && !ProcStock && LoteID != 0) r = fazMovimentoLote(2);
        return r;
    });
}

bool clsMoveStock::InserirMovimentoDV(qint64 idMov)
{
    // Ties the movement idMov to the current document and line. The quantity is stored without its
    // sign, so -3 and 3 both give 3 and QtDV alone does not tell the direction.
    return passoStock(*this, 7802, [&] {
        exec(QStringLiteral("INSERT INTO MovimentoDV (IdMov, QtDV, IdProdDV, IdDocDV, IdLinDV, Registo, ControloData, ControloUser) VALUES (")
             + QString::number(idMov) + QStringLiteral(", ") + num(std::abs(qt)) + QStringLiteral(", ") + QString::number(Produto)
             + QStringLiteral(", ") + QString::number(DocActual) + QStringLiteral(", ") + QString::number(LinActual) + QStringLiteral(", ")
             + hoje() + QStringLiteral(", ") + hoje() + QStringLiteral(", 'SYS')"));
        return true;
    });
}

// --- invoiced quantities of the outside order system ---------------------------------------------------

bool clsMoveStock::RegistarQtFaturada(bool lancar, qint32 linOrigem, qint32 docOrigem, qint32 linha, qint32 documento, Currency quantidade)
{
    return passoStock(*this, 8501, [&] {
        const QString tabela = BaseApoio::Tabela(*adoST_, config::configBase().BDApoio, QStringLiteral("QtFaturada"));
        // Operacao carries the direction, 0 for a posting and 1 for its undo, because the quantity
        // is stripped of its sign on the next line. Readers of either table need both columns to
        // get a net figure.
        const QString operacao = lancar ? QStringLiteral("0") : QStringLiteral("1");
        const QString q = num(quantidade.raw() < 0 ? -quantidade : quantidade);
        // The select list follows the order of colunas below, so the two must change together.
        // Both inserts share it and differ only in the date expression. The order's numbers come
        // from DocExternoLin, not from the caller.
        auto selecao = [&](const QString& data) {
            return QStringLiteral(" SELECT NumDocExt, NumLinExt, IdLinhaDoc, IdDocumento, ") + QString::number(linha) + QStringLiteral(", ")
                   + QString::number(documento) + QStringLiteral(", ") + utilizador() + QStringLiteral(", ") + data + QStringLiteral(", ")
                   + operacao + QStringLiteral(", ") + q + QStringLiteral(" FROM DocExternoLin WHERE IdLinhaDoc = ")
                   + QString::number(linOrigem) + QStringLiteral(" AND IdDocumento = ") + QString::number(docOrigem);
        };
        const QString colunas = QStringLiteral(" (Numero, LinhaDocumento, IdLinhaDocEC, IdDocumentoEC, IdLinhaDocFT, IdDocumentoFT, "
                                               "OperadorDV, DataHoraDV, Operacao, Quantidade)");
        const long long n = exec(QStringLiteral("INSERT INTO ") + tabela + colunas + selecao(adoST_->motor().Agora()));
        // The insert adds as many rows as the select finds. An origin line without a DocExternoLin
        // row gives 0 and is refused, so this step suits only lines that came from an outside
        // order.
        if (n != 1) {
            recusa(QStringLiteral("Falha ao inserir dados na tabela QtFaturada (") + QString::number(n) + QStringLiteral("..."));
            return false;
        }
        // The local copy keeps the server's date and time as 19-character text.
        const QString agoraTexto = adoST_->motor().DataHoraServidorTexto();
        const long long m = exec(QStringLiteral("INSERT INTO DocExternoQtF") + colunas + selecao(agoraTexto));
        if (m != 1) {
            recusa(QStringLiteral("Falha ao inserir dados na tabela Controlo da QtFaturada (") + QString::number(m) + QStringLiteral("..."));
            return false;
        }
        return true;
    });
}
