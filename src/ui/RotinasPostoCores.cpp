/*
 * Carries the sale point's touch colours and button styles to keyboards, answer keys and the
 * numbered buttons of list screens. Callers may pass their own settings or null; postoDe settles
 * which apply before a colour is read. The list-screen routines gather their buttons by name
 * through matriz and then style them one by one.
 */
#include "ui/RotinasPostoCores.h"

#include "base/Servicos.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "widgets/BtnEnh.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/DVTeclNumKV.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/HotButton2a.h"

#include <QWidget>

namespace RotinasPosto {

namespace {

const clsPostoVenda& postoDe(const clsPostoVenda* posto)
{
    return posto ? *posto : clsVunkeCfg::instancia().CfgPosto();
}

// The buttons of a control array by name: prefix0, prefix1... up to the first missing index.
template <typename W>
QList<W*> matriz(QWidget* form, const QString& prefixo)
{
    QList<W*> out;
    for (int i = 0;; ++i) {
        auto* w = form->findChild<W*>(prefixo + QString::number(i));
        // The first gap ends the search: with btVistas0, btVistas1 and btVistas3 on the form, two
        // buttons come back. A widget of another class under that name counts as a gap too.
        if (!w) break;
        out << w;
    }
    return out;
}
} // namespace

void CoresTeclado(widgets::DVTecladoIncCtrl& teclado, const clsPostoVenda* posto)
{
    const clsPostoVenda& p = postoDe(posto);
    // The lambda refers to the settings without copying them, so it must not be used after they
    // are gone.
    teclado.CoresTeclado([&p](int n) { return quint32(p.CorTouch(n)); });
}

void CoresTecladoNumerico(widgets::DVTeclNumKV& teclado, const clsPostoVenda* posto)
{
    const clsPostoVenda& p = postoDe(posto);
    teclado.CoresTecladoNumerico([&p](int n) { return quint32(p.CorTouch(n)); });
}

void CoresBotaoResposta(widgets::HotButton2a& b, const clsPostoVenda& posto)
{
    // One background and one text colour are read once and given to the button's states, so
    // hovering or pressing does not change them.
    const quint32 fundo = quint32(posto.CorTouch(31)), texto = quint32(posto.CorTouch(32));
    b.setBackColor(fundo);
    b.setHotBackColor(fundo);
    b.setDownBackColor(fundo);
    b.setDisabledBackColor(fundo);
    b.setTextColor(texto);
    b.setHotTextColor(texto);
    b.setDownTextColor(texto);
    b.setDepth(posto.BT_Depth(4));
    b.setBorderVisible(posto.BT_BorderVisible(4));
    b.setBorderColor(quint32(posto.CorTouch(66)));
}

void ConfiguraBotoesVistas(QWidget* form, const clsPostoVenda* posto)
{
    if (!form) return;
    const quint32 fundo = quint32(postoDe(posto).CorTouch(31));
    for (widgets::BtnEnh* b : matriz<widgets::BtnEnh>(form, QStringLiteral("btVistas"))) {
        // The Tag is the picture's key, so it must be set on the button before this runs.
        b->setPicture(base::servicos().imagemLista(QStringLiteral("ListaImgVistas"), b->Tag()));
        b->setMainColor(fundo);
        b->setSecondColor(fundo);
    }
}

void ConfiguraBotoesLista(QWidget* form, const QLabel* label)
{
    if (!form) return;
    widgets::ClsCfgBT estilo; // one style object for every button; its result is not looked at
    // Whatever the call answers, the loop goes on to the next button; label is handed over without
    // a null check here.
    for (widgets::BtnEnh* b : matriz<widgets::BtnEnh>(form, QStringLiteral("Botao")))
        static_cast<void>(estilo.ConfigurarBTListas(b, form, label, 0, -10));
}

QString GravaIconeTmpImg(const QString& chave) { return widgets::ClsCfgBT::GravaIconeTmpImg(chave); }
QString GravaIconeTmpOff(const QString& chave) { return widgets::ClsCfgBT::GravaIconeTmpOff(chave); }

} // namespace RotinasPosto
