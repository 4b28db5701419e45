// The payment screen's account split: the split rows entered from the split-product keys, the
// split panel, and the split written through the account-split writer.
#include "base/RotinasDialogos.h"
#include "base/RotinasDocumento.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "db/RotinasSQL.h"
#include "pos/DivisaoConta.h"
#include "pos/ui/FrmQt2012.h"
#include "pos/ui/FrmQtProduto.h"
#include "pos/ui/NumeroDV.h"
#include "pos/ui/frmTroco.h"
#include "pos/ui/frmTrocoModelo.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVFundoStar.h"
#include "widgets/PainelBotoes.h"

#include <QTableView>
#include <memory>

// Runs the quantity and price dialog for one split-product key, numbered from 0, and adds a row to
// the split unless the dialog was cancelled.
void frmTroco::btProdutos_Press(short indice)
{
    clsPostoVenda& p = posto();
    // Both dialogs are filled and read through the FrmQt2012 base, so one set of assignments
    // serves either mode.
    std::unique_ptr<FrmQt2012> ecra = p.VerV2012() ? std::make_unique<FrmQt2012>(this) : std::make_unique<FrmQtProduto>(this);
    FrmQt2012& q = *ecra;
    if (p.VerV2012()) {
        q.WorkOff = false;
        q.desconto = false;
    }
    // AcrescentarLinhaDivisao takes the product from this member, not from a parameter, so it must
    // be set before the row is added.
    mIndiceProdutoDivisao = indice;
    q.QtProvisoria = false;
    q.Confirmar = false;
    q.MyTitle = btProdutos->BotaoTexto(indice);
    q.EditaPreco = true;
    q.MostraPreco = true;
    q.vPreco = Currency();
    q.vQuant = QStringLiteral("0");
    q.ForcaQuantidade = true;
    q.bEsgotadoEntrada = false;
    // The cast holds because this condition is the same one that made the object a FrmQtProduto
    // above; the two tests must stay in step.
    if (!p.VerV2012()) static_cast<FrmQtProduto&>(q).Mostra();
    executa(q);
    if (q.vBtCancela) return;
    const Currency preco = q.vPreco;
    // A row with its own price ends the split by VAT rate: the operator is told and the flag goes
    // off, but the row is still added below.
    if (bSepararIvaDiv && !preco.isZero()) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Divisão por taxa de IVA cancelada, Preço unitário diferente zero"), 0, QString());
        bSepararIvaDiv = false;
    }
    // The dialog starts at "0", so a quantity left untouched counts as one unit.
    Currency qt = DV2004RotinasBase::TextoParaMoeda(q.vQuant);
    if (qt.isZero()) qt = Currency(1);
    AcrescentarLinhaDivisao(qt, preco);
}

void frmTroco::AcrescentarLinhaDivisao(Currency quantidade, Currency preco)
{
    const clsPostoVenda& p = posto();
    // Keys count from 0 and the configured products from 1: key 0 reads product 1 and key 5
    // product 6. A key beyond that still adds a row, with empty reference, description and VAT
    // code and a zero rate.
    const int n = mIndiceProdutoDivisao + 1;
    ++mNumLinhasDiv;
    // The table starts with one spare row while the count is 0, so the first entry fills that row
    // and the table grows only from the second on.
    if (mLinhasDiv.Linhas() < mNumLinhasDiv) mLinhasDiv.MudaLinhas(mNumLinhasDiv);
    const int r = mNumLinhasDiv;
    const bool produto = n >= 1 && n <= 6;
    mLinhasDiv.setValor(1, r, produto ? p.RefProduto(n) : QString());
    mLinhasDiv.setValor(2, r, produto ? p.DescProduto(n) : QString());
    mLinhasDiv.setValor(3, r, QVariant::fromValue(quantidade));
    mLinhasDiv.setValor(4, r, QVariant::fromValue(preco));
    mLinhasDiv.setValor(5, r, QVariant::fromValue(produto ? p.IvaProduto(n) : Currency()));
    mLinhasDiv.setValor(6, r, produto ? p.CodIIvaProduto(n) : QString());
    // Column 7 holds the row's own number, which EliminarLinhaDivisao writes again after a
    // removal.
    mLinhasDiv.setValor(7, r, r);
    mDiv_->Recarrega();
    ConfiguraGrelhaDivisao(false);
}

// Removes a split row, counted from 1. A number outside the rows in use, such as 0 for no
// selection, removes nothing.
void frmTroco::EliminarLinhaDivisao(int& linha)
{
    const int n = mNumLinhasDiv;
    if (linha > 0 && linha <= n) {
        // The rows after the removed one move up by one: removing row 2 of 4 copies row 3 to 2 and
        // row 4 to 3, then the count falls to 3 and column 7 is numbered 1 to 3.
        for (int i = linha; i < n; ++i)
            for (int c = 1; c <= 7; ++c) mLinhasDiv.setValor(c, i, mLinhasDiv.Valor(c, i + 1));
        --mNumLinhasDiv;
        for (int i = 1; i <= mNumLinhasDiv; ++i) mLinhasDiv.setValor(7, i, i);
        // The table keeps one row even when none is in use, so mNumLinhasDiv, not the table's
        // size, tells how many rows count.
        mLinhasDiv.MudaLinhas(std::max(1, mNumLinhasDiv));
        if (mNumLinhasDiv == 0) mLinhasDiv.Redimensiona(7, 1);
        mDiv_->Recarrega();
    }
    if (mDiv_->rowCount() == 0) BotaoDc[1]->setEnabled(false);
}

QString frmTroco::ValorColunaDivisao(const QString& chave) const
{
    const QModelIndex i = GridDiv->currentIndex();
    // IndiceColuna counts columns from 1 and the model from 0, hence the minus one below. No
    // current cell, or a key without a column, gives an empty string.
    const int c = mDiv_->IndiceColuna(chave);
    if (!i.isValid() || c < 1) return {};
    return mDiv_->index(i.row(), c - 1).data(Qt::EditRole).toString();
}

void frmTroco::MostrarDivisaoConta(bool mostrar)
{
    // Estrela is stretched over the whole of frDados and the two frames are disabled while the
    // split is open. The panel is raised last so that it stands above that cover.
    Estrela->setGeometry(0, 0, frDados->width(), frDados->height());
    Estrela->setVisible(mostrar);
    frRegisto->setEnabled(!mostrar);
    frFicha->setEnabled(!mostrar);
    frDividir->setVisible(mostrar);
    if (mostrar) frDividir->raise();
}

namespace {

// Copies the first n rows into the form DivisaoConta takes. The caller passes n because an empty
// split still has one row in the table.
std::vector<DivisaoConta::Linha> linhasDivisao(const TabelaTroco& t, int n)
{
    std::vector<DivisaoConta::Linha> v;
    for (int r = 1; r <= n; ++r) {
        DivisaoConta::Linha l;
        l.referencia = t.Valor(1, r).toString();
        l.descricao = t.Valor(2, r).toString();
        l.quantidade = t.Valor(3, r).value<Currency>();
        l.preco = t.Valor(4, r).value<Currency>();
        l.codIIva = t.Valor(6, r).toString();
        l.taxa = t.Valor(5, r).value<Currency>();
        v.push_back(l);
    }
    return v;
}

} // namespace

// Checks the rows against the account total, the same rows and total DividirConta sends.
// DividirConta does not run this check itself.
bool frmTroco::DivisaoValida() { return DivisaoConta::Valida(linhasDivisao(mLinhasDiv, mNumLinhasDiv), valor(3)); }

platform::Resultado frmTroco::DividirConta()
{
    const clsPostoVenda& p = posto();
    DivisaoConta::Pedido pedido;
    pedido.mesa = MesaCod;
    pedido.linhas = linhasDivisao(mLinhasDiv, mNumLinhasDiv);
    pedido.porIva = bSepararIvaDiv;
    pedido.totalConta = valor(3);
    pedido.casas = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato);
    pedido.tipoDoc = p.DivContaDocId();
    pedido.armazem = p.ArmazemID();
    pedido.entidade = p.DivContaEntId();
    // A failed split returns here, before the totals and amount fields are touched.
    if (const platform::ResultadoDe<qint32> r = DivisaoConta::Dividir(ligacao(), pedido); !r) return r.resultado();
    // The table now holds the split lines: they are what is paid.
    CalculaTotaisConta(MesaCod);
    // Read after CalculaTotaisConta, so the amount due and this payment both take the account
    // total as it stands after the split; the partial total and the change start again from zero.
    setValor(0, valor(3));
    setValor(1, valor(3));
    setValor(4, Currency());
    setValor(2, Currency());
    return {};
}
