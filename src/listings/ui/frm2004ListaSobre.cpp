/*
 * Builds a small fixed-size dialog at positions given in twips, then fills it from a listing's
 * header and grid. The constructor lays out every label and draws a placeholder picture, so the
 * window is complete before any data arrives. Carregar copies myLista, myGrid and the Info texts
 * as they stand when it runs, so they must be set first and later changes to them are not shown.
 * Without myLista only the three Info lines are filled.
 */
#include "listings/ui/frm2004ListaSobre.h"

#include "listings/model/GrelhaListagem.h"
#include "listings/model/cls2004ListaProp.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

// Twips to pixels at the screen's 15 twips a pixel.
int px(int twips) { return twips / 15; }

QPixmap imagemPadrao()
{
    // 103 by 104 pixels, the size the constructor gives ImgLis, so the drawing fills the label
    // unscaled.
    QPixmap p(px(1545), px(1560));
    p.fill(QColor(0xE8, 0xEE, 0xF4));
    QPainter g(&p);
    g.setPen(QPen(QColor(0x5A, 0x7A, 0x9A), 3));
    g.drawRect(p.rect().adjusted(8, 8, -9, -9));
    for (int i = 0; i < 4; ++i) g.drawLine(22, 30 + i * 18, p.width() - 22, 30 + i * 18);
    return p;
}

QImage imagemEstilo(const GrelhaListagem* g, const char* chave)
{
    // No grid, no such style, no picture bytes and bytes that do not decode all end in a null
    // image, so the callers test only isNull.
    if (!g) return {};
    const EstiloGrelhaListagem* e = g->Estilo(QString::fromLatin1(chave));
    return e && !e->Picture.isEmpty() ? QImage::fromData(e->Picture) : QImage();
}

} // namespace

frm2004ListaSobre::frm2004ListaSobre(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dialog Caption"));
    setFixedSize(px(6855) + 8, px(3105) + 8);
    auto* fundo = new QLabel(this);
    fundo->setGeometry(px(60), px(60), px(6735), px(2985));
    fundo->setStyleSheet(QStringLiteral("background: white"));
    lblFundoImg = new QLabel(this);
    lblFundoImg->setGeometry(px(120), px(210), px(1725), px(1905));
    ImgLis = new QLabel(this);
    ImgLis->setGeometry(px(120), px(120), px(1545), px(1560));
    ImgLis->setPixmap(imagemPadrao());
    for (int i = 0; i < 3; ++i) {
        lblInfo[i] = new QLabel(this);
        lblInfo[i]->setAlignment(Qt::AlignCenter);
        lblInfo[i]->setGeometry(px(150), px(1830 + 300 * i), px(1425), px(285));
    }
    lblCopyright = new QLabel(this);
    lblCopyright->setGeometry(px(1860), px(210), px(4845), px(345));
    QFont f = lblCopyright->font();
    f.setBold(true);
    lblCopyright->setFont(f);
    lblAutor = new QLabel(this);
    lblAutor->setGeometry(px(1860), px(570), px(4845), px(315));
    lblObs = new QLabel(this);
    lblObs->setGeometry(px(1860), px(960), px(4845), px(1545));
    lblObs->setWordWrap(true);
    lblObs->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(px(5490), px(2580), px(1215), px(375));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void frm2004ListaSobre::Carregar()
{
    lblInfo[0]->setText(Info1);
    // Info3 takes the middle line and Info2 the last one.
    lblInfo[1]->setText(Info3);
    lblInfo[2]->setText(Info2);
    if (myLista) {
        setWindowTitle(myLista->Titulo);
        lblCopyright->setText(myLista->AutorCopyright);
        lblAutor->setText(myLista->AutorNome);
        lblObs->setText(myLista->Observacoes);
        if (myLista->TemIcon) {
            const QImage i = imagemEstilo(myGrid, "ICON");
            if (!i.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(i)));
        }
        if (myLista->TemLogotipo) {
            const QImage i = imagemEstilo(myGrid, "LOGO");
            if (!i.isNull()) {
                // Scaled down (never up) to the frame less 60 twips, proportions kept.
                const QSize caixa(lblFundoImg->width() - px(60), lblFundoImg->height() - px(60));
                // The box is 111 by 123 pixels: a 222 by 100 logo becomes 111 by 50, while a 60 by
                // 40 one keeps its size.
                QPixmap p = QPixmap::fromImage(i);
                if (p.width() > caixa.width() || p.height() > caixa.height()) p = p.scaled(caixa, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                ImgLis->setPixmap(p);
                ImgLis->resize(p.size());
            }
        }
    }
    // Done with or without a logo: the picture goes from y 8 to y 14, the corner of the frame it
    // was measured against.
    ImgLis->move(lblFundoImg->pos());
}
