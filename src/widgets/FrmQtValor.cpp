/*
 * Shows a modal keypad that returns one number or one short code. The constructor builds the
 * widgets without looking at UsoTipo; carrega, run once by the first accessor or by Mostrar, fits
 * them to the kind of entry. Keypad signals edit the text in visor_, and actualiza turns that text
 * into the number shown by valor_. In the numeric kinds visor_ is hidden but still holds the typed
 * text. confirma and abandona fill the results and end the exec() loop started by Mostrar.
 */
#include "widgets/FrmQtValor.h"

#include "platform/Format.h"
#include "widgets/BtnEnh.h"
#include "widgets/TouchPlatform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace widgets {

namespace {
QString corCss(quint32 c) { return corQt(c).name(); }
} // namespace

FrmQtValor::FrmQtValor(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    resize(twipsParaPx(3780), twipsParaPx(4620));
    base_ = new QWidget(this);
    base_->setGeometry(twipsParaPx(60), twipsParaPx(90), twipsParaPx(3675), twipsParaPx(4485));
    titulo_ = new QLabel(base_);
    titulo_->setGeometry(twipsParaPx(30), twipsParaPx(30), twipsParaPx(3585), twipsParaPx(495));
    titulo_->setAlignment(Qt::AlignCenter);
    QFont tf(QStringLiteral("MS Sans Serif"));
    tf.setPointSize(12);
    tf.setBold(true);
    titulo_->setFont(tf);
    titulo_->setAutoFillBackground(true);
    QWidget* interior = new QWidget(base_);
    interior->setGeometry(twipsParaPx(30), twipsParaPx(540), twipsParaPx(3795), twipsParaPx(3975));
    const QRect borda(0, twipsParaPx(30), twipsParaPx(3585), twipsParaPx(705));
    // The text field and the number display share this rectangle; carrega shows one of them.
    const QRect dentro = borda.adjusted(2, 2, -2, -2);
    visor_ = new QLineEdit(interior);
    QFont vf(QStringLiteral("MS Sans Serif"));
    vf.setPointSize(24);
    vf.setBold(true);
    visor_->setFont(vf);
    visor_->setText(QStringLiteral("0"));
    visor_->setGeometry(dentro);
    valor_ = new DVViewValor(interior);
    valor_->setValorFont(vf);
    QFont ef = vf;
    ef.setPointSize(18);
    valor_->setEtiquetaFont(ef);
    valor_->setValorBackColor(0xE7D6C6u);
    valor_->setGeometry(dentro);
    teclado_ = new DVTeclNumKV(interior);
    teclado_->setGeometry(twipsParaPx(30), twipsParaPx(810), twipsParaPx(3555), twipsParaPx(3075));
    QFont kf(QStringLiteral("Arial"));
    kf.setPointSize(12);
    kf.setBold(true);
    teclado_->setTeclaFont(kf);
    teclado_->setTextFont(kf);
    teclado_->setEscReturn(true);
    teclado_->setEscReturnDown(false);
    connect(teclado_, &DVTeclNumKV::OnCaracter, this, &FrmQtValor::caracter);
    connect(teclado_, &DVTeclNumKV::OnBackSpace, this, &FrmQtValor::apaga);
    connect(teclado_, &DVTeclNumKV::OnReturn, this, &FrmQtValor::confirma);
    connect(teclado_, &DVTeclNumKV::OnEscape, this, &FrmQtValor::abandona);
}

// The accessors run carrega first, so that what the caller sets through them is not overwritten
// when Mostrar calls it later.
DVViewValor* FrmQtValor::Ecrvalor() { carrega(); return valor_; }
QLineEdit* FrmQtValor::EcrVisor() { carrega(); return visor_; }
DVTeclNumKV* FrmQtValor::Teclado() { carrega(); return teclado_; }
QLabel* FrmQtValor::LbLTitulo() { carrega(); return titulo_; }

void FrmQtValor::carrega()
{
    // Runs once: a UsoTipo or Titulo set after the first access no longer changes the pad.
    if (carregado_) return;
    carregado_ = true;
    const quint32 fundo = corTouch(31), texto = corTouch(32);
    setStyleSheet(QStringLiteral("FrmQtValor{background:%1;color:%2}").arg(corCss(fundo), corCss(texto)));
    QPalette pt = titulo_->palette();
    pt.setColor(QPalette::Window, corQt(corTouch(33)));
    pt.setColor(QPalette::WindowText, corQt(corTouch(34)));
    titulo_->setPalette(pt);
    teclado_->CoresTecladoNumerico(corTouch);
    texto_ = UsoTipo == 2;
    switch (UsoTipo) {
    case 0:
    case 1:
        titulo_->setText(Titulo);
        visor_->setText(QStringLiteral("0"));
        visor_->setAlignment(Qt::AlignRight);
        break;
    case 2:
        titulo_->setText(Titulo);
        visor_->clear();
        visor_->setAlignment(Qt::AlignLeft);
        break;
    case 3:
        titulo_->setText(QStringLiteral("PRODUTO"));
        visor_->clear();
        visor_->setAlignment(Qt::AlignLeft);
        break;
    // Kind 4 keeps the "0" put in by the constructor, so the first digit replaces it.
    case 4:
        titulo_->setText(Titulo);
        visor_->setAlignment(Qt::AlignLeft);
        break;
    default: break;
    }
    if (BtnEnh* k = teclado_->Teclas(10); k && !texto_) k->setText(QString(platform::regional().decimalSeparator));
    valor_->setValorFormat(UsoFormato);
    valor_->setEtiqueta(UsoTipo == 0 ? QStringLiteral("%") : QStringLiteral("€"));
    valor_->setEtiquetaVisible(UsoTipo == 0 || UsoTipo == 3);
    valor_->setVisible(!texto_);
    visor_->setVisible(texto_);
}

void FrmQtValor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), corQt(corTouch(31)));
    p.setPen(QColor(60, 60, 60));
    // The one-pixel pen draws on the far edge, so the rectangle is cut by 1 to keep the right and
    // bottom lines inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FrmQtValor::Mostrar(QWidget* dono)
{
    carrega();
    if (dono) {
        QPoint c = dono->mapToGlobal(dono->rect().center());
        move(c - QPoint(width() / 2, height() / 2));
    }
    exec();
}

void FrmQtValor::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (texto_) visor_->setFocus();
}

void FrmQtValor::actualiza() { valor_->setValor(textoParaMoeda(visor_->text()).toDouble()); }

void FrmQtValor::caracter(const QString& t)
{
    if (texto_) {
        // Typed at the caret like a key of the physical keyboard.
        visor_->setFocus();
        // A key event with no key code, just text: the line edit inserts it at the caret or over
        // the selection.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, t);
        QApplication::sendEvent(visor_, &press);
    } else if (const bool decimal = t == u"." || t == QString(platform::regional().decimalSeparator);
               !casas_.Aceita(visor_->text(), platform::regional().decimalSeparator, CasasTeclado::DoFormato(UsoFormato), decimal)) {
        return; // no more decimals than the format shows
    } else if (decimal) {
        // The decimal key types the regional separator, once, as the quantity screens do.
        const QChar sep = platform::regional().decimalSeparator;
        // This branch comes before the test for "0". With a decimal comma, the separator on "0"
        // gives "0," and a 5 then gives "0,5", while a 5 typed on "0" gives "5". A second
        // separator changes nothing.
        if (!visor_->text().contains(sep)) visor_->setText(visor_->text() + sep);
    } else if (visor_->text() == "0") {
        visor_->setText(t);
    } else {
        visor_->setText(visor_->text() + t);
    }
    actualiza();
}

// Clears the whole entry, not the last character, and resets casas_ along with the text it was
// following.
void FrmQtValor::apaga()
{
    if (texto_) {
        visor_->clear();
        visor_->setFocus();
    } else {
        visor_->setText(QStringLiteral("0"));
    }
    casas_.Limpa();
    actualiza();
}

void FrmQtValor::confirma()
{
    // Taken from valor_, not from the typed text: a starting value of 12 set through Ecrvalor() is
    // returned if nothing is typed.
    SaidaValor = textoParaMoeda(platform::CStr(valor_->valor()));
    SaidaCodigo = visor_->text().trimmed();
    bOk = true;
    hide();
    done(QDialog::Accepted);
}

void FrmQtValor::abandona()
{
    // The results are filled here too, so the caller must look at bOk before using them.
    SaidaValor = Currency::fromDouble(valor_->valor());
    SaidaCodigo = visor_->text().trimmed();
    bOk = false;
    hide();
    done(QDialog::Rejected);
}

void FrmQtValor::keyPressEvent(QKeyEvent* e)
{
    // Handled here because QDialog's own Escape would reject without filling the results, and its
    // Return would look for a default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        confirma();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        abandona();
        return;
    }
    e->ignore();
}

} // namespace widgets
