/*
 * Asks how to leave the program and hands the choice back in Resposta and as the dialog's result;
 * the caller has to carry it out. The constructor builds three large buttons, coloured from the
 * workstation settings, whose index is the answer: 0 cancel, 1 shut down, 2 return to the system.
 * prime takes each click and asks for confirmation before a shut-down. An optional warning below
 * the buttons makes the dialog taller, and arruma places everything again after each change of
 * size.
 */
#include "ui/frmStop.h"

#include "base/DV06Shutdown.h"
#include "base/RotinasDialogos.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "platform/Twips.h"
#include "ui/RotinasPostoCores.h"
#include "widgets/DVFrame3D.h"
#include "widgets/HotButton2a.h"

#include <QLabel>

using platform::twipsToPixels;

namespace {
// Sizes in twips. The panel's height is exactly three buttons: 3 * 1335 = 4005.
constexpr int kTituloAltura = 500, kFrW = 6195, kFrH = 4005, kBtH = 1335, kAvisoH = 900;
}

// The workstation object is not owned and must outlive the dialog, since Realca reads it at each
// hover.
frmStop::frmStop(QWidget* parent, clsPostoVenda* posto)
    : QDialog(parent), posto_(posto ? posto : &clsVunkeCfg::instancia().CfgPosto())
{
    setObjectName(QStringLiteral("frmStop"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    frBase = new widgets::DVFrame3D(this);
    frBase->setObjectName(QStringLiteral("frBase"));
    frBase->setTituloTexto(QStringLiteral("Terminar Programa"));
    frBase->setTituloAltura(kTituloAltura);
    frBase->setTituloFechar(false);
    QFont tf(QStringLiteral("MS Sans Serif"));
    tf.setPointSizeF(9.75);
    tf.setBold(true);
    frBase->setTituloFont(tf);
    frBase->setTituloForeColor(0x00FFFFFFu);
    frBase->setTituloCorFundo(0x0064462Eu);
    frBase->setBorderColor(0x00C8D0D4u);
    frBt = new QWidget(frBase);
    frBt->setObjectName(QStringLiteral("frBt"));
    frBt->resize(twipsToPixels(QSize(kFrW, kFrH)));
    const char* legendas[3] = {"Cancelar operação", "Encerrar Sistema", "Regressar ao Linux"};
    const int posicao[3] = {2, 0, 1}; // 1 on top, 2 in the middle, 0 at the bottom
    QFont bf = font();
    bf.setPointSize(14);
    bf.setBold(true);
    for (int i = 0; i < 3; ++i) {
        auto* b = new widgets::HotButton2a(frBt);
        b->setObjectName(QStringLiteral("Botao%1").arg(i));
        b->setText(QString::fromUtf8(legendas[i]));
        b->setFontValue(bf);
        // The index fixes the answer and posicao only the row: button 1 is at 0, button 2 at 1335
        // and button 0 at 2670.
        b->setGeometry(twipsToPixels(QRect(0, posicao[i] * kBtH, kFrW, kBtH)));
        RotinasPosto::CoresBotaoResposta(*b, *posto_);
        connect(b, &QAbstractButton::clicked, this, [this, i] { prime(i); });
        connect(b, &widgets::HotButton2a::HoverIn, this, [this, i] { Realca(i, true); });
        connect(b, &widgets::HotButton2a::HoverOut, this, [this, i] { Realca(i, false); });
        Botao[i] = b;
    }
    // Without a shut-down command the machine is never switched off from here.
    if (DV06Shutdown::ComandoModo(4).trimmed().isEmpty()) {
        Botao[1]->setText(QStringLiteral("Encerrar Sistema (não configurado)"));
        Botao[1]->setEnabled(false);
    }
    frBase->setBackColor(quint32(posto_->CorTouch(31)));
    resize(twipsToPixels(QSize(7065, 5100)));
    arruma();
}

void frmStop::arruma()
{
    frBase->setGeometry(rect());
    const QSize painel = platform::pixelsToTwips(frBase->size());
    // isHidden() is asked rather than isVisible(), which is false for every child until the dialog
    // is on screen; a warning set beforehand must already get its room.
    const bool comAviso = aviso_ && !aviso_->isHidden();
    const int left = (painel.width() - kFrW) / 2;
    // At the initial height of 5100: (5100 - 500 - 4005) / 2 + 500 = 797. A warning adds 900 to
    // the height and takes 900 off here, so the buttons stay in place.
    const int top = (painel.height() - kTituloAltura - kFrH - (comAviso ? kAvisoH : 0)) / 2 + kTituloAltura;
    frBt->move(twipsToPixels(QPoint(left, top)));
    if (comAviso) aviso_->setGeometry(twipsToPixels(QRect(left, top + kFrH + 60, kFrW, kAvisoH - 120)));
}

void frmStop::setAviso(const QString& texto)
{
    if (!aviso_) {
        aviso_ = new QLabel(frBase);
        aviso_->setObjectName(QStringLiteral("lblAviso"));
        aviso_->setWordWrap(true);
        aviso_->setAlignment(Qt::AlignCenter);
        QFont f = font();
        f.setPointSize(10);
        f.setBold(true);
        aviso_->setFont(f);
        QPalette p = aviso_->palette();
        p.setColor(QPalette::WindowText, QColor(160, 0, 0));
        aviso_->setPalette(p);
        aviso_->hide();
    }
    aviso_->setText(texto);
    // Read before the visibility changes, so that replacing one warning with another does not make
    // the dialog grow again.
    const bool antes = !aviso_->isHidden();
    aviso_->setVisible(!texto.isEmpty());
    // The dialog grows by the warning's room once, and gives it back without one.
    if (antes != !texto.isEmpty()) resize(width(), height() + (texto.isEmpty() ? -1 : 1) * twipsToPixels(kAvisoH));
    // Needed even when the size is unchanged, or when a dialog not yet shown has its resize event
    // put off.
    arruma();
}

void frmStop::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    arruma();
}

void frmStop::Realca(int indice, bool quente)
{
    auto* b = Botao[indice];
    const int prof = posto_->BT_Depth(4);
    if (quente) {
        b->setBorderVisible(true);
        // A depth of 0 would leave nothing to see, so the highlighted button gets a border of at
        // least 1.
        b->setBorderWidth(prof == 0 ? 1 : prof);
        b->setBorderColor(quint32(posto_->CorTouch(35)));
    } else {
        // Puts back the configured border when the pointer leaves.
        b->setBorderVisible(posto_->BT_BorderVisible(4));
        b->setBorderWidth(prof);
        b->setBorderColor(quint32(posto_->CorTouch(66)));
    }
}

void frmStop::prime(int indice)
{
    Resposta = short(indice);
    // Style 4 is a Yes/No question and 6 is Yes; any other answer keeps the dialog open.
    if (indice == 1
        && RotinasPosto::MostraMsgBox(QStringLiteral("Confirma esta operação?"), 4, Botao[1]->text()) != 6)
        return; // stays open; another button may be pressed
    hide();
    // Cancelling gives 0, the same value as QDialog::Rejected.
    done(Resposta);
}
