// clsMoveStock: the steps of the rest of stock posting that the line posting relies on:
// batch movements, the internal transfer, customer-return links and the invoiced quantities
// of the outside order system. Production steps and the return of a quantity-only delivery
// come with the document-level posting.
#include "base/Brel2004Rotinas.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "stock/LeituraCampos.h"
#include "stock/PassoStock.h"
#include "stock/clsMoveStock.h"

using namespace leitura;
using DV2004RotinasBase::SQLTexto;
using S = ActualizacaoStock;

namespace {
// The batch column a batch operation moves and its sign when posting.
bool colunaLote(short op, QString& coluna, QChar& sinal)
{
    switch (op) {
    case 1: case 6: coluna = QStringLiteral("QtOutLote"); sinal = u'+'; return true;
    case 2: coluna = QStringLiteral("QtOutLote"); sinal = u'-'; return true;
    case 4: case 7: coluna = QStringLiteral("QtInLote"); sinal = u'+'; return true;
    case 5: case 8: coluna = QStringLiteral("QtDevLote"); sinal = u'+'; return true;
    default: return false;
    }
}
// A batch whose balance reached zero closes (with the company's option), else it is open.
QString fechoLote(const QString& lote, const QString& produto)
{
    const QString fecha = config::configBase().LotesClose
                              ? QStringLiteral("CASE WHEN QtInLote > 0 AND QtInLote - QtOutLote - QtDevLote = 0 THEN 1 ELSE 0 END")
                              : QStringLiteral("0");
    return QStringLiteral("UPDATE ProdutoLote SET CloseLote = ") + fecha + QStringLiteral(" WHERE IdLote = ") + lote
           + QStringLiteral(" AND IdProduto = ") + produto;
}
} // namespace

bool clsMoveStock::FazMovimentoLote(short opLote)
{
    OpLotes = opLote;
    return passoStock(*this, 1140, [&] {
        const QString q = num(qt);
        const QString lote = QString::number(LoteID), prod = QString::number(Produto);
        auto linhaArmazem = [&](qint32 armazem) {
            const QString chave = QStringLiteral(" WHERE IdLote = ") + lote + QStringLiteral(" AND Idproduto = ") + prod
                                  + QStringLiteral(" AND IdArmazem = ") + QString::number(armazem);
            if (exec(QStringLiteral("UPDATE ArmazemLote SET ControloData = ControloData") + chave) == 0)
                exec(QStringLiteral("INSERT INTO ArmazemLote (IdLote, Idproduto, IdArmazem, Registo, ControloData, ControloUser) VALUES (")
                     + lote + QStringLiteral(", ") + prod + QStringLiteral(", ") + QString::number(armazem) + QStringLiteral(", ") + hoje()
                     + QStringLiteral(", ") + hoje() + QStringLiteral(", 'SYS')"));
            return chave;
        };
        auto movimento = [&](qint32 armazem, short op) {
            exec(QStringLiteral("INSERT INTO MovimentoLote (IdLinhaDoc, IdLote, IdProduto, IdArmazem, QtMovLT, OpMovLT, ControloData, Registo, Controlouser) VALUES (")
                 + QString::number(LinActual) + QStringLiteral(", ") + lote + QStringLiteral(", ") + prod + QStringLiteral(", ")
                 + QString::number(armazem) + QStringLiteral(", ") + q + QStringLiteral(", ") + QString::number(op) + QStringLiteral(", ")
                 + adoST_->motor().DataServidorTexto() + QStringLiteral(", ") + adoST_->motor().DataServidorTexto() + QStringLiteral(", ")
                 + utilizador() + u')');
        };
        if (opLote == 9) {
            exec(QStringLiteral("UPDATE ArmazemLote SET ") + S::soma(QStringLiteral("QtOutLote"), u'+', q) + linhaArmazem(ArmazemID));
            exec(QStringLiteral("UPDATE ArmazemLote SET ") + S::soma(QStringLiteral("QtInLote"), u'+', q) + linhaArmazem(Entidade));
            movimento(ArmazemID, -9);
            movimento(Entidade, 9);
            return true;
        }
        QString coluna;
        QChar sinal;
        if (!colunaLote(opLote, coluna, sinal)) {
            recusa(QStringLiteral("Operação de lote inválida na linha Nº ") + QString::number(Linha));
            return false;
        }
        if (exec(QStringLiteral("UPDATE ProdutoLote SET ") + S::soma(coluna, sinal, q) + QStringLiteral(" WHERE IdLote = ") + lote
                 + QStringLiteral(" AND IdProduto = ") + prod)
            != 1) {
            recusa(QStringLiteral("Lote do produto [") + RefProduto + QStringLiteral("] não encontrado."));
            return false;
        }
        exec(QStringLiteral("UPDATE ArmazemLote SET ") + S::soma(coluna, sinal, q) + linhaArmazem(ArmazemID));
        movimento(ArmazemID, opLote);
        exec(fechoLote(lote, prod));
        return true;
    });
}

bool clsMoveStock::AnulaMovimentoLote(short opLote)
{
    OpLotes = opLote;
    return passoStock(*this, 1141, [&] {
        if (exec(QStringLiteral("DELETE FROM MovimentoLote WHERE IdLinhaDoc = ") + QString::number(LinActual)) < 1) {
            recusa(QStringLiteral("Movimento associado ao lote não detectado."));
            return false;
        }
        const QString q = num(qt);
        const QString lote = QString::number(LoteID), prod = QString::number(Produto);
        auto armazem = [&](qint32 w) {
            return QStringLiteral(" WHERE IdLote = ") + lote + QStringLiteral(" AND Idproduto = ") + prod + QStringLiteral(" AND IdArmazem = ")
                   + QString::number(w);
        };
        if (opLote == 9) {
            exec(QStringLiteral("UPDATE ArmazemLote SET ") + S::soma(QStringLiteral("QtOutLote"), u'-', q) + armazem(ArmazemID));
            exec(QStringLiteral("UPDATE ArmazemLote SET ") + S::soma(QStringLiteral("QtInLote"), u'-', q) + armazem(Entidade));
            return true;
        }
        QString coluna;
        QChar sinal;
        if (!colunaLote(opLote, coluna, sinal)) {
            recusa(QStringLiteral("Operação de lote inválida na linha Nº ") + QString::number(Linha));
            return false;
        }
        const QChar inverso = sinal == u'+' ? u'-' : u'+';
        exec(QStringLiteral("UPDATE ProdutoLote SET ") + S::soma(coluna, inverso, q) + QStringLiteral(" WHERE IdLote = ") + lote
             + QStringLiteral(" AND IdProduto = ") + prod);
        exec(QStringLiteral("UPDATE ArmazemLote SET ") + S::soma(coluna, inverso, q) + armazem(ArmazemID));
        exec(fechoLote(lote, prod));
        return true;
    });
}

// --- internal transfer --------------------------------------------------------------------------

bool clsMoveStock::LancaTransferencia()
{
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
            const double r = ProcReserva ? 0 : QuantidadeReservada();
            origem.guardaA << QStringLiteral("(QtStockProduto - (") + num(r) + QStringLiteral(") - QtExtProduto) >= (") + q + u')';
        }
        if (exec(origem.sqlA(tab.ArmProd, Produto, ArmazemID)) < 1) {
            recusa(QStringLiteral("[PRODUTO/ARMAZEM] - Quantidade em armazem do produto [") + RefProduto + QStringLiteral("] não é suficiente."));
            return false;
        }
        VerificarArmProdEntidade();
        destino.a << S::soma(QStringLiteral("QtStockProduto"), u'+', q) << S::soma(QStringLiteral("AcQtInProduto"), u'+', q)
                  << S::soma(QStringLiteral("ValAcInProduto"), u'+', v) << QStringLiteral("PUInProduto = ") + p
                  << QStringLiteral("DtUltInProduto = ") + d;
        if (exec(destino.sqlA(tab.ArmProd, Produto, Entidade)) < 1) {
            recusa(QStringLiteral("[PRODUTO/ARMAZEM] - 2º Movimento de [") + RefProduto + QStringLiteral("] não efectuado."));
            return false;
        }
        bool r = RegistarMovimento();
        if (r && ActQt && !ProcStock && LoteID != 0) r = FazMovimentoLote(9);
        return r;
    });
}

bool clsMoveStock::AnularTransferencia()
{
    return passoStock(*this, 1104, [&] {
        const auto& tab = Brel2004Rotinas::Tabelas();
        const QString q = num(qt), v = num(ValorLiq);
        exec(QStringLiteral("UPDATE ") + tab.Produto + QStringLiteral(" SET ExportProduto = 0 WHERE IdProduto = ") + QString::number(Produto));
        S destino, origem;
        destino.a << S::soma(QStringLiteral("AcQtInProduto"), u'-', q) << S::soma(QStringLiteral("ValAcInProduto"), u'-', v)
                  << S::soma(QStringLiteral("QtStockProduto"), u'-', q) << QStringLiteral("PUInProduto = PUInProduto + 0");
        if (!ExistenciaNegativa()) {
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
        if (ActQt && LoteID != 0) return AnulaMovimentoLote(9);
        return true;
    });
}

// --- steps that come with the document-level posting --------------------------------------------

// These say plainly that they are not available yet; the line then fails.
bool clsMoveStock::naoDisponivel(const QString& passo)
{
    recusa(QStringLiteral("NÃO DISPONÍVEL: ") + passo + QStringLiteral(" [") + RefProduto + u']');
    return false;
}

bool clsMoveStock::LancaEntradaProducao() { return naoDisponivel(QStringLiteral("ENTRADA DE PRODUÇÃO")); }
bool clsMoveStock::LancaSaidaProducao() { return naoDisponivel(QStringLiteral("SAÍDA DE PRODUÇÃO")); }
bool clsMoveStock::AnularEntradaProducao() { return naoDisponivel(QStringLiteral("ANULAR ENTRADA DE PRODUÇÃO")); }
bool clsMoveStock::AnularSaidaProducao() { return naoDisponivel(QStringLiteral("ANULAR SAÍDA DE PRODUÇÃO")); }
bool clsMoveStock::LancaDevolucaoEntrega() { return naoDisponivel(QStringLiteral("DEVOLUÇÃO DE GUIA DE REMESSA")); }

bool clsMoveStock::RegistarDevolucaoVenda(qint64 idMov)
{
    return passoStock(*this, 7802, [&] {
        exec(QStringLiteral("INSERT INTO MovimentoDV (IdMov, QtDV, IdProdDV, IdDocDV, IdLinDV, Registo, ControloData, ControloUser) VALUES (")
             + QString::number(idMov) + QStringLiteral(", ") + num(std::abs(qt)) + QStringLiteral(", ") + QString::number(Produto)
             + QStringLiteral(", ") + QString::number(DocActual) + QStringLiteral(", ") + QString::number(LinActual) + QStringLiteral(", ")
             + hoje() + QStringLiteral(", ") + hoje() + QStringLiteral(", 'SYS')"));
        return true;
    });
}

bool clsMoveStock::RegistarQtFaturada(bool, qint32, qint32, qint32, qint32, Currency)
{
    return naoDisponivel(QStringLiteral("QUANTIDADES FATURADAS DO SISTEMA EXTERNO"));
}
