#include "exchange/ui/frmCodeTelAT.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "exchange/LancadoresExternos.h"
#include "exchange/at/ClsEnvioAT.h"
#include "platform/Cores.h"
#include "platform/Twips.h"
#include "widgets/BtnEnh.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/DVTeclNumKV.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

using platform::twipsToPixels;

namespace {
int px(long long t) { return twipsToPixels(t); }
constexpr int Maximo = 200; // the column the code is stored in
} // namespace

frmCodeTelAT::frmCodeTelAT(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    setAutoFillBackground(true);
    resize(px(4800), px(6000));
    titulo_ = new QLabel(this);
    titulo_->setAlignment(Qt::AlignCenter);
    titulo_->setWordWrap(true);
    titulo_->setGeometry(px(60), px(60), px(4680), px(450));
    lblCodigo_ = new QLabel(this);
    lblCodigo_->setGeometry(px(60), px(540), px(4680), px(300));
    visor_ = new QLineEdit(this);
    visor_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    visor_->setMaxLength(Maximo);
    QFont f = visor_->font();
    f.setPointSize(16);
    visor_->setFont(f);
    visor_->setGeometry(px(60), px(870), px(4680), px(600));
    teclado_ = new widgets::DVTeclNumKV(this);
    // The function column (back, OK, exit) inside the pad.
    teclado_->setEscReturn(true);
    teclado_->setGeometry(px(60), px(1530), px(4680), px(3300));
    teclado_->ConfiguraBotoes();
    ok_ = new widgets::BtnEnh(this);
    ok_->setCaption(QStringLiteral("Voltar a enviar"));
    ok_->setGeometry(px(60), px(4950), px(4680), px(900));
    frInfo_ = new QFrame(this);
    frInfo_->setAutoFillBackground(true);
    frInfo_->setGeometry(ok_->geometry());
    lblInfo_ = new QLabel(QStringLiteral("Código AT da Guia Global"), frInfo_);
    lblInfo_->setAlignment(Qt::AlignCenter);
    lblInfo_->setGeometry(0, 0, frInfo_->width(), frInfo_->height());
    label1_ = new QLabel(this); // the button look's font sample
    label1_->hide();
    connect(teclado_, &widgets::DVTeclNumKV::OnCaracter, this, &frmCodeTelAT::Tecla);
    connect(teclado_, &widgets::DVTeclNumKV::OnBackSpace, this, &frmCodeTelAT::Apaga);
    connect(teclado_, &widgets::DVTeclNumKV::OnReturn, this, &frmCodeTelAT::Confirma);
    connect(teclado_, &widgets::DVTeclNumKV::OnEscape, this, &frmCodeTelAT::Abandona);
    connect(ok_, &widgets::BtnEnh::clicked, this, &frmCodeTelAT::VoltarAEnviar);
}

frmCodeTelAT::~frmCodeTelAT() = default;

void frmCodeTelAT::Prepara()
{
    visor_->clear();
    RespostaOK = false;
    frInfo_->move(ok_->pos());
    QString t;
    if (Use != 0) {
        t = QStringLiteral("Recolha do Nº AT da Guia Global");
        lblCodigo_->clear();
        ok_->hide();
        frInfo_->show();
    } else {
        t = QStringLiteral("Registo de Código Telefónico / Voltar a enviar");
        envio_ = std::make_unique<ClsEnvioAT>();
        envio_->AdoCn = AdoCn;
        lblCodigo_->setText(QStringLiteral("Código Telefónico obtido na AT"));
        ok_->show();
        frInfo_->hide();
    }
    setWindowTitle(t);
    titulo_->setText(t);
    const clsPostoVenda& posto = postoActual();
    QPalette p = palette();
    const QColor fundo = platform::colorFromWin(posto.CorTouch(31), p), texto = platform::colorFromWin(posto.CorTouch(32), p);
    p.setColor(QPalette::Window, fundo);
    p.setColor(QPalette::WindowText, texto);
    setPalette(p);
    frInfo_->setPalette(p);
    lblInfo_->setPalette(p);
    static_cast<void>(widgets::ClsCfgBT().ConfiguarBTGeral(ok_, this, label1_, -10));
    visor_->setFocus();
}

void frmCodeTelAT::Mostra()
{
    Prepara();
    base::servicos().executaJanela(*this);
}

QString frmCodeTelAT::Texto() const { return visor_->text(); }

void frmCodeTelAT::Tecla(const QString& t)
{
    visor_->setFocus();
    visor_->insert(t);
}

void frmCodeTelAT::Apaga()
{
    visor_->setFocus();
    visor_->backspace();
}

void frmCodeTelAT::fecha(bool aceite)
{
    hide();
    done(aceite ? QDialog::Accepted : QDialog::Rejected);
}

void frmCodeTelAT::Confirma()
{
    if (Use != 0) {
        CodigoAT = visor_->text();
        RespostaOK = true;
        fecha(true);
        return;
    }
    if (!envio_) {
        envio_ = std::make_unique<ClsEnvioAT>();
        envio_->AdoCn = AdoCn;
    }
    const platform::Resultado r = envio_->RegistarCodigo(DocID, visor_->text().trimmed());
    RespostaOK = r.ok();
    if (RespostaOK) {
        fecha(true);
        return;
    }
    DV2004RotinasBase::MostraInfo(r.texto(), QStringLiteral("Dorvamelix"), 4);
}

void frmCodeTelAT::VoltarAEnviar()
{
    if (Use != 0) return;
    DV2004RotinasBase::MostraExecucao(Brel2004Rotinas::EnviaGuiaAT(DocID));
    RespostaOK = true;
    fecha(true);
}

void frmCodeTelAT::Abandona()
{
    RespostaOK = false;
    fecha(false);
}
