#include "pos/ui/EcraCaixa.h"

#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "platform/Cores.h"
#include "platform/Twips.h"
#include "pos/clsSessao.h"
#include "widgets/BtnEnh.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/Desenho.h"
#include "widgets/frm2012Moeda.h"

#include <QAbstractSpinBox>
#include <QDebug>
#include <QStyleOptionSpinBox>
#include <QFrame>
#include <QLabel>

namespace EcraCaixa {

int px(long long twips) { return platform::twipsToPixels(twips); }

QFrame* moldura(QWidget* pai, const QRect& r)
{
    auto* f = new QFrame(pai);
    f->setFrameShape(QFrame::NoFrame);
    f->setGeometry(r);
    return f;
}

QLabel* titulo(const QString& texto, QWidget* pai, const QRect& r)
{
    auto* l = new QLabel(texto, pai);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSize(12);
    f.setBold(true);
    l->setFont(f);
    l->setGeometry(r);
    return l;
}

QLabel* campo(const QString& texto, QWidget* pai, const QRect& r)
{
    auto* l = new QLabel(texto, pai);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont f = l->font();
    f.setPointSize(11);
    f.setBold(true);
    l->setFont(f);
    l->setGeometry(r);
    return l;
}

QLabel* visor(QWidget* pai, const QRect& r)
{
    auto* l = new QLabel(pai);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    letraGrande(l);
    l->setGeometry(r);
    return l;
}

widgets::BtnEnh* botao(const QString& texto, const QString& tag, QWidget* pai, const QRect& r)
{
    auto* b = new widgets::BtnEnh(pai);
    b->setCaption(texto);
    b->setTag(tag);
    b->setGeometry(r);
    return b;
}

QLabel* fonteBotoes(QWidget* pai)
{
    auto* l = new QLabel(QStringLiteral("Texto"), pai);
    QFont f = l->font();
    f.setPointSize(11);
    f.setBold(true);
    l->setFont(f);
    l->hide();
    return l;
}

void letraGrande(QWidget* w)
{
    QFont f = w->font();
    f.setPointSize(16);
    f.setBold(true);
    w->setFont(f);
}

void letraGrandeQueCabe(QAbstractSpinBox* e, const QString& amostra)
{
    letraGrande(e);
    QStyleOptionSpinBox o;
    o.initFrom(e);
    o.frame = e->hasFrame();
    o.buttonSymbols = e->buttonSymbols();
    o.subControls = QStyle::SC_All;
    const QRectF campo = QRectF(e->style()->subControlRect(QStyle::CC_SpinBox, &o, QStyle::SC_SpinBoxEditField, e)).adjusted(2, 0, -2, 0);
    e->setFont(widgets::fonteQueCabe(e->font(), campo, amostra, Qt::AlignLeft | Qt::AlignVCenter));
}

void cores(QWidget* w, int fundo, int texto)
{
    const clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, platform::colorFromWin(quint32(p.CorTouch(fundo))));
    pal.setColor(QPalette::WindowText, platform::colorFromWin(quint32(p.CorTouch(texto))));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

bool pedeValor(QWidget* ecra, Currency& valor)
{
    widgets::frm2012Moeda& m = widgets::frm2012Moeda::instancia();
    m.ShowEcran(ecra, false);
    if (m.bOk) valor = platform::arredondaCentimos(m.ValorEuros);
    return m.bOk;
}

void lookBotao(widgets::BtnEnh* b, QWidget* ecra, QLabel* fonte)
{
    widgets::ClsCfgBT cfg;
    static_cast<void>(cfg.ConfiguarBTGeral(b, ecra, fonte, -10)); // a look not applied leaves the plain button
}

void releSessao(clsSessao& s)
{
    if (const platform::ResultadoDe<bool> lida = s.LoadInfoSessao(); !lida)
        qWarning().noquote() << "Sessão de caixa não lida de novo:" << lida.resultado().paraRegisto();
}

} // namespace EcraCaixa
