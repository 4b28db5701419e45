#include "pos/ui/FrmNumNIF.h"

#include "accounts/LeituraFicha.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasFiscais.h"
#include "base/Servicos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "exchange/nif/ClsNIFpt.h"
#include "exchange/ui/frmVerNIFpt.h"
#include "platform/Twips.h"
#include "pos/ui/EcraTouch.h"
#include "pos/ui/frm2004Moeda.h"
#include "pos/ui/frmSelClienteNew.h"
#include "ui/RotinasPostoCores.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVTeclNumKV.h"
#include "widgets/DVViewValor.h"
#include "widgets/PainelBotoes.h"
#include "widgets/TouchPlatform.h"
#include "widgets/cls2004Keyboard.h"
#include "widgets/frm2012Moeda.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QStyle>

using EcraTouch::coloca;
using platform::twipsToPixels;

namespace {

QLabel* rotulo(QWidget* pai, const QString& t, int x, int y, int l, int a)
{
    auto* r = coloca(new QLabel(t, pai), x, y, l, a);
    r->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return r;
}
} // namespace

FrmNumNIF::FrmNumNIF(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    setWindowTitle(QStringLiteral("REGISTAR DOCUMENTO"));
    setFixedSize(twipsToPixels(10200), twipsToPixels(7200));
    frFundo = coloca(new QFrame(this), 0, 0, 10200, 7200);
    auto* titulo = coloca(new QLabel(QStringLiteral("REGISTAR DOCUMENTO"), frFundo), 0, 0, 10200, 450);
    titulo->setAlignment(Qt::AlignCenter);
    QFont tf = titulo->font();
    tf.setBold(true);
    tf.setPointSize(13);
    titulo->setFont(tf);
    // The NIF, its keys and the customer it gives.
    rotulo(frFundo, QStringLiteral("NIF: PT"), 150, 600, 1000, 600);
    TxtNIF = coloca(new QLineEdit(frFundo), 1200, 600, 2600, 600);
    QFont nf = TxtNIF->font();
    nf.setPointSize(18);
    nf.setBold(true);
    TxtNIF->setFont(nf);
    TxtNIF->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), TxtNIF));
    OkButton = coloca(new widgets::BtnEnh(frFundo), 3900, 600, 700, 600);
    BtPesq = coloca(new widgets::BtnEnh(frFundo), 4650, 600, 700, 600);
    OkNIFpt = coloca(new widgets::BtnEnh(frFundo), 5400, 600, 700, 600);
    OkButton->setPicture(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32));
    BtPesq->setPicture(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32));
    OkNIFpt->setPicture(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32));
    OkNIFpt->setAccessibleName(QStringLiteral("Pesquisar NIF na Internet")); // a picture only
    OkNIFpt->hide(); // shown by MostraEcra while the company has a lookup key
    ChkParticular = coloca(new QCheckBox(frFundo), 1200, 1300, 300, 450);
    lblParticular = rotulo(frFundo, QStringLiteral("Cliente Particular"), 1550, 1300, 2500, 450);
    lblParticular->installEventFilter(this);
    lblNome = rotulo(frFundo, QString(), 150, 1850, 5950, 400);
    LblMorada = rotulo(frFundo, QString(), 150, 2250, 5950, 400);
    lblCPostal = rotulo(frFundo, QString(), 150, 2650, 5950, 400);
    lblEmail = rotulo(frFundo, QString(), 150, 3050, 5950, 400);
    Teclado = coloca(new widgets::DVTeclNumKV(frFundo), 6300, 600, 3750, 3900);
    Teclado->setBalanca(false);
    // Amounts and payment methods.
    rotulo(frFundo, QStringLiteral("Valor a pagar"), 150, 3600, 2000, 450);
    auto* lblEntregue = rotulo(frFundo, QStringLiteral("Valor entregue"), 2150, 3600, 2000, 450);
    auto* LblTroco = rotulo(frFundo, QStringLiteral("Troco"), 4150, 3600, 2000, 450);
    verValorPagar = coloca(new widgets::DVViewValor(frFundo), 150, 4050, 1950, 600);
    verValorEntregue = coloca(new widgets::DVViewValor(frFundo), 2150, 4050, 1950, 600);
    verValorTroco = coloca(new widgets::DVViewValor(frFundo), 4150, 4050, 1950, 600);
    for (QObject* o : std::initializer_list<QObject*>{verValorEntregue, verValorTroco, lblEntregue, LblTroco}) o->installEventFilter(this);
    BtPagamento = coloca(new widgets::PainelBotoes(frFundo), 150, 4800, 5950, 1700);
    BtPagamento->setLinhas(2);
    BtPagamento->setColunas(3);
    lblTipoPagamento = rotulo(frFundo, QString(), 150, 6550, 5950, 500);
    Teclas = coloca(new widgets::DVTeclNumKV(frFundo), 6300, 4600, 3750, 2450);
    Teclas->setSoEscReturn(true);
    Teclas->setTextOk(QStringLiteral("Registar"));
    Teclas->setTextEscape(QStringLiteral("Abandonar"));
    Teclas->setBalanca(false);

    connect(Teclado, &widgets::DVTeclNumKV::OnCaracter, this, [this](const QString& t) {
        TxtNIF->setFocus();
        cls2004Keyboard().PressString(t, true);
    });
    connect(Teclado, &widgets::DVTeclNumKV::OnBackSpace, this, [this] {
        TxtNIF->setFocus();
        cls2004Keyboard().PressKeyVK(8);
    });
    connect(Teclas, &widgets::DVTeclNumKV::OnReturn, this, &FrmNumNIF::Registar);
    connect(Teclas, &widgets::DVTeclNumKV::OnEscape, this, &FrmNumNIF::PressExit);
    connect(TxtNIF, &QLineEdit::textChanged, this, &FrmNumNIF::mudouNIF);
    connect(ChkParticular, &QCheckBox::clicked, this, &FrmNumNIF::cliqueParticular);
    connect(OkButton, &QAbstractButton::clicked, this, &FrmNumNIF::PesquisaNIF);
    connect(BtPesq, &QAbstractButton::clicked, this, &FrmNumNIF::AbreSelCliente);
    connect(OkNIFpt, &QAbstractButton::clicked, this, &FrmNumNIF::PesquisaNIFpt);
    connect(BtPagamento, &widgets::PainelModelo::OnPressButton, this, &FrmNumNIF::PressPagamento);
}

FrmNumNIF::~FrmNumNIF() = default;

FrmNumNIF& FrmNumNIF::instancia()
{
    static QPointer<FrmNumNIF> f;
    if (!f) f = new FrmNumNIF;
    return *f;
}

void FrmNumNIF::MostraEcra()
{
    clsPostoVenda& p = postoActual();
    // A fresh lookup each showing; offered only with the company's access key.
    nifpt_ = std::make_unique<ClsNIFpt>();
    OkNIFpt->setVisible(!config::configBase().KeyWebNIFpt.isEmpty() && nifpt_->PodeUsar);
    entregue_ = MyDados ? *MyDados : clsFichaEntidade();
    bConfirmou = false;
    NIFIndicado.clear();
    reposto_ = false;
    {
        const QSignalBlocker b(TxtNIF);
        TxtNIF->setText(entregue_.EntidadeNCtr());
    }
    TxtNIF->selectAll();
    ChkParticular->setChecked(entregue_.Particular);
    mudouNIF();
    numerario_ = false;
    if (chamadas_++ == 0) {
        const quint32 fundo = quint32(p.CorTouch(31)), texto = quint32(p.CorTouch(32));
        EcraTouch::cores(this, fundo, texto);
        EcraTouch::cores(frFundo, fundo, texto);
        for (widgets::BtnEnh* b : {OkButton, BtPesq, OkNIFpt}) {
            b->setMainColor(fundo);
            b->setForeColor(texto);
            b->setBorderVisible(p.BT_BorderVisible(4));
            b->setSurroundColor(quint32(p.CorTouch(66)));
        }
        RotinasPosto::CoresTecladoNumerico(*Teclado, &p);
        RotinasPosto::CoresTecladoNumerico(*Teclas, &p);
        p.setPagamentoSel(-1);
        BtPagamento->setContorno(5);
        BtPagamento->setContornoColor(quint32(p.CorTouch(9)));
        BtPagamento->setColorBotoes(quint32(p.CorTouch(10)));
        BtPagamento->setForeColor(quint32(p.CorTouch(11)));
        BtPagamento->setBackColor(fundo);
        verValorTroco->setValorBackColor(quint32(p.CorTouch(68)));
    }
    ChkParticular->setChecked(bParticular);
    mostraValores(ValorPagar);
    bool escolhido = false;
    for (short i = 0; i < 6; ++i) {
        if (p.PagamentoID(i) == 0) {
            BtPagamento->setBotaoTag(i, QStringLiteral("0"));
            BtPagamento->setBotaoTexto(i, QStringLiteral("N/D"));
            BtPagamento->setBotaoVisible(i, false);
            continue;
        }
        BtPagamento->setBotaoTag(i, QStringLiteral("1"));
        const QString imagem = p.PagamentoImagem(i);
        QPixmap px;
        if (!imagem.isEmpty()) px.load(QDir(config::configBase().DirImagens).filePath(imagem));
        if (!px.isNull()) {
            BtPagamento->LoadImagemBotao(i, px);
            BtPagamento->setBotaoTexto(i, QString());
        } else {
            // A picture that does not load is not tried again by later screens.
            p.setPagamentoImagem(i, QString());
            BtPagamento->setBotaoTexto(i, p.PagamentoDesc(i).isEmpty() ? p.PagamentoCod(i) : p.PagamentoDesc(i));
        }
        BtPagamento->setBotaoVisible(i, true);
        if (!escolhido && (MyIndicePagamento < 0 || MyIndicePagamento == i)) {
            escolhido = true;
            p.setPagamentoSel(i);
            PressPagamento(i);
        }
    }
}

void FrmNumNIF::Mostra(QWidget* dono)
{
    if (dono && parentWidget() != dono) setParent(dono, windowFlags());
    if (dono) move(dono->mapToGlobal(dono->rect().center()) - rect().center());
    base::servicos().executaJanela(*this);
}

void FrmNumNIF::mostraDados(const clsFichaEntidade& d)
{
    lblNome->setText(d.EntidadeNome());
    LblMorada->setText(d.EntidadeMorada());
    lblCPostal->setText(d.EntidadeCPostal());
    lblEmail->setText(d.EntidadeEmail());
}

void FrmNumNIF::mostraValores(Currency entregue)
{
    verValorPagar->setValor(ValorPagar.toDouble());
    verValorEntregue->setValor(entregue.toDouble());
    verValorTroco->setValor((entregue - ValorPagar).toDouble());
}

void FrmNumNIF::RepoeDadosCliente()
{
    mostraDados(entregue_);
    if (MyDados) MyDados->CopiarDe(entregue_);
    reposto_ = true;
}

void FrmNumNIF::mudouNIF()
{
    if (!reposto_) RepoeDadosCliente();
    const QString n = TxtNIF->text();
    ChkParticular->setChecked(n.startsWith(u'1') || n.startsWith(u'2') || n.startsWith(QStringLiteral("999")));
}

void FrmNumNIF::cliqueParticular()
{
    const QString n = TxtNIF->text();
    if (!n.startsWith(u'1') && !n.startsWith(u'2') && !n.startsWith(u'3') && n.left(4) != QStringLiteral("9999")) ChkParticular->setChecked(false);
}

bool FrmNumNIF::ValidaNIFIndicado(const QString& nif, QString& mensagem)
{
    if (nif.size() != 9) {
        mensagem = QStringLiteral("Um NIF válido tem de ter 9 algarismos...");
        return false;
    }
    if (!DV2004RotinasBase::NIFValido(QStringLiteral("PT"), nif)) {
        mensagem = QStringLiteral("NIF Indicado é inválido...");
        return false;
    }
    mensagem.clear();
    return true;
}

void FrmNumNIF::PesquisaNIF()
{
    const QString nif = TxtNIF->text().trimmed();
    QString m;
    if (!ValidaNIFIndicado(nif, m)) {
        RotinasPosto::MostraMsgBox(m, 16, QStringLiteral("Validar NIF"));
        return;
    }
    try {
        db::Connection& cn = AdoCn ? *AdoCn : clsVunkeCfg::instancia().AdoPosto();
        clsFichaEntidade lido = MyDados ? *MyDados : clsFichaEntidade();
        const db::Recordset rs = LeituraFicha::Carrega(cn, QStringLiteral("Cliente"), LeituraFicha::Contactos,
                                                       QStringLiteral("REPLACE(REPLACE(E.NCtrEntidade, ' ', ''), '.', '') = ?"), {nif}, lido);
        if (rs.isEmpty()) {
            RotinasPosto::MostraMsgBox(QStringLiteral("Cliente não registado no sistema..."), 64, QStringLiteral("Pesquisa de NIF"));
            TxtNIF->setFocus();
            return;
        }
        if (MyDados) {
            clsFichaEntidade& d = *MyDados;
            d = lido;
            d.setMNCtrEntidade(nif); // as typed, whatever blanks or dots the stored one has
            mostraDados(d);
            ChkParticular->setChecked(d.Particular);
        }
        reposto_ = false;
    } catch (const std::exception& e) {
        EcraTouch::mostraFalha(QStringLiteral("PESQUISA DE CLIENTE"), e);
    }
}

void FrmNumNIF::PesquisaNIFpt()
{
    RepoeDadosCliente();
    QString nif = TxtNIF->text().trimmed();
    nif.remove(u' ').remove(u'.');
    if (!nifpt_) nifpt_ = std::make_unique<ClsNIFpt>();
    ClsNIFpt& n = *nifpt_;
    if (const platform::Resultado r = n.GetDadosNIF(nif, config::configBase().KeyWebNIFpt); !r) {
        DV2004RotinasBase::MostraInfo(r.texto(), QStringLiteral("Carregar NIF via NIF.PT"));
        return;
    }
    frmVerNIFpt v(this);
    v.myTipo = 0;
    v.MyDados = &n;
    v.Mostra();
    if (v.bGravar && MyDados) {
        clsFichaEntidade& d = *MyDados;
        d.setMNomeEntidade(n.EmpNome);
        d.setMMoraEntidade(n.EmpMorada);
        d.setMCPostalEntidade(n.EmpCpostal);
        d.setMEmailEntidade(n.EmpEmail);
        d.setMNCtrEntidade(nif);
        d.EntidadeTelef = n.EmpTelefone;
        mostraDados(d);
        // The next change of the NIF puts the handed-in customer back.
        reposto_ = false;
    } else {
        mostraDados(entregue_);
    }
}

void FrmNumNIF::AbreSelCliente()
{
    frmSelClienteNew& s = frmSelClienteNew::instancia();
    s.UsoLista = true;
    s.UsoTipo = true;
    s.Titulo = QStringLiteral("Dados do Cliente para Documento");
    s.AdoCn = AdoCn ? AdoCn : &clsVunkeCfg::instancia().AdoPosto();
    s.Dados = MyDados;
    s.ObjTaxFree = nullptr;
    s.ShowEcran(this, false);
    if (s.Resposta != -1 || !MyDados) return;
    {
        const QSignalBlocker b(TxtNIF);
        TxtNIF->setText(MyDados->EntidadeNCtr());
    }
    mostraDados(*MyDados);
    ChkParticular->setChecked(MyDados->Particular);
    TxtNIF->setFocus();
}

void FrmNumNIF::PressPagamento(short i)
{
    clsPostoVenda& p = postoActual();
    for (short k = 0; k < BtPagamento->CountBotoes(); ++k) BtPagamento->setBotaoBordasVisible(k, false);
    p.setPagamentoSel(i);
    BtPagamento->setBotaoBordasVisible(i, true);
    MyIndicePagamento = i;
    lblTipoPagamento->setText(p.PagamentoDesc(i).trimmed());
    numerario_ = p.PagamentoNumerario(i);
    const quint32 fundo = numerario_ ? widgets::corVb(QApplication::palette().color(QPalette::Base)) : widgets::corVb(QApplication::palette().color(QPalette::Button));
    verValorEntregue->setValorBackColor(fundo);
    verValorTroco->setValorBackColor(fundo);
    mostraValores(ValorPagar);
}

void FrmNumNIF::PedeValorEntregue()
{
    if (!numerario_) return;
    try {
        bool ok;
        Currency v;
        if (postoActual().VerV2012()) {
            widgets::frm2012Moeda& m = widgets::frm2012Moeda::instancia();
            m.ShowEcran(this, false);
            ok = m.bOk;
            v = m.ValorEuros;
        } else {
            frm2004Moeda& m = frm2004Moeda::instancia();
            m.ReloadForm();
            base::servicos().executaJanela(m);
            ok = m.bOk;
            v = m.ValorEuros;
        }
        if (!ok) return;
        v = platform::arredondaCentimos(v);
        if (v == Currency()) v = ValorPagar;
        if (v >= ValorPagar) mostraValores(v);
    } catch (const std::exception& e) {
        EcraTouch::mostraFalha(QStringLiteral("FALHAR A CARREGAR ECRÃ DE MOEDAS"), e);
    }
}

void FrmNumNIF::Registar()
{
    const QString nif = TxtNIF->text().trimmed();
    QString m;
    if (!ValidaNIFIndicado(nif, m)) {
        bConfirmou = false;
        NIFIndicado.clear();
        bParticular = true;
        RotinasPosto::MostraMsgBox(m, 16, QString());
        return;
    }
    bConfirmou = true;
    if (MyDados) {
        MyDados->setMNCtrEntidade(nif);
        MyDados->mCodigoPais = QStringLiteral("PT");
        MyDados->Particular = ChkParticular->isChecked();
    }
    NIFIndicado = nif;
    bParticular = ChkParticular->isChecked();
    ValorEntregue = Currency::fromDouble(verValorEntregue->valor());
    hide();
    accept();
}

void FrmNumNIF::PressExit()
{
    NIFIndicado.clear();
    bConfirmou = false;
    hide();
    reject();
}

bool FrmNumNIF::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Registar();
            return true;
        }
    }
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate) TxtNIF->setFocus();
    return r;
}

bool FrmNumNIF::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        if (o == lblParticular) {
            ChkParticular->setChecked(!ChkParticular->isChecked());
            cliqueParticular();
            return true;
        }
        if (o == verValorEntregue || o == verValorTroco || qobject_cast<QLabel*>(o)) {
            PedeValorEntregue();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
