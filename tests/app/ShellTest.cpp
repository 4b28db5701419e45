/*
 * Exercises the small windows around the program and the switching off of the machine, with
 * recorders in place of the dialogs and of the command that would really run. Answers are queued
 * on kvtest::dialogs() before the click that needs them, and the recorded calls are compared
 * afterwards. Settings go to a temporary folder through KRAVELO_SETTINGS_DIR, set before the first
 * SaveSetting and unset before the test ends. The command saved under DESLIGAR ties the two later
 * tests together: it decides both what the stop screen offers and what DesligaWindows runs.
 */
#include "base/DV06Shutdown.h"
#include "base/ValoresPrograma.h"
#include "support/EcraTeste.h"
#include "ui/frm2004Barra.h"
#include "ui/frmAbout.h"
#include "ui/frmAguardar.h"
#include "ui/frmStop.h"
#include "base/RegistoUtilizador.h"
#include "config/clsPostoVenda.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "widgets/HotButton2a.h"
#include "support/Feito.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(ShellWindows, WaitProgressAndAbout)
{
    frmAguardar w;
    w.show();
    w.Mostra("IMPRIMIR TALÃO! Aguardar por favor...");
    EXPECT_EQ(w.Command1->text(), QStringLiteral("IMPRIMIR TALÃO! Aguardar por favor...")) << w.Command1->text().toStdString();
    EXPECT_EQ(w.Command1->geometry(), w.rect());
    kvtest::gravaEcra(&w, "frmAguardar");

    frm2004Barra b;
    // A caption made of spaces counts as none, so the window falls back to its own title.
    b.myCaption = "   ";
    b.show();
    EXPECT_EQ(b.windowTitle(), "Processamento de Comissões");
    b.setMaximo(10);
    // The steps add up, 4 then 8 out of 10; a third would reach 12, past the maximum, and leaves
    // the bar at 8 instead of filling it to 10.
    b.Avanca(4);
    b.Avanca(4);
    EXPECT_EQ(b.barra->value(), 8);
    b.Avanca(4);
    EXPECT_EQ(b.barra->value(), 8);
    kvtest::gravaEcra(&b, "frm2004Barra");
    frm2004Barra p;
    p.myCaption = "PREPARAR IMPRESSÃO";
    // Carrega applies the caption by itself, without the window being shown.
    p.Carrega();
    EXPECT_EQ(p.windowTitle(), "PREPARAR IMPRESSÃO");

    frmAbout about;
    EXPECT_EQ(about.windowTitle(), "Acerca de ...");
    EXPECT_FALSE(about.lblTitle->text().isEmpty());
    about.show();
    kvtest::gravaEcra(&about, "frmAbout");
    about.StartSysInfo();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "System Information Is Unavailable At This Time");
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, "msgbox");
}

TEST(StopScreen, AnswersConfirmationAndHighlight)
{
    // A technician has set the command that switches the machine off.
    QTemporaryDir dir;
    qputenv("KRAVELO_SETTINGS_DIR", dir.path().toUtf8());
    DV2004RotinasBase::Valores().Reset();
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), "DESLIGAR", "Desligar", "systemctl poweroff")));
    clsPostoVenda posto;
    // Gives these colours known values; 35 and 66 are the ones the border is compared with at the
    // end, highlighted and plain.
    for (int i : {31, 32, 35, 66}) posto.setCorTouch(i, clsPostoVenda::CorTouchPadrao(i));
    posto.setBT_Depth(4, 0);
    posto.setBT_BorderVisible(4, false);
    {
        frmStop f(nullptr, &posto);
        f.show();
        EXPECT_EQ(f.Botao[1]->text(), "Encerrar Sistema");
        // From top to bottom the keys stand 1, 2, 0: an index in Botao is the value left in
        // Resposta, not a place on the screen.
        EXPECT_LT(f.Botao[1]->y(), f.Botao[2]->y());
        EXPECT_LT(f.Botao[2]->y(), f.Botao[0]->y());
        kvtest::gravaEcra(&f, "frmStop");
        // Has to be queued before the click. A refusal keeps the screen open, which lets the same
        // f go on to be closed by Botao[0].
        kvtest::dialogs().answer(7); // "&Não"
        f.Botao[1]->click();
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
        EXPECT_EQ(kvtest::dialogs().calls[0].message, "Confirma esta operação?");
        EXPECT_EQ(kvtest::dialogs().calls[0].style, 4);
        EXPECT_EQ(kvtest::dialogs().calls[0].title, "Encerrar Sistema");
        f.Botao[0]->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.Resposta, 0);
    }
    // Each key gets a new screen and an emptied recorder, so the count belongs to one click: key 1
    // asks and needs the 6 that accepts, key 2 closes with no question.
    for (int i : {1, 2}) {
        kvtest::dialogs().clear();
        frmStop f(nullptr, &posto);
        f.show();
        if (i == 1) kvtest::dialogs().answer(6);
        f.Botao[i]->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.Resposta, i);
        EXPECT_EQ(kvtest::dialogs().calls.size(), i == 1 ? 1u : 0u);
    }
    {
        // On this system, with no shut-down command, the key says it is not configured.
        QTemporaryDir dir;
        qputenv("KRAVELO_SETTINGS_DIR", dir.path().toUtf8());
        // Saved before f is built, because the caption and the disabled state are already in place
        // when the constructor returns.
        EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), "DESLIGAR", "Desligar", "")));
        frmStop f(nullptr, &posto);
        EXPECT_EQ(f.Botao[2]->text(), "Regressar ao Linux");
        EXPECT_EQ(f.Botao[1]->text(), "Encerrar Sistema (não configurado)");
        EXPECT_FALSE(f.Botao[1]->isEnabled());
        f.show();
        EXPECT_TRUE(kvtest::legendasCortadas(&f).isEmpty()) << kvtest::legendasCortadas(&f).join('|').toStdString();
        kvtest::gravaEcra(&f, "frmStop-sem-comando");
        qunsetenv("KRAVELO_SETTINGS_DIR");
    }
    // Realca works on a screen that was not shown: on gives width 1 and colour 35, off gives width
    // 0 and colour 66.
    frmStop f(nullptr, &posto);
    f.Realca(2, true);
    EXPECT_TRUE(f.Botao[2]->BorderVisible());
    EXPECT_EQ(f.Botao[2]->BorderWidth(), 1);
    EXPECT_EQ(f.Botao[2]->BorderColor(), quint32(posto.CorTouch(35)));
    f.Realca(2, false);
    EXPECT_FALSE(f.Botao[2]->BorderVisible());
    EXPECT_EQ(f.Botao[2]->BorderWidth(), 0);
    EXPECT_EQ(f.Botao[2]->BorderColor(), quint32(posto.CorTouch(66)));
}

TEST(Shutdown, RunsTheConfiguredCommandNeverTheRealOne)
{
    QTemporaryDir dir;
    qputenv("KRAVELO_SETTINGS_DIR", dir.path().toUtf8());
    DV2004RotinasBase::Valores().Reset();
    QStringList corridos;
    int resposta = 0;
    // Holds corridos and resposta by reference, so a later change to resposta alters what the next
    // command yields: a negative value stands for a program that could not start, any other is its
    // exit code.
    kvtest::servicos().comando = [&](const QString& p, const QStringList& a) -> platform::ResultadoDe<int> {
        corridos << (QStringList{p} + a).join(' ');
        if (resposta < 0) return platform::Resultado::falha(platform::Falha::Motor, "No such file", "ENOENT");
        return resposta;
    };
    // Unset, nothing switches the machine off, restarts or suspends it: refused, nothing run.
    for (int modo : {2, 3, 4, 5}) {
        const platform::Resultado r = DV06Shutdown::DesligaWindows(modo);
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada) << modo;
        EXPECT_TRUE(r.texto().contains("não configurado")) << r.texto().toStdString();
    }
    EXPECT_TRUE(DV06Shutdown::DesligaWindows(7)); // any other mode logs off
    // The whole list is compared, so this single entry also proves that the four refused modes ran
    // nothing.
    EXPECT_EQ(corridos, (QStringList{"loginctl terminate-session self"}));
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), "DESLIGAR", "Desligar", "/usr/local/bin/desliga \"agora já\"")));
    // The program runs but ends with 1: a non-zero exit code is a failure, and the number closes
    // the message.
    resposta = 1;
    platform::Resultado r = DV06Shutdown::DesligaWindows(4);
    EXPECT_EQ(corridos.last(), "/usr/local/bin/desliga agora já");
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_EQ(r.texto(), "Falha ao desligar o sistema: 1");
    // Now the command does not start: the cause follows "Falha grave: " and ENOENT stays apart in
    // textoMotor().
    resposta = -1;
    r = DV06Shutdown::DesligaWindows(4);
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_EQ(r.texto(), "Falha grave: No such file");
    EXPECT_EQ(r.textoMotor(), "ENOENT");
    // A lone space counts as no command, so the answer goes back to Recusada.
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), "DESLIGAR", "Desligar", " ")));
    r = DV06Shutdown::DesligaWindows(4);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(r.texto().startsWith("Falha grave: "));
    qunsetenv("KRAVELO_SETTINGS_DIR");
}
