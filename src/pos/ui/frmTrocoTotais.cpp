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
        n = ContaTroco::LerLinhasConta(ligacao(), conta, d, lidas, soma);
    } catch (const db::DbError& e) {
        // The amounts on screen stay as they were.
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO LER AS LINHAS DA CONTA"), e.number(), e.description());
        return;
    }
    mLinhasTalao = lidas;
    mNumLinhasTalao = n;
    mTalao_->Recarrega();

    const ContaTroco::Totais t = ContaTroco::CalculaTotais(soma, EcrDesconto->valor(), d);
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

void frmTroco::RecalculaTotaisLinhas()
{
    const ContaTroco::Totais t = ContaTroco::RecalculaTotais(mLinhasTalao, mNumLinhasTalao, EcrDesconto->valor(), casasTroco());
    desconto = t.desconto;
    for (int i : {3, 0, 1}) setValor(i, t.liquido);
    setValor(2, Currency());
    mTalao_->Recarrega();
}

// Line total of a partial move: price x quantity, rounded as the sales amounts are.
static Currency totalUnidadesTroco(Currency preco, Currency qt)
{
    return DV2004RotinasBase::ArredondaCasas(preco * qt, casasTroco());
}

void frmTroco::PassaLinhaParaFinal()
{
    if (frFinal->isHidden() || !GridTalao->currentIndex().isValid()) return;
    const int r = GridTalao->currentIndex().row() + 1;
    if (r < 1 || r > mNumLinhasTalao) return;
    const Currency disp = moedaTroco(mLinhasTalao, 7, r);
    if (disp < Currency(1) || mLinhasTalao.Valor(11, r).toLongLong() == 1) return;
    const Currency preco = moedaTroco(mLinhasTalao, 9, r);
    poeMoedaTroco(mLinhasTalao, 6, r, moedaTroco(mLinhasTalao, 6, r) + Currency(1));
    poeMoedaTroco(mLinhasTalao, 7, r, disp - Currency(1));
    poeMoedaTroco(mLinhasTalao, 8, r, totalUnidadesTroco(preco, disp - Currency(1)));
    const qlonglong id = mLinhasTalao.Valor(1, r).toLongLong();
    int f = linhaTroco(mLinhasFinal, mNumLinhasFinal, id);
    if (f == 0) {
        f = ++mNumLinhasFinal;
        if (mLinhasFinal.Linhas() < f) mLinhasFinal.MudaLinhas(f);
        for (int c = 1; c <= 15; ++c) mLinhasFinal.setValor(c, f, mLinhasTalao.Valor(c, r));
        for (int c : {5, 6, 7}) poeMoedaTroco(mLinhasFinal, c, f, Currency());
        mLinhasFinal.setValor(15, f, f);
    }
    const Currency qt = moedaTroco(mLinhasFinal, 7, f) + Currency(1);
    for (int c : {5, 6, 7}) poeMoedaTroco(mLinhasFinal, c, f, qt);
    poeMoedaTroco(mLinhasFinal, 8, f, totalUnidadesTroco(preco, qt));
    mTalao_->RecarregaLinha(r);
    mFinal_->Recarrega();
    Currency total;
    for (int i = 1; i <= mNumLinhasFinal; ++i) total += moedaTroco(mLinhasFinal, 8, i);
    setValor(4, total);
}

void frmTroco::DevolveLinhaFinal()
{
    if (!GridFinal->currentIndex().isValid()) return;
    const int f = GridFinal->currentIndex().row() + 1;
    if (f < 1 || f > mNumLinhasFinal) return;
    const qlonglong id = mLinhasFinal.Valor(1, f).toLongLong();
    const int r = linhaTroco(mLinhasTalao, mNumLinhasTalao, id);
    const Currency preco = moedaTroco(mLinhasFinal, 9, f);
    if (r > 0) {
        poeMoedaTroco(mLinhasTalao, 6, r, moedaTroco(mLinhasTalao, 6, r) - Currency(1));
        const Currency disp = moedaTroco(mLinhasTalao, 7, r) + Currency(1);
        poeMoedaTroco(mLinhasTalao, 7, r, disp);
        poeMoedaTroco(mLinhasTalao, 8, r, totalUnidadesTroco(preco, disp));
        mTalao_->RecarregaLinha(r);
    }
    const Currency qt = moedaTroco(mLinhasFinal, 7, f) - Currency(1);
    if (qt <= Currency()) {
        // The line leaves the list; the rows below move up.
        for (int i = f; i < mNumLinhasFinal; ++i) {
            for (int c = 1; c <= 14; ++c) mLinhasFinal.setValor(c, i, mLinhasFinal.Valor(c, i + 1));
            mLinhasFinal.setValor(15, i, i);
        }
        for (int c = 1; c <= 15; ++c) mLinhasFinal.setValor(c, mNumLinhasFinal, QVariant());
        --mNumLinhasFinal;
    } else {
        for (int c : {5, 6, 7}) poeMoedaTroco(mLinhasFinal, c, f, qt);
        poeMoedaTroco(mLinhasFinal, 8, f, totalUnidadesTroco(preco, qt));
    }
    mFinal_->Recarrega();
    Currency total;
    for (int i = 1; i <= mNumLinhasFinal; ++i) total += moedaTroco(mLinhasFinal, 8, i);
    setValor(4, total);
}

void frmTroco::PassaLinhasEscolhidas()
{
    TabelaTroco t(15, std::max(1, mNumLinhasFinal));
    for (int r = 1; r <= mNumLinhasFinal; ++r)
        for (int c = 1; c <= 15; ++c) t.setValor(c, r, mLinhasFinal.Valor(c, r));
    mLinhasTalao = t;
    mNumLinhasTalao = mNumLinhasFinal;
    bPagParcial = true;
    RecalculaTotaisLinhas();
}

void frmTroco::CarregaLinhasParciais()
{
    if (!mClsLinhasDoc) return;
    mClsLinhasDoc->Inicializa();
    for (int r = 1; r <= mNumLinhasTalao; ++r)
        mClsLinhasDoc->LoadValores(r, qint32(mLinhasTalao.Valor(1, r).toLongLong()), moedaTroco(mLinhasTalao, 5, r),
                                   moedaTroco(mLinhasTalao, 7, r));
}

void frmTroco::MostraPainelParcial(bool mostrar)
{
    frParcial->setVisible(mostrar);
    frFicha->setEnabled(!mostrar);
    FrDesconto->setVisible(!mostrar);
    if (mostrar) {
        frParcial->raise();
        mFinal_->Recarrega();
    }
}

void frmTroco::MostraPainelDivisao(bool mostrar)
{
    frDividir->setVisible(mostrar);
    frRegisto->setEnabled(!mostrar);
    frFicha->setEnabled(!mostrar);
    if (mostrar) frDividir->raise();
}

bool frmTroco::ValidaDivisao() { return mNumLinhasDiv > 0; }

bool frmTroco::CriaDocumentosDivisao(QString& mensagem)
{
    // The split's own document writer is not part of this version.
    mensagem = QStringLiteral("A criação dos documentos da divisão de conta não está disponível nesta versão.");
    return false;
}

void frmTroco::RemoveLinhaDivisao(int linha)
{
    if (linha < 1 || linha > mNumLinhasDiv) return;
    for (int r = linha; r < mNumLinhasDiv; ++r) {
        for (int c = 1; c <= 6; ++c) mLinhasDiv.setValor(c, r, mLinhasDiv.Valor(c, r + 1));
        mLinhasDiv.setValor(7, r, r);
    }
    for (int c = 1; c <= 7; ++c) mLinhasDiv.setValor(c, mNumLinhasDiv, QVariant());
    --mNumLinhasDiv;
    mDiv_->Recarrega();
    BotaoDc[1]->setEnabled(mNumLinhasDiv > 0);
}
