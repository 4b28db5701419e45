#include "pos/ui/FrmNumDoc.h"

#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "platform/Cores.h"
#include "platform/Twips.h"
#include "platform/Val.h"
#include "ui/RotinasPostoCores.h"
#include "widgets/DVTeclNumKV.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {
int pxNumDoc(int twips) { return platform::twipsToPixels(twips); }
}

FrmNumDoc::FrmNumDoc(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    setWindowTitle(QStringLiteral("PESQUISA..."));
    frFundo = new QFrame(this);
    frFundo->setGeometry(0, 0, pxNumDoc(4200), pxNumDoc(5400));
    frNif = new QFrame(frFundo);
    frNif->setGeometry(pxNumDoc(60), pxNumDoc(60), pxNumDoc(4080), pxNumDoc(1140));
    auto* rotulo = new QLabel(QStringLiteral("Documento Nº"), frNif);
    rotulo->setGeometry(pxNumDoc(60), pxNumDoc(60), pxNumDoc(3960), pxNumDoc(360));
    lblVisor = new QLabel(frNif);
    lblVisor->hide();
    TxtNum = new QLineEdit(frNif);
    TxtNum->setGeometry(pxNumDoc(60), pxNumDoc(450), pxNumDoc(3960), pxNumDoc(600));
    TxtNum->setAlignment(Qt::AlignCenter);
    TxtNum->setMaxLength(9);
    // Only digits reach the entry, typed or sent by the keypad.
    TxtNum->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), TxtNum));
    QFont f = TxtNum->font();
    f.setPointSize(16);
    f.setBold(true);
    TxtNum->setFont(f);
    Teclado = new widgets::DVTeclNumKV(frFundo);
    Teclado->setGeometry(pxNumDoc(60), pxNumDoc(1260), pxNumDoc(4080), pxNumDoc(4080));
    Teclado->setUserMode(true);
    connect(Teclado, &widgets::DVTeclNumKV::OnCaracter, this, [this](const QString& t) {
        TxtNum->setFocus();
        TxtNum->insert(t); // refused by the entry's own rules like a key stroke
    });
    connect(Teclado, &widgets::DVTeclNumKV::OnBackSpace, this, [this] {
        TxtNum->setFocus();
        TxtNum->backspace();
    });
    connect(Teclado, &widgets::DVTeclNumKV::OnReturn, this, &FrmNumDoc::Confirma);
    connect(Teclado, &widgets::DVTeclNumKV::OnEscape, this, &FrmNumDoc::PressExit);
    resize(frFundo->size());
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(5);
    connect(Timer1, &QTimer::timeout, this, &FrmNumDoc::MostraEcra);
    Timer1->start();
}

void FrmNumDoc::MostraEcra()
{
    Timer1->stop();
    bConfirmou = false;
    DocumentoNum = 0;
    TxtNum->clear();
    setWindowTitle(QStringLiteral("PESQUISA..."));
    if (mostras_++ == 0) {
        const clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
        QPalette pal = palette();
        pal.setColor(QPalette::Window, platform::colorFromWin(quint32(p.CorTouch(31))));
        pal.setColor(QPalette::WindowText, platform::colorFromWin(quint32(p.CorTouch(32))));
        setPalette(pal);
        setAutoFillBackground(true);
        RotinasPosto::CoresTecladoNumerico(*Teclado, &p);
        Teclado->setBalanca(false);
    }
    resizeEvent(nullptr);
    frFundo->show();
}

void FrmNumDoc::Confirma()
{
    bConfirmou = true;
    DocumentoNum = qint32(platform::Val(TxtNum->text()));
    hide();
    done(QDialog::Accepted);
}

void FrmNumDoc::PressExit()
{
    DocumentoNum = 0;
    bConfirmou = false;
    hide();
    done(QDialog::Rejected);
}

void FrmNumDoc::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Confirma();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        PressExit();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FrmNumDoc::resizeEvent(QResizeEvent*) { frFundo->move((width() - frFundo->width()) / 2, (height() - frFundo->height()) / 2); }

void FrmNumDoc::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    TxtNum->setFocus();
}
