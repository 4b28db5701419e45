#include "pos/ui/frmCaixaOpen.h"

#include "base/Servicos.h"
#include "pos/ui/EcraCaixa.h"
#include "pos/ui/frm2004Moeda.h"
#include "widgets/BtnEnh.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

frmCaixaOpen::frmCaixaOpen(QWidget* parent) : frmCxOpen(parent)
{
    estiloRecusaSessao_ = 48;
    // Never a transport-document code here: the screen is shorter by its frame.
    if (!frCodeAT->isHidden()) {
        const int menos = frCodeAT->height();
        frCodeAT->hide();
        frdados->resize(frdados->width(), frCodeAT->y());
        resize(width(), height() - menos);
        const int h = (frdados->geometry().bottom() + 1 - BotaoOK->y() - EcraCaixa::px(60)) / 2;
        BotaoOK->resize(BotaoOK->width(), h);
        BotaoCancel->setGeometry(BotaoOK->x(), BotaoOK->y() + h + EcraCaixa::px(60), BotaoOK->width(), h);
    }
    setCodigoAT(QString());
    // Its own plain look: the application's colours, not the station's touch scheme.
    const QPalette p = QApplication::palette();
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w) || qobject_cast<QFrame*>(w)) {
            w->setPalette(p);
            w->setAutoFillBackground(false);
        }
    }
    setPalette(p);
    // The title and the till's code sit on the frame that stays disabled (nothing there is
    // entered): they read as text, not as a disabled key's grey.
    QPalette legivel = p;
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text})
        legivel.setColor(QPalette::Disabled, r, p.color(QPalette::Active, r));
    for (QWidget* w : {static_cast<QWidget*>(lblTitulo), static_cast<QWidget*>(TxtCaixa)}) w->setPalette(legivel);
}

void frmCaixaOpen::EscolheValor()
{
    frm2004Moeda m(this);
    m.ReloadForm();
    base::servicos().executaJanela(m);
    if (m.bOk) setValor(platform::arredondaCentimos(m.ValorEuros));
}
