/*
 * Lays out and runs a message box of one to three touch buttons. Carrega turns the style number
 * into an icon and a button set, measures the text and sizes the window around it; it must run
 * after the caller's fields are set and before the box is shown. Clicks, keys and window closing
 * all lead to prime, which stores the answer and ends the dialog. The button set chosen by Carrega
 * decides what each key and button means.
 */
#include "ui/frmMsgBox.h"

#include "config/Cls2004Empresa.h"
#include "platform/MotivoFalha.h"
#include "platform/Twips.h"
#include "widgets/BtnEnh.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>

using platform::pixelsToTwips;
using platform::twipsToPixels;

namespace {
QRect msgBoxTw(int l, int t, int w, int h) { return twipsToPixels(QRect(l, t, w, h)); }
constexpr int kMsgLeft = 870, kMsgTop = 300;
// Button widths in twips, by button index.
const int kLarg[3] = {1455, 1515, 1515};
} // namespace

frmMsgBox::frmMsgBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMsgBox"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    setPalette(p);
    setAutoFillBackground(true);

    QFont f = font();
    f.setPointSizeF(9.75);
    f.setBold(true);
    ImgBT = new QLabel(this);
    ImgBT->setObjectName(QStringLiteral("ImgBT"));
    ImgBT->setGeometry(msgBoxTw(240, 180, 480, 480));
    ImgBT->setScaledContents(true);
    MsgText = new QLabel(this);
    MsgText->setObjectName(QStringLiteral("MsgText"));
    MsgText->setTextFormat(Qt::PlainText);
    MsgText->setFont(f);
    MsgText->move(twipsToPixels(QPoint(kMsgLeft, kMsgTop)));
    lblTitulo = new QLabel(this);
    lblTitulo->setFont(f);
    lblTitulo->setVisible(false);
    // Provisional places; Carrega computes the final ones from the text.
    const int lefts[3] = {2070, 3570, 5130};
    for (int i = 0; i < 3; ++i) {
        Bt[i] = new widgets::BtnEnh(this);
        Bt[i]->setObjectName(QStringLiteral("Bt%1").arg(i));
        Bt[i]->setGeometry(msgBoxTw(lefts[i], 1170, kLarg[i], 765));
        Bt[i]->setFocusPolicy(Qt::StrongFocus);
        Bt[i]->setPicturePlacement(4, 6, 0);
        connect(Bt[i], &QAbstractButton::clicked, this, [this, i] { prime(i); });
    }
    resize(twipsToPixels(QSize(6990, 2115)));
}

QString frmMsgBox::ChaveIcone(int estilo)
{
    // 48 is 16 and 32 together, so it must be tested first; otherwise it would match 16 and give
    // "GRAVE". A style of 36 (32 + 4) gives "QUESTAO", and 64 falls through to "INFORMACAO".
    if ((estilo & 48) == 48) return QStringLiteral("EXCLAMACAO");
    if (estilo & 16) return QStringLiteral("GRAVE");
    if (estilo & 32) return QStringLiteral("QUESTAO");
    return QStringLiteral("INFORMACAO");
}

void frmMsgBox::Carrega()
{
    // 1. Texts.
    QString titulo = MyTitle;
    if (titulo.isEmpty()) titulo = config::empresa().AppNome;
    setWindowTitle(titulo);
    lblTitulo->setText(titulo);
    lblTitulo->adjustSize();
    // Wrapping is turned off first, so adjustSize measures the text's natural width even if an
    // earlier call had wrapped it.
    MsgText->setWordWrap(false);
    MsgText->setText(platform::textoEcra(myMsg));
    MsgText->adjustSize();
    // Never wider than the screen: a long message wraps, the keys stay on screen.
    const QRect ecra = screen() ? screen()->availableGeometry() : QRect(0, 0, 800, 600);
    // The margin is 1.5 * 870 = 1305 twips. At 15 twips to the pixel that is 87, so a screen 800
    // wide leaves 800 - 87 - 40 = 673 for text. The floor of 200 keeps the width usable on a tiny
    // screen.
    const int maxTexto = std::max(200, ecra.width() - twipsToPixels(int(1.5 * kMsgLeft)) - 40);
    if (MsgText->width() > maxTexto) {
        MsgText->setWordWrap(true);
        MsgText->resize(maxTexto, MsgText->heightForWidth(maxTexto));
    }
    if (lblTitulo->width() > maxTexto) lblTitulo->resize(maxTexto, lblTitulo->height());

    // 2. Icon.
    icone_ = ChaveIcone(myButton);
    const QStyle::StandardPixmap sp = icone_ == u"EXCLAMACAO" ? QStyle::SP_MessageBoxWarning
                                      : icone_ == u"GRAVE"    ? QStyle::SP_MessageBoxCritical
                                      : icone_ == u"QUESTAO"  ? QStyle::SP_MessageBoxQuestion
                                                              : QStyle::SP_MessageBoxInformation;
    ImgBT->setPixmap(style()->standardIcon(sp).pixmap(64, 64));

    // 3. Buttons.
    const QPixmap ok = style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(24, 24);
    const QPixmap no = style()->standardIcon(QStyle::SP_DialogNoButton).pixmap(24, 24);
    const QPixmap sai = style()->standardIcon(QStyle::SP_DialogCloseButton).pixmap(24, 24);
    // Bit 4 is tested before the low bits, so 7 means Yes/No. A style of 35 (32 + 3) gives three
    // buttons, and 1 or 2 alone still give the single one.
    if (myButton & 4) conjunto_ = 1;
    else if ((myButton & 3) == 3) conjunto_ = 2;
    else conjunto_ = 0;
    if (conjunto_ == 0) {
        Bt[0]->setVisible(false);
        Bt[2]->setVisible(false);
        Bt[1]->setCaption(QStringLiteral("&Fechar"));
        Bt[1]->setPicture(sai);
    } else {
        Bt[0]->setCaption(QStringLiteral("&Sim"));
        Bt[0]->setPicture(ok);
        Bt[1]->setCaption(QStringLiteral("&Não"));
        Bt[1]->setPicture(no);
        Bt[2]->setVisible(conjunto_ == 2);
        Bt[2]->setCaption(QStringLiteral("&Cancelar"));
        Bt[2]->setPicture(sai);
    }
    // A box used again must not start with its previous answer.
    myResp = 1;

    // 4-8. Size and button row, in twips of the inner area.
    const int msgW = int(pixelsToTwips(MsgText->width())), msgH = int(pixelsToTwips(MsgText->height()));
    const int tituloW = int(pixelsToTwips(lblTitulo->width()));
    // A message 3000 twips wide needs 1305 + 3000 = 4305, which the minimum lifts to 7000. The
    // right button then starts at 7000 - 1515 - 435 = 5050 and the one before it at 5050 - 1455 -
    // 120 = 3475.
    int largura = std::max(int(1.5 * kMsgLeft) + msgW, 120 + tituloW);
    if (largura < 7000) largura = 7000;
    const int topo = kMsgTop + msgH + 240;
    int left1 = largura - kLarg[1] - kMsgLeft / 2;
    int left0 = left1 - kLarg[0] - 120;
    int lefts[3] = {left0, left1, 5130};
    // With three buttons Cancel takes the right-hand place, No the next, and Yes a new one further
    // left: 3475 - 1455 - 120 = 1900 in the same example.
    if (conjunto_ == 2) {
        lefts[2] = left1;
        lefts[1] = left0;
        lefts[0] = left0 - kLarg[0] - 120;
    }
    for (int i = 0; i < 3; ++i) Bt[i]->setGeometry(msgBoxTw(lefts[i], topo, kLarg[i], 765));
    setFixedSize(twipsToPixels(QSize(largura, topo + 765 + 120)));
    (conjunto_ == 0 ? Bt[1] : Bt[0])->setFocus();
}

void frmMsgBox::prime(int i)
{
    // The middle button is the only one whose meaning varies: 1 when it stands alone, 7 when it is
    // No.
    if (i == 0) myResp = 6;
    else if (i == 2) myResp = 2;
    else myResp = conjunto_ == 0 ? 1 : 7;
    hide();
    done(myResp);
}

void frmMsgBox::keyPressEvent(QKeyEvent* e)
{
    // With three buttons, an Enter that reaches the dialog answers Yes whichever button has the
    // focus.
    if (conjunto_ == 2 && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        Bt[0]->click();
        return;
    }
    if (conjunto_ == 2 && e->key() == Qt::Key_Escape) {
        Bt[2]->click();
        return;
    }
    // Swallowed here because QDialog's own handling of Escape would close the box without an
    // answer.
    if (e->key() == Qt::Key_Escape) { // no cancel button otherwise
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        // Presses the focused button; if no visible button has the focus, the key does nothing.
        if (auto* b = qobject_cast<QAbstractButton*>(focusWidget()); b && b->isVisible()) b->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmMsgBox::closeEvent(QCloseEvent* e)
{
    // Closed by the window manager: a box with one key, or with Cancel, is left as by that key
    // (a refusal never holds the screen); a Yes/No question waits for its answer.
    e->ignore();
    if (conjunto_ == 0) Bt[1]->click();
    else if (conjunto_ == 2) Bt[2]->click();
}
