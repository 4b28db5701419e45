/*
 * Builds a small test screen that opens a port and sends text or byte codes through it. Abrir
 * closes the old channel, opens the chosen one and, if it becomes active, enables the sending
 * controls; Enviar then passes the text on. Focus on the port or settings field, or a new port
 * choice, disables them again.
 */
#include "devices/ui/frm06Visor.h"

#include "devices/FicheiroDispositivo.h"
#include "devices/ui/AvisosVisor.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

// Takes twips, converts each value to pixels and returns the widget, so creation and placing fit
// in one expression.
template <typename W>
W* frm06Coloca(W* w, int x, int y, int l, int a)
{
    w->setGeometry(platform::twipsToPixels(x), platform::twipsToPixels(y), platform::twipsToPixels(l), platform::twipsToPixels(a));
    return w;
}

} // namespace

frm06Visor::frm06Visor(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Verificar Porta COM"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(platform::twipsToPixels(6810), platform::twipsToPixels(2730));
    ListCom = frm06Coloca(new QComboBox(this), 360, 330, 1035, 315);
    // The list starts at COM0 so that the index equals the port number, which Abrir passes on
    // directly.
    for (int i = 0; i <= 9; ++i) ListCom->addItem(QStringLiteral("COM%1:").arg(i));
    ListCom->setCurrentIndex(1);
    EcrSettings = frm06Coloca(new QLineEdit(QStringLiteral("9600,N,8,1"), this), 1440, 330, 1185, 315);
    btOpen = frm06Coloca(new QPushButton(this), 2700, 330, 555, 345);
    btOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    btOpen->setToolTip(QStringLiteral("Abrir a porta"));
    EcrMsg = frm06Coloca(new QLineEdit(this), 360, 690, 4785, 315);
    btSend = frm06Coloca(new QPushButton(QStringLiteral("Enviar"), this), 5190, 690, 1305, 645);
    EcrDec = frm06Coloca(new QCheckBox(QStringLiteral("Decimal"), this), 360, 1020, 1575, 315);
    CancelButton = frm06Coloca(new QPushButton(QStringLiteral("Fechar"), this), 5310, 1890, 1215, 435);
    // ecrCom is declared before Com, so it is destroyed after the object that points to it.
    Com.Porta = &ecrCom;
    ListCom->installEventFilter(this);
    EcrSettings->installEventFilter(this);
    connect(ListCom, &QComboBox::currentIndexChanged, this, [this] { ActivarEnvio(false); });
    connect(btOpen, &QPushButton::clicked, this, &frm06Visor::Abrir);
    connect(btSend, &QPushButton::clicked, this, &frm06Visor::Enviar);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::accept);
    ActivarEnvio(false);
}

void frm06Visor::ActivarEnvio(bool activo)
{
    EcrMsg->setEnabled(activo);
    EcrDec->setEnabled(activo);
    btSend->setEnabled(activo);
}

bool frm06Visor::eventFilter(QObject* o, QEvent* e)
{
    // Focus alone is enough, even without an edit; the event still goes on to the base class so
    // the field works as usual.
    if (e->type() == QEvent::FocusIn && (o == ListCom || o == EcrSettings)) ActivarEnvio(false);
    return QDialog::eventFilter(o, e);
}

void frm06Visor::Abrir()
{
    // The previous channel is closed first, since PortaCom refuses a new number or a second open
    // while its port is open.
    Com.CloseCanal(false);
    Com.OpenCanal(short(ListCom->currentIndex()), EcrSettings->text(), false);
    if (Com.Activa) {
        ActivarEnvio(true);
        EcrMsg->setFocus();
    }
}

void frm06Visor::Enviar()
{
    if (!EcrDec->isChecked()) {
        Com.EnviarMsg(EcrMsg->text());
        return;
    }
    // A bad code is told and its "ERRO" sent, as the settings files store it.
    const platform::ResultadoDe<QString> codigos = devices::ConverteCodigos(EcrMsg->text());
    if (!codigos) AvisosVisor::mostraCodigo(codigos.resultado());
    Com.EnviarMsg(codigos ? codigos.valor() : QStringLiteral("ERRO"));
}
