/*
 * Reworks the FrmQt2012 quantity screen into a smaller one with its own keypad, reusing the base
 * for values, fields and acceptance. A caller runs Mostra, which resets the quantity, lets the
 * base set itself up, then captions the keys and ends in dispoe to place everything and size the
 * window. Key presses arrive in PressQuant, which passes them to the base's editing methods or to
 * AceitarValores and PressExit. MostraEcra and AceitarValores both put vDesconto back after the
 * base has run, so the caller's discount survives.
 */
#include "pos/ui/FrmQtProduto.h"

#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "devices/ClsComm.h"
#include "platform/Twips.h"
#include "pos/ui/EcraTouch.h"
#include "pos/ui/frmRecolha.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVTeclNumKV.h"
#include "widgets/DVViewValor.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>

using platform::twipsToPixels;

namespace {
constexpr int prodMargem = 60, prodEntre = 30; // twips
}

FrmQtProduto::FrmQtProduto(QWidget* parent) : FrmQt2012(parent)
{
    // The base's own keypad and notes frames stay hidden; frTeclas and frOKcancel take their
    // place.
    frTeclado->hide();
    frNotas->hide();
    frTeclas = new QFrame(this);
    frTeclas->resize(twipsToPixels(3270), twipsToPixels(3600));
    // 7 8 9 / 4 5 6 / 1 2 3 / 0 , Limpar
    static const int ordem[12] = {7, 8, 9, 4, 5, 6, 1, 2, 3, 0, 10, 12};
    QFont kf = font();
    kf.setPointSize(18);
    kf.setBold(true);
    for (int k = 0; k < 12; ++k) {
        // The index into btQuant is the code PressQuant receives, not the place on the pad: the
        // last key of the bottom row is 12, because 11 and 13 are OK and Cancelar in the other
        // frame.
        const int i = ordem[k];
        btQuant[i] = EcraTouch::coloca(new widgets::BtnEnh(frTeclas), (k % 3) * 1090, (k / 3) * 900, 1060, 870);
        btQuant[i]->setText(i < 10 ? QString::number(i) : i == 10 ? QStringLiteral(".") : QStringLiteral("Limpar"));
        btQuant[i]->setFont(i == 12 ? font() : kf);
    }
    frOKcancel = new QFrame(this);
    frOKcancel->resize(twipsToPixels(1500), frTeclas->height());
    btBal = EcraTouch::coloca(new widgets::BtnEnh(frOKcancel), 0, 0, 1500, 700);
    btBal->setText(QStringLiteral("Balança"));
    // These two get no geometry here; dispoe shares out the height left under the scale key
    // between them.
    btQuant[11] = new widgets::BtnEnh(frOKcancel);
    btQuant[13] = new widgets::BtnEnh(frOKcancel);
    btQuant[13]->setText(QStringLiteral("Cancelar"));
    btQuant[11]->setFocusPolicy(Qt::StrongFocus); // the OK key holds the focus after each key
    for (int i = 0; i < 14; ++i) connect(btQuant[i], &QAbstractButton::clicked, this, [this, i] { PressQuant(i); });
    connect(btBal, &QAbstractButton::clicked, this, &FrmQtProduto::LerPeso);
}

FrmQtProduto& FrmQtProduto::instancia()
{
    // The form is a child of frmRecolha and is destroyed with it. QPointer then turns null, and
    // the next call builds a new form instead of returning a dangling one.
    static QPointer<FrmQtProduto> f;
    if (!f) f = new FrmQtProduto(frmRecolha::instancia());
    return *f;
}

void FrmQtProduto::showEvent(QShowEvent* e)
{
    // No refill when shown: the caller ran Mostra.
    QDialog::showEvent(e);
}

void FrmQtProduto::aplicaCores()
{
    FrmQt2012::aplicaCores();
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    const quint32 fundo = quint32(p.CorTouch(31)), texto = quint32(p.CorTouch(32));
    for (QFrame* f : {frTeclas, frOKcancel}) EcraTouch::cores(f, fundo, texto);
    for (widgets::BtnEnh* b : {btBal, btQuant[11], btQuant[13]}) {
        b->setMainColor(fundo);
        b->setForeColor(texto);
        b->setBorderVisible(p.BT_BorderVisible(4));
        b->setSurroundColor(quint32(p.CorTouch(66)));
    }
}

void FrmQtProduto::MostraEcra()
{
    const Currency descontoDado = vDesconto;
    vQuant = QStringLiteral("0"); // the caller's quantity is not shown
    MostraLotes = false;
    UsaNotas = false;
    desconto = false;
    FrmQt2012::MostraEcra();
    vDesconto = descontoDado;
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    // Set after the base's set-up, and the price field is redrawn at once so that it shows in this
    // format.
    formatos_[CampoPreco] = config::configBase().VendasFormato;
    actualizaVisor(CampoPreco);
    btBal->setEnabled(p.BalancaActiva());
    btQuant[10]->setText(QString(separador_));
    btQuant[11]->setSurroundColor(quint32(p.CorTouch(66)));
    // A provisional quantity takes precedence over Confirmar: with both set, the key reads "A
    // Confirmar" on yellow.
    if (QtProvisoria) {
        btQuant[11]->setMainColor(0x0000FFFFu); // yellow
        btQuant[11]->setText(QStringLiteral("A Confirmar"));
    } else {
        btQuant[11]->setMainColor(quint32(p.CorTouch(31)));
        btQuant[11]->setText(Confirmar ? QStringLiteral("Confirmar") : QStringLiteral("Validar"));
    }
    dispoe();
}

void FrmQtProduto::dispoe()
{
    // Resizing or centring the window below may lead back here, and dispondo_ cuts that short. The
    // null test covers a call made before the constructor has created frTeclas.
    if (dispondo_ || !frTeclas) return;
    dispondo_ = true;
    const int m = twipsToPixels(prodMargem), e = twipsToPixels(prodEntre);
    const int largura = frTeclas->width() + e + frOKcancel->width();
    LblProduto->setGeometry(m, m, largura, LblProduto->height());
    ImgEsgotada->move(LblProduto->geometry().right() - ImgEsgotada->width() - 4, LblProduto->y() + 4);
    // QRect::bottom() is the last row inside the rectangle, hence the 1: a label at y = 4 with
    // height 30 has bottom 33, and the free space starts at 34.
    int y = LblProduto->geometry().bottom() + 1 + e;
    frLista->setVisible(listaVisivel_ || existVisivel_);
    ListOpcoes->setVisible(listaVisivel_);
    if (listaVisivel_ || existVisivel_) {
        frLista->setGeometry(m, y, largura, frLista->height());
        ListOpcoes->setGeometry(0, 0, frLista->width(), frLista->height());
        for (QWidget* w : {static_cast<QWidget*>(Esq), static_cast<QWidget*>(lblE), static_cast<QWidget*>(ExistQt)}) w->setVisible(existVisivel_);
        Esq->setGeometry(0, 0, Esq->width(), frLista->height());
        ExistQt->setGeometry(Esq->width(), 0, frLista->width() - Esq->width(), frLista->height());
        y = frLista->geometry().bottom() + 1 + e;
    }
    frLinha[CampoDesconto]->hide();
    const bool linhaPreco = precoVisivel_ || precoEditavel_;
    // Each call returns the y for whatever comes next, so the price row must be placed before the
    // quantity row and the keys after both.
    for (int i : {int(CampoPreco), int(CampoQt)}) y = dispoeLinha(i, i == CampoQt || linhaPreco, m, y, largura);
    frTeclas->move(m, y);
    frOKcancel->setGeometry(frTeclas->x() + frTeclas->width() + e, y, frOKcancel->width(), frTeclas->height());
    btBal->setGeometry(0, 0, frOKcancel->width(), btBal->height());
    const int topoOk = btBal->height() + e;
    // With the designed sizes in twips, topoOk is 700 + 30 = 730 and each key gets (3600 - 30 -
    // 730) / 2 = 1420. OK covers 730 to 2150 and Cancelar 2180 to 3600. Cancelar is placed from
    // the bottom edge, so a pixel lost in the division only widens the gap.
    const int alturaChave = (frOKcancel->height() - e - topoOk) / 2;
    btQuant[11]->setGeometry(0, topoOk, frOKcancel->width(), alturaChave);
    btQuant[13]->setGeometry(0, frOKcancel->height() - alturaChave, frOKcancel->width(), alturaChave);
    setFixedSize(largura + m + twipsToPixels(120), frTeclas->geometry().bottom() + 1 + twipsToPixels(120));
    // Centred last, once the window has its final size.
    if (frmRecolha* r = frmRecolha::instancia()) r->CentrarForm(this);
    dispondo_ = false;
}

void FrmQtProduto::PressQuant(int i)
{
    if (i >= 0 && i <= 9) Caracter(QString::number(i));
    else if (i == 10) Caracter(QStringLiteral("."));
    else if (i == 12) BackSpace();
    else if (i == 11) return AceitarValores(false);
    else if (i == 13) return PressExit();
    else return;
    btQuant[11]->setFocus();
}

void FrmQtProduto::AceitarValores(bool)
{
    // No negative confirmation here, and the discount is the caller's.
    const Currency descontoDado = vDesconto;
    // The argument is ignored and the base gets false, whatever the caller passed.
    FrmQt2012::AceitarValores(false);
    vDesconto = descontoDado;
}

void FrmQtProduto::LerPeso()
{
    if (!Balanca) return;
    // Model 2 is read first and its label copied afterwards, so the key shows the reading just
    // taken; the other models go through lerPesoJanela and leave the caption alone.
    if (Balanca->Modelo == 2) {
        lerPesoPorta();
        btBal->setText(LblBal->text()); // the raw weight stays on the key
    } else {
        lerPesoJanela(false);
    }
}
