#include "pos/ui/frmSelecionaDoc.h"
#include "fiscal/NovaSerie.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "pos/ui/EcraCaixa.h"
#include "ui/RotinasPostoCores.h"
#include "users/cls2004UserFact.h"
#include "widgets/Desenho.h"
#include "widgets/HotButton2a.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>


namespace {
constexpr int LinhaOpcao = 720; // twips per option

// A document kind's whole bar takes the touch, not only its dot and caption: a finger on the
// bar beside a short name chooses it.
class OpcaoTipoDoc : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
} // namespace

frmSelecionaDoc::frmSelecionaDoc(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("TIPO DE DOCUMENTO"));
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    resize(EcraCaixa::px(8400), EcraCaixa::px(60 + 9 * LinhaOpcao + 1100));
    Frame1 = EcraCaixa::moldura(this, QRect(EcraCaixa::px(60), EcraCaixa::px(60), EcraCaixa::px(4500), EcraCaixa::px(9 * LinhaOpcao + 60)));
    Label1 = EcraCaixa::campo(QString(), Frame1, QRect());
    Label1->hide();
    lblDoc = new QLabel(Frame1);
    lblDoc->setAutoFillBackground(true);
    auto* grupo = new QButtonGroup(this);
    for (short s = 0; s < 9; ++s) {
        auto* b = new OpcaoTipoDoc(QStringLiteral("TIPO DE DOCUMENTO"), Frame1);
        b->setGeometry(EcraCaixa::px(90), EcraCaixa::px(45 + s * LinhaOpcao), EcraCaixa::px(4320), EcraCaixa::px(LinhaOpcao - 90));
        b->setAutoFillBackground(true);
        EcraCaixa::letraGrande(b);
        b->setProperty("letra", b->font());
        grupo->addButton(b, s);
        Botao[size_t(s)] = b;
        connect(b, &QRadioButton::clicked, this, [this, s] { Escolhe(s); });
        connect(b, &QRadioButton::toggled, this, [this, s](bool on) {
            if (on && !pronto_) frNC->hide(); // loading only arranges the screen
        });
    }
    frNC = EcraCaixa::moldura(this, QRect(EcraCaixa::px(4680), EcraCaixa::px(60), EcraCaixa::px(3660), EcraCaixa::px(1800)));
    Label2 = EcraCaixa::campo(QStringLiteral("MOTIVO DA EMISSÃO DA N.CRÉDITO"), frNC, QRect(0, 0, EcraCaixa::px(3660), EcraCaixa::px(600)));
    Label2->setWordWrap(true);
    ListNC = new QComboBox(frNC);
    ListNC->setGeometry(0, EcraCaixa::px(660), EcraCaixa::px(3660), EcraCaixa::px(720));
    EcraCaixa::letraGrande(ListNC);
    for (int i = 0; i < 2; ++i) {
        auto* b = new widgets::HotButton2a(this);
        b->setText(i == 0 ? QStringLiteral("Confirmar") : QStringLiteral("Cancelar"));
        b->setGeometry(EcraCaixa::px(4680), height() - EcraCaixa::px(i == 0 ? 1960 : 1000), EcraCaixa::px(3660), EcraCaixa::px(900));
        EcraCaixa::letraGrande(b);
        BtResp[size_t(i)] = b;
    }
    connect(BtResp[0], &widgets::HotButton2a::clicked, this, &frmSelecionaDoc::Confirma);
    connect(BtResp[1], &widgets::HotButton2a::clicked, this, &frmSelecionaDoc::Cancela);
}

void frmSelecionaDoc::Carrega()
{
    const clsPostoVenda& p = postoActual();
    pronto_ = false;
    EcraCaixa::cores(this, 31, 32);
    for (QWidget* w : {static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Label1), static_cast<QWidget*>(frNC),
                       static_cast<QWidget*>(Label2)})
        EcraCaixa::cores(w, 31, 32);
    for (QRadioButton* b : Botao) {
        EcraCaixa::cores(b, 13, 14);
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    EcraCaixa::cores(lblDoc, 12, 12);
    lblDoc->hide();
    for (short s = 8; s >= 0; --s) {
        QRadioButton* b = Botao[size_t(s)];
        // A document this operator may not issue is not offered at all.
        if (p.TipoDocID(s) == 0 || !PodeUsarDocumento(s)) {
            b->setText(QStringLiteral("N/D"));
            b->hide();
            continue;
        }
        // A closed series is shown for what it is and cannot be taken.
        const bool fechada = serieFechada(s);
        b->setText(fechada ? p.TipoDocDescricao(s) + QStringLiteral(" (SÉRIE FECHADA)") : p.TipoDocDescricao(s));
        // The note makes the text longer than the option: its letters smaller, the text whole.
        const QFont letra = b->property("letra").value<QFont>();
        const int indicador = b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) + 12;
        b->setFont(widgets::fonteQueCabe(letra, QRectF(0, 0, b->width() - indicador, b->height()), b->text(), Qt::AlignLeft | Qt::AlignVCenter));
        b->show();
        b->setEnabled(!fechada && (!MesaCredito || p.TipoDocSAFT(s) == 4));
        if (b->isEnabled()) {
            b->setChecked(true);
            actual_ = s;
        }
    }
    ListNC->clear();
    ListNC->addItems({QStringLiteral("N/Definido"), QStringLiteral("Correção de Preço"), QStringLiteral("Devolução"),
                      QStringLiteral("Erro de Facturação")});
    ListNC->setCurrentIndex(0);
    ListNC->setEnabled(true);
    if (iMotivoNC == 5) {
        ListNC->addItem(QStringLiteral("VALE DESCONTO"));
        ListNC->setCurrentIndex(4);
        ListNC->setEnabled(false);
    }
    if (!MesaCredito) {
        const short sel = p.TipoDocSel();
        if (sel >= 0 && sel <= 8 && Botao[size_t(sel)]->isEnabled()) {
            Botao[size_t(sel)]->setChecked(true);
            actual_ = sel;
        }
    }
    for (widgets::HotButton2a* b : BtResp) {
        RotinasPosto::CoresBotaoResposta(*b, p);
        b->setDisabledTextColor(quint32(p.CorTouch(32)));
    }
    frNC->hide();
    pronto_ = true;
    bOk = false;
}

void frmSelecionaDoc::Mostra()
{
    Carrega();
    base::servicos().executaJanela(*this);
}

void frmSelecionaDoc::liga(short s)
{
    QRadioButton* b = Botao[size_t(s)];
    if (b->isChecked()) return; // already on: no click
    b->setChecked(true);
    Escolhe(s);
}

void frmSelecionaDoc::Escolhe(short s)
{
    frNC->hide();
    if (!pronto_ || s < 0 || s > 8) return;
    frNC->setVisible(postoActual().TipoDocSAFT(s) == 4);
    if (PodeUsarDocumento(s)) {
        const QRect g = Botao[size_t(s)]->geometry();
        lblDoc->setGeometry(g.adjusted(-EcraCaixa::px(45), -EcraCaixa::px(45), EcraCaixa::px(45), EcraCaixa::px(45)));
        lblDoc->show();
        lblDoc->lower();
        actual_ = s;
        return;
    }
    RotinasPosto::MostraMsgBox(QStringLiteral("SEM AUTORIZAÇÃO PARA USAR ESTE DOCUMENTO"), 0, QString());
    liga(actual_);
    Botao[size_t(actual_)]->setFocus();
}

bool frmSelecionaDoc::serieFechada(short s)
{
    db::Connection* cn = postoActual().AdoCn();
    return cn && documents::SerieParada(*cn, postoActual().TipoDocID(s));
}

bool frmSelecionaDoc::PodeUsarDocumento(short s)
{
    // A credit note needs the right to issue one, whatever the type's own list of users says.
    if (postoActual().TipoDocSAFT(s) == 4 && !users::userFact().StatusProp(users::kDireitoNotaCredito)) return false;
    if (s == 0) return true;
    try {
        db::Connection* cn = postoActual().AdoCn();
        if (!cn) return false;
        const QString id = QString::number(postoActual().TipoDocID(s));
        // Asked by reading: the type's row is not the operator's to hold.
        return cn->Existe(QStringLiteral("SELECT 1 FROM TipoDocumento WHERE IdTipoDoc = %1 AND ( TodosUsamDoc = 1 OR  "
                                         "%2 IN ( SELECT CodUser FROM UserDoc WHERE IdTipoDoc = %1 )  ) ")
                              .arg(id, DV2004RotinasBase::SQLTexto(users::userFact().CODIGO)));
    } catch (...) {
        return false;
    }
}

void frmSelecionaDoc::Confirma()
{
    const int i = ListNC->currentIndex();
    iMotivoNC = i == 4 ? 5 : (i > 0 ? i : 0);
    postoActual().setTipoDocSel(actual_);
    bOk = true;
    hide();
    done(QDialog::Accepted);
}

void frmSelecionaDoc::Cancela()
{
    bOk = false;
    hide();
    done(QDialog::Rejected);
}
