/*
 * A modal notice that a fundamental component is missing, with the caller's message under a fixed
 * explanation. The constructor builds the widgets, ShowMe stores the message and mode and runs the
 * dialog, and the first show fills in the text and colours through Carrega.
 */
#include "ui/frm07OcxMsg.h"

#include "platform/Twips.h"
#include "widgets/BtnEnh.h"

#include <QLabel>
#include <QVBoxLayout>

frm07OcxMsg::frm07OcxMsg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm07OcxMsg"));
    setWindowTitle(QStringLiteral("PROBLEMA GRAVE"));
    // With the title hint alone the title bar offers no close button, so the operator leaves
    // through Abandonar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    resize(platform::twipsToPixels(QSize(7200, 4200)));
    auto* l = new QVBoxLayout(this);
    // 240 twips are a sixth of an inch, 16 pixels at 96 dpi.
    const int margem = platform::twipsToPixels(240);
    l->setContentsMargins(margem, margem, margem, margem);
    l->setSpacing(platform::twipsToPixels(180));

    lblTitulo = new QLabel(QStringLiteral("PROBLEMA GRAVE"), this);
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSizeF(16);
    lblTitulo->setFont(f);
    lblTitulo->setAlignment(Qt::AlignCenter);

    lblExplica = new QLabel(QStringLiteral("O aparecimento deste ecrã significa que foi detectada a falta de, pelo menos, uma "
                                           "componente OCX/DLL fundamental para o bom funcionamento desta aplicação.  Contacte "
                                           "os serviços técnicos do seu revendedor."),
                            this);
    lblExplica->setWordWrap(true);

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    // f is still the bold font made for the title, so the message is bold too, at 10 points; the
    // title keeps its own copy at 16.
    f.setPointSizeF(10);
    lblMsg->setFont(f);

    Abandonar = new widgets::BtnEnh(this);
    Abandonar->setCaption(QStringLiteral("Abandonar"));
    Abandonar->setFixedSize(platform::twipsToPixels(QSize(2400, 900)));
    connect(Abandonar, &QAbstractButton::clicked, this, [this] {
        ok = false;
        hide();
        done(QDialog::Rejected);
    });

    l->addWidget(lblTitulo);
    l->addWidget(lblExplica);
    l->addWidget(lblMsg, 1);
    l->addWidget(Abandonar, 0, Qt::AlignHCenter);
}

void frm07OcxMsg::ShowMe(const QString& mensagem, short modoOff)
{
    // Both values must be stored before exec, because showing the window makes Carrega read them.
    // The call returns when the dialog closes.
    Mensagem = mensagem;
    ModoOFF = modoOff != 0;
    exec();
}

void frm07OcxMsg::showEvent(QShowEvent* e)
{
    // Loading comes before the base handler, so text and colours are set by the time the show is
    // handled; the flag keeps later shows from loading again.
    if (!carregado_) Carrega();
    QDialog::showEvent(e);
}

void frm07OcxMsg::Carrega()
{
    carregado_ = true;
    lblMsg->setText(Mensagem);
    // Light texts on the dark notice background; black on a light one in off mode.
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, ModoOFF ? QColor(0xF0, 0xF0, 0xF0) : QColor(0x2E, 0x46, 0x64));
    setPalette(fundo);
    setAutoFillBackground(true);
    // The byte order is reversed: red 2E, green 46, blue 64 above becomes 64 46 2E here, so a
    // change to one needs the other.
    Abandonar->setSurroundColor(ModoOFF ? 0x00F0F0F0u : 0x0064462Eu); // the same colours, 0x00BBGGRR
    const QColor texto = ModoOFF ? QColor(Qt::black) : QColor(Qt::white);
    for (QLabel* t : {lblTitulo, lblExplica, lblMsg}) {
        QPalette p = t->palette();
        // Only the title gets the yellow, and only outside off mode; in off mode the three labels
        // are black.
        p.setColor(QPalette::WindowText, t == lblTitulo && !ModoOFF ? QColor(0xFF, 0xD0, 0x40) : texto);
        t->setPalette(p);
    }
}
