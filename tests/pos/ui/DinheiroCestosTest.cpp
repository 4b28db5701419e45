// Money to the cent whatever the basket: baskets made up from a seed go through the sale's own
// checkout and save, and each stored document is then read as a tax auditor reads it.
#include "pos/VendaDb.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsVunkeCfg.h"
#include "db/Recordset.h"
#include "documents/CalculoValores.h"
#include "documents/ConfereDocumento.h"
#include "documents/TextoQRCode.h"
#include "documents/clsCertificarDoc.h"
#include "lists/ConsultasListas.h"
#include "platform/TextFile.h"
#include "print/AvisosImpressao.h"
#include "print/ClsImprimir.h"
#include "print/ImpressorasDemo.h"
#include "print/RotinasImpressao.h"
#include "pos/ContaMesa.h"
#include "pos/ContaTroco.h"
#include "pos/FechoConta.h"
#include "pos/OperacoesConta.h"
#include "pos/TabelaTroco.h"
#include "pos/clsMesas.h"
#include "pos/till/FechoCaixa.h"
#include "pos/ui/NumeroDV.h"
#include "pos/ui/frmTroco.h"
#include "posting/clsDocumento.h"
#include "support/CestosGerados.h"
#include "support/Feito.h"
#include "support/OperadorServidor.h"
#include "support/PaginasPdf.h"
#include "support/Trabalhos.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>

namespace dinheirocestos {

using kvtest::Cesto;
using kvtest::LinhaCesto;
using kvtest::Colunas;
using Parte = std::vector<std::pair<size_t, Currency>>;

Currency eur(const char* t) { return Currency::fromText(QString::fromLatin1(t)); }
QString dois(Currency v) { return QString::number(v.toDouble(), 'f', 2); }
bool emCentimos(Currency v) { return v.raw() % 100 == 0; }

// A counter sale point issuing invoice-receipts (FR) to customer C1 and credit notes (NC) of
// them, cash in slot 0 and card in slot 1, selling the generator's catalogue.
class DinheiroCestosTest : public kvtest::VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        kvtest::dialogs().clear();
        const Colunas comum{{QStringLiteral("StSerieTipoDoc"), 1}, {QStringLiteral("MovStockDoc"), 1}, {QStringLiteral("TipoStockDoc"), 0},
                            {QStringLiteral("ActQuantDoc"), 1}, {QStringLiteral("FazMovTesDoc"), 1}, {QStringLiteral("NDigNumDoc"), 6}};
        Colunas fr = comum, nc = comum;
        for (const auto& [c, v] : {std::pair{"CodTipoDoc", QVariant(QStringLiteral("FR"))}, {"TipoMovDoc", 1}, {"ActValorDoc", 1}, {"ActExiDoc", 1}, {"TipoCCDoc", 3}})
            fr.emplace_back(QString::fromLatin1(c), v);
        for (const auto& [c, v] : {std::pair{"CodTipoDoc", QVariant(QStringLiteral("NC"))}, {"TipoMovDoc", 2}, {"TipoCCDoc", 4}})
            nc.emplace_back(QString::fromLatin1(c), v);
        fr_ = tipoSaft(27, QStringLiteral("AAJFJ4VH"), fr);
        validaSerie(fr_);
        nc_ = tipoSaft(4, QStringLiteral("AAJFJ4VH"), nc);
        validaSerie(nc_);
        insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"),
               {{QStringLiteral("CodEntidade"), QStringLiteral("C1")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Café Central, Lda")},
                {QStringLiteral("NCtrEntidade"), QStringLiteral("123456789")}, {QStringLiteral("ActivaEntidade"), 1}});
        // A customer exempt from VAT, for the reason he carries.
        insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"),
               {{QStringLiteral("CodEntidade"), QStringLiteral("C2")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Embaixada, Missão")},
                {QStringLiteral("NCtrEntidade"), QStringLiteral("600000000")}, {QStringLiteral("ActivaEntidade"), 1},
                {QStringLiteral("IvaIsentoEntidade"), 1}, {QStringLiteral("CodIIvaEntidade"), QStringLiteral("M99")}});
        cartao_ = insere(QStringLiteral("TipoPagamento"), QStringLiteral("IdTipoPagamento"),
                         {{QStringLiteral("CodTipoPagamento"), QStringLiteral("MB")}, {QStringLiteral("DescTipoPagamento"), QStringLiteral("Multibanco")},
                          {QStringLiteral("DesignIniTipoPagamento"), QStringLiteral("Multibanco")}, {QStringLiteral("NumerarioMov"), 0}});
        const Colunas comStock{{QStringLiteral("ControlaStock"), 1}, {QStringLiteral("StockNegativo"), 1}, {QStringLiteral("QtStockProduto"), 100}};
        for (const kvtest::ProdutoCesto& p : kvtest::ProdutosCesto()) {
            const QString ref = QString::fromLatin1(p.referencia);
            if (coluna(QStringLiteral("SELECT COUNT(*) FROM Produto WHERE RefProduto = '%1'").arg(ref)) == u"0") produto(ref, p.taxa, comStock);
        }
        produto(QStringLiteral("PAS"), "13", comStock);
        mesaM1(mesas_);

        fecho_ = std::make_unique<FechoConta>();
        estacao_ = posto(cn());
        ligaFecho(*fecho_, *estacao_, mesas_, cfg_, QStringLiteral("C1"));
        clsPostoVenda& pv = estacao_->posto;
        pv.setTipoDocID(0, fr_);
        pv.setTipoDocID(3, nc_);
        pv.setTipoDocSAFT(3, 4);
        fecho_->lerTotal = [this] { return mostrado_; };
        fecho_->imprime = [](const Cls2004Numeracao&, const QString&, const QString&, const QString&, const QString&, bool) { return true; };
        ASSERT_TRUE(fecho_->CarregaClientePosto());
        direitos_ = users::userFact().Propriedades;
        users::userFact().Propriedades = QString(users::kDireitoNotaCredito - 1, '0') + "1" + QString(700, '0');
        ivaFinal_ = config::configBase().CalculoIvaFinal;
        // The payment screen's discount field holds the baskets' percentages (17,7 %) whole.
        percentagemFormato_ = config::configBase().PercentagemFormato;
        config::configBase().PercentagemFormato = QStringLiteral("##0.00");
    }
    void TearDown() override
    {
        frmTroco::Descarrega();
        users::userFact().Propriedades = direitos_;
        config::configBase().CalculoIvaFinal = ivaFinal_;
        config::configBase().PercentagemFormato = percentagemFormato_;
        VendaDb::TearDown();
    }

    // The company's way of VAT and the sale point's customer (the exempt one or not) a basket
    // is sold with.
    void vende(const Cesto& c)
    {
        config::configBase().CalculoIvaFinal = c.ivaFinal;
        estacao_->posto.setEntidadeCodigo(c.isento ? QStringLiteral("C2") : QStringLiteral("C1"));
        ASSERT_TRUE(fecho_->CarregaClientePosto());
    }

    // The lines on the account as the sale screen's keys put them: a line discount gives the
    // price less it, rounded half up, beside the table price.
    QString pedeCesto(const Cesto& c)
    {
        for (const LinhaCesto& x : c.linhas) {
            ContaMesa::LinhaPedido p;
            p.conta = QStringLiteral("M1");
            p.referencia = p.descricao = x.referencia;
            p.quantidade = x.quantidade;
            p.precoTabela = x.preco;
            p.preco = x.desconto.isZero() ? x.preco
                                          : platform::arredonda(Currency::fromDouble(x.preco.toDouble() * (1.0 - x.desconto.toDouble() / 100.0)), 2,
                                                                platform::Rounding::HalfUp);
            p.desconto = x.desconto;
            p.taxaIva = x.taxa;
            p.ivaIncluido = x.ivaIncluido;
            p.codIsencao = x.isencao;
            if (ContaMesa::InserirLinhaPedido(cn(), p, false, QStringLiteral("ANA")) <= 0) return QStringLiteral("linha recusada na conta");
        }
        return {};
    }

    // The payment screen itself, handed the account as the sale screen hands it (Recebe), loaded by its
    // own loader and asked its amount: the payment discount typed into its field, a partial
    // payment's quantities moved line by line as the touches move them (parte: the quantity
    // chosen of each line, by its index on the account) and confirmed; then paid in cash, a
    // round note above the amount, or by card for the amount.
    void ecraPagamento(Currency percentagem, bool cartao, qint16 motivo, const Parte& parte = {})
    {
        fecho_->mostraTroco = [this, percentagem, cartao, motivo, parte](TrocoEntrada& e, TrocoResultado& r) {
            frmTroco& t = frmTroco::instancia();
            clsFichaEntidade cliente = e.Cliente;
            t.Recebe(e, &cliente);
            t.Visor = nullptr;
            t.Mostra();
            mostradoEcra_ = Currency::fromDouble(e.myTotDocEuro);
            totalParte_ = t.EcrValor[0]->valor();
            if (!parte.empty()) {
                t.PressBotao(4);
                // The account's lines by their index, as the grid shows them before any move.
                std::vector<qlonglong> ids;
                for (int k = 1; k <= t.mNumLinhasTalao; ++k) ids.push_back(t.mLinhasTalao.Valor(1, k).toLongLong());
                for (const auto& [i, q] : parte) {
                    if (i >= ids.size()) continue;
                    auto* g = t.GridTalao;
                    // A unit a touch; a weighed line's last touch takes what is left.
                    const int64_t toques = (q.raw() + Currency(1).raw() - 1) / Currency(1).raw();
                    for (int64_t k = 0; k < toques; ++k) {
                        int linha = -1;
                        for (int m = 0; m < g->model()->rowCount(); ++m)
                            if (g->model()->index(m, 0).data(Qt::EditRole).toLongLong() == ids[i]) linha = m;
                        if (linha < 0) break;
                        g->setCurrentIndex(g->model()->index(linha, 3));
                        t.PassaUnidadeFinal();
                    }
                }
                totalParte_ = t.EcrValor[4]->valor();
                t.EcrDesconto->setValor(percentagem);
                t.PressBotao(5);
                t.CarregaLinhasParcial();
                r.bPagParcial = t.bPagParcial;
            } else if (!percentagem.isZero()) {
                t.EcrDesconto->setValor(percentagem);
                t.CalculaTotaisConta(t.MesaCod);
            }
            pedido_ = t.EcrValor[0]->valor();
            Currency entregue = pedido_;
            if (cartao) {
                e.ObjMPag->AddPag(cartao_, QStringLiteral("MB"), QStringLiteral("Multibanco"), pedido_, Currency());
            } else {
                entregue = entregue_ >= pedido_ ? entregue_ : Currency(int((pedido_.raw() + 49999) / 50000) * 5);
                e.ObjMPag->AddPag(numerario_, QStringLiteral("NUM"), QStringLiteral("Numerário"), pedido_, entregue - pedido_);
            }
            r.bOk = true;
            r.iMotivoNC = motivo;
            r.ValorPagar = pedido_;
            r.ValorEntregue = entregue;
            r.ValorTroco = entregue - pedido_;
            r.PercDesc = t.EcrDesconto->valor();
            r.desconto = t.desconto;
            r.Cliente.CopiarDe(cliente);
            t.setCliente(nullptr);
            t.ObjMPag = nullptr;
            t.ObjTaxFree = nullptr;
        };
    }

    // Sells the account at the payment screen; the document's id, or 0 with why in falha.
    qint32 fecha(Currency percentagem, bool cartao, qint16 motivo, QString& falha, const Parte& parte = {})
    {
        mostrado_ = ContaMesa::TotaisConta(cn(), QStringLiteral("M1"), 2).total;
        ecraPagamento(percentagem, cartao, motivo, parte);
        kvtest::dialogs().clear();
        if (!fecho_->FecharConta(false, true, QString(), false, Currency(-1))) {
            falha = QStringLiteral("não gravado: ") + kvtest::dialogs().messages().join(u'|');
            return 0;
        }
        if (mostradoEcra_ != mostrado_) falha = QStringLiteral("o ecrã de pagamento recebeu %1, a venda mostrava %2").arg(dois(mostradoEcra_), dois(mostrado_));
        return fecho_->venda.mIdDocumento;
    }

    // The credit note of some lines of a sale, loaded as the credit key loads them, paid back
    // by card or in cash on the payment screen.
    qint32 credita(qint32 venda, const std::vector<size_t>& quais, QString& falha, bool cartao = false)
    {
        const std::vector<OperacoesConta::LinhaCredito> linhas = OperacoesConta::LinhasNotaCredito(cn(), venda);
        // After a partial payment the sale holds fewer lines: those it has, else its first.
        std::vector<size_t> dela;
        for (size_t i : quais)
            if (i < linhas.size()) dela.push_back(i);
        if (dela.empty()) dela.push_back(0);
        for (size_t i : dela) {
            if (i >= linhas.size()) continue;
            const ContaMesa::LinhaPedido l = OperacoesConta::PedidoCredito(linhas[i], QStringLiteral("M1"));
            if (ContaMesa::InserirLinhaPedido(cn(), l, false, QStringLiteral("ANA")) <= 0) {
                falha = QStringLiteral("linha de crédito recusada na conta");
                return 0;
            }
        }
        clsPostoVenda& pv = estacao_->posto;
        mesas_.setMesaCredito(true);
        mesas_.setDocOrigem(venda);
        pv.setTipoDocSel(3);
        const auto repoe = qScopeGuard([&] {
            mesas_.setMesaCredito(false);
            mesas_.setDocOrigem(0);
            pv.setTipoDocSel(0);
        });
        return fecha(Currency(), cartao, 2, falha);
    }

    // Sale id annulled by the operator, as the document list annuls it: its entry stays beside
    // the reversal the annulment writes. Empty when it is.
    QString anula(qint32 id)
    {
        const auto fim = qScopeGuard([] { users::userFact().CODIGO.clear(); });
        users::userFact().CODIGO = QStringLiteral("TESTE");
        if (!operadorEntrou_) kvtest::entraOperador(cnDono(), cn(), users::userFact().CODIGO);
        operadorEntrou_ = true;
        if (const platform::Resultado j = EntradaUtilizador::JulgaAntes(cn(), users::userFact().CODIGO); !j) return j.texto();
        clsDocumento doc;
        doc.AdoDoc = &cn();
        db::Transaccao t(cn());
        if (const platform::Resultado a = doc.Anular(id, false, true, false, 2, false); !a) return a.texto();
        if (const platform::Resultado m = doc.MudarEstado(id, 1, 2, false, QStringLiteral("CLIENTE REJEITOU OS PRODUTOS")); !m) return m.texto();
        return t.Commit() ? QString() : cn().lastError();
    }

    // The credit note's type: posting its payments as its own treasury movements, or none (the
    // demo's NC, given back by the refund writer).
    void notaComTesouraria(bool propria)
    {
        execDono(QStringLiteral("UPDATE TipoDocumento SET FazMovTesDoc = %1, TipoCCDoc = %2 WHERE IdTipoDoc = %3").arg(propria ? 1 : 0).arg(propria ? 4 : 2).arg(nc_));
    }

    // A credit note gives back what its payment screen asked, once: one exit of the till of
    // that amount and kind, tied to its entry. Empty when it does.
    QString devolveNaCaixa(qint32 credito, bool cartao, Currency pedido)
    {
        const db::Recordset m = cn().Query(QStringLiteral("SELECT M.IdTipoMovInterno, M.IdMovConta, M.DebMovConta, M.CreMovConta FROM MovimentoContaB M "
                                                          "INNER JOIN CCorrente C ON C.IdCC = M.IdMovCC WHERE C.IdDocumento = ?"),
                                           {credito});
        if (m.RecordCount() != 1) return QStringLiteral("a nota de crédito tem %1 movimentos no caixa").arg(m.RecordCount());
        const qint32 tipo = qint32(m.Long(QStringLiteral("IdTipoMovInterno")));
        if (tipo != (cartao ? cartao_ : numerario_) || m.Long(QStringLiteral("IdMovConta")) != caixa_ || !m.Cur(QStringLiteral("DebMovConta")).isZero()
            || m.Cur(QStringLiteral("CreMovConta")) != pedido)
            return QStringLiteral("a nota de crédito de %1 saiu do caixa %2 como %3 (tipo %4)")
                .arg(dois(pedido))
                .arg(m.Long(QStringLiteral("IdMovConta")))
                .arg(dois(m.Cur(QStringLiteral("CreMovConta"))))
                .arg(tipo);
        return {};
    }

    // A line credited whole gives back what it was paid, to the cent: a price with VAT its value
    // with VAT; a net price its net, and its VAT too where each line's VAT is its own (with VAT
    // on the total a credit note's VAT is its own total's). Empty when each does.
    QString devolveOQuePagou(qint32 credito)
    {
        const db::Recordset rs = cn().Query(
            QStringLiteral("SELECT C.NumLinhaDoc AS Linha, C.LiquidoLinhaDoc AS CL, C.TotIvaLinhaDoc AS CI, C.QuantLinhaDoc AS CQ, "
                           "V.LiquidoLinhaDoc AS VL, V.TotIvaLinhaDoc AS VI, V.QuantLinhaDoc AS VQ, V.IvaIncLinhaDoc AS Inc "
                           "FROM LinhaDocumento AS C INNER JOIN LinhaDocumento AS V ON V.IdLinhaDoc = C.IdLinOrigem "
                           "WHERE C.IdDocumento = ? AND C.IdLinOrigem > 0 ORDER BY C.NumLinhaDoc"),
            {credito});
        for (db::Recordset c = rs; !c.Eof(); c.MoveNext()) {
            if (c.Cur(QStringLiteral("CQ")) != c.Cur(QStringLiteral("VQ"))) continue;
            const Currency cl = c.Cur(QStringLiteral("CL")), ci = c.Cur(QStringLiteral("CI")), vl = c.Cur(QStringLiteral("VL")), vi = c.Cur(QStringLiteral("VI"));
            const bool inc = c.Long(QStringLiteral("Inc")) == 1;
            const bool certo = inc ? cl + ci == vl + vi : cl == vl && (config::configBase().CalculoIvaFinal || ci == vi);
            if (!certo)
                return QStringLiteral("a linha %1 da nota de crédito devolve %2 + %3, a venda cobrou %4 + %5")
                    .arg(c.Long(QStringLiteral("Linha")))
                    .arg(dois(cl), dois(ci), dois(vl), dois(vi));
        }
        return {};
    }

    // What an auditor finds wrong with a stored document; empty when it holds: every money
    // figure in cents; lines, VAT by rate and totals adding up exactly; the amount asked the
    // stored, signed and QR total, and the customer's entry; the signer refusing any row of it
    // a cent off.
    QString audita(qint32 id, Currency pedido)
    {
        // The document as the signer reads it.
        const std::optional<documento::FigurasDocumento> lido = documento::figurasGuardadas(cn(), id);
        if (!lido) return QStringLiteral("documento não encontrado");
        const documento::FigurasDocumento& f = *lido;
        const db::Recordset d = cn().Query(
            QStringLiteral("SELECT IdTipoDoc, NumDocumento, TotDocEuros, IsentoIva, COALESCE(CodIIvaDocumento, '') AS Codigo FROM Documento WHERE IdDocumento = ?"), {id});
        // A customer exempt from VAT: no VAT anywhere, every line at 0 % for his reason.
        if (d.Long(QStringLiteral("IsentoIva")) == 1) {
            if (!f.TotIva.isZero() || d.Text(QStringLiteral("Codigo")).trimmed().isEmpty())
                return QStringLiteral("isento, mas com IVA %1 e o motivo «%2»").arg(f.TotIva.toString(), d.Text(QStringLiteral("Codigo")));
            for (const documento::LinhaFigura& l : f.detalhe)
                if (!l.taxa.isZero() || l.codigoEfectivo.trimmed().isEmpty()) return QStringLiteral("isento, mas a linha %1 tem IVA a %2").arg(l.numero).arg(l.taxa.toString());
        }
        for (const Currency v : {f.TotDoc, f.TotIli, f.TotDesc, f.TotIva, d.Cur(QStringLiteral("TotDocEuros"))})
            if (!emCentimos(v)) return QStringLiteral("o documento guarda %1").arg(v.toString());
        std::map<long long, std::pair<Currency, Currency>> porSlot;
        Currency bases, ivas;
        for (int k = 0; k < 4; ++k) {
            if (!emCentimos(f.IncIva[k]) || !emCentimos(f.ValIva[k]))
                return QStringLiteral("o resumo do IVA guarda %1 / %2").arg(f.IncIva[k].toString(), f.ValIva[k].toString());
            if (f.Iva[k] >= Currency()) porSlot[f.Iva[k].raw()] = {f.IncIva[k], f.ValIva[k]};
            bases += f.IncIva[k];
            ivas += f.ValIva[k];
        }
        if (f.TotDoc != pedido) return QStringLiteral("o ecrã pediu %1, o documento tem %2").arg(pedido.toString(), f.TotDoc.toString());
        if (bases + ivas != f.TotDoc || ivas != f.TotIva || f.TotIli - f.TotDesc + f.TotIva != f.TotDoc)
            return QStringLiteral("os totais não somam: %1 + %2, IVA %3, %4 - %5").arg(bases.toString(), ivas.toString(), f.TotIva.toString(),
                                                                                     f.TotIli.toString(), f.TotDesc.toString());
        // The lines, in cents, summed by rate against the summary.
        std::map<long long, std::pair<Currency, Currency>> porTaxa;
        for (const documento::LinhaFigura& l : f.detalhe) {
            for (const Currency v : {l.pvp, l.iliquido, l.descontos, l.base, l.iva})
                if (!emCentimos(v)) return QStringLiteral("a linha %1 guarda %2").arg(l.numero).arg(v.toString());
            porTaxa[l.taxa.raw()].first += l.base;
            porTaxa[l.taxa.raw()].second += l.iva;
        }
        for (const auto& [taxa, s] : porTaxa) {
            const auto slot = porSlot.find(taxa);
            if (slot == porSlot.end() || slot->second != s)
                return QStringLiteral("as linhas a %1% somam %2 / %3, o resumo tem outra coisa").arg(Currency::fromRaw(taxa).toString(), s.first.toString(),
                                                                                                   s.second.toString());
        }

        // The signed total and the QR code's: the amount asked, its VAT by rate the summary's.
        clsCertificarDoc certificar;
        certificar.AdoCn = &cn();
        if (!certificar.ValidarCertificacao(0, d.Long(QStringLiteral("IdTipoDoc")), d.Long(QStringLiteral("NumDocumento"))))
            return QStringLiteral("a assinatura não confere");
        const platform::ResultadoDe<QString> qr = DV2004RotinasBase::TextoQRCodeDocumento(id, cn());
        if (!qr) return QStringLiteral("sem código QR: ") + qr.resultado().texto();
        std::map<QString, QString> campos;
        for (const QString& c : qr->split(u'*')) campos[c.section(u':', 0, 0)] = c.section(u':', 1);
        if (campos[QStringLiteral("O")] != dois(pedido) || campos[QStringLiteral("N")] != dois(f.TotIva))
            return QStringLiteral("o código QR diz O:%1 N:%2").arg(campos[QStringLiteral("O")], campos[QStringLiteral("N")]);
        for (const auto& [taxa, b, v] : {std::tuple{600, "I3", "I4"}, {1300, "I5", "I6"}, {2300, "I7", "I8"}}) {
            const auto s = porSlot.find(taxa * 100);
            // A field left out is nothing at that rate.
            const QString eb = s == porSlot.end() ? dois(Currency()) : dois(s->second.first), ev = s == porSlot.end() ? dois(Currency()) : dois(s->second.second);
            const auto lido = [&](const char* k) { const auto i = campos.find(QString::fromLatin1(k)); return i == campos.end() ? dois(Currency()) : i->second; };
            if (lido(b) != eb || lido(v) != ev)
                return QStringLiteral("o código QR diz %1:%2 %3:%4 onde o resumo tem %5 / %6").arg(QString::fromLatin1(b), lido(b), QString::fromLatin1(v), lido(v), eb, ev);
        }
        const QString conta = coluna(QStringLiteral("SELECT CASE WHEN ValorDebCC <> 0 THEN ValorDebCC ELSE ValorCreCC END FROM CCorrente WHERE IdDocumento = %1").arg(id));
        if (Currency::fromText(conta) != pedido) return QStringLiteral("a conta corrente tem %1").arg(conta);

        // The signer: the document holds; any row of it a cent off (its base and VAT traded,
        // the summary's slot with it, so that every sum still adds up) is refused.
        if (const QString r = documento::desacerto(f); !r.isEmpty()) return QStringLiteral("o assinante recusa o documento: ") + r;
        for (size_t i = 0; i < f.detalhe.size(); ++i) {
            const documento::LinhaFigura& l = f.detalhe[i];
            if (l.base.isZero() && l.iva.isZero()) continue;
            for (const int sentido : {1, -1}) {
                documento::FigurasDocumento g = f;
                const Currency cent = Currency::fromRaw(100 * sentido);
                g.detalhe[i].iva += cent;
                g.detalhe[i].base -= cent;
                for (documento::LinhasTaxa& t : g.linhas)
                    if (t.taxa == l.taxa && t.ivaIncluido == l.ivaIncluido) {
                        t.iva += cent;
                        t.base -= cent;
                    }
                for (int k = 0; k < 4; ++k)
                    if (g.Iva[k] == l.taxa) {
                        g.ValIva[k] += cent;
                        g.IncIva[k] -= cent;
                        break;
                    }
                g.TotIva += cent;
                g.TotIli -= cent;
                if (documento::desacerto(g).isEmpty()) return QStringLiteral("o assinante aceita a linha %1 um cêntimo ao lado").arg(l.numero);
            }
        }
        return {};
    }

    clsMesas mesas_;
    clsVunkeCfg cfg_;
    std::unique_ptr<FechoConta> fecho_;
    std::unique_ptr<Posto> estacao_;
    qint32 fr_ = 0, nc_ = 0, cartao_ = 0;
    bool operadorEntrou_ = false;
    Currency mostrado_, mostradoEcra_, pedido_;
    Currency totalParte_; // the chosen lines' value before the discount on the sale
    Currency entregue_ = Currency(-1); // cash handed over; less than asked: the next round note
    QString direitos_, percentagemFormato_;
    bool ivaFinal_ = false;
};

// The morning's basket's lines (the cases below).
Cesto cestoDaManha()
{
    Cesto c;
    for (const auto& [ref, qt, preco, desc, taxa] : {std::tuple{"GAL", "2", "1.40", "0", "13"}, {"TOR", "3", "1.80", "15", "13"},
                                                     {"PAS", "1", "1.20", "0", "13"}, {"QJ", "0.347", "9.90", "0", "6"}})
        c.linhas.push_back({QString::fromLatin1(ref), eur(qt), eur(preco), eur(desc), eur(taxa), true, QString()});
    return c;
}

// The morning's basket: Galão x2, Torrada 3 x 1,80 at 15 % off, Pastel de nata, Queijo flamengo
// 0,347 kg x 9,90, 5 % off on the payment screen, an invoice-receipt for C1 paid with 20,00.
// The screen asks 11,43 (12,03 less 0,60) and the document is worth exactly that: its 0,60
// shared 0,14 / 0,23 / 0,06 / 0,17 over the lines, its VAT by rate from their cents.
TEST_P(DinheiroCestosTest, CestoDaManhaCobraOQueOEcraPedeAoCentimo)
{
    const Cesto c = cestoDaManha();
    ASSERT_EQ(pedeCesto(c), QString());
    EXPECT_EQ(ContaMesa::TotaisConta(cn(), QStringLiteral("M1"), 2).total, eur("12.03"));
    QString falha;
    entregue_ = eur("20");
    const qint32 id = fecha(eur("5"), false, 0, falha);
    ASSERT_GT(id, 0) << falha.toStdString();
    EXPECT_EQ(pedido_, eur("11.43"));
    EXPECT_EQ(audita(id, pedido_), QString());
    EXPECT_EQ(numero(QStringLiteral("SELECT TotDoc FROM Documento WHERE IdDocumento = %1").arg(id)), 11.43);
    // The VAT by rate from the lines' cents: 6 % 3,08 + 0,19 (the cheese's 3,27), 13 % 7,22 + 0,94.
    std::map<QString, QString> resumo;
    const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?"), {id});
    for (int k = 1; k <= 4; ++k)
        if (d.Cur(QStringLiteral("Iva%1").arg(k)) >= Currency())
            resumo[d.Cur(QStringLiteral("Iva%1").arg(k)).toString()] = dois(d.Cur(QStringLiteral("IncIva%1").arg(k))) + u' ' + dois(d.Cur(QStringLiteral("ValIva%1").arg(k)));
    EXPECT_EQ(resumo, (std::map<QString, QString>{{QStringLiteral("6"), QStringLiteral("3.08 0.19")}, {QStringLiteral("13"), QStringLiteral("7.22 0.94")}}));
    // The cash handed over, the change from the amount charged.
    const FechoCaixa::Totais t = FechoCaixa::CarregaTotais(cn(), caixa_, sessaoId_);
    EXPECT_EQ(t.entradas, eur("11.43"));
    EXPECT_EQ(Currency::fromText(coluna(QStringLiteral("SELECT SUM(TrocoMov) FROM MovimentoContaB"))), eur("8.57"));
}

// The morning's basket paid in two: the toasts and the cheese first, then the rest, 5 % off on
// each. The part asks 7,63 (4,59 + 3,44 less 0,40) and its document charges it; the rest asks
// 3,80; together the 11,43 of the whole, and each till entry the document's total.
TEST_P(DinheiroCestosTest, CestoDaManhaPagoEmDuasPartesCobraCadaParteAoCentimo)
{
    const Cesto c = cestoDaManha();
    ASSERT_EQ(pedeCesto(c), QString());
    QString falha;
    const qint32 parte = fecha(eur("5"), false, 0, falha, {{1, eur("3")}, {3, eur("0.347")}});
    ASSERT_GT(parte, 0) << falha.toStdString();
    EXPECT_EQ(totalParte_, eur("8.03"));
    EXPECT_EQ(pedido_, eur("7.63"));
    EXPECT_EQ(audita(parte, pedido_), QString());
    EXPECT_EQ(ContaMesa::TotaisConta(cn(), QStringLiteral("M1"), 2).total, eur("4"));
    const qint32 resto = fecha(eur("5"), true, 0, falha);
    ASSERT_GT(resto, 0) << falha.toStdString();
    EXPECT_EQ(pedido_, eur("3.80"));
    EXPECT_EQ(audita(resto, pedido_), QString());
    EXPECT_EQ(FechoCaixa::CarregaTotais(cn(), caixa_, sessaoId_).entradas, eur("7.63"));
}

// The morning's basket sold to a customer exempt from VAT (reason M99): each price kept whole,
// with no VAT on it (2 x 1,40 = 2,80; the toast 3 x 1,80 = 5,40 less its 15 %, 3 x 1,53 = 4,59;
// 1,20; the cheese 0,347 x 9,90 = 3,4353, 3,44), 12,03, 5 % off (0,6015) asks 11,43: the 0,60
// shared 0,14 / 0,23 / 0,06 / 0,17 by the lines' values, their nets 2,66 + 4,36 + 1,14 + 3,27.
// Every line at 0 % for his reason, no VAT anywhere, signed and coded so, on both kinds of VAT
// reckoning.
TEST_P(DinheiroCestosTest, ClienteIsentoPagaSemIvaAoCentimo)
{
    for (const bool ivaFinal : {false, true}) {
        SCOPED_TRACE(ivaFinal ? "IVA no total" : "IVA por linha");
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
        Cesto c = cestoDaManha();
        c.isento = true;
        c.ivaFinal = ivaFinal;
        vende(c);
        ASSERT_EQ(pedeCesto(c), QString());
        QString falha;
        entregue_ = eur("20");
        const qint32 id = fecha(eur("5"), false, 0, falha);
        ASSERT_GT(id, 0) << falha.toStdString();
        EXPECT_EQ(totalParte_, eur("12.03"));
        EXPECT_EQ(pedido_, eur("11.43"));
        EXPECT_EQ(audita(id, pedido_), QString());
        const db::Recordset d = cn().Query(QStringLiteral("SELECT IsentoIva, CodIIvaDocumento, TotIva, Iva1, IncIva1, Iva2 FROM Documento WHERE IdDocumento = ?"), {id});
        EXPECT_EQ(d.Long(QStringLiteral("IsentoIva")), 1);
        EXPECT_EQ(d.Text(QStringLiteral("CodIIvaDocumento")).trimmed(), QStringLiteral("M99"));
        EXPECT_EQ(d.Cur(QStringLiteral("TotIva")), Currency());
        EXPECT_EQ(d.Cur(QStringLiteral("Iva1")), Currency());
        EXPECT_EQ(d.Cur(QStringLiteral("IncIva1")), eur("11.43"));
        EXPECT_LT(d.Cur(QStringLiteral("Iva2")), Currency());
        QStringList linhas;
        db::Recordset r = cn().Query(QStringLiteral("SELECT IliquidoLinhaDoc, LiquidoLinhaDoc, TotIvaLinhaDoc FROM LinhaDocumento "
                                                    "WHERE IdDocumento = ? ORDER BY NumLinhaDoc"), {id});
        for (; !r.Eof(); r.MoveNext())
            linhas << dois(r.Cur(QStringLiteral("IliquidoLinhaDoc"))) + u' ' + dois(r.Cur(QStringLiteral("LiquidoLinhaDoc"))) + u' '
                          + dois(r.Cur(QStringLiteral("TotIvaLinhaDoc")));
        EXPECT_EQ(linhas, (QStringList{QStringLiteral("2.80 2.66 0.00"), QStringLiteral("5.40 4.36 0.00"), QStringLiteral("1.20 1.14 0.00"),
                                       QStringLiteral("3.44 3.27 0.00")}));
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1 AND IvaLinhaDoc = 0 AND CodIIvaLinhaDoc = 'M99'").arg(id)),
                  QStringLiteral("4"));
        const platform::ResultadoDe<QString> qr = DV2004RotinasBase::TextoQRCodeDocumento(id, cn());
        ASSERT_TRUE(qr.ok());
        EXPECT_TRUE(qr->contains(QStringLiteral("*I1:0*")) && qr->contains(QStringLiteral("*N:0.00*O:11.43"))) << qr->toStdString();
    }
}

// Baskets the generator once found failing, kept: 2,901 kg x 9,95 is 28,86495, worth 28,86
// (SQLite's floating product fell below the half of its four-decimal step and the account
// showed 28,86 where the document, rounded twice, charged 28,87). With VAT on the total, three
// nets of 0,07 at 23 % (0,02 of VAT each, the account's 0,27) have 0,05 of VAT together: the
// sale stored 0,27 over a summary of 0,26 (10 % off: 0,23, the nets 0,07, 0,05 and 0,07 with
// their 0,04 of VAT); three values of 0,07 with VAT hold 0,04 together,
// where the lines said 0,03 and the summary 0,04.
TEST_P(DinheiroCestosTest, CestosQueFalharamFicamCasosFixos)
{
    struct Caso {
        const char* nome;
        std::vector<LinhaCesto> linhas;
        const char* desconto;
        const char* pedido;
        const char* conta = nullptr; // what the account shows, when not what is asked
        bool ivaFinal = false;
    };
    const auto tres = [](bool inc) {
        const LinhaCesto l{QStringLiteral("CRO"), Currency(1), eur("0.07"), Currency(), eur("23"), inc, QString()};
        return std::vector<LinhaCesto>{l, l, l};
    };
    const std::vector<Caso> casos = {
        {"semente 7, cesto 2349: um produto exacto à quinta casa", {{QStringLiteral("QJ"), eur("2.901"), eur("9.95"), Currency(), eur("6"), true, QString()}}, "0", "28.86"},
        {"IVA no total, três líquidos de 0,07", tres(false), "0", "0.26", "0.27", true},
        {"IVA no total, três de 0,07 com IVA", tres(true), "0", "0.21", nullptr, true},
        {"IVA no total, três líquidos de 0,07 com 10 % de desconto", tres(false), "10", "0.23", "0.27", true},
        // The payment discount placed on the discounted net line (4,59 less 0,51, VAT 0,24), not
        // on the account's sum: the screen asks what the document holds.
        {"semente 20270103, cesto 133: desconto no pagamento sobre uma linha líquida com desconto",
         {{QStringLiteral("PAO"), Currency(3), eur("1.75"), eur("12.5"), eur("6"), false, QString()}}, "11.1", "4.32", "4.87"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
        Cesto c;
        c.linhas = k.linhas;
        c.ivaFinal = k.ivaFinal;
        vende(c);
        ASSERT_EQ(pedeCesto(c), QString());
        EXPECT_EQ(ContaMesa::TotaisConta(cn(), QStringLiteral("M1"), 2).total, eur(k.conta ? k.conta : k.pedido));
        QString falha;
        const qint32 id = fecha(eur(k.desconto), true, 0, falha);
        ASSERT_GT(id, 0) << falha.toStdString();
        EXPECT_EQ(pedido_, eur(k.pedido));
        EXPECT_EQ(audita(id, pedido_), QString());
    }
}

// Credit notes the generator once found refused with VAT on the total ("Valor disponível na linha
// para crédito foi ultrapassado..."): a VAT-inclusive line given a cent of its rate's VAT holds
// a cent less net, and the credit note's own share of its rate's cent may give the line back a
// cent more net; each line credited whole now gives back its value with VAT to the cent (once
// a cent or two less, its price lowered to keep its net clear), and both sign.
TEST_P(DinheiroCestosTest, NotasDeCreditoComIvaNoTotalFicamCasosFixos)
{
    const auto l = [](const char* ref, const char* qt, const char* preco, const char* desc, const char* taxa, bool inc) {
        return LinhaCesto{QString::fromLatin1(ref), eur(qt), eur(preco), eur(desc), eur(taxa), inc, QString()};
    };
    std::vector<Cesto> casos(2);
    // seed 99, basket 1239 of 4000: all seven lines credited.
    casos[0].linhas = {l("FRU", "2.17", "32.38", "0", "23", true),  l("TOR", "5", "12.26", "0", "13", true),
                       l("FRU", "1.785", "4.39", "0", "23", true),  l("PAO", "3", "40.14", "15", "6", false),
                       l("CRO", "3", "4.57", "0", "23", false),     l("GAL", "3", "39.80", "25", "13", true),
                       l("QJ", "1.902", "33.13", "25", "6", true)};
    casos[0].descontoVenda = eur("10.2");
    casos[0].creditadas = {0, 1, 2, 3, 4, 5, 6};
    // seed 7, basket 845 of 8000: the cheese and the twelve loaves credited.
    casos[1].linhas = {l("QJ", "0.813", "33.94", "0", "6", true), l("CAF", "3", "2.77", "0", "13", true), l("VIN", "3", "0.91", "0", "23", true),
                       l("PAO", "3", "19.91", "20", "6", true), l("CAF", "1", "22.49", "5", "13", false), l("PAO", "12", "3.07", "0", "6", true)};
    casos[1].descontoVenda = eur("1");
    casos[1].creditadas = {0, 5};
    for (Cesto& c : casos) {
        c.cartao = true;
        c.ivaFinal = true;
        SCOPED_TRACE(c.texto().toStdString());
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
        vende(c);
        ASSERT_EQ(pedeCesto(c), QString());
        QString falha;
        const qint32 venda = fecha(c.descontoVenda, c.cartao, 0, falha);
        ASSERT_GT(venda, 0) << falha.toStdString();
        EXPECT_EQ(audita(venda, pedido_), QString());
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
        const qint32 credito = credita(venda, c.creditadas, falha);
        ASSERT_GT(credito, 0) << falha.toStdString();
        EXPECT_EQ(audita(credito, pedido_), QString());
        EXPECT_EQ(devolveOQuePagou(credito), QString());
    }
}

// The first basket the generator found whose credit note gave nothing back through the till
// (seed 20270103, basket 3 of 1000): its type, as the demo's NC, posts no treasury movement of
// its own, and its four lines credited are paid back in cash as the payment screen asked, once.
TEST_P(DinheiroCestosTest, NotaDeCreditoSemTesourariaPropriaDevolveNaCaixaFicaCasoFixo)
{
    const auto l = [](const char* ref, const char* qt, const char* preco, const char* desc, const char* taxa, bool inc) {
        return LinhaCesto{QString::fromLatin1(ref), eur(qt), eur(preco), eur(desc), eur(taxa), inc,
                          eur(taxa).isZero() ? QStringLiteral("M07") : QString()};
    };
    Cesto c;
    c.linhas = {l("TOR", "2", "3.37", "0", "13", false),    l("PAO", "5", "26.63", "0", "6", true),  l("GAL", "1", "0.42", "0", "13", true),
                l("PAO", "4", "15.95", "50", "6", false),   l("LIV", "2", "36.26", "12.5", "0", true), l("QJ", "0.135", "3.51", "0", "6", false),
                l("CAF", "2", "18.2", "20", "13", false),   l("FIA", "1.097", "2.93", "0", "6", true)};
    c.creditadas = {0, 1, 2, 4};
    vende(c);
    ASSERT_EQ(pedeCesto(c), QString());
    QString falha;
    const qint32 venda = fecha(Currency(), false, 0, falha);
    ASSERT_GT(venda, 0) << falha.toStdString();
    exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
    notaComTesouraria(false);
    const qint32 credito = credita(venda, c.creditadas, falha);
    ASSERT_GT(credito, 0) << falha.toStdString();
    EXPECT_EQ(audita(credito, pedido_), QString());
    EXPECT_EQ(devolveNaCaixa(credito, false, pedido_), QString());
    EXPECT_EQ(FechoCaixa::CarregaTotais(cn(), caixa_, sessaoId_).saidas, pedido_);
}

// Generated baskets (KRAVELO_CESTOS of them, default 300, from KRAVELO_CESTOS_SEMENTE), each
// sold through the checkout and audited; a fifth of them credited in part afterwards. The first
// that fails is printed with the seed, to be kept as a fixed case. The default seed gives the
// same baskets every run, each passing one the same check again: a longer run, or another
// seed, is the settings'.
TEST_P(DinheiroCestosTest, CestosGeradosCobramOQueOEcraPedeEAssinamAoCentimo)
{
    const int n = kvtest::numeroCestos(300);
    kvtest::GeradorCestos gerador(kvtest::sementeCestos());
    std::cout << "[          ] " << kvtest::engineName(engine()).toStdString() << ": " << n << " cestos da semente " << gerador.semente() << std::endl;
    Currency entrou, saiu, cartao, cartaoSaiu; // cash in, cash given back, card in, card given back
    int anuladas = 0;
    for (int i = 1; i <= n; ++i) {
        const Cesto c = gerador.proximo();
        const auto diz = [&](const QString& falha) {
            return QStringLiteral("semente %1, cesto %2 de %3: %4\n  %5").arg(gerador.semente()).arg(i).arg(n).arg(falha, c.texto()).toStdString();
        };
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
        vende(c);
        QString falha = pedeCesto(c);
        ASSERT_TRUE(falha.isEmpty()) << diz(falha);
        if (!c.parcial.empty()) {
            // Part of the account first: its document charges what the screen asked, and what
            // it took and what is left make the account to the cent (as the payment screen lists
            // it: an exempt customer's without VAT).
            const auto aberto = [&] {
                TabelaTroco t(15, 1);
                Currency soma;
                ContaTroco::LerLinhasConta(cn(), QStringLiteral("M1"), 2, t, soma, c.isento);
                return soma;
            };
            const Currency conta = aberto();
            const qint32 parte = fecha(c.descontoVenda, c.cartao, 0, falha, c.parcial);
            ASSERT_GT(parte, 0) << diz(QStringLiteral("parte: ") + falha);
            (c.cartao ? cartao : entrou) += pedido_;
            falha = audita(parte, pedido_);
            ASSERT_TRUE(falha.isEmpty()) << diz(QStringLiteral("parte: ") + falha);
            const Currency resta = aberto();
            ASSERT_EQ(totalParte_ + resta, conta) << diz(QStringLiteral("a parte vale %1 e ficam %2").arg(dois(totalParte_), dois(resta)));
        }
        const qint32 venda = fecha(c.descontoVenda, c.cartao, 0, falha);
        ASSERT_GT(venda, 0) << diz(falha);
        ASSERT_TRUE(falha.isEmpty()) << diz(falha);
        (c.cartao ? cartao : entrou) += pedido_;
        falha = audita(venda, pedido_);
        ASSERT_TRUE(falha.isEmpty()) << diz(falha);
        ASSERT_EQ(numero(QStringLiteral("SELECT IsentoIva FROM Documento WHERE IdDocumento = %1").arg(venda)), c.isento ? 1 : 0) << diz(QStringLiteral("isenção"));
        // An exempt customer pays each shelf price whole (no VAT taken out of a price with VAT):
        // every line's gross is its quantity x its table price.
        if (c.isento && c.parcial.empty()) {
            // A line worth nothing (0,035 x 0,14) is no figure of the document's.
            std::vector<Currency> brutos;
            for (const LinhaCesto& x : c.linhas)
                if (const Currency v = CalculoValores::ValorQuantidade(x.preco, x.quantidade, 2); !v.isZero()) brutos.push_back(v);
            const std::vector<documento::LinhaFigura> linhas = documento::figurasGuardadas(cn(), venda)->detalhe;
            ASSERT_EQ(linhas.size(), brutos.size()) << diz(QStringLiteral("isenção"));
            for (size_t k = 0; k < linhas.size(); ++k)
                ASSERT_EQ(linhas[k].iliquido, brutos[k]) << diz(QStringLiteral("isento, a linha %1 vale %2").arg(k + 1).arg(dois(linhas[k].iliquido)));
        }
        if (c.creditadas.empty()) {
            // Now and then a sale annulled, to be listed once.
            if (c.parcial.empty() && i % 7 == 0) {
                falha = anula(venda);
                ASSERT_TRUE(falha.isEmpty()) << diz(QStringLiteral("anulação: ") + falha);
                (c.cartao ? cartao : entrou) -= pedido_;
                ++anuladas;
            }
            continue;
        }
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
        // Every other credit note of a type that posts no treasury movement of its own; each
        // given back by the sale's kind.
        notaComTesouraria(i % 2 == 0);
        const qint32 credito = credita(venda, c.creditadas, falha, c.cartao);
        ASSERT_GT(credito, 0) << diz(QStringLiteral("nota de crédito: ") + falha);
        (c.cartao ? cartaoSaiu : saiu) += pedido_;
        falha = audita(credito, pedido_);
        ASSERT_TRUE(falha.isEmpty()) << diz(QStringLiteral("nota de crédito: ") + falha);
        falha = devolveOQuePagou(credito);
        ASSERT_TRUE(falha.isEmpty()) << diz(QStringLiteral("nota de crédito: ") + falha);
        falha = devolveNaCaixa(credito, c.cartao, pedido_);
        ASSERT_TRUE(falha.isEmpty()) << diz(QStringLiteral("nota de crédito: ") + falha);
    }
    // What the till took over the run: in cash what the screens asked, the credit notes given
    // back; by card the rest, and the card refunds.
    const FechoCaixa::Totais t = FechoCaixa::CarregaTotais(cn(), caixa_, sessaoId_);
    EXPECT_EQ(t.entradas, entrou);
    EXPECT_EQ(t.saidas, saiu);
    EXPECT_EQ(Currency::fromText(coluna(QStringLiteral("SELECT COALESCE(SUM(DebMovConta), 0) FROM MovimentoContaB WHERE IdTipoMovInterno = %1").arg(cartao_))),
              cartao);
    EXPECT_EQ(Currency::fromText(coluna(QStringLiteral("SELECT COALESCE(SUM(CreMovConta), 0) FROM MovimentoContaB WHERE IdTipoMovInterno = %1").arg(cartao_))),
              cartaoSaiu);
    // The document list of the day's sales: each once, the annulled too, its total theirs.
    lists::FiltroDocumentos f;
    f.TipoDocActivo = fr_;
    f.Infdata = f.Supdata = sessao_.SessaoData;
    QVariantList p;
    const QString sql = lists::SqlDocumentos(f, p);
    QStringList listados;
    Currency listado;
    for (db::Recordset rs = cn().Query(sql, p); !rs.Eof(); rs.MoveNext()) {
        listados << rs.Text(QStringLiteral("IdDocumento"));
        listado += rs.Cur(QStringLiteral("TotDoc"));
    }
    QStringList vendas;
    for (db::Recordset rs = cn().Query(QStringLiteral("SELECT IdDocumento FROM Documento WHERE IdTipoDoc = ? ORDER BY IdDocumento"), {fr_}); !rs.Eof(); rs.MoveNext())
        vendas << rs.Text(QStringLiteral("IdDocumento"));
    listados.sort();
    vendas.sort();
    EXPECT_EQ(listados.join(u' ').toStdString(), vendas.join(u' ').toStdString()) << anuladas << " anuladas";
    EXPECT_EQ(dois(listado).toStdString(),
              dois(Currency::fromText(coluna(QStringLiteral("SELECT COALESCE(SUM(TotDoc), 0) FROM Documento WHERE IdTipoDoc = %1").arg(fr_)))).toStdString());
}

namespace {

double impresso(QString t) { return t.remove(u'.').replace(u',', u'.').toDouble(); }
long long centimos(const QString& t) { return std::llround(impresso(t) * 100); }
// A printed quantity x a printed price, in cents rounded half up.
long long brutoImpresso(const QString& qt, const QString& preco) { return std::llround(std::floor(impresso(qt) * impresso(preco) * 100 + 0.5 + 1e-7)); }
QString virgula(Currency v) { return dois(v).replace(u'.', u','); }

} // namespace

// The paper of a sample of generated baskets (KRAVELO_CESTOS_PAPEL of them, from the same seed):
// each invoice-receipt, and each credit note of it, printed on the demo's A4 map of its kind,
// on its text ticket and (every fourth basket) on the fixed page layout "FactBase", read back
// (the PDF's words, the ticket's bytes) and held to add up as printed: each line's quantity x price less its discount is its printed amount to the
// cent, the lines the foot, the VAT table the stored one, the total the stored one.
TEST_P(DinheiroCestosTest, AmostraDeCestosImpressaSomaComoImpressa)
{
    ASSERT_TRUE(kvtest::feito(ImpressorasDemo::Escrever(folder())));
    Brel2004Rotinas::setPastaImpressao(folder());
    const auto repoe = qScopeGuard([] { Brel2004Rotinas::setPastaImpressao({}); imprimir() = ClsImprimir(); });
    // The demo's A4 maps and fixed page layouts, as its seed writes them.
    for (const auto& [codigo, semente] : {std::pair{"FR", "70_print.sql"}, {"FactBase", "72_fixos.sql"}}) {
        if (coluna(QStringLiteral("SELECT COUNT(*) FROM Modelos WHERE CodModelo = '%1'").arg(QString::fromLatin1(codigo))) != u"0") continue;
        QFile f(qEnvironmentVariable("KRAVELO_TESTS_DIR") + QStringLiteral("/../data/demo/seed/") + QString::fromLatin1(semente));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
        linhas.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("--")); });
        for (const QString& i : linhas.join(u'\n').split(QStringLiteral(";\n")))
            if (i.trimmed().startsWith(QStringLiteral("INSERT INTO Modelos"))) exec(i.trimmed());
    }
    config::ConfigBase& cb = config::configBase();
    cb.CtrPrint = false;
    // The demo's formats of a price, a quantity and a rate (the fixed layouts print by them).
    const QString pvp = cb.PvpFormato, quantidade = cb.QuantidadeFormato, percentagem = cb.PercentagemFormato;
    const auto formatos = qScopeGuard([&] {
        cb.PvpFormato = pvp;
        cb.QuantidadeFormato = quantidade;
        cb.PercentagemFormato = percentagem;
    });
    cb.PvpFormato = QStringLiteral("#,##0.00");
    cb.QuantidadeFormato = QStringLiteral("#,##0.000");
    cb.PercentagemFormato = QStringLiteral("#0");
    const auto pagina = [&](qint32 id, qint32 tipo, const QString& mapa, QString& falha) {
        ClsImprimir& j = imprimir();
        j = ClsImprimir();
        j.Iniciar();
        j.AdoCn = &cn();
        j.EntidadeTipo = 1;
        j.TipoDocumento = tipo;
        j.Modelo = mapa;
        j.nLinhas = 25;
        j.nVias = 1;
        j.Tipo = 4;
        j.Filtro = QStringLiteral("IdDocumento = %1").arg(id);
        j.Ficheiro = QDir(folder()).filePath(QStringLiteral("papel-%1.pdf").arg(id));
        j.Destino = QStringLiteral("pdf:") + j.Ficheiro;
        QFile::remove(j.Ficheiro);
        const auto r = j.PreparaImpressao(false);
        if (!r) falha = QStringLiteral("a página não imprime: ") + r.resultado().texto();
        QStringList texto;
        for (const kvtest::PaginaPdf& p : kvtest::lePaginasPdf(j.Ficheiro, &falha))
            for (const kvtest::LinhaPdf& l : p.linhas) texto << l.texto();
        return texto;
    };
    const auto talao = [&](qint32 id, qint32 tipo, const QString& modelo, QString& falha) {
        Cls2004Numeracao t;
        t.setAdoNum(&cn());
        if (!t.CarregaDocumento(tipo, QString())) falha = QStringLiteral("tipo não carregado");
        kvtest::limpaTrabalhos(ImpressorasDemo::PastaTalao(folder()));
        impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoDOS(t, QStringLiteral("IdDocumento = %1").arg(id), modelo, QStringLiteral("TALAO80"), false, {},
                                                                Currency(), true, true));
        return platform::TextFile::decode(kvtest::ultimoTrabalho(ImpressorasDemo::PastaTalao(folder()))).remove(u'\r');
    };
    // What the stored document says: its total, its VAT by rate as "13% 7,22 0,94".
    const auto guardado = [&](qint32 id, Currency& total) {
        const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?"), {id});
        total = d.Cur(QStringLiteral("TotDoc"));
        QStringList resumo;
        for (int k = 1; k <= 4; ++k)
            if (d.Cur(QStringLiteral("Iva%1").arg(k)) >= Currency() && !(d.Cur(QStringLiteral("IncIva%1").arg(k)).isZero() && d.Cur(QStringLiteral("ValIva%1").arg(k)).isZero()))
                resumo << QStringLiteral("%1% %2 %3").arg(d.Cur(QStringLiteral("Iva%1").arg(k)).toString(), virgula(d.Cur(QStringLiteral("IncIva%1").arg(k))),
                                                          virgula(d.Cur(QStringLiteral("ValIva%1").arg(k))));
        return resumo;
    };
    // The A4 page: "<name> <qt> <price> [<discount>] <rate> <net>" a line (no discount, none
    // printed), the foot's totals.
    static const QRegularExpression linhaA4(QStringLiteral("^.*? ([0-9.,]+) ([0-9.,]+)(?: ([0-9.,]+))? (?:[0-9]+%|M[0-9]{2}) ([0-9.,]+)$"));
    static const QRegularExpression rodape(QStringLiteral("Total ilíquido ([0-9.,]+) .*Descontos ([0-9.,]+) .*Total s/ IVA ([0-9.,]+) .*Total IVA ([0-9.,]+) .*Total ([0-9.,]+)"));
    const auto confereA4 = [&](const QStringList& p, qint32 id) -> QString {
        Currency total;
        const QStringList resumo = guardado(id, total);
        long long brutos = 0, descontos = 0, liquidos = 0;
        int n = 0;
        for (const QString& l : p) {
            const auto x = linhaA4.match(l);
            if (!x.hasMatch()) continue;
            ++n;
            const long long bruto = brutoImpresso(x.captured(1), x.captured(2));
            if (bruto - centimos(x.captured(3)) != centimos(x.captured(4))) return QStringLiteral("a linha «%1» não soma").arg(l);
            brutos += bruto;
            descontos += centimos(x.captured(3));
            liquidos += centimos(x.captured(4));
        }
        const auto r = rodape.match(p.join(u' '));
        if (!r.hasMatch()) return QStringLiteral("sem rodapé:\n") + p.join(u'\n');
        if (n == 0) return QStringLiteral("sem linhas:\n") + p.join(u'\n');
        if (centimos(r.captured(1)) != brutos || centimos(r.captured(2)) != descontos || centimos(r.captured(3)) != liquidos)
            return QStringLiteral("as linhas somam %1 - %2 = %3, o rodapé diz %4 - %5 = %6").arg(brutos).arg(descontos).arg(liquidos).arg(r.captured(1), r.captured(2), r.captured(3));
        if (centimos(r.captured(3)) + centimos(r.captured(4)) != centimos(r.captured(5))) return QStringLiteral("o rodapé não soma: ") + r.captured(0);
        if (r.captured(5) != virgula(total)) return QStringLiteral("o total impresso %1, o guardado %2").arg(r.captured(5), virgula(total));
        const QString texto = p.join(u'\n');
        for (const QString& t : resumo)
            if (!texto.contains(t)) return QStringLiteral("o quadro do IVA não diz «%1»").arg(t);
        return {};
    };
    // A fixed page layout: each line "<ref> <name> <qt> <price> [<discounts>...] <rate> <net>" (after
    // the price its amounts are the words with a comma, a rate has none), the foot's "Total Mercadoria", "Total Descontos",
    // "Total Iva" and "Total Documento".
    const auto confereFixa = [&](const QStringList& p, qint32 id) -> QString {
        Currency total;
        guardado(id, total);
        long long liquidos = 0, descontos = 0;
        int n = 0;
        for (const QString& l : p) {
            const QStringList w = l.split(u' ', Qt::SkipEmptyParts);
            if (w.isEmpty() || (std::none_of(kvtest::ProdutosCesto().begin(), kvtest::ProdutosCesto().end(),
                                             [&](const kvtest::ProdutoCesto& c) { return w[0] == QLatin1String(c.referencia); })
                                && w[0] != u"PAS"))
                continue;
            // The quantity and the price first (a whole price prints without decimals), then the
            // discounts and the net among the rates.
            static const QRegularExpression numero(QStringLiteral("^[0-9.]+(,[0-9]+)?$"));
            QStringList v;
            for (const QString& t : w.mid(1))
                if (numero.match(t).hasMatch() && (v.size() < 2 || t.contains(u','))) v << t;
            if (v.size() < 3) continue;
            ++n;
            // As the other forms print: a quantity as sold (three decimals at most), a price with
            // the decimals its line needs, money in cents; never every digit a number has.
            for (qsizetype i = 0; i < v.size(); ++i)
                if (v[i].section(u',', 1).size() > (i == 0 ? 3 : i == 1 ? 6 : 2)) return QStringLiteral("a linha «%1» imprime %2").arg(l, v[i]);
            long long d = 0;
            for (qsizetype i = 2; i + 1 < v.size(); ++i) d += centimos(v[i]);
            if (brutoImpresso(v[0], v[1]) - d != centimos(v.last())) return QStringLiteral("a linha «%1» não soma").arg(l);
            liquidos += centimos(v.last());
            descontos += d;
        }
        const QString texto = p.join(u' ');
        const auto rotulo = [&](const char* r) {
            const auto m = QRegularExpression(QString::fromUtf8(r) + QStringLiteral(" ([0-9.]+,[0-9]+)")).match(texto);
            return m.hasMatch() ? centimos(m.captured(1)) : -1;
        };
        if (n == 0) return QStringLiteral("sem linhas:\n") + p.join(u'\n');
        if (rotulo("Total Mercadoria") != liquidos || rotulo("Total Descontos") != descontos)
            return QStringLiteral("as linhas somam %1 com %2 de descontos, o rodapé diz %3 / %4")
                .arg(liquidos).arg(descontos).arg(rotulo("Total Mercadoria")).arg(rotulo("Total Descontos"));
        const long long guardadoCent = std::llround(total.toDouble() * 100);
        if (rotulo("Total Mercadoria") + rotulo("Total Iva") != guardadoCent || rotulo("Total Documento") != guardadoCent)
            return QStringLiteral("o rodapé não soma o total guardado %1:\n").arg(virgula(total)) + p.join(u'\n');
        return {};
    };
    // The text ticket: "<qt> x <price> <rate> <gross>" a line, "Desconto -<x>" under it, the total.
    static const QRegularExpression linhaTalao(QStringLiteral("^ *([0-9.,]+) x +([0-9.,]+) +(?:[0-9]+%|M[0-9]{2}) +([0-9.,]+)$"), QRegularExpression::MultilineOption);
    static const QRegularExpression descontoTalao(QStringLiteral("^ +Desconto +-([0-9.,]+)$"), QRegularExpression::MultilineOption);
    static const QRegularExpression totalTalao(QStringLiteral("TOTAL +([0-9.,]+)"));
    const auto confereTalao = [&](const QString& t, qint32 id) -> QString {
        Currency total;
        const QStringList resumo = guardado(id, total);
        long long soma = 0;
        int n = 0;
        for (auto m = linhaTalao.globalMatch(t); m.hasNext(); ++n) {
            const auto x = m.next();
            if (brutoImpresso(x.captured(1), x.captured(2)) != centimos(x.captured(3))) return QStringLiteral("a linha «%1» não soma").arg(x.captured(0));
            soma += centimos(x.captured(3));
        }
        for (auto m = descontoTalao.globalMatch(t); m.hasNext();) soma -= centimos(m.next().captured(1));
        const auto tt = totalTalao.match(t);
        if (n == 0 || !tt.hasMatch()) return QStringLiteral("sem linhas ou sem total:\n") + t;
        if (soma != centimos(tt.captured(1))) return QStringLiteral("as linhas menos os descontos somam %1, o talão diz TOTAL %2").arg(soma).arg(tt.captured(1));
        if (tt.captured(1) != virgula(total)) return QStringLiteral("o total impresso %1, o guardado %2").arg(tt.captured(1), virgula(total));
        for (const QString& r : resumo) {
            const QStringList c = r.split(u' ');
            if (!t.contains(QRegularExpression(QStringLiteral(" %1 +%2 +%3").arg(QRegularExpression::escape(c[0]), c[1], c[2]))))
                return QStringLiteral("o quadro do IVA não diz «%1»").arg(r);
        }
        return {};
    };

    // The stored lines, for the first failing document's message.
    const auto linhasGuardadas = [&](qint32 id) {
        QString t;
        db::Recordset l = cn().Query(QStringLiteral("SELECT * FROM LinhaDocumento WHERE IdDocumento = ? ORDER BY NumLinhaDoc"), {id});
        for (int k = 0; k < l.RecordCount(); ++k) {
            l.Move(k);
            t += QStringLiteral("\n  guardada: qt %1 pvp %2 %3 iliquido %4 descontos %5 liquido %6 IVA %7")
                     .arg(l.Text(QStringLiteral("QuantLinhaDoc")), l.Text(QStringLiteral("PvpLinhaDoc")),
                          l.Text(QStringLiteral("IvaIncLinhaDoc")) == u"1" ? QStringLiteral("c/IVA") : QStringLiteral("s/IVA"),
                          l.Text(QStringLiteral("IliquidoLinhaDoc")), l.Text(QStringLiteral("TotDescLinhaDoc")), l.Text(QStringLiteral("LiquidoLinhaDoc")),
                          l.Text(QStringLiteral("TotIvaLinhaDoc")));
        }
        return t;
    };
    const int n = qEnvironmentVariableIntValue("KRAVELO_CESTOS_PAPEL") > 0 ? qEnvironmentVariableIntValue("KRAVELO_CESTOS_PAPEL") : 24;
    // The baskets the sample once found failing come first, kept: a price without VAT printed
    // beside the line's amount with VAT (0,122 x 1,83 for 0,27, seed 20270103 #1); a cent of the
    // sale's 6 % left off a line whose stored discount rounds to nothing (0,325 x 0,24 printed
    // 0,07, seed 99 #40); 1,824 x 3,04 (5,54496) printed 5,55 from a four-decimal step (seed 99 #113).
    const auto linha = [](const char* ref, const char* qt, const char* preco, const char* desc, const char* taxa, bool inc) {
        return LinhaCesto{QString::fromLatin1(ref), eur(qt), eur(preco), eur(desc), eur(taxa), inc, QString()};
    };
    std::vector<Cesto> fixos(3);
    fixos[0].linhas = {linha("FRU", "0.122", "1.83", "0", "23", false), linha("CRO", "2", "0.72", "30", "23", true)};
    fixos[0].descontoVenda = eur("17.7");
    fixos[1].linhas = {linha("FIA", "2.437", "24.26", "0", "6", true), linha("FRU", "0.325", "0.24", "0", "23", true),
                       linha("FRU", "1.871", "1.27", "20", "23", true), linha("CRO", "4", "25.33", "0", "23", false),
                       linha("CRO", "4", "28.40", "15", "23", true)};
    fixos[1].descontoVenda = eur("6");
    fixos[1].creditadas = {0, 1, 4};
    fixos[2].linhas = {linha("FRU", "0.354", "41.84", "0", "23", true), linha("FIA", "1.824", "3.04", "25", "6", true),
                       linha("TOR", "6", "2.98", "0", "13", true), linha("PAO", "1", "2.99", "0", "6", false)};
    kvtest::GeradorCestos gerador(kvtest::sementeCestos());
    std::cout << "[          ] " << kvtest::engineName(engine()).toStdString() << ": " << n << " cestos impressos da semente " << gerador.semente() << std::endl;
    const int total = n + int(fixos.size());
    for (int i = 1; i <= total; ++i) {
        const bool fixo = i <= int(fixos.size());
        const Cesto c = fixo ? fixos[size_t(i - 1)] : gerador.proximo();
        QString falha;
        const auto diz = [&](const QString& forma, const QString& f) {
            const QString qual = fixo ? QStringLiteral("caso fixo %1").arg(i)
                                      : QStringLiteral("semente %1, cesto %2 de %3").arg(gerador.semente()).arg(i - int(fixos.size())).arg(n);
            return QStringLiteral("%1, %2: %3\n  %4").arg(qual, forma, f, c.texto()).toStdString();
        };
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
        vende(c);
        ASSERT_EQ(pedeCesto(c), QString());
        const qint32 venda = fecha(c.descontoVenda, c.cartao, 0, falha);
        ASSERT_GT(venda, 0) << diz(QStringLiteral("venda"), falha);
        std::vector<std::pair<qint32, qint32>> documentos{{venda, fr_}};
        if (!c.creditadas.empty()) {
            exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
            const qint32 credito = credita(venda, c.creditadas, falha);
            ASSERT_GT(credito, 0) << diz(QStringLiteral("nota de crédito"), falha);
            documentos.push_back({credito, nc_});
        }
        for (const auto& [id, tipo] : documentos) {
            const QString cod = tipo == fr_ ? QStringLiteral("FR") : QStringLiteral("NC");
            QString f;
            const QStringList p = pagina(id, tipo, cod, f);
            ASSERT_TRUE(f.isEmpty()) << diz(QStringLiteral("A4 ") + cod, f);
            f = confereA4(p, id);
            ASSERT_TRUE(f.isEmpty()) << diz(QStringLiteral("A4 ") + cod, f + linhasGuardadas(id));
            const QString t = talao(id, tipo, QStringLiteral("DOS") + cod, f);
            ASSERT_TRUE(f.isEmpty()) << diz(QStringLiteral("talão DOS") + cod, f);
            f = confereTalao(t, id);
            ASSERT_TRUE(f.isEmpty()) << diz(QStringLiteral("talão DOS") + cod, f + linhasGuardadas(id));
            // The fixed page layout on every fourth basket: its PDF costs as much as the A4 map's.
            if (!fixo && i % 4 != 0) continue;
            // Every other time with no format of a price, a quantity or a rate set: printed as
            // the other forms print them all the same.
            const bool semFormatos = fixo || i % 8 == 0;
            if (semFormatos) cb.PvpFormato = cb.QuantidadeFormato = cb.PercentagemFormato = QString();
            const QStringList fixa = pagina(id, tipo, QStringLiteral("FactBase"), f);
            cb.PvpFormato = QStringLiteral("#,##0.00");
            cb.QuantidadeFormato = QStringLiteral("#,##0.000");
            cb.PercentagemFormato = QStringLiteral("#0");
            ASSERT_TRUE(f.isEmpty()) << diz(QStringLiteral("FactBase ") + cod, f);
            f = confereFixa(fixa, id);
            ASSERT_TRUE(f.isEmpty()) << diz(QStringLiteral("FactBase ") + cod, f + linhasGuardadas(id));
        }
    }
}

KV_ON_BOTH_ENGINES(DinheiroCestosTest);

} // namespace dinheirocestos
