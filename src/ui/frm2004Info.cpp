#include "ui/frm2004Info.h"

#include "ui/RotinasAjuda.h"
#include "platform/MotivoFalha.h"
#include "platform/Twips.h"
#include "widgets/BtnEnh.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>

using platform::twipsToPixels;

namespace {
constexpr int kRefLW = 6645, kRefLH = 495, kRefBL = 1020, kRefBT = 360, kRefBW = 3765, kRefBH = 3225;
constexpr int kBtW = 1215, kBtH = 870, kStripW = 3795;

QRect tw(int l, int t, int w, int h) { return twipsToPixels(QRect(l, t, w, h)); }

QStyle::StandardPixmap iconeTipo(int tipo)
{
    switch (tipo) {
    case 2: return QStyle::SP_MessageBoxWarning;   // EXCLAMAR
    case 3: case 5: return QStyle::SP_MessageBoxQuestion; // QUESTIONAR
    case 4: return QStyle::SP_MessageBoxCritical;  // PARAR
    default: return QStyle::SP_MessageBoxInformation; // INFORMAR
    }
}
} // namespace

frm2004Info::frm2004Info(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm2004Info"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    lblFundo = new QWidget(this);
    lblFundo->setObjectName(QStringLiteral("lblFundo"));
    lblFundo->setAutoFillBackground(true);
    QPalette p = lblFundo->palette();
    p.setColor(QPalette::Window, QColor(0xF4, 0xF1, 0xEA));
    lblFundo->setPalette(p);
    LblMsg = new QLabel(lblFundo);
    LblMsg->setObjectName(QStringLiteral("LblMsg"));
    LblMsg->setTextFormat(Qt::PlainText);
    LblMsg->setWordWrap(false);
    LblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = LblMsg->font();
    f.setPointSizeF(10);
    f.setBold(true);
    LblMsg->setFont(f);
    Image1 = new QLabel(lblFundo);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(tw(240, 300, 720, 720));
    Imghelp = new QLabel(lblFundo);
    Imghelp->setObjectName(QStringLiteral("Imghelp"));
    Imghelp->setPixmap(style()->standardIcon(QStyle::SP_DialogHelpButton).pixmap(16, 16));
    Imghelp->setVisible(false);
    frBt = new QWidget(lblFundo);
    frBt->setObjectName(QStringLiteral("frBt"));
    auto botao = [this](const char* nome, int left) {
        auto* b = new widgets::BtnEnh(frBt);
        b->setObjectName(QString::fromLatin1(nome));
        b->setGeometry(tw(left, 0, kBtW, kBtH));
        b->setFocusPolicy(Qt::StrongFocus);
        b->installEventFilter(this);
        QFont bf = b->font();
        bf.setPointSizeF(8);
        bf.setBold(true);
        b->setTextFont(widgets::BtnEnh::Principal, bf);
        return b;
    };
    BtHelp = botao("BtHelp", 0);
    btSim = botao("btSim", 1290);
    BtNao = botao("BtNao", 2580);
    BtHelp->setCaption(QStringLiteral("Ajuda"));
    connect(btSim, &QAbstractButton::clicked, this, &frm2004Info::sim);
    connect(BtNao, &QAbstractButton::clicked, this, &frm2004Info::nao);
    connect(BtHelp, &QAbstractButton::clicked, this, &frm2004Info::ajuda);
    TimerSim = new QTimer(this);
    TimerNao = new QTimer(this);
    TimerSim->setInterval(1000);
    TimerNao->setInterval(1000);
    connect(TimerSim, &QTimer::timeout, this, &frm2004Info::TimerSim_Timer);
    connect(TimerNao, &QTimer::timeout, this, &frm2004Info::TimerNao_Timer);
}

QSize frm2004Info::AreaMensagem(const QString& mensagem, const QFontMetrics& fm)
{
    const QStringList linhas = mensagem.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    const int alturaLinha = int(platform::pixelsToTwips(fm.height()));
    int largura = 0;
    QList<int> larguras;
    for (const QString& l : linhas) {
        const int w = int(platform::pixelsToTwips(fm.horizontalAdvance(l)));
        larguras << w;
        largura = std::max(largura, w);
    }
    int altura = alturaLinha * int(linhas.size());
    if (largura > kRefLW) {
        int visiveis = 0;
        for (int w : larguras) visiveis += w <= kRefLW ? 1 : (w - 1) / kRefLW + 1;
        altura = visiveis * alturaLinha + 15 * (visiveis - 1);
        largura = kRefLW;
    } else if (largura < kRefBW) {
        largura = kRefBW;
    }
    if (altura > kRefBH) altura = kRefBH;
    else if (altura < kRefLH) altura = kRefLH;
    return {largura, altura};
}

void frm2004Info::Carrega()
{
    restaNao_ = TempoNao >= 1 ? TempoNao : 0;
    restaSim_ = restaNao_ == 0 && TempoSim >= 1 ? TempoSim : 0;

    temSim_ = temNao_ = temHelp_ = false;
    Mensagem = platform::textoEcra(Mensagem);
    LblMsg->setText(Mensagem);
    const QSize area = AreaMensagem(Mensagem, QFontMetrics(LblMsg->font()));
    LblMsg->setWordWrap(area.width() == kRefLW);
    LblMsg->setGeometry(tw(kRefBL, kRefBT, area.width(), area.height()));

    // Panel, strip and window from the label, all in twips.
    const int painelW = kRefBL + area.width() + 120 - 60;
    const int painelH = kRefBT + area.height() + kBtH + 30 + 120 - 60;
    lblFundo->setGeometry(tw(60, 60, painelW, painelH));
    frBt->setGeometry(tw(kRefBL + area.width() - kStripW, kRefBT + area.height() + 30, kStripW, kBtH));
    setFixedSize(twipsToPixels(QSize(painelW + 120, painelH + 120)));

    Image1->setPixmap(style()->standardIcon(iconeTipo(EcraTipo)).pixmap(48, 48));
    temHelp_ = helpID >= 1;
    BtHelp->setVisible(temHelp_);
    Imghelp->setVisible(temHelp_);
    Imghelp->move(twipsToPixels(QPoint(240, 1100)));

    if (EcraTipo == 3 || EcraTipo == 5) {
        capSim_ = QStringLiteral("&Sim");
        capNao_ = QStringLiteral("&Não");
        btSim->setVisible(true);
        temSim_ = temNao_ = true;
        BtNao->setPicture(style()->standardIcon(QStyle::SP_DialogNoButton).pixmap(16, 16));
        btSim->setPicture(style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(16, 16));
        if (temHelp_) BtHelp->move(btSim->x() - BtHelp->width() - twipsToPixels(75), btSim->y());
    } else {
        capSim_.clear();
        capNao_ = QStringLiteral("OK");
        btSim->setVisible(false);
        BtNao->setPicture(style()->standardIcon(QStyle::SP_DialogOkButton).pixmap(16, 16));
        if (temHelp_) BtHelp->move(btSim->pos());
    }
    for (auto* b : {BtHelp, btSim, BtNao}) b->setPicturePlacement(4, 3, 0);
    legendas();
    if (restaSim_ > 0) TimerSim->start(); else TimerSim->stop();
    if (restaNao_ > 0) TimerNao->start(); else TimerNao->stop();
}

void frm2004Info::legendas()
{
    auto cap = [](const QString& c, int n) { return n > 0 ? c + u'(' + QString::number(n) + u')' : c; };
    btSim->setCaption(cap(capSim_, restaSim_));
    BtNao->setCaption(cap(capNao_, restaNao_));
}

void frm2004Info::TimerSim_Timer()
{
    --restaSim_;
    legendas();
    if (restaSim_ <= 0) {
        TimerSim->stop();
        sim(); // even in a one-button kind: the countdown answers Yes
    }
}

void frm2004Info::TimerNao_Timer()
{
    --restaNao_;
    legendas();
    if (restaNao_ <= 0) {
        TimerNao->stop();
        nao();
    }
}

void frm2004Info::sim()
{
    bContinua = true;
    TimerSim->stop();
    TimerNao->stop();
    hide();
    done(QDialog::Accepted);
}

void frm2004Info::nao()
{
    bContinua = false;
    TimerSim->stop();
    TimerNao->stop();
    hide();
    done(QDialog::Rejected);
}

void frm2004Info::ajuda()
{
    QString ficheiro;
    DV2004RotinasBase::MostraAjuda(this, helpID, ficheiro);
}

bool frm2004Info::tecla(QKeyEvent* k)
{
    const QString t = k->text().toUpper();
    if (t == u"S") {
        if (temSim_) sim();
        return true;
    }
    if (t == u"N") {
        if (temNao_) nao();
        return true;
    }
    if (t == u"A") {
        if (temHelp_) ajuda();
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        nao();
        return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        auto* b = qobject_cast<QAbstractButton*>(focusWidget());
        if (b && b->isVisible()) b->click();
        else BtNao->click();
        return true;
    }
    return false;
}

bool frm2004Info::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && tecla(static_cast<QKeyEvent*>(e))) return true;
    return QDialog::eventFilter(o, e);
}

void frm2004Info::keyPressEvent(QKeyEvent* e)
{
    if (!tecla(e)) QDialog::keyPressEvent(e);
}

void frm2004Info::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (EcraTipo == 5) BtNao->setFocus();
    else if (btSim->isVisible()) btSim->setFocus();
    else BtNao->setFocus();
}

void frm2004Info::closeEvent(QCloseEvent* e)
{
    e->ignore();
}
