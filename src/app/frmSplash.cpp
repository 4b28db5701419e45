/*
 * Builds a white, frameless splash with a picture label behind the title and version texts, sized
 * in twips and centred once on construction. Later resizes refit only the picture; the texts keep
 * their places.
 */
#include "app/frmSplash.h"
#include "base/ValoresPrograma.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::Tool)
{
    resize(platform::twipsToPixels(7410LL), platform::twipsToPixels(3105LL));
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    ImgFundo = new QLabel(this);
    ImgFundo->setScaledContents(true);
    auto* nome = new QLabel(QString::fromLatin1(DV2004RotinasBase::TituloPrograma), this);
    QFont f = nome->font();
    f.setPointSize(28);
    f.setBold(true);
    nome->setFont(f);
    nome->setGeometry(platform::twipsToPixels(600LL), platform::twipsToPixels(600LL), platform::twipsToPixels(6000LL),
                      platform::twipsToPixels(900LL));
    lblVersion = new QLabel(TextoVersao(DV2004RotinasBase::VersaoMaior, DV2004RotinasBase::VersaoMenor,
                                        DV2004RotinasBase::VersaoRevisao),
                            this);
    lblVersion->setGeometry(platform::twipsToPixels(600LL), platform::twipsToPixels(2400LL),
                            platform::twipsToPixels(6500LL), platform::twipsToPixels(400LL));
    // rect().center() is relative to the window, so the subtraction gives its top-left corner; the
    // size must already be set.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

// Only the revision is padded, to two digits: 3, 1, 7 ends in "3.1.07 KV", and 123 stays whole.
QString frmSplash::TextoVersao(int major, int minor, int revisao)
{
    return QStringLiteral("GESTÃO DORVAMELIX  %1.%2.%3 KV").arg(major).arg(minor).arg(revisao, 2, 10, QLatin1Char('0'));
}

void frmSplash::resizeEvent(QResizeEvent*)
{
    ImgFundo->setGeometry(rect());
    // Kept at the bottom of the stack, or the picture could cover the texts.
    ImgFundo->lower();
}
