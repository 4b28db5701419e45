/*
 * Asks for a new password twice in a frameless modal dialog and hands the outcome back through bOk
 * and SenhaNova when it hides. The constructor builds everything with the frame disabled, and a
 * one-shot timer then loads the keyboard and opens the fields for typing. Focus events record the
 * field last used, and the on-screen keyboard's strokes go there through TecladoAlvo. Confirming
 * hides the dialog only after every check has passed; cancelling hides it at once.
 */
#include "users/ui/frmAlteraSenha.h"
#include "users/EntradaUtilizador.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "platform/Twips.h"
#include "users/ui/CoresEcra.h"
#include "users/ui/TecladoAlvo.h"
#include "widgets/BtnEnh.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/DVTecladoIncCtrl.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace widgets;

using platform::twipsToPixels;

namespace {
// Builds one masked field. The parent owns it, so nothing here has to delete it.
QLineEdit* campoSenha(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("QLineEdit { font-size: 18pt; }"));
    return e;
}
} // namespace

frmAlteraSenha::frmAlteraSenha(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Alterar Senha"));
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    // The window is still hidden, so Qt holds back the resize event until it is shown; by then
    // frBase, which resizeEvent uses, exists.
    resize(twipsToPixels(11000LL), twipsToPixels(7500LL));

    frBase = new QFrame(this);
    frBase->resize(twipsToPixels(10200LL), twipsToPixels(7000LL));
    lblLocal = new QLabel(QStringLiteral("ALTERAR SENHA DO UTILIZADOR"), frBase);
    lblLocal->setAlignment(Qt::AlignCenter);
    lblLocal->setGeometry(0, 0, frBase->width(), twipsToPixels(500LL));
    auto* FrCampo = new QFrame(frBase);
    FrCampo->setGeometry(twipsToPixels(120LL), twipsToPixels(620LL), frBase->width() - twipsToPixels(240LL),
                         twipsToPixels(1500LL));
    lblcampo = new QLabel(QStringLiteral("Senha :"), FrCampo);
    lblConf = new QLabel(QStringLiteral("Confirmar :"), FrCampo);
    EcrTxt[0] = campoSenha(FrCampo);
    EcrTxt[1] = campoSenha(FrCampo);
    const int lab = twipsToPixels(1800LL), alt = twipsToPixels(600LL);
    lblcampo->setGeometry(0, 0, lab, alt);
    EcrTxt[0]->setGeometry(lab, 0, FrCampo->width() - lab, alt);
    lblConf->setGeometry(0, alt + twipsToPixels(150LL), lab, alt);
    EcrTxt[1]->setGeometry(lab, alt + twipsToPixels(150LL), FrCampo->width() - lab, alt);

    Label2 = new QLabel(QStringLiteral("Carregar teclado, aguarde um momento por favor..."), frBase);
    Teclado = new DVTecladoIncCtrl(frBase);
    // The loading label and the keyboard share this rectangle, so one can replace the other. In
    // twips it ends near 2250 + 3622 = 5872, above the buttons, which start at 7000 - 800 - 120 =
    // 6080.
    const QRect tecl(twipsToPixels(120LL), twipsToPixels(2250LL), twipsToPixels(9990LL), twipsToPixels(2415LL) * 3 / 2);
    Label2->setGeometry(tecl);
    Label2->setAlignment(Qt::AlignCenter);
    Teclado->setGeometry(tecl); // the keyboard sits where lblTeclado is
    Teclado->hide();

    // Never shown: it only carries the bold 12-point font that ConfiguarBTGeral receives for both
    // buttons.
    lblFont = new QLabel(QStringLiteral("Texto"), frBase);
    lblFont->hide();
    QFont f = font();
    f.setBold(true);
    f.setPointSize(12);
    lblFont->setFont(f);
    BotaoOK = new BtnEnh(frBase);
    BotaoOK->setCaption(QStringLiteral("Confirmar"));
    BotaoOK->setTag(QStringLiteral("OK1"));
    BotaoCancel = new BtnEnh(frBase);
    BotaoCancel->setCaption(QStringLiteral("Cancelar"));
    BotaoCancel->setTag(QStringLiteral("EXIT1"));
    const int bw = twipsToPixels(2200LL), bh = twipsToPixels(800LL);
    // Placed from the right edge: Cancel ends 120 twips before it, and OK leaves another 120
    // between the two.
    BotaoOK->setGeometry(frBase->width() - 2 * bw - twipsToPixels(240LL), frBase->height() - bh - twipsToPixels(120LL), bw, bh);
    BotaoCancel->setGeometry(frBase->width() - bw - twipsToPixels(120LL), frBase->height() - bh - twipsToPixels(120LL), bw, bh);

    // Load: keyboard off until the timer, colours of the station, fields empty.
    Teclado->setCfgOn(false);
    CoresEcra::fundo(this, 31, 32);
    CoresEcra::fundo(frBase, 31, 32);
    CoresEcra::fundo(FrCampo, 31, 32);
    CoresEcra::fundo(lblLocal, 33, 34);
    for (BtnEnh* b : {BotaoOK, BotaoCancel}) {
        widgets::ClsCfgBT cfg;
        static_cast<void>(cfg.ConfiguarBTGeral(b, frBase, lblFont, -10)); // a look not applied leaves the plain button
    }
    for (QLineEdit* e : EcrTxt) {
        e->clear();
        // Without this filter eventFilter would not see the fields gain focus, and alvo_ would
        // stay on the first one.
        e->installEventFilter(this);
    }
    // Blocks typing and both buttons until arranca enables the frame again.
    frBase->setEnabled(false);

    connect(BotaoOK, &BtnEnh::clicked, this, &frmAlteraSenha::ConfirmarClick);
    connect(BotaoCancel, &BtnEnh::clicked, this, &frmAlteraSenha::CancelarClick);
    connect(Teclado, &DVTecladoIncCtrl::OnCaracter, this, &frmAlteraSenha::caracter);
    connect(Teclado, &DVTecladoIncCtrl::OnKeyDown, this, &frmAlteraSenha::teclaPremida);
    connect(Teclado, &DVTecladoIncCtrl::OnReturn, this, [this] {
        if (QLineEdit* e = alvo()) TecladoAlvo::PremeTecla(e, 13);
    });
    connect(Teclado, &DVTecladoIncCtrl::OnDeleteAll, this, [this] {
        if (QLineEdit* e = alvo()) e->clear();
    });
    connect(Teclado, &DVTecladoIncCtrl::OnHide, this, &frmAlteraSenha::CancelarClick);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &frmAlteraSenha::arranca);
    // The timeout needs a running event loop, so arranca cannot run inside the constructor.
    Timer1->start();
}

void frmAlteraSenha::setTitulo(const QString& t)
{
    titulo_ = t;
    lblLocal->setText(t);
}

// Second half of the start-up, run once from Timer1: the keyboard is configured and coloured while
// still hidden, then takes the label's place.
void frmAlteraSenha::arranca()
{
    Timer1->stop();
    Teclado->setNumerico(false);
    Teclado->setCfgOn(true);
    Teclado->CoresTeclado(&CoresEcra::corTouch);
    Teclado->setNumerico(false);
    Label2->hide();
    Teclado->show();
    for (QLineEdit* e : EcrTxt) e->setPalette(QPalette());
    // Must come before setFocus, because Qt refuses focus to a widget whose parent is disabled.
    frBase->setEnabled(true);
    // Set by hand rather than left to the FocusIn event, which may not arrive while the window is
    // inactive.
    alvo_ = EcrTxt[0];
    EcrTxt[0]->setFocus();
}

// Gives the field its focus back before a stroke is delivered, as touching the keyboard may have
// moved it. The result can be null; callers test it or pass it to TecladoAlvo, which ignores null.
QLineEdit* frmAlteraSenha::alvo()
{
    if (alvo_) alvo_->setFocus();
    return alvo_;
}

void frmAlteraSenha::caracter(const QString& t)
{
    TecladoAlvo::EscreveTexto(alvo(), t);
}

void frmAlteraSenha::teclaPremida(int keyCode, short shift)
{
    // Escape is caught here and not sent to the field, so it leaves through CancelarClick and bOk
    // is cleared.
    if (keyCode == 27) {
        CancelarClick();
        return;
    }
    TecladoAlvo::PremeTecla(alvo(), keyCode, shift);
}

// Checks run in order: empty, different from the confirmation, then the rules of RecusaNovaSenha,
// which also gets the old password. A failed check shows its message and returns with the dialog
// open and both fields as typed.
void frmAlteraSenha::ConfirmarClick()
{
    const QString senha = EcrTxt[0]->text().trimmed();
    if (senha.isEmpty()) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Senha inválida! Não pode definir um senha vazia."), 48);
        return;
    }
    // Letter case and outer spaces do not count: "Abc1" confirmed by "abc1 " passes, and SenhaNova
    // becomes "Abc1", the first field's trimmed text.
    if (senha.toUpper() != EcrTxt[1]->text().trimmed().toUpper()) {
        RotinasPosto::MostraMsgBox(QStringLiteral("A senha e a confirmação tem de ser iguais."), 48);
        return;
    }
    if (const QString recusa = EntradaUtilizador::RecusaNovaSenha(senha, SenhaAntiga); !recusa.isEmpty()) {
        RotinasPosto::MostraMsgBox(recusa, 48);
        return;
    }
    // Both results are set before hide(), since hiding ends the modal loop and lets the caller go
    // on to read them.
    bOk = true;
    SenhaNova = senha;
    hide();
}

// SenhaNova is left untouched, so its value counts only when bOk is true.
void frmAlteraSenha::CancelarClick()
{
    bOk = false;
    hide();
}

// Keeps the fixed-size frame centred; at the initial size that leaves about 400 twips at each side
// and 250 above and below.
void frmAlteraSenha::resizeEvent(QResizeEvent*)
{
    frBase->move((width() - frBase->width()) / 2, (height() - frBase->height()) / 2);
}

bool frmAlteraSenha::event(QEvent* e)
{
    // Resets the current help topic to the program's general one whenever this window becomes
    // active.
    if (e->type() == QEvent::WindowActivate) DV2004RotinasBase::Valores().AjudaActual = DV2004RotinasBase::Valores().AjudaPrograma;
    return QDialog::event(e);
}

bool frmAlteraSenha::eventFilter(QObject* o, QEvent* e)
{
    // Only the two password fields change alvo_, so moving to a button or key keeps the last field
    // as target. The event is passed on, not consumed.
    if (e->type() == QEvent::FocusIn)
        for (QLineEdit* t : EcrTxt)
            if (o == t) alvo_ = t;
    return QDialog::eventFilter(o, e);
}
