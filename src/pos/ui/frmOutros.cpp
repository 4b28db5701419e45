#include "pos/ui/frmOutros.h"

#include "base/Servicos.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "platform/Twips.h"
#include "platform/Val.h"
#include "pos/ClsDocOutros.h"
#include "pos/ClsTaxFree.h"
#include "pos/ui/EcraTouch.h"
#include "ui/RotinasPostoCores.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/cls2004Keyboard.h"
#include "widgets/frmVerMes.h"

#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTimeEdit>
#include <cmath>
#include <limits>

using EcraTouch::coloca;

namespace {
QLabel* outRotulo(QWidget* pai, const char* t, int x, int y, int l)
{
    auto* r = coloca(new QLabel(QString::fromUtf8(t), pai), x, y, l, 405);
    r->setObjectName(QStringLiteral("lblCampo"));
    return r;
}
void outAmarelo(QWidget* w, bool sim)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, sim ? QColor(255, 255, 0) : QApplication::palette().color(QPalette::Base));
    w->setPalette(p);
}
} // namespace

frmOutros::frmOutros(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    setFixedSize(platform::twipsToPixels(10140), platform::twipsToPixels(6405));
    LblEtqDoc = coloca(new QLabel(this), 60, 60, 2600, 765);
    LblEtqDoc->setFrameShape(QFrame::Box);
    LblEtqDoc->setAlignment(Qt::AlignCenter);
    QFont f = LblEtqDoc->font();
    f.setBold(true);
    LblEtqDoc->setFont(f);
    frRecupera = coloca(new QFrame(this), 2700, 60, 4600, 765);
    outRotulo(frRecupera, "Série", 60, 0, 900);
    EcrTxt[0] = coloca(new QLineEdit(frRecupera), 60, 330, 900, 405);
    outRotulo(frRecupera, "Nº", 1020, 0, 1100);
    EcrNum = coloca(new QLineEdit(frRecupera), 1020, 330, 1100, 405);
    EcrNum->setAlignment(Qt::AlignCenter);
    outRotulo(frRecupera, "Do Dia", 2180, 0, 1600);
    EcrData[0] = coloca(new QDateEdit(frRecupera), 2180, 330, 1600, 405);
    btData[0] = coloca(new widgets::BtnEnh(frRecupera), 3840, 330, 700, 405);
    BotaoOK = coloca(new widgets::BtnEnh(this), 7400, 60, 1300, 765);
    BotaoCancel = coloca(new widgets::BtnEnh(this), 8760, 60, 1300, 765);
    BotaoOK->setText(QStringLiteral("Confirmar"));
    BotaoCancel->setText(QStringLiteral("Cancelar"));
    BotaoOK->setProperty("Tag", QStringLiteral("OK"));
    BotaoCancel->setProperty("Tag", QStringLiteral("EXIT"));
    BotaoOK->setPicture(style()->standardIcon(QStyle::SP_DialogOkButton).pixmap(32));
    BotaoCancel->setPicture(style()->standardIcon(QStyle::SP_DialogCancelButton).pixmap(32));
    static const struct {
        const char* rotulo;
        int y, largura, limite;
    } linhas[5] = {{"Ref. Interna", 950, 7800, 50},     {"Ref. Externa", 1400, 7800, 50}, {"Local de carga", 1850, 4000, 30},
                   {"Local de descarga", 2750, 4000, 30}, {"Expedição", 3200, 7800, 50}};
    for (int i = 0; i < 5; ++i) {
        outRotulo(this, linhas[i].rotulo, 60, linhas[i].y, 2200);
        EcrTxt[i + 1] = coloca(new QLineEdit(this), 2300, linhas[i].y, linhas[i].largura, 405);
        EcrTxt[i + 1]->setMaxLength(linhas[i].limite);
    }
    EcrHora = coloca(new QTimeEdit(this), 6360, 1850, 1200, 405);
    EcrHora->setDisplayFormat(QStringLiteral("HH:mm"));
    EcrData[1] = coloca(new QDateEdit(this), 7620, 1850, 1700, 405);
    btData[1] = coloca(new widgets::BtnEnh(this), 7620, 2300, 1700, 405);
    for (int i = 0; i < 2; ++i) {
        btData[i]->setPicture(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(20));
        connect(btData[i], &QAbstractButton::clicked, this, [this, i] { Calendario(i); });
    }
    Teclado = coloca(new widgets::DVTecladoIncCtrl(this), 0, 6405 - 2600, 10140, 2600);
    connect(BotaoOK, &QAbstractButton::clicked, this, &frmOutros::Confirmar);
    connect(BotaoCancel, &QAbstractButton::clicked, this, &frmOutros::Cancelar);
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnCaracter, this, [this](const QString& t) {
        if (actual_) actual_->setFocus();
        cls2004Keyboard().PressString(t, true);
    });
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnKeyDown, this, [this](int codigo, short shift) {
        if (actual_) actual_->setFocus();
        if (shift == 16) cls2004Keyboard().PressShiftkey(codigo);
        else cls2004Keyboard().PressKeyVK(codigo == 13 ? 9 : codigo);
    });
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnDeleteAll, this, [this] {
        if (auto* e = qobject_cast<QLineEdit*>(actual_)) e->setText(e == EcrNum ? QStringLiteral("0") : QString());
        else if (auto* d = qobject_cast<QDateEdit*>(actual_)) d->setDate(ClsTaxFree::DataTrabalho());
        if (actual_) actual_->setFocus();
    });
    for (QLineEdit* e : EcrTxt) e->installEventFilter(this);
    EcrNum->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(EcrData[0]), static_cast<QWidget*>(EcrData[1]), static_cast<QWidget*>(EcrHora)}) w->installEventFilter(this);
    // The order Enter (Tab) follows.
    QWidget* ordem[] = {EcrTxt[1], EcrTxt[3], EcrData[1], btData[1], EcrTxt[4], EcrTxt[2], EcrTxt[5], BotaoOK, BotaoCancel,
                        Teclado,   EcrHora,   EcrNum,    EcrData[0], EcrTxt[0], btData[0]};
    for (size_t i = 0; i + 1 < std::size(ordem); ++i) setTabOrder(ordem[i], ordem[i + 1]);
    actual_ = EcrTxt[1];
}

frmOutros& frmOutros::instancia()
{
    static QPointer<frmOutros> f;
    if (!f) f = new frmOutros;
    return *f;
}

void frmOutros::PintarEcran()
{
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    const quint32 fundo = quint32(p.CorTouch(31)), texto = quint32(p.CorTouch(32));
    EcraTouch::cores(this, fundo, texto);
    EcraTouch::cores(frRecupera, fundo, texto);
    for (QLabel* l : findChildren<QLabel*>(QStringLiteral("lblCampo"))) EcraTouch::cores(l, fundo, texto);
    for (widgets::BtnEnh* b : {BotaoOK, BotaoCancel}) {
        b->setMainColor(fundo);
        b->setForeColor(texto);
        b->setBorderVisible(p.BT_BorderVisible(4));
        b->setSurroundColor(quint32(p.CorTouch(66)));
    }
    RotinasPosto::CoresTeclado(*Teclado, &p);
}

void frmOutros::ActivarRecupera(bool activo)
{
    frRecupera->setEnabled(activo);
    EcrData[0]->setEnabled(activo);
    btData[0]->setEnabled(activo);
    const QColor fundo = activo ? QApplication::palette().color(QPalette::Base) : palette().color(QPalette::Window);
    for (QLineEdit* e : {EcrTxt[0], EcrNum}) {
        QPalette pl = e->palette();
        pl.setColor(QPalette::Base, fundo);
        e->setPalette(pl);
    }
}

void frmOutros::ShowEcran(QWidget* Dono, bool SoPintar)
{
    if (Dono && parentWidget() != Dono) setParent(Dono, windowFlags());
    if (SoPintar) {
        PintarEcran();
        return;
    }
    if (!ObjOutros) return;
    const ClsDocOutros& o = *ObjOutros;
    EcrData[0]->setDate(o.DataDisp);
    EcrData[1]->setDate(o.DataCarga);
    EcrHora->setTime(QTime(int(platform::Val(o.HoraCarga.left(2))) % 24, int(platform::Val(o.HoraCarga.right(2))) % 60));
    const QString textos[6] = {o.Serie, o.RefInterna, o.RefExterna, o.Carga, o.Descarga, o.Expedicao};
    for (int i = 0; i < 6; ++i) EcrTxt[i]->setText(textos[i]);
    EcrNum->setText(QString::number(o.Numero));
    static const char* const etiquetas[3] = {"NOVO DOCUMENTO", "DOCUMENTO MANUAL", "CÓPIA DE DOCUMENTO"};
    const bool valido = o.TipoRecolha >= 0 && o.TipoRecolha <= 2;
    LblEtqDoc->setText(QString::fromUtf8(valido ? etiquetas[o.TipoRecolha] : "DOCUMENTO INVÁLIDO"));
    ActivarRecupera(o.TipoRecolha == 1 || o.TipoRecolha == 2);
    if (Dono) move(Dono->mapToGlobal(Dono->rect().center()) - rect().center());
    base::servicos().executaJanela(*this);
}

qint32 frmOutros::LeNumero(const QString& texto)
{
    const double v = std::nearbyint(platform::Val(texto));
    if (!(v >= double(std::numeric_limits<qint32>::min()))) return std::numeric_limits<qint32>::min();
    if (v > double(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
    return qint32(v);
}

void frmOutros::Confirmar()
{
    if (ObjOutros) {
        ClsDocOutros& o = *ObjOutros;
        o.Serie = EcrTxt[0]->text();
        o.RefInterna = EcrTxt[1]->text();
        o.RefExterna = EcrTxt[2]->text();
        o.Carga = EcrTxt[3]->text();
        o.Descarga = EcrTxt[4]->text();
        o.Expedicao = EcrTxt[5]->text();
        o.Numero = LeNumero(EcrNum->text());
        o.DataDisp = EcrData[0]->date();
        o.DataCarga = EcrData[1]->date();
        o.HoraCarga = EcrHora->time().toString(QStringLiteral("HH:mm"));
        o.Editou = true;
    }
    hide();
    accept();
}

void frmOutros::Cancelar()
{
    hide();
    reject();
}

void frmOutros::Calendario(int i)
{
    widgets::frmVerMes& m = widgets::frmVerMes::instancia();
    m.CurrentDate = EcrData[i]->date();
    m.OpenForm(this);
    if (m.bOk) EcrData[i]->setDate(m.CurrentDate);
}

bool frmOutros::eventFilter(QObject* o, QEvent* e)
{
    const QEvent::Type t = e->type();
    if (t == QEvent::FocusIn || t == QEvent::FocusOut) {
        auto* w = static_cast<QWidget*>(o);
        const bool entra = t == QEvent::FocusIn;
        if (auto* ed = qobject_cast<QLineEdit*>(o)) {
            outAmarelo(ed, entra);
            if (entra) {
                actual_ = ed;
                if (ed == EcrNum) Teclado->setNumerico(true);
                else if (ed->text().isEmpty() && Teclado->Numerico()) Teclado->setNumerico(false);
            }
        } else if (entra) {
            actual_ = w;
        }
    }
    return QDialog::eventFilter(o, e);
}
