/*
 * Takes a number or a short code from touch keys or the keyboard and hands it back through public
 * fields. The touch keys go through Tecla, which edits texto_ and then has mostra redraw the
 * display; outside use 2 the keyboard's digits and separator are sent the same way. In use 2 the
 * text lives in the EcrVisor box instead, and texto_ plays no part. ConfiguraTeclado resets the
 * text and picks the display for UsoTipo, so it has to run before each showing. Validar, Cancelar
 * and Enter all end in sai, which fills the output fields before the dialog closes.
 */
#include "pos/ui/FrmQtNumero.h"

#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "platform/Twips.h"
#include "pos/ui/EcraTouch.h"
#include "widgets/BtnEnh.h"
#include "widgets/CasasTeclado.h"
#include "widgets/DVViewValor.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

using EcraTouch::coloca;

namespace {
// The decimal key types the regional separator, as the quantity screens do.
QChar separador() { return platform::regional().decimalSeparator; }
int casasEscritas(const QString& t) { return widgets::CasasTeclado::Escritas(t, separador()); }
} // namespace

FrmQtNumero::FrmQtNumero(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    setFixedSize(platform::twipsToPixels(3900), platform::twipsToPixels(5700));
    lblTitulo = coloca(new QLabel(this), 60, 60, 3780, 450);
    lblTitulo->setAlignment(Qt::AlignCenter);
    QFont ft = lblTitulo->font();
    ft.setPointSize(11);
    ft.setBold(true);
    lblTitulo->setFont(ft);
    lblTitulo->setAutoFillBackground(true);
    lblVisor = coloca(new QLabel(this), 60, 570, 3780, 750);
    lblVisor->setFrameShape(QFrame::Panel);
    lblVisor->setFrameShadow(QFrame::Sunken);
    EcrValor = coloca(new widgets::DVViewValor(this), 90, 600, 3720, 690);
    QFont fv = EcrValor->ValorFont();
    fv.setPointSize(20);
    fv.setBold(true);
    EcrValor->setValorFont(fv);
    // The text box lies exactly over EcrValor; ConfiguraTeclado shows one of the two, depending on
    // UsoTipo.
    EcrVisor = coloca(new QLineEdit(this), 90, 600, 3720, 690);
    EcrVisor->setFont(fv);
    EcrVisor->hide();
    static const int ordem[12] = {7, 8, 9, 4, 5, 6, 1, 2, 3, 0, 10, 11};
    QFont fk = font();
    fk.setPointSize(16);
    fk.setBold(true);
    for (int k = 0; k < 12; ++k) {
        // k is the place on the pad and i the key code that Tecla receives, so Bt is indexed by
        // code, not by place. For k = 5, i is 6, in column 2 of row 1, at x = 60 + 2 * 1275 = 2610
        // and y = 1410 + 900 = 2310.
        const int i = ordem[k];
        auto* b = coloca(new widgets::BtnEnh(this), 60 + (k % 3) * 1275, 1410 + (k / 3) * 900, 1230, 855);
        b->setCaption(i < 10 ? QString::number(i) : i == 10 ? QStringLiteral(".") : QStringLiteral("Limpar"));
        b->setTextFont(widgets::BtnEnh::Principal, i == 11 ? font() : fk);
        Bt[i] = b;
    }
    Bt[12] = coloca(new widgets::BtnEnh(this), 60, 5010, 1860, 630);
    Bt[12]->setCaption(QStringLiteral("Validar"));
    Bt[13] = coloca(new widgets::BtnEnh(this), 1980, 5010, 1860, 630);
    Bt[13]->setCaption(QStringLiteral("Cancelar"));
    for (int i = 0; i < 14; ++i) {
        // Without focus of their own the keys leave it where it was, so in use 2 the text box
        // keeps its cursor while the pad is touched.
        Bt[i]->setFocusPolicy(Qt::NoFocus);
        connect(Bt[i], &QAbstractButton::clicked, this, [this, i] { Tecla(i); });
    }
}

void FrmQtNumero::ConfiguraTeclado()
{
    const clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    EcraTouch::cores(this, quint32(p.CorTouch(31)), quint32(p.CorTouch(32)));
    EcraTouch::cores(lblTitulo, quint32(p.CorTouch(33)), quint32(p.CorTouch(34)));
    lblTitulo->setText(UsoTipo == 3 ? QStringLiteral("PRODUTO") : Titulo);
    texto_ = UsoTipo == 2 || UsoTipo == 3 ? QString() : QStringLiteral("0");
    Bt[10]->setVisible(UsoTipo != 2 && UsoTipo != 3);
    Bt[10]->setCaption(QString(separador()));
    EcrVisor->setVisible(UsoTipo == 2);
    EcrValor->setVisible(UsoTipo != 2);
    EcrValor->setValorFormat(UsoFormato);
    EcrValor->setEtiquetaVisible(UsoTipo == 0 || UsoTipo == 3);
    EcrValor->setEtiqueta(UsoTipo == 0 ? QStringLiteral("%") : QStringLiteral("€"));
    EcrVisor->clear();
    casas_.Limpa();
    // Use 4 starts from the value already in EcrValor, so the caller must have put it there before
    // this runs. Its text gets the regional separator because Tecla and mostra look for that one.
    if (UsoTipo != 4) EcrValor->setValor(0);
    else texto_ = Currency::fromDouble(EcrValor->valor()).toString().replace(u'.', separador());
    mostra();
}

void FrmQtNumero::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (UsoTipo == 2) EcrVisor->setFocus();
}

QString FrmQtNumero::Texto() const { return UsoTipo == 2 ? EcrVisor->text() : texto_; }

void FrmQtNumero::mostra()
{
    if (UsoTipo == 2) return;
    // The number as typed: the format's decimals, more where more were typed.
    const int casas = std::max(DV2004RotinasBase::NumeroCasasDecimais(UsoFormato), casasEscritas(texto_));
    // The mask is rebuilt on each redraw, so it widens while decimals are typed and narrows again
    // after Limpar.
    EcrValor->setValorFormat(platform::MascaraComCasas(UsoFormato, casas));
    EcrValor->setValor(DV2004RotinasBase::TextoParaMoeda(texto_).toDouble());
}

void FrmQtNumero::Tecla(int i)
{
    // A number takes the decimals its format holds, and no more: what the pad shows is what it hands on.
    const bool numero = UsoTipo != 2 && UsoTipo != 3;
    // Asked before the text changes, so a refused key leaves both the text and the display as they
    // were.
    if (numero && (i >= 0 && i <= 10) && !casas_.Aceita(texto_, separador(), widgets::CasasTeclado::DoFormato(UsoFormato), i == 10))
        return;
    if (i >= 0 && i <= 9) {
        // The limit counts characters, separator included: "12345678,9" has ten, so a further
        // digit is ignored. A lone "0" is replaced, not extended: 7 after "0" gives "7", while 5
        // after "0," gives "0,5".
        if (Texto().size() <= 9) {
            if (UsoTipo == 2) EcrVisor->insert(QString::number(i));
            else if (texto_ == u"0") texto_ = QString::number(i);
            else texto_ += QString::number(i);
        }
    } else if (i == 10) {
        if (numero && !texto_.contains(separador())) texto_ += separador();
    } else if (i == 11) {
        if (UsoTipo == 2) {
            EcrVisor->clear();
            EcrVisor->setFocus();
        } else {
            texto_ = QStringLiteral("0");
            casas_.Limpa();
        }
    } else if (i == 12 || i == 13) {
        sai(i == 12);
        return;
    }
    mostra();
}

void FrmQtNumero::sai(bool aceite)
{
    // Filled on both ways out and before done, so a caller that reads the fields after a modal run
    // finds them set; bOk alone tells accepted from cancelled.
    SaidaValor = DV2004RotinasBase::TextoParaMoeda(Texto());
    SaidaCodigo = Texto().trimmed();
    bOk = aceite;
    hide();
    done(aceite ? QDialog::Accepted : QDialog::Rejected);
}

void FrmQtNumero::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        sai(true);
        return;
    }
    const QString t = e->text();
    if (UsoTipo != 2 && t.size() == 1 && t[0].isDigit()) {
        Tecla(t[0].digitValue());
        return;
    }
    // Both the point and the regional separator count as key 10, so either one works whatever the
    // regional setting is.
    if (UsoTipo != 2 && (t == u"." || t == QString(separador()))) {
        Tecla(10);
        return;
    }
    // Passed on, Escape would make QDialog reject by itself, bypassing sai and leaving bOk and the
    // output fields from an earlier use.
    if (e->key() == Qt::Key_Escape) return; // Cancelar is the way out
    QDialog::keyPressEvent(e);
}
