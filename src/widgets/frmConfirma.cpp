/*
 * Asks for a final yes or no through two large buttons on a framed panel. Both buttons come from
 * one local lambda that ties each to its answer; a click stores the answer in Resposta and then
 * ends the dialog. The frame follows the dialog's size, and the panel is centred again on each
 * resize.
 */
#include "widgets/frmConfirma.h"

#include "widgets/TouchPlatform.h"

namespace widgets {

frmConfirma::frmConfirma(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    base_ = new DVFrame3D(this);
    base_->setTituloTexto(QStringLiteral("Concluir Documento"));
    base_->setTituloAltura(500);
    base_->setTituloFechar(false);
    base_->setTituloCorFundo(0x6A240Au);
    base_->setTituloForeColor(0xFFFFFFu);
    QFont tf(QStringLiteral("MS Sans Serif"));
    tf.setPointSizeF(9.75);
    tf.setBold(true);
    base_->setTituloFont(tf);
    base_->setBorderColor(0xC8D0D4u);
    base_->setBackColor(0xE7D6C6u);
    moldura_ = new QWidget(base_);
    moldura_->setAutoFillBackground(true);
    QPalette p = moldura_->palette();
    // Copies the frame's colour, so it must come after setBackColor above.
    p.setColor(QPalette::Window, corQt(base_->BackColor()));
    moldura_->setPalette(p);
    moldura_->resize(twipsParaPx(4575), twipsParaPx(2355));
    QFont bf = font();
    bf.setPointSize(16);
    bf.setBold(true);
    auto botao = [&](const QString& t, int top, short idx) {
        auto* b = new HotButton2a(moldura_);
        b->setGeometry(0, twipsParaPx(top), twipsParaPx(4575), twipsParaPx(1155));
        b->setText(t);
        b->setFont(bf);
        b->setBackColor(0x00FAF4EEu);
        b->setDepth(3);
        b->setBorderWidth(3);
        b->setBorderColor(0x006A240Au);
        b->copyNormalToStates();
        connect(b, &HotButton2a::HoverIn, b, [b] { b->setBorderVisible(true); });
        connect(b, &HotButton2a::HoverOut, b, [b] { b->setBorderVisible(false); });
        connect(b, &QAbstractButton::clicked, this, [this, idx] {
            // Stored before done(), so the answer is ready when exec() returns.
            Resposta = idx;
            done(idx == 1 ? QDialog::Accepted : QDialog::Rejected);
        });
        return b;
    };
    confirmar_ = botao(QStringLiteral("Confirmar"), 0, 1);
    cancelar_ = botao(QStringLiteral("Cancelar"), 1200, 0);
    resize(twipsParaPx(5145), twipsParaPx(3510));
}

void frmConfirma::resizeEvent(QResizeEvent*)
{
    base_->setGeometry(rect());
    const int ta = twipsParaPx(base_->TituloAltura());
    // Centred in the space under the title bar: with heights of 234 for the frame, 33 for the
    // title and 157 for the panel, the top is (234 - 33 - 157) / 2 + 33 = 55.
    moldura_->move((base_->width() - moldura_->width()) / 2, (base_->height() - ta - moldura_->height()) / 2 + ta);
    moldura_->raise();
}

} // namespace widgets
