#include "pos/ui/frmCxClose.h"

#include "base/RotinasDialogos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "listings/text/ListagemTexto.h"
#include "listings/ui/AvisosListagemTexto.h"
#include "platform/Cores.h"
#include "pos/clsSessao.h"
#include "pos/ui/EcraCaixa.h"
#include "print/RotinasImpressao.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVViewValor.h"
#include "widgets/DVVisto3D.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>

using namespace widgets;
using RotinasPosto::MostraMsgBox;

namespace {

bool podeVerTotais() { return users::userFact().StatusProp(320); }
constexpr int AlturaEcra = 5460, AlturaMesa = 420;

DVViewValor* valorFecho(QWidget* pai, const QRect& r)
{
    auto* v = new DVViewValor(pai);
    v->setEtiqueta(QStringLiteral("€"));
    v->setEtiquetaWidth(450);
    v->setGeometry(r);
    return v;
}

} // namespace

frmCxClose::frmCxClose(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("FECHAR SESSÃO DO CAIXA"));
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    Imprime = impressao::ImprimeMovimentosCaixa;
    ImprimeListagem = [this](const QString& f, const QString& c, qint32 s, const QDate& d) { ImprimeListagemResumo(f, c, s, d); };

    // The data column is wide enough for the date, the session's number and their captions
    // in the screen's fonts; the keys stand at its right.
    constexpr int W = 6000;
    using EcraCaixa::px;
    frCaixa = EcraCaixa::moldura(this, QRect(px(60), px(60), px(W), px(1020)));
    lblTitulo = EcraCaixa::titulo(QStringLiteral("FECHAR SESSÃO DO CAIXA"), frCaixa, QRect(0, 0, px(W), px(450)));
    EcraCaixa::campo(QStringLiteral("CAIXA"), frCaixa, QRect(px(60), px(510), px(1300), px(450)));
    TxtCaixa = EcraCaixa::visor(frCaixa, QRect(px(1400), px(510), px(W - 1460), px(450)));

    frdados = EcraCaixa::moldura(this, QRect(px(60), px(1140), px(W), px(3720)));
    EcraCaixa::campo(QStringLiteral("DATA"), frdados, QRect(px(60), px(60), px(1300), px(540)));
    EcrData = EcraCaixa::visor(frdados, QRect(px(1400), px(60), px(2300), px(540)));
    EcraCaixa::campo(QStringLiteral("Sessão Nº"), frdados, QRect(px(3760), px(60), px(1300), px(540)));
    lblSessao = EcraCaixa::visor(frdados, QRect(px(5100), px(60), px(W - 5160), px(540)));
    frGuiaAT = EcraCaixa::moldura(frdados, QRect(0, px(660), px(W), px(600)));
    EcraCaixa::campo(QStringLiteral("Guia AT Nº"), frGuiaAT, QRect(px(60), px(30), px(1600), px(540)));
    lblGuiaAT = EcraCaixa::visor(frGuiaAT, QRect(px(1700), px(30), px(W - 1760), px(540)));
    const int metade = (W - 180) / 2;
    EcraCaixa::campo(QStringLiteral("Entradas"), frdados, QRect(px(60), px(1320), px(metade), px(330)));
    EcraCaixa::campo(QStringLiteral("Saídas"), frdados, QRect(px(120 + metade), px(1320), px(metade), px(330)));
    EcrEntradas = valorFecho(frdados, QRect(px(60), px(1650), px(metade), px(720)));
    EcrSaidas = valorFecho(frdados, QRect(px(120 + metade), px(1650), px(metade), px(720)));
    EcraCaixa::campo(QStringLiteral("SALDO FINAL"), frdados, QRect(px(60), px(2460), px(W - 120), px(330)));
    EcrValor = valorFecho(frdados, QRect(px(60), px(2790), px(W - 120), px(870)));
    // The cover over the totals for users who close blind.
    frTapador = EcraCaixa::moldura(frdados, QRect(0, px(1320), px(W), px(2400)));
    auto* aviso = EcraCaixa::campo(QStringLiteral("TOTAIS RESERVADOS"), frTapador, QRect(0, 0, px(W), px(2400)));
    aviso->setAlignment(Qt::AlignCenter);

    // The other payment kinds, one line each, under the cash: money the drawer never holds.
    frOutros = EcraCaixa::moldura(this, QRect(px(60), px(4920), px(W), 0));
    frOutros->hide();
    lblMesa = EcraCaixa::campo(QStringLiteral("Existe(m) Mesa(s) por Fechar"), this, QRect(px(60), px(4920), px(W), px(AlturaMesa)));
    lblMesa->setAlignment(Qt::AlignCenter);
    lblMesa->hide();

    FrBotoes = EcraCaixa::moldura(this, QRect(px(W + 180), px(60), px(2160), px(4800)));
    ChkRes = new DVVisto3D(FrBotoes);
    ChkRes->setCaption(QStringLiteral("Imprimir Resumo"));
    ChkRes->setGeometry(px(0), px(0), px(2160), px(900));
    OkButton = EcraCaixa::botao(QStringLiteral("OK"), QStringLiteral("OK"), FrBotoes, QRect(0, px(1020), px(2160), px(1830)));
    CancelButton = EcraCaixa::botao(QStringLiteral("Cancelar"), QStringLiteral("CANCEL"), FrBotoes, QRect(0, px(2970), px(2160), px(1830)));
    fonte_ = EcraCaixa::fonteBotoes(this);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &frmCxClose::IniciaEcran);
    connect(OkButton, &BtnEnh::clicked, this, &frmCxClose::Fechar);
    connect(CancelButton, &BtnEnh::clicked, this, [this] { Sair(false); });

    // Load.
    Cancelar = false;
    AplicaCores();
    resize(EcraCaixa::px(W + 180 + 2160 + 60), EcraCaixa::px(AlturaEcra));
    EcrData->setText(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    EcrValor->setValorFormat(config::configBase().VendasFormato);
    EcrEntradas->setValorFormat(config::configBase().VendasFormato);
    EcrSaidas->setValorFormat(config::configBase().VendasFormato);
    EcrValor->setValor(0);
    lblSessao->setText(QStringLiteral("0"));
    // Display only: nothing in them takes input (left enabled so the figures stay readable).
    frCaixa->setAttribute(Qt::WA_TransparentForMouseEvents);
    frdados->setAttribute(Qt::WA_TransparentForMouseEvents);
    OkButton->setEnabled(false);
    CancelButton->setEnabled(false);
    TxtCaixa->setText(postoActual().CaixaCodigo());
    const bool ver = podeVerTotais();
    ChkRes->setValue(ver ? 1 : 0);
    ChkRes->setEnabledValue(ver);
    frTapador->setVisible(!ver);
    frTapador->raise();
    Timer1->start();
}

void frmCxClose::AplicaCores()
{
    EcraCaixa::cores(this, 31, 32);
    for (QWidget* w : {static_cast<QWidget*>(frCaixa), static_cast<QWidget*>(frdados), static_cast<QWidget*>(frGuiaAT), static_cast<QWidget*>(frOutros),
                       static_cast<QWidget*>(frTapador), static_cast<QWidget*>(FrBotoes), static_cast<QWidget*>(lblMesa)})
        EcraCaixa::cores(w, 31, 32);
    EcraCaixa::cores(lblTitulo, 33, 34);
    const clsPostoVenda& p = postoActual();
    for (DVViewValor* v : {EcrEntradas, EcrSaidas}) {
        v->setEtiquetaBackColor(quint32(p.CorTouch(33)));
        v->setEtiquetaForeColor(quint32(p.CorTouch(34)));
    }
    ChkRes->setBackColor(quint32(p.CorTouch(33)));
    ChkRes->setForeColor(quint32(p.CorTouch(34)));
    for (BtnEnh* b : {OkButton, CancelButton}) EcraCaixa::lookBotao(b, this, fonte_);
}

void frmCxClose::IniciaEcran()
{
    Timer1->stop();
    try {
        if (sessao().SessaoPrincipalID > 0) {
            CarregaTotais();
        } else {
            MostraMsgBox(QStringLiteral("NÃO TEM NUMA SESSÃO ACTIVA"), 36, QString());
            Sair(true);
            return;
        }
        clsPostoVenda& p = postoActual();
        const bool mesas = p.ConfirmaFecho() && p.AdoCn() && FechoCaixa::ExistemMesasAbertas(*p.AdoCn(), p.CaixaID());
        lblMesa->setVisible(mesas);
        ArrumaOutros(mesas);
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FECHAR SESSÃO DO CAIXA"), e.number(), e.description());
        CancelButton->setEnabled(true);
    }
}

void frmCxClose::CarregaTotais()
{
    clsSessao& s = sessao();
    clsPostoVenda& p = postoActual();
    sessao_ = s.SessaoPrincipalID;
    data_ = s.SessaoData;
    numero_ = s.SessaoNumero;
    EcrData->setText(data_.toString(QStringLiteral("dd-MM-yyyy")));
    lblSessao->setText(QString::number(numero_));
    TxtCaixa->setText(p.CaixaCodigo());
    lblGuiaAT->setText(s.CodeAT);
    frGuiaAT->setVisible(!s.CodeAT.trimmed().isEmpty());
    if (!p.AdoCn()) throw db::DbError(0, QStringLiteral("Sem ligação à base de dados."));
    totais_ = FechoCaixa::CarregaTotais(*p.AdoCn(), p.CaixaID(), sessao_);
    totais_.outros = FechoCaixa::OutrosValores(*p.AdoCn(), p.CaixaID(), sessao_, p.FchCaixaID());
    MostraTotais();
    OkButton->setEnabled(true);
    CancelButton->setEnabled(true);
    if (!totais_.comMovimento) MostraMsgBox(QStringLiteral("SESSÃO SEM MOVIMENTO"), 64, QString());
}

void frmCxClose::Fechar()
{
    clsSessao& s = sessao();
    clsPostoVenda& p = postoActual();
    if (sessao_ <= 0) return;
    s.SessaoPrincipalID = sessao_; // the session shown, as read when the screen started
    const platform::ResultadoDe<FechoCaixa::Fecho> fecho = FechoCaixa::Fechar(p, s, totais_, numero_, data_, users::userFact().CODIGO);
    if (!fecho) {
        // Everything was rolled back; after the engine's failure the session object follows
        // the database again (after another sale point's close it already does).
        if (fecho.resultado().tipo() == platform::Falha::Motor || fecho.resultado().tipo() == platform::Falha::Incerta) EcraCaixa::releSessao(s);
        RotinasPosto::MostraFalha(fecho.resultado());
        return;
    }
    const int32_t movimento = fecho->movimento;
    const std::vector<int32_t>& outros = fecho->outros;
    // The sums closed, read again at the confirmation.
    MostraTotais();
    Sair(true);
    // Printed after the commit: a print failure never undoes the close.
    if (!podeVerTotais()) return;
    if (ChkRes->Value() == 1) {
        const QString modelo = p.ModeloResumo();
        if (modelo.left(1).toUpper() != u"L") {
            if (Imprime) Imprime(QString(), sessao_, modelo, p.ImprimirResumo());
        } else if (ImprimeListagem) {
            ImprimeListagem(modelo, p.CaixaCodigo(), sessao_, data_);
        }
    }
    // The closing receipt: the cash closing movement and each other kind's.
    QStringList ids;
    if (movimento > 0) ids << QString::number(movimento);
    for (int32_t id : outros) ids << QString::number(id);
    if (!ids.isEmpty() && Imprime) Imprime(ids.join(u','), sessao_, p.ModeloFecho(), p.ImprimirFecho());
}

void frmCxClose::MostraTotais()
{
    EcrEntradas->setValor(totais_.entradas.toDouble());
    EcrSaidas->setValor(totais_.saidas.toDouble());
    EcrValor->setValor(totais_.saldo().toDouble());
    // One line a kind: its name and its balance in the session.
    const QList<QWidget*> velhos = frOutros->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : velhos) w->deleteLater();
    EcrOutros.clear();
    using EcraCaixa::px;
    constexpr int W = 6000, L = 540;
    int y = 30;
    for (const FechoCaixa::OutroValor& o : totais_.outros) {
        auto* c = EcraCaixa::campo(o.descricao.isEmpty() ? o.codigo : o.descricao, frOutros, QRect(px(60), px(y), px(2800), px(L - 60)));
        EcraCaixa::cores(c, 31, 32);
        DVViewValor* v = valorFecho(frOutros, QRect(px(2900), px(y), px(W - 2960), px(L - 60)));
        v->setValorFormat(config::configBase().VendasFormato);
        v->setValor(o.saldo().toDouble());
        const clsPostoVenda& p = postoActual();
        v->setEtiquetaBackColor(quint32(p.CorTouch(33)));
        v->setEtiquetaForeColor(quint32(p.CorTouch(34)));
        c->show();
        v->show();
        EcrOutros.push_back(v);
        y += L;
    }
    altOutros_ = totais_.outros.empty() ? 0 : y + 30;
    ArrumaOutros(!lblMesa->isHidden());
}

void frmCxClose::ArrumaOutros(bool mesas)
{
    using EcraCaixa::px;
    constexpr int W = 6000;
    frOutros->setGeometry(px(60), px(4920), px(W), px(altOutros_));
    frOutros->setVisible(altOutros_ > 0 && frTapador->isHidden());
    const int outros = frOutros->isHidden() ? 0 : altOutros_ + 60;
    lblMesa->move(px(60), px(4920 + outros));
    resize(width(), px(AlturaEcra - (mesas ? 0 : AlturaMesa) + outros));
}

void frmCxClose::ImprimeListagemResumo(const QString& ficheiro, const QString& caixa, qint32 sessao, const QDate& data)
{
    AvisosListagemTexto::mostra(ListagemTexto::ImprimirListagemCaixa(ficheiro, caixa, sessao, data, postoActual().AdoCn()), 16);
}

void frmCxClose::Sair(bool fechada)
{
    Cancelar = !fechada;
    hide();
    done(fechada ? QDialog::Accepted : QDialog::Rejected);
}
