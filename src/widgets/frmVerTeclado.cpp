/*
 * Edits one line of text with an on-screen keyboard, building its controls only when the dialog is
 * first opened. ShowForm loads the controls, copies the caller's variables into them and blocks in
 * exec(); meanwhile the keyboard's signals reach the field through caracter and tecla. The OK and
 * cancel buttons, the keyboard's Enter and hide signals and reject() all meet in TerminaEntrada,
 * which sets the result and closes. Descarregar deletes the controls but keeps the public
 * variables, and frBase_ doubles as the mark that the controls exist.
 */
#include "widgets/frmVerTeclado.h"
#include "platform/TeclasVirtuais.h"

#include "widgets/TouchPlatform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace widgets {

namespace {

QRect verTecladoTw(int x, int y, int w, int h) { return {twipsParaPx(x), twipsParaPx(y), twipsParaPx(w), twipsParaPx(h)}; }

void pinta(QWidget* w, quint32 fundo, quint32 texto)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, corQt(fundo));
    p.setColor(QPalette::WindowText, corQt(texto));
    w->setPalette(p);
    // Without this a child widget would not paint its own Window colour and the parent's would
    // show through.
    w->setAutoFillBackground(true);
}

QFont sans(double pt)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setPointSizeF(pt);
    f.setBold(true);
    return f;
}

// Only editing and navigation keys go to the field as key events; letters are inserted.
int chaveQt(int vk)
{
    // A code outside these ranges gives 0, which tecla drops: 46 is translated and sent, 65 is
    // not.
    const bool edicao = vk == 8 || vk == 9 || (vk >= 35 && vk <= 40) || vk == 45 || vk == 46 || (vk >= 112 && vk <= 123);
    return edicao ? platform::teclaQtDeVirtual(vk) : 0;
}

} // namespace

frmVerTeclado::frmVerTeclado(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(twipsParaPx(10275), twipsParaPx(4215));
}

frmVerTeclado::~frmVerTeclado() = default;

frmVerTeclado& frmVerTeclado::instancia()
{
    // The QPointer turns null if the dialog is destroyed elsewhere, so the next call builds a new
    // one instead of returning a dangling reference. The post routine runs while the application
    // object is being destroyed; deleting a null pointer there does nothing.
    static QPointer<frmVerTeclado> inst;
    if (!inst) {
        inst = new frmVerTeclado;
        qAddPostRoutine([] { delete inst.data(); });
    }
    return *inst;
}

// Does nothing when already loaded, so both opening methods can call it each time. The controls
// hang from frBase_, which stays hidden until showEvent.
void frmVerTeclado::carrega()
{
    if (carregado()) return;
    frBase_ = new QWidget(this);
    frBase_->setGeometry(verTecladoTw(30, 30, 10095, 4155));
    frBase_->hide();
    frCampo_ = new QWidget(frBase_);
    frCampo_->setGeometry(verTecladoTw(90, 150, 7065, 1425));
    lblLocal_ = new QLabel(QStringLiteral("Nova Configuração"), frCampo_);
    lblLocal_->setGeometry(verTecladoTw(0, 0, 7065, 405));
    lblLocal_->setFont(sans(12));
    lblLocal_->setAlignment(Qt::AlignCenter);
    lblCampo_ = new QLabel(QStringLiteral("Nome :"), frCampo_);
    lblCampo_->setGeometry(verTecladoTw(210, 510, 6765, 255));
    lblCampo_->setFont(sans(9.75));
    ecrNome_ = new QLineEdit(frCampo_);
    ecrNome_->setGeometry(verTecladoTw(150, 780, 6825, 420));
    ecrNome_->setFont(sans(12));
    botaoOK_ = new BtnEnh(frBase_);
    botaoOK_->setGeometry(verTecladoTw(7200, 150, 1455, 1425));
    botaoOK_->setTag(QStringLiteral("OK"));
    botaoOK_->setText(QStringLiteral("OK"));
    // Neither button takes the focus, so a tap leaves the cursor in the text field.
    botaoOK_->setFocusPolicy(Qt::NoFocus);
    botaoCancel_ = new BtnEnh(frBase_);
    botaoCancel_->setGeometry(verTecladoTw(8700, 150, 1395, 1425));
    botaoCancel_->setTag(QStringLiteral("EXIT"));
    botaoCancel_->setText(QStringLiteral("Sair"));
    botaoCancel_->setFocusPolicy(Qt::NoFocus);
    teclado_ = new DVTecladoIncCtrl(frBase_);
    teclado_->setGeometry(verTecladoTw(90, 1620, 9990, 2415));
    // Never shown: it is there to be passed to ConfiguarBTGeral.
    lblFont_ = new QLabel(frBase_);
    lblFont_->setGeometry(verTecladoTw(0, 0, 645, 495));
    lblFont_->setFont(sans(8.25));
    lblFont_->hide();
    connect(botaoOK_, &QAbstractButton::clicked, this, [this] { TerminaEntrada(true); });
    connect(botaoCancel_, &QAbstractButton::clicked, this, [this] { TerminaEntrada(false); });
    connect(teclado_, &DVTecladoIncCtrl::OnCaracter, this, &frmVerTeclado::caracter);
    connect(teclado_, &DVTecladoIncCtrl::OnKeyDown, this, [this](int k, short) { tecla(k); });
    connect(teclado_, &DVTecladoIncCtrl::OnHide, this, [this] { TerminaEntrada(false); });
    connect(teclado_, &DVTecladoIncCtrl::OnReturn, this, [this] {
        // Raised before TerminaEntrada, so that code run by the closing already sees it.
        MudaLinha = true;
        TerminaEntrada(true);
    });
    connect(teclado_, &DVTecladoIncCtrl::OnDeleteAll, this, [this] {
        ecrNome_->setFocus();
        ecrNome_->clear();
    });
    ConfiguraAspecto();
}

void frmVerTeclado::Descarregar()
{
    // Hiding first ends a running exec() before its controls go.
    if (isVisible()) hide();
    // The other controls are descendants of frBase_ and die with it, so their pointers must be
    // cleared here too: carregado() reads frBase_, and caracter tests ecrNome_ to notice an
    // unloading.
    delete frBase_;
    frBase_ = nullptr;
    frCampo_ = nullptr;
    lblLocal_ = lblCampo_ = lblFont_ = nullptr;
    ecrNome_ = nullptr;
    botaoOK_ = botaoCancel_ = nullptr;
    teclado_ = nullptr;
    cfg_.reset();
}

void frmVerTeclado::ConfiguraAspecto()
{
    cfg_ = std::make_unique<ClsCfgBT>();
    const quint32 fundo = corTouch(31), texto = corTouch(32);
    pinta(this, fundo, texto);
    pinta(frBase_, fundo, texto);
    pinta(frCampo_, fundo, texto);
    pinta(lblLocal_, corTouch(33), corTouch(34));
    pinta(lblCampo_, fundo, texto);
    static_cast<void>(cfg_->ConfiguarBTGeral(botaoOK_, this, lblFont_, -10)); // a look not applied leaves the plain button
    static_cast<void>(cfg_->ConfiguarBTGeral(botaoCancel_, this, lblFont_, -10)); // a look not applied leaves the plain button
    teclado_->CoresTeclado(corTouch);
    teclado_->setNumerico(Numerico);
}

void frmVerTeclado::PreparaCampos()
{
    lblLocal_->setText(Titulo);
    lblCampo_->setText(campo);
    ecrNome_->setText(texto);
    MudaLinha = false;
}

void frmVerTeclado::mostraModal(QWidget* owner)
{
    // With no owner the position is left to Qt.
    if (owner) {
        const QPoint c = owner->mapToGlobal(owner->rect().center());
        move(c.x() - width() / 2, c.y() - height() / 2);
    }
    exec();
}

void frmVerTeclado::OpenEcran(QWidget* owner, bool prepareOnly)
{
    carrega();
    if (prepareOnly) {
        hide();
        return;
    }
    mostraModal(owner);
}

void frmVerTeclado::ShowForm(QWidget* owner)
{
    carrega();
    PreparaCampos();
    mostraModal(owner);
}

void frmVerTeclado::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The dialog can be shown before carrega has run; there is then nothing to show or focus.
    if (!frBase_) return;
    frBase_->show();
    ecrNome_->setFocus();
    ecrNome_->selectAll(); // the first character typed replaces the starting text
}

// On refusal texto keeps the value it had. On acceptance it takes the field's text trimmed, so "
// Mesa 4 " becomes "Mesa 4". done() is called only while visible; a call on a hidden dialog just
// records the result.
void frmVerTeclado::TerminaEntrada(bool aceitar)
{
    bOk = aceitar;
    if (aceitar && ecrNome_) texto = ecrNome_->text().trimmed();
    if (isVisible()) done(aceitar ? Accepted : Rejected);
}

void frmVerTeclado::caracter(const QString& t)
{
    ecrNome_->setFocus();
    for (const QChar ch : t) {
        ecrNome_->insert(QString(ch));
        // Lets the field repaint between characters, but also lets other handlers run, and one of
        // them may call Descarregar. The pointer must therefore be tested before the next
        // insertion.
        QCoreApplication::processEvents();
        if (!ecrNome_) return; // unloaded meanwhile
    }
}

void frmVerTeclado::tecla(int keyCode)
{
    if (keyCode == 27) return TerminaEntrada(false);
    if (keyCode == 13) return; // the keyboard's OnReturn follows and accepts
    const int k = chaveQt(keyCode);
    if (!k) return;
    ecrNome_->setFocus();
    // sendEvent delivers at once and does not take ownership, so both events can live on the
    // stack.
    QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier), up(QEvent::KeyRelease, k, Qt::NoModifier);
    QCoreApplication::sendEvent(ecrNome_, &down);
    QCoreApplication::sendEvent(ecrNome_, &up);
}

} // namespace widgets
