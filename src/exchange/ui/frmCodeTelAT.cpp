#include "exchange/ui/frmCodeTelAT.h"

#include "base/Servicos.h"
#include "platform/Twips.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVTeclNumKV.h"

#include <QLabel>

using platform::twipsToPixels;

namespace {
int px(long long t) { return twipsToPixels(t); }
constexpr int Maximo = 200; // the column the code is stored in
} // namespace

frmCodeTelAT::frmCodeTelAT(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    resize(px(4800), px(5400));
    titulo_ = new QLabel(this);
    titulo_->setAlignment(Qt::AlignCenter);
    titulo_->setGeometry(px(60), px(60), px(4680), px(450));
    titulo_->setAutoFillBackground(true);
    visor_ = new QLabel(this);
    visor_->setFrameShape(QFrame::Box);
    visor_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = visor_->font();
    f.setPointSize(16);
    visor_->setFont(f);
    visor_->setGeometry(px(60), px(570), px(4680), px(600));
    teclado_ = new widgets::DVTeclNumKV(this);
    teclado_->setGeometry(px(60), px(1230), px(4680), px(3300));
    ok_ = new widgets::BtnEnh(this);
    ok_->setCaption(QStringLiteral("OK"));
    ok_->setGeometry(px(60), px(4590), px(4680), px(750));
    connect(teclado_, &widgets::DVTeclNumKV::OnCaracter, this, &frmCodeTelAT::Tecla);
    connect(teclado_, &widgets::DVTeclNumKV::OnBackSpace, this, &frmCodeTelAT::Apaga);
    connect(teclado_, &widgets::DVTeclNumKV::OnReturn, this, &frmCodeTelAT::Confirma);
    connect(teclado_, &widgets::DVTeclNumKV::OnEscape, this, &frmCodeTelAT::Abandona);
    connect(ok_, &widgets::BtnEnh::clicked, this, &frmCodeTelAT::Confirma);
}

void frmCodeTelAT::Mostra()
{
    const QString t = Use == 1 ? QStringLiteral("Recolha do Nº AT da Guia Global") : QStringLiteral("Recolha do Código AT");
    setWindowTitle(t);
    titulo_->setText(t);
    RespostaOK = false;
    visor_->clear();
    base::servicos().executaJanela(*this);
}

QString frmCodeTelAT::Texto() const { return visor_->text(); }

void frmCodeTelAT::Tecla(const QString& t)
{
    if (visor_->text().size() + t.size() <= Maximo) visor_->setText(visor_->text() + t);
}

void frmCodeTelAT::Apaga() { visor_->setText(visor_->text().chopped(visor_->text().isEmpty() ? 0 : 1)); }

void frmCodeTelAT::Confirma()
{
    CodigoAT = visor_->text();
    RespostaOK = true;
    hide();
    done(QDialog::Accepted);
}

void frmCodeTelAT::Abandona()
{
    RespostaOK = false;
    hide();
    done(QDialog::Rejected);
}
