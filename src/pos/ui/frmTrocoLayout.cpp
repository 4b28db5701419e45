// The payment screen's document-type switch, colours and layout. Panels keep their designed
// sizes; their contents stretch to them and the data panel is centred in the window.
#include "base/RotinasDialogos.h"
#include "base/RotinasDocumento.h"
#include "base/Servicos.h"
#include "users/cls2004UserFact.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "documents/Cls2004Numeracao.h"
#include "platform/Twips.h"
#include "pos/ClsDocOutros.h"
#include "pos/clsDescricoes.h"
#include "pos/ui/frmSelecionaDoc.h"
#include "pos/ui/frmTroco.h"
#include "pos/ui/frmTrocoModelo.h"
#include "widgets/BtnEnh.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/DVFundoStar.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/DVViewValor.h"
#include "widgets/DVVisto3D.h"
#include "widgets/PainelBotoes.h"
#include "widgets/TouchPlatform.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTableView>

namespace {

int lpx(int twips) { return platform::twipsToPixels(twips); }
// Half of a value, whole and toward zero.
int lMetade(int v) { return v / 2; }

void lCor(QWidget* w, quint32 fundo)
{
    // The palette is changed as a copy and set back, so its other colours stay. Without
    // autoFillBackground a child widget would not paint the Window colour at all.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, widgets::corQt(fundo));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void lCores(QWidget* w, quint32 fundo, quint32 texto)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, widgets::corQt(fundo));
    p.setColor(QPalette::WindowText, widgets::corQt(texto));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A touch button in the station's style (back, fore, kind, border colour numbers). The back
// colour is the ring's and the face's both: a face left at the button colour shows the
// station's light text on light grey, as a disabled key looks.
void lEstilo(widgets::BtnEnh* b, int fundo, int texto, int tipo, int borda)
{
    // Colours are given as numbers of the station's touch palette and looked up at each call, so a
    // change of station style shows only after the styles are applied again.
    const clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    b->setMainColor(quint32(p.CorTouch(fundo)));
    b->setSecondColor(quint32(p.CorTouch(fundo)));
    b->setForeColor(quint32(p.CorTouch(texto)));
    b->setTextColor(widgets::BtnEnh::Legenda, quint32(p.CorTouch(texto)));
    b->setBorderVisible(p.BT_BorderVisible(tipo));
    b->setSurroundColor(quint32(p.CorTouch(borda)));
}

} // namespace

// Lets the user pick another document type and rebuilds what depends on it. The description lines
// are emptied before the picker opens, so they are cleared even if the choice is cancelled; the
// rest changes only when the picker is accepted.
void frmTroco::MudaTipoDocumento()
{
    clsPostoVenda& p = posto();
    estrela(true);
    LimpaLinhasEnc();
    frmSelecionaDoc picker(this);
    // The picker starts from the screen's present reason and table credit; the reason is copied
    // back only on acceptance, so a cancel keeps the old one.
    picker.iMotivoNC = iMotivoNC;
    picker.MesaCredito = MesaCredito;
    picker.Mostra();
    // Paints at once instead of waiting for the event loop, so the screen is whole again while the
    // document loads.
    repaint();
    if (picker.bOk) {
        iMotivoNC = picker.iMotivoNC;
        documentoOk_ = mNumeracao->CarregaDocumento(p.TipoDocID(p.TipoDocSel()), QString()).ok();
        if (mclsDesc) mclsDesc->Limpar();
        preencheOutros(Brel2004Rotinas::SomaMinutos(hora(), p.TempoEnvioAT()));
        lblTitulo->setText(p.DocDescricao());
        // If the document did not load, the stock operation is not asked for and the payment panel
        // is shown. Operation 12 brings up the order panel instead.
        const bool encomenda = documentoOk_ && mNumeracao->OperacaoStock() == 12;
        // Both panels get the same rectangle in ArrumaFicha, so exactly one of them may be
        // visible.
        FrEncomenda->setVisible(encomenda);
        frModoPag->setVisible(!encomenda);
        // The keyboard starts hidden for the new type; opening a description cell shows it again.
        Teclado->hide();
        ConfiguraMeiosPagamento();
        marcaImpressao();
        Botao[0]->setEnabled(true);
    }
    // Outside the if, so the call made with true at the start is matched on cancel as well.
    estrela(false);
}

// Applies the station's palette to the whole screen. Some steps read colours set by earlier ones,
// so the order of the blocks is not free.
void frmTroco::AplicarCoresEcra()
{
    const clsPostoVenda& p = posto();
    auto c = [&p](int i) { return quint32(p.CorTouch(i)); };
    lCor(this, c(31));
    // The casts bring the buttons and labels to QWidget*, since a braced list in a range-for needs
    // one common type.
    for (QWidget* w : {frRegisto, frFicha, frDividir, frParcial, frDados, FrEncomenda, frOpEnc, frModoPag, frTroco, frCliente,
                       frInfoCli, frFinal, FrDesconto, static_cast<QWidget*>(btProdutos), static_cast<QWidget*>(lblBotoes)})
        lCor(w, c(31));
    for (widgets::BtnEnh* b : {btData, btTeclas}) lEstilo(b, 31, 32, 4, 66);
    for (widgets::BtnEnh* b : BotaoDc) {
        // The sale screen's arrow pictures of the station's style, by the key's tag.
        const QString tag = b->Tag().trimmed().toUpper();
        // The picture is looked up by the key's tag in the list for the station's style, whose
        // number ends the list's name. A key with no tag or no picture keeps its caption; one with
        // a picture loses it.
        const QPixmap img = tag.isEmpty() ? QPixmap() : base::servicos().imagemLista(QStringLiteral("ImgBtMov%1").arg(p.Estilo()), tag);
        if (!img.isNull()) {
            b->setPicture(img);
            b->setCaption(QString());
        }
        lEstilo(b, 54, 55, 1, 62);
    }
    for (widgets::BtnEnh* b : {BtDesconto[0], BtDesconto[1], lblMesaActual, LblMesaParcial, lblDivConta}) lEstilo(b, 54, 55, 1, 62);
    // The line grids' headings in the colours of the table's title key.
    for (QTableView* g : {GridEnc, GridDiv, GridFinal, GridTalao}) {
        QPalette pg = g->palette();
        // The heading colours are read back from the table's title key, so that key must already
        // have been styled by the loop above.
        pg.setColor(QPalette::Button, widgets::corQt(lblMesaActual->MainColor()));
        pg.setColor(QPalette::ButtonText, widgets::corQt(lblMesaActual->ForeColor()));
        g->setPalette(pg);
        g->setFrameShadow(p.BT_Depth(1) != 0 ? QFrame::Sunken : QFrame::Plain);
    }
    for (widgets::BtnEnh* b : {btDinheiro, btMais, btDel}) lEstilo(b, 68, 69, 6, 70);
    for (QLabel* l : {lblVisor, lblVisorParc}) lCores(l, c(68), c(69));
    for (QWidget* w : {frVisor, static_cast<QWidget*>(lblValores), static_cast<QWidget*>(lblListaP), frListaP,
                       static_cast<QWidget*>(lblValor[0]), static_cast<QWidget*>(lblValor[2]),
                       static_cast<QWidget*>(lblcaucao[1])})
        lCores(w, c(68), c(69));
    lCores(frVisorParc, c(68), c(69));
    // Display 1 is not in this list, and an empty place in the array is skipped.
    for (int i : {0, 2, 3, 4, 5})
        if (EcrVisor[i]) {
            EcrVisor[i]->setValorBackColor(c(68));
            EcrVisor[i]->setValorForeColor(c(69));
        }
    for (QLabel* l : {lblTipoPagamento, lblTitCli, lblTitulo, EcrCodigo, EcrNome}) lCores(l, c(33), c(34));
    lCores(Logo, c(33), c(34));
    for (widgets::BtnEnh* b : {btEntidade, btOutros}) lEstilo(b, 33, 34, 5, 67);
    ChkPrint->setBackColor(c(33));
    ChkPrint->setBackColorDisable(c(33));
    ChkPrint->setForeColor(c(34));
    ChkPrint->setEfeito3D(p.BT_Depth(5));
    ChkPrint->setContorno(p.BT_BorderVisible(5));
    for (widgets::BtnEnh* b : Botao) static_cast<void>(mCfgBT->ConfiguarBTGeral(b, this, lblFontbt, -10));
    Teclado->CoresTeclado([&p](int i) { return quint32(p.CorTouch(i)); });
}



// The four panels are laid out first because the sizes used below come from them: ArrumaRegisto,
// for one, gives frRegisto the width of the logo.
void frmTroco::ArrumaEcra()
{
    Command1->setGeometry(0, 0, frAguardar->width(), frAguardar->height());
    ArrumaFicha();
    ArrumaRegisto();
    ArrumaParcial();
    ArrumaDivisao();
    const int wDados = frRegisto->width() + frFicha->width() + lpx(30);
    const int hDados = frFicha->height();
    // A window smaller than the panel gives a negative position, so the overhang is shared: 1000
    // wide against 1025 puts the left edge at -12, the half being cut toward zero.
    frDados->setGeometry(lMetade(width() - wDados), lMetade(height() - hDados), wDados, hDados);
    frRegisto->move(0, 0);
    frFicha->move(frRegisto->x() + frRegisto->width() + lpx(30), 0);
    Estrela->setGeometry(0, 0, frFicha->width(), frFicha->height());
    // The partial-payment and split panels lie exactly over the customer panel, so switching
    // between them moves nothing else.
    frParcial->move(frFicha->pos());
    frDividir->move(frFicha->pos());
    Botao[7]->resize(Botao[4]->size());
    frAguardar->move(lMetade(frDados->width() - frAguardar->width()), lMetade(frDados->height() - frAguardar->height()));
    // ArrumaRegisto has just given key 7 the same rectangle as key 4, so with key 7 showing the
    // partial discount is applied again after the layout.
    if (Botao[7]->isVisible()) AplicarDescontoParcial();
    QR2->lower();
    QR2->move(width() - lpx(120) - QR2->width(), height() - lpx(120) - QR2->height());
    // The widget lowered last ends up at the bottom, so the background picture goes under the QR
    // code. Swapping the two lower calls would let the picture cover it.
    ImgBase->lower();
    ImgBase->setGeometry(0, 0, width(), height());
}

void frmTroco::ArrumaFicha()
{
    lblValores->resize(lblValores->width(), frFinal->height());
    lblBotoes->resize(lblBotoes->width(), frFinal->height());
    frListaP->move(0, frListaP->y());
    frListaP->resize(lblValores->width(), frListaP->height());
    const int topo = frInfoCli->y() + frInfoCli->height();
    const int altura = frCliente->height() - topo;
    // The list's width must already be set here. With a list 200 wide at 0 and a customer panel
    // 700 wide, the payment panel starts at 200 and is 500 wide.
    frModoPag->setGeometry(frListaP->x() + frListaP->width(), topo, frCliente->width() - frListaP->width(), altura);
    frListaP->setGeometry(0, topo, frListaP->width(), altura);
    FrEncomenda->setGeometry(frModoPag->geometry());
    BtPagamento->setGeometry(lpx(15), lpx(15), frModoPag->width() - lpx(30), frModoPag->height() - lpx(30));
    lblListaP->setGeometry(0, 0, frListaP->width(), frListaP->height());
    lblListaP->lower();
    LblEnc->setGeometry(0, 0, FrEncomenda->width(), LblEnc->height());
    const int topoGrelha = LblEnc->height() + lpx(30);
    // The grid takes what the title and the bottom row leave. With a panel 400 high, a title of
    // 30, a bottom row of 50 and gaps of 2, it starts at 32 and is 314 high, ending at 346 above
    // the row at 350.
    GridEnc->setGeometry(0, topoGrelha, FrEncomenda->width(), FrEncomenda->height() - lpx(30) - topoGrelha - frOpEnc->height() - lpx(30));
    frOpEnc->setGeometry(0, FrEncomenda->height() - frOpEnc->height(), FrEncomenda->width(), frOpEnc->height());
    // The key keeps its left edge and stretches to the right end of the row.
    btTeclas->resize(frOpEnc->width() - btTeclas->x(), btTeclas->height());
    // The keyboard in the bottom right corner of the customer panel (window terms), so the
    // confirm and cancel keys below it stay within reach.
    const QPoint canto = frCliente->mapTo(this, QPoint(frCliente->width(), frCliente->height()));
    Teclado->move(canto.x() - Teclado->width(), canto.y() - Teclado->height());
}

void frmTroco::ArrumaRegisto()
{
    Logo->move(0, 0);
    // The column takes the logo's width even when the logo is hidden below, since a hidden widget
    // keeps its size.
    frRegisto->resize(Logo->width(), frFicha->height());
    const int w = frRegisto->width();
    const int h = frRegisto->height();
    Botao[4]->setGeometry(0, h - Botao[4]->height(), lMetade(w), Botao[4]->height());
    Botao[7]->setGeometry(Botao[4]->geometry());
    // Measured from the right edge, so an odd width leaves its spare pixel between the keys: 301
    // gives two keys of 150, at 0 and at 151.
    Botao[8]->setGeometry(w - lMetade(w), Botao[4]->y(), lMetade(w), Botao[4]->height());
    // From here the column is built upwards from the keys. With a height of 700, keys of 80, a
    // display of 60 and a gap of 1, the display lands at 559, and the discount row then goes above
    // it.
    frVisor->setGeometry(0, h - lpx(15) - Botao[4]->height() - frVisor->height(), w, frVisor->height());
    lblVisor->setGeometry(0, 0, frVisor->width(), frVisor->height());
    EcrVisor[3]->move(frVisor->width() - lpx(120) - EcrVisor[3]->width(), lMetade(frVisor->height() - EcrVisor[3]->height()));
    // The label fills the whole panel, so the amount has to be raised to show over it.
    EcrVisor[3]->raise();
    FrDesconto->setGeometry(0, frVisor->y() - lpx(15) - BtDesconto[1]->height(), w, BtDesconto[1]->height());
    BtDesconto[1]->setGeometry(0, 0, lMetade(w), BtDesconto[1]->height());
    BtDesconto[0]->setGeometry(w - lMetade(w), 0, lMetade(w), FrDesconto->height());
    VisorNpessoas->move(BtDesconto[1]->width() - lpx(120) - VisorNpessoas->width(), lMetade(BtDesconto[1]->height() - VisorNpessoas->height()));
    VisorPDesc->move(BtDesconto[0]->width() - lpx(120) - VisorPDesc->width(), lMetade(BtDesconto[0]->height() - VisorPDesc->height()));
    int topo = 0;
    if (posto().Maximizar()) {
        Logo->show();
        Logo->move(0, 0);
        topo = Logo->height() + lpx(15);
    } else {
        Logo->hide();
    }
    lblMesaActual->setGeometry(0, topo, w, lblMesaActual->height());
    const int topoGrelha = lblMesaActual->y() + lblMesaActual->height() + lpx(15);
    // The grid gets the height left between the title and the discount row, so it comes last, once
    // both are in place.
    GridTalao->setGeometry(0, topoGrelha, w, FrDesconto->y() - lpx(15) - topoGrelha);
}

// Same scheme as ArrumaRegisto: keys and total from the bottom, title from the top, and the grid
// in what is left.
void frmTroco::ArrumaParcial()
{
    frParcial->resize(frParcial->width(), frFicha->height());
    const int w = frParcial->width();
    const int h = frParcial->height();
    Botao[5]->setGeometry(0, h - Botao[5]->height(), lMetade(w), Botao[5]->height());
    Botao[6]->setGeometry(w - lMetade(w), Botao[5]->y(), lMetade(w), Botao[5]->height());
    frVisorParc->setGeometry(0, h - lpx(15) - Botao[5]->height() - frVisorParc->height(), w, frVisorParc->height());
    lblVisorParc->setGeometry(0, 0, frVisorParc->width(), frVisorParc->height());
    EcrVisor[4]->move(frVisorParc->width() - lpx(120) - EcrVisor[4]->width(), lMetade(frVisorParc->height() - EcrVisor[4]->height()));
    EcrVisor[4]->raise();
    LblMesaParcial->setGeometry(0, 0, w, LblMesaParcial->height());
    const int topo = LblMesaParcial->y() + LblMesaParcial->height() + lpx(15);
    GridFinal->setGeometry(0, topo, w, frVisorParc->y() - lpx(15) - topo);
}

void frmTroco::ArrumaDivisao()
{
    frDividir->resize(frDividir->width(), frFicha->height());
    const int w = frDividir->width();
    const int h = frDividir->height();
    Botao[10]->setGeometry(0, h - Botao[10]->height(), lMetade(w), Botao[10]->height());
    Botao[9]->setGeometry(w - lMetade(w), Botao[10]->y(), lMetade(w), Botao[10]->height());
    lblDivConta->setGeometry(0, 0, w, lblDivConta->height());
    int topo = lblDivConta->y() + lblDivConta->height() + lpx(15);
    // The keys go down the right edge in array order. With a title of 40, keys of 60 and a gap of
    // 1, their tops are at 41, 102 and 163.
    for (widgets::BtnEnh* b : BotaoDc) {
        b->move(w - b->width(), topo);
        topo += b->height() + lpx(15);
    }
    // The grid runs from the top of key 0 to the bottom of key 2, so it relies on the array order;
    // with the sizes above that is 163 + 60 - 41 = 182 high.
    GridDiv->setGeometry(0, BotaoDc[0]->y(), BotaoDc[0]->x() - lpx(15), BotaoDc[2]->y() + BotaoDc[2]->height() - BotaoDc[0]->y());
    const int topoProd = GridDiv->y() + GridDiv->height() + lpx(15);
    // The product panel takes the rest, down to one gap above the bottom keys.
    btProdutos->setGeometry(0, topoProd, w, Botao[10]->y() - lpx(15) - topoProd);
}
