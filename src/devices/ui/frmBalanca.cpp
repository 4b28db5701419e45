/*
 * Shows a progress window while one weight is read from a scale, and reports the outcome in
 * OkComm. The first showing starts Timer1, whose timeout runs ler; success accepts the dialog,
 * failure leaves it open with the message and enables the button to leave. While lendo_ is set,
 * close and key events are held off. CommPeso has to be set before the timer fires, or the reading
 * ends in a message.
 */
#include "devices/ui/frmBalanca.h"

#include "devices/BarraProgresso.h"
#include "devices/ClsComm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

// The window's progress bar as the scale link drives it.
class BarraBalanca : public devices::BarraProgresso {
public:
    explicit BarraBalanca(QProgressBar* b) : b_(b) {}
    void setMin(int v) override { b_->setMinimum(v); }
    // Never below the minimum, so the range stays valid: with a minimum of 0, a maximum of -1
    // becomes 0.
    void setMax(int v) override { b_->setMaximum(std::max(v, b_->minimum())); }
    int Value() const override { return b_->value(); }
    void setValue(int v) override
    {
        if (v >= b_->minimum() && v <= b_->maximum()) b_->setValue(v);
    }
    void setVisible(bool v) override { b_->setVisible(v); }

private:
    QProgressBar* b_;
};

frmBalanca::frmBalanca(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(443, 38);
    Barra = new QProgressBar(this);
    Barra->setGeometry(4, 10, 351, 19);
    Barra->setTextVisible(false);
    LblMsg = new QLabel(this);
    LblMsg->setGeometry(4, 8, 349, 23);
    LblMsg->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    QFont f = LblMsg->font();
    f.setBold(true);
    LblMsg->setFont(f);
    LblMsg->hide();
    OKButton = new QPushButton(QStringLiteral("Abandonar"), this);
    OKButton->setGeometry(358, 8, 81, 25);
    OKButton->setEnabled(false);
    barra_ = std::make_unique<BarraBalanca>(Barra);
    Timer1.setSingleShot(true);
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &frmBalanca::ler);
    connect(OKButton, &QPushButton::clicked, this, [this] {
        OkComm = false;
        reject();
    });
}

frmBalanca::~frmBalanca() = default;

void frmBalanca::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog can be shown again after being hidden; only the first showing starts a reading.
    if (carregada_) return;
    carregada_ = true;
    setWindowTitle(QStringLiteral("Obter Peso da Balança: ") + (CommPeso ? CommPeso->NomeModelo() : QString()));
    OKButton->setEnabled(false);
    LblMsg->hide();
    OkComm = false;
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    // The delay gives the window time to appear before the reading starts.
    Timer1.start();
}

void frmBalanca::falhou(const QString& texto)
{
    LblMsg->setText(texto);
    LblMsg->show();
    Barra->hide();
    OkComm = false;
    OKButton->setEnabled(true);
}

void frmBalanca::ler()
{
    Timer1.stop();
    if (!CommPeso) {
        falhou(QStringLiteral("OCX NÃO ENCONTRADO"));
        return;
    }
    CommPeso->Canal = &MSComm1;
    CommPeso->Barra = barra_.get();
    lendo_ = true;
    const bool ok = CommPeso->LerPesoBalanca(Currency(-1), -1);
    lendo_ = false;
    // The bar belongs to this window, so the scale object must not keep a pointer to it.
    CommPeso->Barra = nullptr;
    if (ok) {
        OkComm = true;
        accept();
    } else {
        falhou(CommPeso->Messagem());
    }
}

void frmBalanca::closeEvent(QCloseEvent* e)
{
    if (lendo_) {
        e->ignore();
        return;
    }
    // Leaving without acceptance cannot keep an earlier success in OkComm.
    if (result() != QDialog::Accepted) OkComm = false;
    QDialog::closeEvent(e);
}

void frmBalanca::keyPressEvent(QKeyEvent* e)
{
    // Escape would otherwise reject the dialog during the reading.
    if (lendo_) return; // the read ends by itself, within its time limit
    QDialog::keyPressEvent(e);
}
