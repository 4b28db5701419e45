#include "ui/DialogosQt.h"

#include "base/RotinasDialogos.h"
#include "platform/MotivoFalha.h"
#include "ui/frm2004Info.h"
#include "ui/frm2004Msg.h"
#include "ui/frmMsgBox.h"

#include <QApplication>
#include <QMainWindow>

namespace ui {

QWidget* DialogosQt::owner() const
{
    if (janela_) return janela_;
    if (QWidget* a = QApplication::activeWindow()) return a;
    // Between two windows (a progress window just closed) none is active: a message without
    // an owner would stand behind the sale screen, and its modality would leave every key
    // of the screen dead. It goes over the modal window running, else over the main window.
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
    return nullptr;
}

bool DialogosQt::errorDialog(const QString& message, long number, const QString& description, bool exitButton)
{
    frm2004Msg f(owner());
    f.GravaLog = false; // the caller writes the record
    // The engine's own text (English) is the record's, not the screen's.
    f.Preenche(platform::textoEcra(platform::semTextoMotor(message)), number, platform::textoEcra(platform::semTextoMotor(description)), exitButton);
    f.exec();
    return f.bSair;
}

void DialogosQt::showError(const QString& message, long number, const QString& description)
{
    const QString msg = DV2004RotinasBase::OcultaSenhas(message);
    const QString sys = DV2004RotinasBase::OcultaSenhas(description);
    errorDialog(msg, number, sys, false);
    DV2004RotinasBase::GravaLogErro(msg, number, sys);
}

bool DialogosQt::infoDialog(const QString& message, const QString& title, int kind, int helpId, int secondsNo,
                            int secondsYes)
{
    frm2004Info f(owner());
    f.setWindowTitle(title);
    f.Mensagem = message;
    f.EcraTipo = kind;
    f.helpID = helpId;
    f.TempoNao = short(secondsNo);
    f.TempoSim = short(secondsYes);
    f.Carrega();
    f.exec();
    return f.bContinua;
}

int DialogosQt::showInfo(const QString& message, int style, const QString& title, int countdownSeconds,
                         int defaultAnswer)
{
    const int botoes = style & 7;
    const bool pergunta = botoes == 3 || botoes == 4;
    int kind = 1;
    if (pergunta) kind = (style & 0x300) == 0x100 ? 5 : 3;
    else if ((style & 0x70) == 48) kind = 2;
    else if ((style & 0x70) == 16) kind = 4;
    const int nao = countdownSeconds > 0 && defaultAnswer != Yes ? countdownSeconds : 0;
    const int sim = countdownSeconds > 0 && defaultAnswer == Yes ? countdownSeconds : 0;
    const bool r = infoDialog(message, title, kind, 0, nao, sim);
    if (r) return Yes;
    return pergunta ? No : OK;
}

int DialogosQt::msgBox(const QString& message, int style, const QString& title)
{
    frmMsgBox f(owner());
    f.myButton = style;
    f.myMsg = message;
    f.MyTitle = title;
    f.Carrega();
    f.exec();
    return f.myResp;
}

DialogosQt& InstalaDialogos(QWidget* janelaPrincipal)
{
    static DialogosQt d;
    d.setJanelaPrincipal(janelaPrincipal);
    installDialogs(&d);
    return d;
}

} // namespace ui
