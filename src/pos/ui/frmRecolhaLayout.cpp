// The sale screen's layout: panel rectangles for the window size, the product and table
// areas, the account, transfer and options panels, the button panels' set-up and the looks of
// the keys, and the placement of dialogs over the working area. All measures are twips.
#include "pos/ui/frmRecolha.h"
#include "pos/MenuOpcoes.h"
#include "pos/ui/MedidasRecolha.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/clsPostoVenda.h"
#include "pos/RegrasRecolha.h"
#include "pos/clsSessao.h"
#include "ui/RotinasPostoCores.h"
#include "widgets/BarLateral.h"
#include "widgets/BtnEnh.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/DVFrame.h"
#include "widgets/DVFrame3D.h"
#include "widgets/DVFundoStar.h"
#include "widgets/DVMenuVert.h"
#include "widgets/DVPainelBts.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/DVTitulo.h"
#include "widgets/DVViewValor.h"
#include "widgets/HotButton2a.h"
#include "widgets/PainelBTLivre.h"
#include "widgets/PainelBotoes.h"
#include "widgets/TouchPlatform.h"
#include "widgets/dvFundoMesa.h"
#include "pos/ui/ImagensRecolha.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableWidget>
#include <cmath>
#include <stdexcept>

using namespace widgets;
using recolha::px;
using RegrasRecolha::Divide;
using RegrasRecolha::Metade;

namespace {

// A control's place in twips, read from and written to its pixel geometry. A negative size is
// refused (as the control would refuse it) by throwing; the caller decides what that abandons.
struct T {
    // Borrowed, not owned. A T holds no numbers of its own, so each read goes back to the live
    // widget: a value read after a set shows the new place, in whole pixels and so as a multiple
    // of 15 twips.
    QWidget* w;
    // One pixel counts as 15 twips, so a widget at x = 8 reads as 120.
    double L() const { return w->x() * 15.0; }
    double Tp() const { return w->y() * 15.0; }
    double W() const { return w->width() * 15.0; }
    double H() const { return w->height() * 15.0; }
    void setL(double v) const { w->move(px(v), w->y()); }
    void setT(double v) const { w->move(w->x(), px(v)); }
    void setW(double v) const
    {
        // The check comes before the resize, so a refused width leaves the widget exactly as it
        // was.
        if (v < 0) throw std::range_error("largura");
        w->resize(px(v), w->height());
    }
    void setH(double v) const
    {
        if (v < 0) throw std::range_error("altura");
        w->resize(w->width(), px(v));
    }
    void mover(double l, double t, double wd, double h) const
    {
        // Both sizes are checked before anything is applied: a refused rectangle does not even
        // move the widget.
        if (wd < 0 || h < 0) throw std::range_error("tamanho");
        w->setGeometry(px(l), px(t), px(wd), px(h));
    }
};

// One guarded step of a pass: a refusal skips it.
template <class F>
void passo(F&& f)
{
    // Whatever f did before it threw stays done; only the rest of that step is lost. Statements
    // grouped in one step therefore depend on each other's success, while separate steps do not.
    try {
        f();
    } catch (...) {
    }
}

void cor(QWidget* w, quint32 c)
{
    // Only the Window role changes. The auto-fill is needed because a child widget does not paint
    // its own background by default, and the colour would then not show.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, corQt(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Reads the widget's own background role, which need not be Window, and gives the colour in the
// numeric form that the setBackColor calls take.
quint32 corDe(const QWidget* w) { return corVb(w->palette().color(w->backgroundRole())); }

} // namespace

// ---- 1. the whole screen ---------------------------------------------------------------

void frmRecolha::DesenhaEcra()
{
    if (isMinimized() || !Fundo) return;
    if (aDesenhar_) return; // a resize from step 2 lays out again once the first run ends
    aDesenhar_ = true;
    const clsPostoVenda& p = posto();
    // 2. Smallest size.
    passo([&] {
        // Both sides are compared in twips but resized in pixels. The height step reads width()
        // again, so it keeps a width just corrected by the line before.
        if (width() * 15 < myWidth) resize(px(myWidth), height());
        if (height() * 15 < myHeight) resize(width(), px(myHeight));
    });
    // Measured after the smallest-size step, as every rectangle below comes from this client size.
    QWidget* cliente = centralWidget();
    const double cw = cliente->width() * 15.0, ch = cliente->height() * 15.0;
    passo([&] { Fundo->setTituloVisible(!p.Maximizar()); });
    passo([&] { T{Fundo}.mover(0, 0, cw, ch); });
    // Read once, after Fundo has its title state and its size. FrFundo and frDados are both placed
    // on these same four values.
    const double aL = Fundo->AreaLeft(), aT = Fundo->AreaTop(), aW = Fundo->AreaWith(), aH = Fundo->AreaHeight();
    passo([&] { T{FrFundo}.mover(aL, aT, aW, aH); });
    // With less than 1900 twips of area height the result goes negative, mover refuses it and
    // frMsg keeps its former place.
    passo([&] { T{frMsg}.mover(0, 0, aW, aH - 1900); });
    passo([&] { T{QR1}.setL(T{FrFundo}.W() - T{QR1}.W() - 120); T{QR1}.setT(T{FrFundo}.H() - T{QR1}.H() - 120); });
    passo([&] {
        // The logo strip stands for the title row it replaces: the same program line.
        const QString programa = config::empresa().AppTitulo.trimmed();
        FrLogo->setPrograma(programa.isEmpty() ? Fundo->TituloTexto().trimmed() : programa);
        FrLogo->setLicenca(config::empresa().EmpresaNome);
        // The window's own title names the company its tickets name, not a placeholder.
        Fundo->setLicenca(config::empresa().EmpresaNome);
        FrLogo->setVisible(p.Maximizar());
    });
    // LarguraConta is a percentage of 4200 twips: 100 gives 4200 (280 pixels), 150 gives 6300 (420
    // pixels).
    const double contaW = double(p.LarguraConta()) / 100.0 * 4200.0;
    passo([&] { T{frRegisto}.setT(0); T{frRegisto}.setW(contaW); });
    passo([&] { T{frDados}.mover(aL, aT, aW, aH); });
    passo([&] { T{ImgDados}.mover(0, 0, width() * 15.0, height() * 15.0); });
    const double dW = T{frDados}.W(), dH = T{frDados}.H();
    // The account takes its width first and frFicha gets the remainder. The width is read back
    // from frRegisto rather than taken from contaW, so a refused or rounded width still leaves the
    // two panels adding up to dW.
    const double fichaW = dW - T{frRegisto}.W();
    // Height and width are separate steps: if the account is wider than frDados, fichaW is
    // negative and only the width is refused, while the height still follows the window.
    passo([&] { T{frFicha}.setH(dH); });
    passo([&] { T{frFicha}.setW(fichaW); });
    passo([&] { T{frRegisto}.setH(dH); });
    // The shortcut panels borrow the colour of the panel behind them, so the space their buttons
    // leave free does not stand out.
    passo([&] {
        frAtalhos->setBackColor(corDe(frDados));
        PagAtalhos->setBackColor(corDe(frDados));
    });
    passo([&] { T{frTapa}.mover(0, 0, dW, dH); });
    passo([&] { T{Estrela}.mover(T{frDados}.L(), T{frDados}.Tp(), dW, dH); });
    passo([&] { T{frScreen}.mover(0, 0, dW, dH); });
    // The account and frFicha swap sides, each starting where the other ends. With dW = 15000 and
    // an account of 4200, frFicha is 10800 wide: account on the left gives account 0 and frFicha
    // 4200, account on the right gives frFicha 0 and account 10800. Both widths must be set before
    // this.
    passo([&] { T{frRegisto}.setL(p.ContaEsquerda() ? 0 : T{frFicha}.W()); });
    passo([&] {
        const QString programa = config::empresa().AppTitulo.trimmed();
        TituloS->setPrograma(programa.isEmpty() ? Fundo->TituloTexto().trimmed() : programa);
        TituloS->setLicenca(config::empresa().EmpresaNome);
    });
    passo([&] { T{frFicha}.setL(p.ContaEsquerda() ? T{frRegisto}.W() : 0); T{frFicha}.setT(0); });
    // The options, table and counter-entry panels all take the rectangle of frFicha, so they are
    // read here only once its side and size are settled.
    const double fL = T{frFicha}.L(), fW = T{frFicha}.W(), fH = T{frFicha}.H();
    passo([&] { T{frOpcoes}.mover(fL, 0, fW, fH); });
    passo([&] { T{frMesas}.mover(fL, 0, fW, fH); });
    passo([&] { T{frPOS}.mover(fL, 0, fW, fH); });
    // 20-22. Counter entry.
    const double B = T{lblPOS[0]}.Tp() + T{lblPOS[0]}.H();
    passo([&] { T{lblPOS[0]}.mover(30, 30, T{frPOS}.W() - 60, T{lblPOS[0]}.H()); });
    // The entry block is centred in the space under the label if it fits there, otherwise it
    // starts 30 twips below the label. With a panel of 9000, B = 630 and a block of 5000, the
    // spare 3370 is halved and the top becomes 630 + 1685 = 2315.
    passo([&] {
        const double h = T{frPOS}.H(), bh = T{frPOSBase}.H();
        if (h - B > bh) T{frPOSBase}.setT(B + double(Metade(h - B - bh)));
        else T{frPOSBase}.setT(T{lblPOS[0]}.Tp() + T{lblPOS[0]}.H() + 30);
    });
    // A block as wide as the panel or wider starts at the 30 twip margin, so its left edge is
    // never pushed out of the panel.
    passo([&] {
        const double w = T{frPOS}.W(), bw = T{frPOSBase}.W();
        T{frPOSBase}.setL(w > bw ? double(Metade(w - bw)) : 30);
    });
    // Lies exactly over the account panel, so it must come after frRegisto has its final side,
    // width and height.
    passo([&] { T{frTransfMesas}.mover(T{frRegisto}.L(), T{frRegisto}.Tp(), T{frRegisto}.W(), T{frRegisto}.H()); });
    passo([&] {
        T{Barra}.setW(T{frTapa}.W() - 240);
        T{Barra}.setL(120);
        T{Barra}.setT(double(Metade(T{frTapa}.H() - T{Barra}.H())));
        T{QR2}.setL(T{frTapa}.W() - T{QR2}.W() - 120);
        T{QR2}.setT(T{frTapa}.H() - T{QR2}.H() - 120);
    });
    passo([&] {
        T{FrPrgOFF}.mover(T{frDados}.L(), T{frDados}.Tp(), dW, dH);
        T{Botao[12]}.setL(double(Metade(T{FrPrgOFF}.W() - T{Botao[12]}.W())));
        T{Botao[12]}.setT(double(Metade(T{FrPrgOFF}.H() - T{Botao[12]}.H())));
    });
    passo([&] {
        T{TituloS}.setL(120);
        T{TituloS}.setT(120);
        // The message area fills the space between the title and the stop button, with 120 twips
        // under each. For a screen of 9000, a title of 900 and a button of 600, it starts at 1020
        // and is 7140 high, ending at 8160; the button starts at 8280. If the height turns out
        // negative, mover throws and neither button below is moved in this pass.
        T{MsgDeamon}.mover(120, T{TituloS}.H() + 120, T{TituloS}.W(),
                           T{frScreen}.H() - (T{TituloS}.H() + 120) - 240 - T{btStop}.H());
        T{btStop}.setL(120);
        T{btStop}.setT(T{frScreen}.H() - 120 - T{btStop}.H());
        // Takes its size and top from btStop and its right edge from MsgDeamon, so both have to be
        // placed first.
        T{btHide}.mover(T{MsgDeamon}.L() + T{MsgDeamon}.W() - T{btStop}.W(), T{btStop}.Tp(), T{btStop}.W(), T{btStop}.H());
    });
    // 28. Colours.
    passo([&] {
        Estrela->setBackColor(corTouch(31));
        frOpcoes->setBackColor(corTouch(42));
        obMenu->setBackColor(corTouch(42));
        obMenu->setColorBotoes(corTouch(43));
        obMenu->setForeColor(corTouch(44));
        obMenu->setSelectBackColor(corTouch(45));
        obMenu->setSelectForeColor(corTouch(46));
        MenuVert->setBackColor(corTouch(42));
        MenuVert->setColorBotoes(corTouch(47));
        MenuVert->setForeColor(corTouch(48));
        // The selected colours repeat entries 47 and 48 used for the normal state, so selection
        // does not change the colours of a key in this menu.
        MenuVert->setSelectBackColor(corTouch(47));
        MenuVert->setSelectForeColor(corTouch(48));
    });
    // 29. Part layouts, each abandoned on its own refusal.
    passo([&] { DesenhaAreaProdutos(); });
    passo([&] { DesenhaAreaMesas(); });
    passo([&] { DesenhaRegisto(); });
    passo([&] { DesenhaTransfMesas(); });
    passo([&] { DesenhaOpcoes(); });
    passo([&] { ConfigurarBotoes(); });
    // isHidden() is true only after an explicit hide, unlike !isVisible(), so the page is also
    // refreshed when the window itself is not yet on screen. The drawing flag is still set here,
    // which makes a nested call to DesenhaEcra return at once.
    if (!PagProdutos->isHidden()) MostraPaginaProdutos(ObjMesas.ProdutosMesaActual());
    // While the flag stays set every later call returns at the top, so any new way out of this
    // method has to clear it as well.
    aDesenhar_ = false;
}

// ---- 2. product and table areas ------------------------------------------------------------

void frmRecolha::DesenhaAreaProdutos()
{
    const clsPostoVenda& p = posto();
    const double m = 30, W = frFicha->InWidth() - 60, H = frFicha->InHeight() - 60;
    T ant{BtFamiliaAnt}, seg{BtFamiliaSeg}, gr{btGrupoFam};
    ant.setT(30);
    ant.setL(m);
    seg.setT(30);
    seg.setL(W - seg.W());
    gr.setT(30);
    // The group key fills the space between the two arrows, so both must be placed first. With W =
    // 9000 and arrows of 900, it starts at 960, the right arrow at 8100, and the key is 7110 wide,
    // which leaves 30 twips on either side.
    gr.setL(ant.W() + ant.L() + 30);
    gr.setH(ant.H());
    gr.setW(seg.L() - gr.L() - 30);
    // Top of the bottom row. The height of BtPagAnt sets the height of the whole row, and the
    // other keys copy it.
    const double Y = H - T{BtPagAnt}.H();
    T base{frBase};
    base.setT(ant.H() + ant.Tp() + 30);
    base.setL(m);
    base.setW(W);
    // The button area takes what is left between the two rows. In a panel too low for both this is
    // negative and setH throws, so the bottom row and the shortcuts keep their former places.
    base.setH(Y - base.Tp() - 30);
    // The same rectangle as frBase, since the two are alternatives: CarregaBotoes shows
    // PagProdutos when VerV2012 is on and frBase when it is off.
    T{PagProdutos}.mover(base.L(), base.Tp(), base.W(), base.H());
    T pa{BtPagAnt}, ps{BtPagSeg}, g2{GetMesa[2]}, g1{GetMesa[1]};
    pa.setT(Y);
    pa.setL(m);
    g2.setT(Y);
    g2.setL(pa.W() + pa.L() + 30);
    g2.setH(pa.H());
    ps.setT(Y);
    ps.setL(W - ps.W());
    ps.setH(pa.H());
    g1.setT(Y);
    g1.setL(ps.L() - g1.W() - 30);
    g1.setH(pa.H());
    GetMesa[1]->setVisible(p.UsaMesas());
    T s1{Shape1};
    s1.setT(Y);
    s1.setL(g2.W() + g2.L() + 30);
    // The page-number box runs up to the table key, or up to the right arrow when tables are not
    // used. If the key on its left ends at 2000 and R is 7000, the box starts at 2030 and is 4940
    // wide, ending 30 short of R.
    const double R = p.UsaMesas() ? g1.L() : ps.L();
    s1.setW(R - g2.W() - g2.L() - 60);
    s1.setH(pa.H());
    T n{EcrNumPag};
    n.setL(s1.L() + 30);
    n.setW(s1.W() - 60);
    n.setT(s1.Tp() + double(Metade(s1.H() - n.H())));
    if (p.Atalhos()) {
        const double S = p.EspacoHoriz(2);
        // Without a configured width the shortcut strip is as wide as one product column: W = 9000
        // with 6 columns gives 1500.
        const double A = p.AtalhoLargura() > 0 ? double(p.AtalhoLargura()) : double(Divide(W, p.ProdutoColunas()));
        if (p.AtalhoDireita()) {
            base.setL(0);
            // The product area is narrowed first, because the strip is then placed from its new
            // width. With W = 9000, S = 60 and A = 1500, the products take 0 to 7440 and the strip
            // 7500 to 9000.
            base.setW(base.W() - S - A);
            T{frAtalhos}.mover(base.W() + S, base.Tp(), A, base.H());
            T{PagAtalhos}.mover(base.W() + S, base.Tp(), A, base.H());
        } else {
            T{frAtalhos}.mover(0, base.Tp(), A, base.H());
            T{PagAtalhos}.mover(0, base.Tp(), A, base.H());
            // Mirror case: the strip sits at 0 and the products start after it. With the same
            // numbers they run from 1560, 7440 wide, and end at 9000 too.
            base.setL(A + S);
            base.setW(base.W() - A - S);
        }
        // Placed a second time because frBase has changed since the first; without this
        // PagProdutos would lie over the shortcut strip.
        T{PagProdutos}.mover(base.L(), base.Tp(), base.W(), base.H());
        // Both strips have the same rectangle and VerV2012 picks the one shown.
        PagAtalhos->setVisible(p.VerV2012());
        frAtalhos->setVisible(!p.VerV2012());
    } else {
        frAtalhos->hide();
        PagAtalhos->hide();
    }
}

void frmRecolha::DesenhaAreaMesas()
{
    const double m = 30, W = frMesas->InWidth() - 60, H = frMesas->InHeight() - 60;
    T ant{btGrMesaAnt}, seg{BtGrMesaSeg}, gr{btGruposMesas};
    ant.setT(30);
    ant.setL(m);
    seg.setT(30);
    seg.setL(W + m - seg.W());
    gr.setT(30);
    // Here the group key touches both arrows, with no 30 twip gaps as in the product area.
    gr.setL(ant.W() + ant.L());
    gr.setH(ant.H());
    gr.setW(seg.L() - gr.L());
    const double Y = H - T{btMesaAnt}.H();
    T base{frBaseMesa};
    // 60 is the top margin of 30 plus a gap of 30 below the top row.
    base.setT(ant.H() + 60);
    base.setL(m);
    base.setW(W);
    base.setH(Y - base.Tp() - 30);
    // The drawn table map, frBaseMesa and PagMesas share one rectangle. CarregaBotoes leaves
    // exactly one of them visible, from DesenhoMesas and VerV2012.
    T{frMesaLivre}.mover(base.L(), base.Tp(), base.W(), base.H());
    T{PagMesas}.mover(base.L(), base.Tp(), base.W(), base.H());
    T pa{btMesaAnt}, ps{BtMesaSeg}, g0{GetMesa[0]};
    pa.setL(m);
    pa.setT(Y);
    // The bottom row is laid from its two ends: right arrow, then the table key to its left, then
    // Shape3 in the space that remains. Each one reads the place of the one before, so the order
    // matters.
    ps.setL(W + m - ps.W());
    ps.setT(Y);
    ps.setH(pa.H());
    g0.setL(ps.L() - g0.W() - 30);
    g0.setT(Y);
    g0.setH(pa.H());
    T s3{Shape3};
    s3.setL(pa.W() + pa.L() + 30);
    s3.setW(g0.L() - pa.W() - pa.L() - 60);
    s3.setT(Y);
    s3.setH(pa.H());
    T n{EcrNumPagMesa};
    n.setL(s3.L() + 30);
    n.setW(s3.W() - 60);
    n.setT(s3.Tp() + double(Metade(s3.H() - n.H())));
    // The refresh label covers the page-number box, while the progress bar covers the entire
    // bottom row, arrows included.
    T{lblRefreshMesa}.mover(s3.L(), s3.Tp(), s3.W(), s3.H());
    T{BarraMesa}.mover(pa.L(), pa.Tp(), W, pa.H());
}

// ---- 3. account, transfer and options panels -----------------------------------------------

void frmRecolha::DesenhaRegisto()
{
    const clsPostoVenda& p = posto();
    const bool producao = DV2004RotinasBase::Valores().ModoProducao;
    const double W = frRegisto->InWidth(), H = frRegisto->InHeight();
    double L = 0;
    T tot{FrTotal}, pagar{lblPagar}, total{lblTotal}, nif{lblNIF};
    {
        // FrTotal has no background of its own: the panel colour shows in the gaps between its
        // labels.
        QPalette pal = FrTotal->palette();
        pal.setColor(QPalette::Window, corQt(frRegisto->BackColor()));
        FrTotal->setPalette(pal);
    }
    tot.setL(0);
    tot.setW(W);
    tot.setH(pagar.H());
    total.setT(0);
    total.setL(0);
    total.setH(tot.H());
    lblTotal->setVisible(p.PagDirectoON());
    // L serves here as the left edge of lblPagar: 15 twips after lblTotal when that one is shown,
    // 0 when it is not. It goes back to 0 below, where it becomes the left edge for all the rows
    // of keys.
    L = p.PagDirectoON() ? total.W() + 15 : 0;
    pagar.setT(0);
    pagar.setL(L);
    pagar.setW(tot.W() - (p.NIFDirecto() ? nif.W() : 0) - pagar.L());
    pagar.setH(tot.H());
    nif.setT(0);
    nif.setL(tot.W() - nif.W() - 15);
    nif.setH(tot.H());
    lblNIF->setVisible(p.NIFDirecto());
    L = 0;
    T mos{Mostrador[0]};
    mos.setL(pagar.W() - mos.W() - 120);
    mos.setT(double(Divide(pagar.H() - mos.H(), 2)));
    // From here the panel is filled from both ends. TA is the first free height from the top and
    // moves down; Tp is the top of the last row placed from the bottom and moves up. The account
    // list finally gets the space between them, so a row added at either end must move its
    // counter.
    double TA = 0;
    if (p.Maximizar()) {
        FrLogo->show();
        T{FrLogo}.setL(0);
        T{FrLogo}.setT(0);
        T{FrLogo}.setW(W);
        TA = T{FrLogo}.H();
        T{EstrelaReg}.mover(0, T{FrLogo}.H(), W, H - T{FrLogo}.H());
    } else {
        FrLogo->hide();
        T{EstrelaReg}.mover(0, 0, W, H);
    }
    // Position 1 puts the total at the top and takes its height from the list. Position 0 is
    // placed further down, once the top of the second row of keys is known. Position 2 hides it.
    if (p.CfgVisorPos() == 1) {
        tot.setT(TA);
        TA = TA + tot.H() + 15;
    } else {
        FrTotal->setVisible(p.CfgVisorPos() != 2);
    }
    FundoMesaActual->setTextoVisible(p.UsaMesas());
    FundoMesaActual->setPicture(QString());
    // Bottom row.
    double Tp = H - T{Botao[1]}.H();
    if (p.UsaMesas()) {
        // Three keys with two gaps of 15. For W = 4200 each is 1390 wide: the first starts at 0,
        // the second array key ends at 4200 and so starts at 2810, and Botao[3] is centred between
        // them at 1405. Pixel rounding can shift these a little.
        const double BW = double(Divide(W - 30, 3));
        T b1{Botao[1]}, b2{Botao[2]}, b3{Botao[3]};
        b1.setT(Tp);
        b1.setW(BW);
        b1.setL(L);
        b2.setT(Tp);
        b2.setW(BW);
        // Uses the width read back after rounding instead of BW, so that the key still ends on the
        // right edge of the panel.
        b2.setL(W + L - b2.W());
        b3.setT(Tp);
        b3.setW(BW);
        b3.setL(b1.L() + BW + double(Divide(b2.L() - b1.L() - 2 * BW, 2)));
        Botao[1]->show();
        Botao[3]->show();
        Botao[2]->show();
    } else {
        // Without tables Botao[2] is alone in the row and takes its full width.
        Botao[1]->hide();
        Botao[3]->hide();
        Botao[2]->show();
        T{Botao[2]}.setL(L);
        T{Botao[2]}.setW(W);
        T{Botao[2]}.setT(Tp);
    }
    // Second row.
    Tp = Tp - 15 - T{Botao[0]}.H();
    // Number of keys shown in this row: four, less one for each blocked key. The blocked keys are
    // still placed but hidden, and the positions of the others leave no hole. With W = 4200 and
    // one blocked, each key is 1390 wide and the middle one starts at 1405, whether it is Botao[6]
    // or Botao[7].
    int N = p.BloquearBotaoConta() ? 3 : 4;
    if (p.BloqBtGaveta()) --N;
    const double BW = double(Divide(W - (N - 1) * 15, N));
    T b0{Botao[0]}, b6{Botao[6]}, b7{Botao[7]}, b8{Botao[8]};
    b0.setT(Tp);
    b0.setL(L);
    b0.setW(BW);
    b6.setT(Tp);
    b6.setW(BW);
    b6.setL(b6.W() + L + 15);
    Botao[6]->setVisible(!p.BloquearBotaoConta());
    if (producao) {
        // ConfigurarBotoes runs later in the same pass, sets each picture again from the key's tag
        // and then repeats this choice. A change to the production picture or tip has to be made
        // in both places.
        const bool conclui = p.UsoEntProducao();
        Botao[6]->setPicture(ClsCfgBT::Icone(QStringLiteral("ImgMenus"),
                                             conclui ? QStringLiteral("CONCLUIR") : QStringLiteral("PRODUCAO")));
        Botao[6]->setToolTip(conclui ? QStringLiteral("Concluir produção") : QStringLiteral("Entrada em produção"));
        Botao[6]->setAccessibleName(Botao[6]->toolTip());
    }
    b8.setT(Tp);
    b8.setW(BW);
    b8.setL(W + L - b8.W());
    b7.setT(Tp);
    b7.setW(BW);
    b7.setL(b8.L() - 15 - BW);
    Botao[7]->setVisible(!p.BloqBtGaveta());
    // Total bar at the bottom.
    if (p.CfgVisorPos() == 0) {
        tot.setT(Tp - 15 - tot.H());
        Tp = tot.Tp();
        FrTotal->show();
    } else if (p.CfgVisorPos() == 2) {
        FrTotal->hide();
    }
    // Grid keys.
    Tp = Tp - T{btGrelha[0]}.H() - 15;
    // Four places with three gaps of 15. With W = 4845 each key is 1200 wide and the places start
    // at 0, 1215, 2430 and 3645.
    const double GW = double(Divide(W - 45, 4));
    for (int i : {0, 1, 2, 6, 7}) {
        T{btGrelha[i]}.setT(Tp);
        T{btGrelha[i]}.setW(GW);
    }
    T{btGrelha[0]}.setL(L);
    T{btGrelha[1]}.setL(GW + L + 15);
    T{btGrelha[7]}.setL(W + L - GW);
    T{btGrelha[6]}.setL(W + L - 2 * GW - 15);
    // Keys 2 and 6 share the third place, so five keys fit in four places; both must keep the same
    // left edge and width.
    T{btGrelha[2]}.setL(W + L - 2 * GW - 15);
    // Order-print keys.
    if (p.UsaPedidos() && p.PedidosManuais()) {
        Tp = Tp - T{BtImp[0]}.H() - 15;
        const double IW = double(Divide(W - 30, 2));
        T{BtImp[0]}.setT(Tp);
        T{BtImp[0]}.setL(L);
        T{BtImp[0]}.setW(IW);
        T{BtImp[1]}.setT(Tp);
        T{BtImp[1]}.setL(W - IW - 15);
        T{BtImp[1]}.setW(IW);
        BtImp[0]->show();
        BtImp[1]->show();
    } else {
        BtImp[0]->hide();
        BtImp[1]->hide();
    }
    T fm{FundoMesaActual};
    fm.setL(L);
    fm.setW(W);
    fm.setT(TA);
    // Whatever the rows left free, less a gap of 15. If they left nothing the height is negative
    // and setH throws, so GridPag keeps its former size.
    fm.setH(Tp - 15 - TA);
    T g{GridPag};
    // The list starts lower when tables are used, as FundoMesaActual then shows its text. The left
    // offset of the grid, which is not changed here, also serves as its right and bottom margin.
    g.setT(p.UsaMesas() ? 540 : 120);
    g.setW(fm.W() - 2 * g.L());
    g.setH(fm.H() - g.Tp() - g.L());
}

void frmRecolha::DesenhaTransfMesas()
{
    const double W = frTransfMesas->InWidth(), L = 0;
    // The rows are stacked from the bottom up as in the account panel: two keys, the total, three
    // keys, and the list in the remaining height.
    double Tp = frTransfMesas->height() * 15.0 - frTransfMesas->InTop() - T{Botao[4]}.H();
    double BW = double(Divide(W, 2));
    T b4{Botao[4]}, b5{Botao[5]};
    b4.setT(Tp);
    b4.setL(L);
    b4.setW(BW);
    b5.setT(Tp);
    b5.setW(BW);
    b5.setL(W + L - b5.W());
    T tot{FrTotalTransf};
    Tp = Tp - 15 - tot.H();
    tot.setT(Tp);
    tot.setL(L);
    tot.setW(W);
    T{lblPagarTrf}.mover(0, 0, tot.W(), tot.H());
    T mos{Mostrador[1]};
    mos.setL(T{lblPagarTrf}.W() - mos.W() - 120);
    mos.setT(double(Divide(T{lblPagarTrf}.H() - mos.H(), 2)));
    Tp = Tp - 15 - T{btGrelha[5]}.H();
    BW = double(Divide(W, 3));
    T g5{btGrelha[5]}, g3{btGrelha[3]}, g4{btGrelha[4]};
    g5.setT(Tp);
    g5.setL(L);
    g5.setW(BW);
    g3.setW(BW);
    g3.setT(Tp);
    g3.setL(W + L - g3.W());
    g4.setW(BW);
    g4.setT(Tp);
    // The outer two keys are placed first and the third is centred between them. With W = 4200 and
    // keys of 1400 there is no spare space and it starts at 1400; when rounding leaves a few twips
    // over, they are split between both sides.
    g4.setL(g5.L() + g5.W() + double(Divide(g3.L() - g5.L() - g5.W() - BW, 2)));
    T f{FundoMesaTrf};
    f.setL(L);
    f.setT(0);
    f.setW(W);
    f.setH(Tp - 15 - f.Tp());
    T g{GridPagFinal};
    // The grid keeps its own left and top and is only resized; its left offset is repeated as the
    // right and bottom margin.
    g.setW(f.W() - 2 * g.L());
    g.setH(f.H() - g.Tp() - g.L());
}

void frmRecolha::DesenhaOpcoes()
{
    T ob{obMenu}, mv{MenuVert};
    const double fW = frOpcoes->width() * 15.0, fH = frOpcoes->height() * 15.0;
    // The menu is on the outer edge, away from the account, and MenuVert fills the rest with a gap
    // of 120. With the account on the left, fW = 10800, an inner left of 60 and a menu of 3000,
    // the menu starts at 7740 and MenuVert runs from 60 to 7620.
    if (posto().ContaEsquerda()) {
        ob.setL(fW - ob.W() - frOpcoes->InLeft());
        ob.setT(frOpcoes->InTop() + 500);
        ob.setH(frOpcoes->InHeight() - frOpcoes->InTop());
        mv.setL(frOpcoes->InLeft());
        mv.setT(ob.Tp());
        mv.setW(ob.L() - 120 - frOpcoes->InLeft());
    } else {
        ob.setL(frOpcoes->InLeft());
        ob.setT(frOpcoes->InTop() + 500);
        ob.setH(frOpcoes->InHeight());
        mv.setL(ob.W() + ob.L() + 120);
        mv.setT(ob.Tp());
        mv.setW(frOpcoes->InWidth() - mv.L() - frOpcoes->InLeft());
    }
    // Shared by both sides: MenuVert reaches down to a bottom margin equal to the inner top of the
    // panel.
    mv.setH(fH - mv.Tp() - frOpcoes->InTop());
}

// ---- 4. looks -------------------------------------------------------------------------------

void frmRecolha::ConfigurarBotoes()
{
    const clsPostoVenda& p = posto();
    const int E = p.Estilo();
    auto icone = [](const char* lista, const QString& k) { return ClsCfgBT::Icone(QString::fromLatin1(lista), k); };
    auto fonte = [this](BtnEnh* b, BtnEnh::Elemento e) {
        b->setTextFont(e, LblFontBase->font());
    };
    for (BtnEnh* b : Botao) {
        // The size is kept and put back at the end of each turn, so nothing a template does to it
        // can undo the layout made just before.
        const QSize s = b->size();
        (void)b->LoadTemplate(p.PathTemplateBTGerais()); // a missing template keeps the drawn look
        const QString tag = b->Tag().trimmed().toUpper();
        // The tag is the name of the picture, compared in capitals and without outer spaces. A tag
        // that is empty or "1" means no picture, and the empty pixmaps below remove one left from
        // an earlier pass.
        if (tag != u"1" && !tag.isEmpty()) {
            b->setPicture(icone("ImgMenus", tag));
            b->setDisabledPicture(icone("ImgMenusOFF", tag));
        } else {
            b->setPicture(QPixmap());
            b->setDisabledPicture(QPixmap());
        }
        b->setPicturePlacement(0, 0, 0);
        fonte(b, BtnEnh::Principal);
        b->setMainColor(corTouch(58));
        b->setSecondColor(corTouch(58));
        // The area around the key takes the parent's background so that its corners blend in; a
        // key without a parent uses its own colour.
        b->setSurroundColor(b->parentWidget() ? corDe(b->parentWidget()) : corTouch(58));
        b->setTextColor(BtnEnh::Valor, corTouch(59));
        b->setTextColor(BtnEnh::Legenda, corTouch(59));
        b->setCaption(QString());
        b->resize(s);
    }
    if (DV2004RotinasBase::Valores().ModoProducao) {
        const bool conclui = p.UsoEntProducao();
        Botao[6]->setPicture(icone("ImgMenus", conclui ? QStringLiteral("CONCLUIR") : QStringLiteral("PRODUCAO")));
        Botao[6]->setToolTip(conclui ? QStringLiteral("Concluir produção") : QStringLiteral("Entrada em produção"));
        Botao[6]->setAccessibleName(Botao[6]->toolTip());
    }
    const QString tips[4] = {QStringLiteral("Lista de Documentos"), kTeclaUltimoDocumento, QStringLiteral("Entregas"), QString()};
    static const char* pics[4] = {"DOC", "IMPTAL", "ENTREGAS", "CLOSE"};
    // The range check protects the two four-entry arrays. Outside 0 to 3 the key keeps the picture
    // its tag gave it in the loop above.
    if (p.OpcaoBTLast() >= 0 && p.OpcaoBTLast() <= 3) {
        Botao[8]->setToolTip(tips[p.OpcaoBTLast()]);
        Botao[8]->setAccessibleName(Botao[8]->toolTip());
        Botao[8]->setPicture(icone("ImgMenus", QString::fromLatin1(pics[p.OpcaoBTLast()])));
    }
    Botao[3]->setPicture(icone("ImgMenus", QStringLiteral("TRFESQ")));
    Botao[3]->setDisabledPicture(icone("ImgMenusOFF", QStringLiteral("TRFESQ")));
    for (BtnEnh* b : btGrelha) {
        const QSize s = b->size();
        (void)b->LoadTemplate(p.PathTemplateBTGerais()); // a missing template keeps the drawn look
        const QString tag = b->Tag().trimmed().toUpper();
        if (tag.isEmpty()) {
            b->setPictureFile(QString());
        } else {
            b->setPicture(icone("ImgMenus", tag));
            b->setDisabledPicture(icone("ImgMenusOFF", tag));
        }
        b->setMainColor(corTouch(54));
        b->setSecondColor(corTouch(54));
        b->setSurroundColor(b->parentWidget() ? corDe(b->parentWidget()) : corTouch(54));
        b->setTextColor(BtnEnh::Valor, corTouch(55));
        b->setPicturePlacement(0, 0, 0);
        fonte(b, BtnEnh::Principal);
        b->resize(s);
    }
    for (BtnEnh* b : BtImp) {
        const QSize s = b->size();
        (void)b->LoadTemplate(p.PathTemplateBTGerais()); // a missing template keeps the drawn look
        b->setMainColor(corTouch(56));
        b->setSecondColor(corTouch(56));
        b->setSurroundColor(b->parentWidget() ? corDe(b->parentWidget()) : corTouch(56));
        b->setTextColor(BtnEnh::Principal, corTouch(57));
        // Here the tag is used as it stands, not trimmed or put in capitals as in the two loops
        // above.
        b->setPicture(icone("ImgMenus", b->Tag()));
        b->setDisabledPicture(icone("ImgMenusOFF", b->Tag()));
        b->setPicturePlacement(4, 4, 0);
        fonte(b, BtnEnh::Principal);
        b->resize(s);
    }
    for (HotButton2a* b : GetMesa) {
        b->setBackColor(corTouch(60));
        // The hot, pressed and disabled states read back the normal colour, so it has to be set
        // first. The background then stays the same when the key is pressed.
        b->setHotBackColor(b->BackColor());
        b->setDownBackColor(b->BackColor());
        b->setDisabledBackColor(b->BackColor());
        b->setTextColor(corTouch(61));
        b->setHotTextColor(b->TextColor());
        b->setDownTextColor(b->TextColor());
        b->setDisabledTextColor(0x80000011u);
        b->setDepth(p.BT_Depth(3));
        b->setBorderVisible(p.BT_BorderVisible(3));
        b->setBorderColor(corTouch(65));
    }
    // Arrows of the chosen style; a style outside 0 to 2 stops the looks here.
    if (E < 0 || E > 2) return;
    // The style number is part of the list name: style 1 takes its arrows from ImgBtMov1.
    const QString lista = QStringLiteral("ImgBtMov%1").arg(E);
    auto seta = [&](HotButton2a* b, const char* k) { b->setImage(ImagensRecolha::Imagem(lista, QString::fromLatin1(k))); };
    seta(btGrMesaAnt, "PAGANT");
    seta(BtGrMesaSeg, "PAGSEG");
    seta(BtFamiliaAnt, "PAGANT");
    seta(BtFamiliaSeg, "PAGSEG");
    seta(BtPagAnt, "SETA_ESQ");
    seta(BtPagSeg, "SETA_DIR");
    seta(btMesaAnt, "SETA_ESQ");
    seta(BtMesaSeg, "SETA_DIR");
    for (HotButton2a* b : {BtFamiliaAnt, BtFamiliaSeg, BtPagAnt, BtPagSeg, btGrMesaAnt, BtGrMesaSeg, btMesaAnt, BtMesaSeg,
                           btGrupoFam, btGruposMesas}) {
        b->setBackColor(corTouch(60));
        b->copyNormalToStates();
        b->setTextColor(corTouch(61));
    }
    FundoMesaActual->setBackColor(corTouch(54));
    FundoMesaActual->setForeColor(corTouch(55));
    FundoMesaTrf->setMainColor(corTouch(54));
    FundoMesaTrf->setSecondColor(corTouch(54));
    FundoMesaTrf->setTextColor(BtnEnh::Legenda, corTouch(55));
    for (BtnEnh* b : {lblPagar, lblTotal, lblNIF, lblPagarTrf}) {
        b->setMainColor(corTouch(68));
        b->setSecondColor(corTouch(68));
        b->setForeColor(corTouch(69));
    }
    // Read back from the labels coloured in the loop above, so each panel matches its own total;
    // these lines must stay after that loop.
    frRegisto->setBackColor(lblPagar->MainColor());
    frTransfMesas->setBackColor(lblPagarTrf->MainColor());
    for (QTableWidget* g : {GridPag, GridPagFinal}) {
        // A depth other than 0 gives a raised frame without grid lines, a depth of 0 a sunken
        // frame with them.
        g->setFrameShadow(p.BT_Depth(1) != 0 ? QFrame::Raised : QFrame::Sunken);
        g->setShowGrid(p.BT_Depth(1) == 0);
    }
    obMenu->setBackColor(corTouch(42));
    obMenu->setColorBotoes(corTouch(43));
    obMenu->loadTemplateEx(p.PathTemplateBTMenus());
    MenuVert->setBackColor(corTouch(42));
    MenuVert->setColorBotoes(corTouch(47));
    MenuVert->loadTemplateEx(p.PathTemplateBTMenus());
    PagAtalhos->loadTemplateEx(p.PathTemplateBTAtalhos());
    PagProdutos->loadTemplateEx(p.PathTemplateBTProdutos());
    PagMesas->loadTemplateEx(p.PathTemplateBTMesas());
}

// ---- 5. button panels -----------------------------------------------------------------------

void frmRecolha::CarregaBotoes()
{
    // The step number and text exist only for the error message, so each must be set before the
    // work it names. A failure in CarregaMesas reports CF-4 and the text for the table buttons.
    int passoN = 0;
    QString texto;
    clsPostoVenda& p = posto();
    clsSessao& s = sessao();
    try {
        frTapa->raise();
        Barra->show();
        // The same tips and pictures, in the same order, stand in ConfigurarBotoes, which sets
        // this key again at each layout. The two pairs of arrays have to be kept alike.
        const QString tips[4] = {QStringLiteral("Lista de Documentos"), kTeclaUltimoDocumento, QStringLiteral("Entregas"), QString()};
        static const char* pics[4] = {"DOC", "IMPTAL", "ENTREGAS", "CLOSE"};
        if (p.OpcaoBTLast() >= 0 && p.OpcaoBTLast() <= 3) {
            Botao[8]->setToolTip(tips[p.OpcaoBTLast()]);
            Botao[8]->setAccessibleName(Botao[8]->toolTip());
            Botao[8]->setPicture(ClsCfgBT::Icone(QStringLiteral("ImgMenus"), QString::fromLatin1(pics[p.OpcaoBTLast()])));
        }
        s.CfgMesa = p.CfgMesa();
        // The set number becomes part of the list name: ListaImagens0 with CfgMesa on,
        // ListaImagens1 with it off.
        ConjuntoImagensMesa = s.CfgMesa ? 0 : 1;
        const QString lista = QStringLiteral("ListaImagens%1").arg(ConjuntoImagensMesa);
        for (int i : {0, 1}) {
            GetMesa[i]->setTextValue(s.DescBTMesa());
            GetMesa[i]->setImage(ImagensRecolha::Imagem(lista, QStringLiteral("MESA")));
        }
        for (int i : {3, 6})
            btGrelha[i]->setPicture(ClsCfgBT::Icone(QStringLiteral("ImgMenus"), btGrelha[i]->Tag()));
        if (p.ContaEsquerda()) Botao[3]->setPicture(ImagensRecolha::Imagem(lista, QStringLiteral("TRFDIR")));
        else Botao[3]->setPicture(ClsCfgBT::Icone(QStringLiteral("ImgMenus"), QStringLiteral("TRFESQ")));

        texto = QStringLiteral("CONFIGURAR CORES");
        for (QLabel* l : lblPOS) {
            QPalette pal = l->palette();
            pal.setColor(QPalette::Window, corQt(corTouch(33)));
            pal.setColor(QPalette::WindowText, corQt(corTouch(34)));
            l->setPalette(pal);
            l->setAutoFillBackground(true);
        }
        // Gives the label the configured font and hands back the same font for the panels. The
        // index means 0 for products, 1 for tables and 2 for shortcuts, and the effect, contour
        // and spacing settings below follow the same numbering. Qt refuses a point size of 0 or
        // less and keeps the default one.
        auto fonteDe = [&](QLabel* l, int k) {
            QFont f(p.LetraNome(k));
            f.setBold(p.LetraBold(k));
            f.setPointSizeF(p.LetraSize(k));
            l->setFont(f);
            return f;
        };
        const QFont fMesa = fonteDe(lblFontMesa, 1);
        frBaseMesa->setFontBotoes(fMesa);
        frBaseMesa->setForeColor(corTouch(8));
        frBaseMesa->setColorBotoes(corTouch(7));
        frBaseMesa->setShadowColor(corTouch(20));
        frBaseMesa->setHighlightColor(corTouch(24));
        frBaseMesa->setEfeito3D(int(Divide(p.Efeito3D(1), 1)));
        frBaseMesa->setContorno(int(Divide(p.Contorno(1), 1)));
        frBaseMesa->setEspacoHorz(p.EspacoHoriz(1));
        frBaseMesa->setEspacoVert(p.EspacoVert(1));
        frBaseMesa->setContornoVisivel(true);
        frBaseMesa->setValorAltura(p.MesaValorAltura());
        frBaseMesa->setValorLargura(p.MesaValorLargura());
        frBaseMesa->setValorEtiqueta(p.MesaValorEuro());
        frBaseMesa->setValorVisible(p.MesaValor());
        frBaseMesa->setValorZero(p.MesaValorZero());
        frBaseMesa->setValorBottom(p.MesaValorInferior());
        frMesaLivre->setFontBotoes(fMesa);
        frMesaLivre->setForeColor(corTouch(8));
        frMesaLivre->setColorBotoes(corTouch(7));
        frMesaLivre->setShadowColor(corTouch(20));
        frMesaLivre->setHighlightColor(corTouch(24));
        frMesaLivre->setEfeito3D(int(Divide(p.Efeito3D(1), 1)));
        frMesaLivre->setContorno(int(Divide(p.Contorno(1), 1)));
        frMesaLivre->setContornoVisivel(true);
        PagMesas->loadTemplateEx(p.PathTemplateBTMesas());
        PagMesas->setBtTextFont(fMesa);
        PagMesas->setBTValorFont(fMesa);
        PagMesas->setBTTextColor(corTouch(8));
        PagMesas->setBTValorColor(corTouch(8));
        PagMesas->setBTBackColor(corTouch(7));
        // PagMesas only knows raised text as on or off, so any effect above 0 turns it on, while
        // frBaseMesa above receives the amount itself.
        PagMesas->setBTText3D(p.Efeito3D(1) > 0);
        PagMesas->setEspacoHoriz(short(Divide(p.EspacoHoriz(1), 1)));
        PagMesas->setEspacoVert(short(Divide(p.EspacoVert(1), 1)));
        PagMesas->setBTValorVisible(p.MesaValor());
        PagMesas->setBTValorFormat(p.ValorMesaFormato());

        const QFont fProd = fonteDe(lblFontProd, 0);
        frBase->setFontBotoes(fProd);
        frBase->setForeColor(corTouch(6));
        frBase->setColorBotoes(corTouch(5));
        frBase->setContornoColor(corTouch(15));
        frBase->setShadowColor(corTouch(19));
        frBase->setHighlightColor(corTouch(23));
        frBase->setEfeito3D(int(Divide(p.Efeito3D(0), 1)));
        frBase->setContorno(int(Divide(p.Contorno(0), 1)));
        frBase->setEspacoHorz(p.EspacoHoriz(0));
        frBase->setEspacoVert(p.EspacoVert(0));
        frBase->setVisible(!p.VerV2012());
        PagProdutos->loadTemplateEx(p.PathTemplateBTProdutos());
        PagProdutos->setBtTextFont(fProd);
        PagProdutos->setBTTextColor(corTouch(6));
        PagProdutos->setBTBackColor(corTouch(5));
        PagProdutos->setBTText3D(p.Efeito3D(0) > 0);
        PagProdutos->setEspacoHoriz(short(Divide(p.EspacoHoriz(0), 1)));
        PagProdutos->setEspacoVert(short(Divide(p.EspacoVert(0), 1)));
        PagProdutos->setVisible(p.VerV2012());

        const QFont fAt = fonteDe(lblFontAtalho, 2);
        frAtalhos->setFontBotoes(fAt);
        frAtalhos->setBackColor(corTouch(50));
        frAtalhos->setForeColor(corTouch(17));
        frAtalhos->setColorBotoes(corTouch(16));
        frAtalhos->setContornoColor(corTouch(18));
        frAtalhos->setShadowColor(corTouch(21));
        frAtalhos->setHighlightColor(corTouch(25));
        frAtalhos->setEfeito3D(int(Divide(p.Efeito3D(2), 1)));
        frAtalhos->setContorno(int(Divide(p.Contorno(2), 1)));
        frAtalhos->setEspacoVert(p.EspacoVert(2));
        PagAtalhos->setBackColor(corTouch(50));
        PagAtalhos->setBtTextFont(fAt);
        PagAtalhos->setBTTextColor(corTouch(17));
        PagAtalhos->setBackColorInterior(corTouch(16));
        PagAtalhos->setBorderColor(corTouch(18));
        PagAtalhos->setBTText3D(true);
        // A contour of 1 draws no border here; it takes 2 or more.
        PagAtalhos->setBorderVisible(p.Contorno(2) > 1);
        PagAtalhos->setEspacoEntreBotoes(p.EspacoVert(2));

        // Three exclusive cases: the drawn map if DesenhoMesas is on, whatever VerV2012 says;
        // otherwise PagMesas with VerV2012 on and frBaseMesa with it off.
        frMesaLivre->setVisible(p.DesenhoMesas());
        frBaseMesa->setVisible(!(p.DesenhoMesas() || p.VerV2012()));
        PagMesas->setVisible(p.VerV2012() && !p.DesenhoMesas());
        RotinasPosto::CoresTeclado(*TeclasPOS, &p);
        TeclasPOS->setBackColor(corTouch(50));
        cor(frPOS, corTouch(50));
        cor(frPOSBase, corTouch(50));

        passoN = 1;
        texto = QStringLiteral("INICIA BARRA");
        Barra->setMinimum(0);
        Barra->setValue(0);
        // The advances made in this method add up to 17 of these 20: two single steps and three of
        // 5.
        Barra->setMaximum(20);
        passoN = 2;
        texto = QStringLiteral("CONFIGURAR ECRÃ DE SESSÃO");
        s.ActivarSessao(9);
        // repaint() draws at once, whereas update() would wait for the event loop, which does not
        // run while this method is working.
        frTapa->repaint();
        EcrComboProd->clear();
        EcrComboMesa->clear();
        passoN = 3;
        texto = QStringLiteral("CARREGA IMAGEM BASE DE BOTÕES/MESAS");
        Barra->setValue(Barra->value() + 1);
        // The base images are loaded before CarregaMesas and ConstroiEcraProdutos run, so they are
        // current when the buttons are built.
        CarregaImagensPaineis();
        Barra->setValue(Barra->value() + 1);
        passoN = 4;
        texto = QStringLiteral("CONTRUIR BOTÕES DE MESAS");
        Barra->setValue(Barra->value() + 5);
        CarregaMesas();
        PreCarregaQuantidade();
        passoN = 5;
        texto = QStringLiteral("CONTRUIR BOTÕES DE PRODUTOS");
        Barra->setValue(Barra->value() + 5);
        ConstroiEcraProdutos();
        Barra->setValue(Barra->value() + 5);
        GridPag->verticalHeader()->setVisible(p.MostraNLinConta());
    } catch (const std::exception& e) {
        // The failure is reported and goes no further: the caller is not told, and the steps after
        // the one named have not run.
        DV2004RotinasBase::MostraErro(QStringLiteral("[CF-%1] FALHA NO LOAD DE BOTÕES\r(%2)").arg(passoN).arg(texto), -1,
                                      QString::fromLocal8Bit(e.what()));
    }
}

void frmRecolha::CarregaImagensPaineis()
{
    const clsPostoVenda& p = posto();
    auto carrega = [](const QString& nome) {
        QPixmap img;
        const QString n = nome.trimmed();
        // An empty name or a file that cannot be read gives a null pixmap, which still replaces
        // the earlier image. A relative name is taken from the program folder; an absolute path is
        // used unchanged.
        if (!n.isEmpty()) img.load(QDir(pastaPrograma()).absoluteFilePath(n));
        return img;
    };
    ImgBaseMesa = carrega(p.NomeImg(1));
    ImgBaseProd = carrega(p.NomeImg(0));
    ImgbaseAtalho = carrega(p.NomeImg(2));
    ImgBaseSubGr = carrega(p.NomeImg(4));
}

// ---- 6. dialog placement --------------------------------------------------------------------

void frmRecolha::PosicionarForm(QWidget* d)
{
    // Fundo sits at the origin of the central widget, so its area only needs the widget's screen
    // position added. The result is in screen coordinates and suits a dialog that is a window of
    // its own, not a child control.
    const QPoint o = centralWidget()->mapToGlobal(QPoint(0, 0));
    d->setGeometry(o.x() + px(Fundo->AreaLeft()), o.y() + px(Fundo->AreaTop()), px(Fundo->AreaWith()), px(Fundo->AreaHeight()));
}

void frmRecolha::PosicionarFicha(QWidget* d, QSize minimo)
{
    PosicionarForm(d);
    // The larger value is taken for each side separately: a minimum of 800 by 400 and a hint of
    // 600 by 500 ask for 800 by 500.
    const QSize precisa = minimo.expandedTo(d->minimumSizeHint()).expandedTo(d->minimumSize());
    // One side too small is enough to give up the working area for the larger one of AreaCartoes.
    if (d->width() < precisa.width() || d->height() < precisa.height()) d->setGeometry(AreaCartoes());
}

QRect frmRecolha::AreaCartoes() const
{
    QRect g(mapToGlobal(QPoint(0, 0)), size());
    // QRect's bottom is the last row inside the rectangle, hence the 1 taken off: a status bar
    // starting at 1000 leaves 999 as the last usable row. A hidden bar takes no space.
    if (const QStatusBar* b = statusBar(); b && b->isVisible()) g.setBottom(b->mapToGlobal(QPoint(0, 0)).y() - 1);
    return g;
}

namespace {
// Top of a dialog centred on the area, pulled up so its bottom stays inside the sale screen.
int topoCentrado(const QWidget* ecra, int aT, int aH, int dH, int oy)
{
    // All values are screen pixels. With oy = 30, aT = 50, aH = 600 and a dialog of 700, the
    // centred top is 30 and the bottom 730; if the sale window ends at 720, the top is pulled up
    // to 20. The bottom edge has priority, so a dialog taller than the window starts above it.
    int t = oy + aT + int(Metade(aH - dH));
    const int fundoEcra = ecra->y() + ecra->frameGeometry().height();
    if (fundoEcra < t + dH) t = fundoEcra - dH;
    return t;
}
} // namespace

void frmRecolha::CentrarForm(QWidget* d)
{
    const QPoint o = centralWidget()->mapToGlobal(QPoint(0, 0));
    const int aL = px(Fundo->AreaLeft()), aT = px(Fundo->AreaTop()), aW = px(Fundo->AreaWith()), aH = px(Fundo->AreaHeight());
    // Only moves the dialog, so it must already have its final size. One wider than the area
    // sticks out equally on both sides.
    d->move(o.x() + aL + int(Metade(aW - d->width())), topoCentrado(this, aT, aH, d->height(), o.y()));
}

void frmRecolha::RightForm(QWidget* d)
{
    const QPoint o = centralWidget()->mapToGlobal(QPoint(0, 0));
    const int aL = px(Fundo->AreaLeft()), aT = px(Fundo->AreaTop()), aW = px(Fundo->AreaWith()), aH = px(Fundo->AreaHeight());
    // The right edges of the dialog and the area coincide; a wider dialog extends to the left.
    d->move(o.x() + aL + (aW - d->width()), topoCentrado(this, aT, aH, d->height(), o.y()));
}

void frmRecolha::LeftForm(QWidget* d)
{
    const QPoint o = centralWidget()->mapToGlobal(QPoint(0, 0));
    const int aL = px(Fundo->AreaLeft()), aT = px(Fundo->AreaTop()), aH = px(Fundo->AreaHeight());
    // The width plays no part here: the left edges coincide and a wide dialog extends to the
    // right.
    d->move(o.x() + aL, topoCentrado(this, aT, aH, d->height(), o.y()));
}

void frmRecolha::MenuForm(QWidget* d)
{
    // Covers frOpcoes exactly, so the position is only right after DesenhaEcra has placed that
    // panel.
    const QPoint o = frOpcoes->mapToGlobal(QPoint(0, 0));
    d->setGeometry(o.x(), o.y(), frOpcoes->width(), frOpcoes->height());
}

void frmRecolha::MensagemOpen(const QString& texto)
{
    // Estrela already covers the working area, as DesenhaEcra gives it the rectangle of frDados.
    // The message is fully set up before it is shown and raised above its siblings, and it stays
    // until MensagemClose.
    Estrela->setBackStyle(0);
    Estrela->setMensagemVisible(true);
    QFont f(font().family(), 12);
    f.setBold(true);
    Estrela->setMensagemFont(f);
    Estrela->setMensagemCor(0x80000009u);
    Estrela->setMensagemFundo(0x80000002u);
    Estrela->setMensagem(texto);
    Estrela->show();
    Estrela->raise();
}

void frmRecolha::MensagemClose()
{
    // Only the visibility is undone. Text, font and colours stay on Estrela until the next
    // MensagemOpen sets them again.
    Estrela->setMensagemVisible(false);
    Estrela->hide();
}
