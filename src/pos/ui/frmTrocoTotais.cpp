// The payment screen's amounts: the account's open lines and their total, discount, tax-free
// deposit and amount due; the partial payment's moves of lines; the split list.
#include "base/RotinasDialogos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "pos/ClsTaxFree.h"
#include "pos/ContaTroco.h"
#include "pos/clsLinhasDoc.h"
#include "pos/ui/NumeroDV.h"
#include "pos/ui/frmTroco.h"
#include "pos/ui/frmTrocoModelo.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVFundoStar.h"
#include "widgets/DVViewValor.h"

#include <QLabel>
#include <QTableView>

#include <algorithm>

namespace {

int casasTroco() { return DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato); }

Currency moedaTroco(const TabelaTroco& t, int c, int r) { return t.Valor(c, r).value<Currency>(); }

void poeMoedaTroco(TabelaTroco& t, int c, int r, Currency v) { t.setValor(c, r, QVariant::fromValue(v)); }

// The row of the list whose order line (column 1) is id; 0 when none.
int linhaTroco(const TabelaTroco& t, int n, qlonglong id)
{
    for (int r = 1; r <= n; ++r)
        if (t.Valor(1, r).toLongLong() == id) return r;
    return 0;
}

} // namespace

void frmTroco::CalculaTotaisConta(const QString& conta)
{
    const int d = casasTroco();
    lblMesaActual->setCaption(NomeMesa);
    lblMesaActual->setElementText(widgets::BtnEnh::Legenda, NomeMesa);
    Currency soma;
    TabelaTroco lidas(15, 1);
    int n = 0;
    try {
        n = ContaTroco::LerLinhasConta(ligacao(), conta, d, lidas, soma, IvaIsento);
    } catch (const db::DbError& e) {
        // The amounts on screen stay as they were.
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO LER AS LINHAS DA CONTA"), e.number(), e.description());
        return;
    }
    mLinhasTalao = lidas;
    mNumLinhasTalao = n;
    mTalao_->Recarrega();

    // The discount as the document will place it over these lines: the amount asked is then the
    // document's total.
    const ContaTroco::Totais t = ContaTroco::TotaisLidas(lidas, n, soma, EcrDesconto->valor(), d);
    setValor(3, t.liquido);
    desconto = t.total - valor(3);
    const Currency liquido = t.total - desconto;

    if (ObjTaxFree && ObjTaxFree->TaxFree) {
        ValorCaucao = ObjTaxFree->ValorDevolver;
        ImgTaxFree->show();
    } else {
        ValorCaucao = Currency();
        ImgTaxFree->hide();
    }
    const bool comCaucao = ValorCaucao > Currency();
    lblcaucao[1]->setVisible(comCaucao);
    EcrVisor[5]->setVisible(comCaucao);
    if (comCaucao) EcrVisor[5]->setValor(ObjTaxFree->ValorDevolver.toDouble());

    const Currency devido = liquido + ValorCaucao;
    setValor(3, devido);
    setValor(0, devido);
    setValor(1, devido);
    setValor(2, Currency());
}

// The payment discount over the lines chosen for a partial payment, placed as the part's
// document places it (the amount asked is that document's total). The tax-free deposit stays on the amount due, as it does
// when the selection is confirmed (a resize or a discount must not drop it).
void frmTroco::AplicarDescontoParcial()
{
    const ContaTroco::Totais t = ContaTroco::RecalculaTotais(mLinhasTalao, mNumLinhasTalao, EcrDesconto->valor(), casasTroco());
    mTalao_->Recarrega();
    setValor(3, t.liquido);
    desconto = t.total - valor(3);
    const Currency devido = t.total - desconto + ValorCaucao;
    for (int i : {3, 0, 1}) setValor(i, devido);
    setValor(2, Currency());
}

namespace {

// The values a row takes from its twin in the other list when it is created there (all but
// the quantities, the total, the net-price flag and the row number).
constexpr int kColunasCopiadas[] = {1, 2, 3, 4, 5, 9, 10, 12, 13, 14};

// price x quantity, the line total of a row after a move, in cents as its document line values it.
void totalLinhaTroco(TabelaTroco& t, int r) { poeMoedaTroco(t, 8, r, ContaTroco::ValorParte(moedaTroco(t, 9, r), moedaTroco(t, 7, r), casasTroco())); }

// One unit moves; a weighed line with less than a unit left moves what is left.
Currency unidadeTroco(Currency disponivel) { return std::min(disponivel, Currency(1)); }

// A new row at the end of a list, empty, with its number; the list's storage grows as needed.
int novaLinhaTroco(TabelaTroco& t, int& n)
{
    ++n;
    if (t.Linhas() < n) t.MudaLinhas(n);
    for (int c = 1; c <= t.Colunas(); ++c) t.setValor(c, n, QVariant());
    t.setValor(15, n, n);
    return n;
}

// The list row of a grid's touched row: its "Linha" column.
int linhaTocada(const QTableView* g)
{
    const QModelIndex i = g->currentIndex();
    return i.isValid() ? i.siblingAtColumn(14).data(Qt::EditRole).toInt() : 0;
}

} // namespace

bool frmTroco::LinhaDisponivel(int lista, int linha) const
{
    const TabelaTroco& t = lista == 0 ? mLinhasTalao : mLinhasFinal;
    const int n = lista == 0 ? mNumLinhasTalao : mNumLinhasFinal;
    if (linha < 1 || linha > n) return false;
    // A line priced without VAT cannot be paid in part.
    if (lista == 0 && t.Valor(11, linha).toLongLong() != 0) return false;
    return moedaTroco(t, 7, linha) > Currency();
}

void frmTroco::PassaUnidadeFinal()
{
    const int r = linhaTocada(GridTalao);
    if (!LinhaDisponivel(0, r)) return;
    const qlonglong id = mLinhasTalao.Valor(1, r).toLongLong();
    const Currency u = unidadeTroco(moedaTroco(mLinhasTalao, 7, r));
    poeMoedaTroco(mLinhasTalao, 6, r, moedaTroco(mLinhasTalao, 6, r) + u);
    poeMoedaTroco(mLinhasTalao, 7, r, moedaTroco(mLinhasTalao, 7, r) - u);
    totalLinhaTroco(mLinhasTalao, r);
    mTalao_->RecarregaLinha(r);

    int p = linhaTroco(mLinhasFinal, mNumLinhasFinal, id);
    if (p == 0) {
        p = novaLinhaTroco(mLinhasFinal, mNumLinhasFinal);
        for (int c : kColunasCopiadas) mLinhasFinal.setValor(c, p, mLinhasTalao.Valor(c, r));
        poeMoedaTroco(mLinhasFinal, 6, p, u);
        poeMoedaTroco(mLinhasFinal, 7, p, u);
    } else {
        poeMoedaTroco(mLinhasFinal, 6, p, moedaTroco(mLinhasFinal, 6, p) + u);
        poeMoedaTroco(mLinhasFinal, 7, p, moedaTroco(mLinhasFinal, 7, p) + u);
    }
    totalLinhaTroco(mLinhasFinal, p);

    const Currency preco = ContaTroco::ValorParte(moedaTroco(mLinhasFinal, 9, p), u, casasTroco());
    setValor(3, valor(3) - preco);
    setValor(4, valor(4) + preco);
    if (moedaTroco(mLinhasTalao, 7, r).isZero()) {
        RemoveLinhaLista(r, 0);
        --mNumLinhasTalao;
        mTalao_->Recarrega();
    }
    mFinal_->Recarrega();
    // What rounding gathered does not outlive the last line.
    if (mNumLinhasTalao == 0) setValor(3, Currency());
}

void frmTroco::DevolveUnidadeFinal()
{
    const int r = linhaTocada(GridFinal);
    if (!LinhaDisponivel(1, r)) return;
    const qlonglong id = mLinhasFinal.Valor(1, r).toLongLong();
    const Currency u = unidadeTroco(moedaTroco(mLinhasFinal, 7, r));
    poeMoedaTroco(mLinhasFinal, 7, r, moedaTroco(mLinhasFinal, 7, r) - u);
    poeMoedaTroco(mLinhasFinal, 6, r, moedaTroco(mLinhasFinal, 6, r) - u);
    totalLinhaTroco(mLinhasFinal, r);
    mFinal_->RecarregaLinha(r);

    int o = linhaTroco(mLinhasTalao, mNumLinhasTalao, id);
    if (o == 0) {
        o = novaLinhaTroco(mLinhasTalao, mNumLinhasTalao);
        for (int c : kColunasCopiadas) mLinhasTalao.setValor(c, o, mLinhasFinal.Valor(c, r));
    }
    // The open row follows the chosen quantity: what was ordered less what is chosen.
    poeMoedaTroco(mLinhasFinal, 6, r, moedaTroco(mLinhasFinal, 7, r));
    poeMoedaTroco(mLinhasTalao, 7, o, moedaTroco(mLinhasTalao, 5, o) - moedaTroco(mLinhasFinal, 7, r));
    poeMoedaTroco(mLinhasTalao, 6, o, moedaTroco(mLinhasTalao, 5, o) - moedaTroco(mLinhasTalao, 7, o));
    totalLinhaTroco(mLinhasTalao, o);

    const Currency preco = ContaTroco::ValorParte(moedaTroco(mLinhasFinal, 9, r), u, casasTroco());
    setValor(3, valor(3) + preco);
    setValor(4, valor(4) - preco);
    if (moedaTroco(mLinhasFinal, 7, r).isZero()) {
        RemoveLinhaLista(r, 1);
        --mNumLinhasFinal;
    }
    mFinal_->Recarrega();
    mTalao_->Recarrega();
    if (mNumLinhasFinal == 0) setValor(4, Currency());
}

void frmTroco::RemoveLinhaLista(int linha, int lista)
{
    TabelaTroco& t = lista == 0 ? mLinhasTalao : mLinhasFinal;
    frmTrocoModelo* m = lista == 0 ? mTalao_ : mFinal_;
    const int n = lista == 0 ? mNumLinhasTalao : mNumLinhasFinal;
    if (linha < 1 || linha > n) return;
    for (int f = linha; f < n; ++f) {
        for (int c = 1; c <= 14; ++c) t.setValor(c, f, t.Valor(c, f + 1));
        m->RecarregaLinha(f);
    }
    for (int c = 1; c <= 14; ++c) t.setValor(c, n, QString());
    m->RecarregaLinha(linha);
}

void frmTroco::ConfirmaPagParcial()
{
    mNumLinhasTalao = mNumLinhasFinal;
    mLinhasTalao.Redimensiona(15, mNumLinhasTalao);
    for (int r = 1; r <= mNumLinhasTalao; ++r)
        for (int c = 1; c <= 15; ++c)
            if (c != 11) mLinhasTalao.setValor(c, r, mLinhasFinal.Valor(c, r));
    mTalao_->Recarrega();
    mNumLinhasFinal = 0;
    mFinal_->Recarrega();
    frParcial->hide();
    Botao[4]->setEnabled(false);
    bPagParcial = true;
    AplicarDescontoParcial();
}

void frmTroco::CarregaLinhasParcial()
{
    if (!mClsLinhasDoc) return;
    mClsLinhasDoc->Inicializa();
    for (int r = 1; r <= mNumLinhasTalao; ++r)
        mClsLinhasDoc->LoadValores(r, qint32(mLinhasTalao.Valor(1, r).toLongLong()), moedaTroco(mLinhasTalao, 7, r),
                                   moedaTroco(mLinhasTalao, 6, r));
}

void frmTroco::MostrarPagamentoParcial(bool mostrar)
{
    // The busy panel over the payment card while the selection is open.
    Estrela->setGeometry(frFicha->geometry());
    Estrela->setVisible(mostrar);
    frFicha->setEnabled(!mostrar);
    frParcial->setVisible(mostrar);
    FrDesconto->setVisible(!mostrar);
    if (mostrar) {
        frParcial->raise();
        mFinal_->Recarrega();
    }
}

void frmTroco::AplicaTotalParcial()
{
    bPagParcial = true;
    setValor(3, Currency());
    setValor(0, ValorCaucao);
    setValor(1, ValorCaucao);
    setValor(2, Currency());
}

void frmTroco::MudaModoPagamento(qint32 modo)
{
    if (modo != ModoEcra) {
        if (modo == 1 || modo == 3) {
            frDividir->hide();
            frFicha->setEnabled(false);
            frRegisto->setEnabled(true);
            frParcial->setEnabled(true);
            TituloModoEcra = modo == 1 ? QStringLiteral("Pagamento") : QStringLiteral("Pagamento Parcial");
        } else if (modo == 2) {
            TituloModoEcra = QStringLiteral("Pagamento na Totalidade");
            frDividir->hide();
        } else if (modo == 4) {
            frDividir->show();
        }
    }
    ModoEcra = modo;
}
