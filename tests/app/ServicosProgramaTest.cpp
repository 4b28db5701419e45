#include "app/ServicosPrograma.h"
#include "config/clsPostoVenda.h"
#include "pos/clsSessao.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// The program's own services installed for one test, the recorder back afterwards.
struct ComServicosDoPrograma : ::testing::Test {
    ServicosPrograma programa{true};
    void SetUp() override { base::instalaServicos(&programa); }
    void TearDown() override
    {
        base::instalaServicos(&kvtest::servicos());
        sessao().SessaoData = QDate::currentDate();
    }
};

} // namespace

// In the program the account-button lock follows the till session's date (it used to read
// "locked" whatever the settings said, because nothing gave it the date).
TEST_F(ComServicosDoPrograma, AccountButtonLockReadsTheTillSession)
{
    sessao().SessaoData = QDate(2020, 3, 1);
    EXPECT_EQ(base::servicos().dataSessao(), QDate(2020, 3, 1));
    clsPostoVenda p;
    EXPECT_TRUE(p.BloquearBotaoConta()); // no account document for the session's date
    p.setTipoDocID(11, 8);
    EXPECT_FALSE(p.BloquearBotaoConta());
    sessao().SessaoData = QDate(2017, 6, 30); // slot 10's period, empty
    EXPECT_TRUE(p.BloquearBotaoConta());
}

TEST_F(ComServicosDoPrograma, ScreensNotBuiltSayPlainlyTheyAreNotAvailable)
{
    EXPECT_FALSE(base::servicos().abreEcra("frmInventario", nullptr));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"frmInventario: não está disponível nesta versão."});
    // Without a display a window is passed over at once, never waited on.
    QDialog d;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(base::servicos().executaJanela(d), int(QDialog::Rejected));
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_FALSE(base::servicos().escolheFicheiro({}).escolhido);
}

TEST_F(ComServicosDoPrograma, CommandsRunWithoutAShell)
{
    EXPECT_EQ(base::servicos().executaComando("sh", {"-c", "exit 3"}).valor(), 3);
    EXPECT_EQ(base::servicos().executaComando("true", {"; reboot"}).valor(), 0); // an argument, not a command
    const platform::ResultadoDe<int> ausente = base::servicos().executaComando("/nao/existe/programa", {});
    ASSERT_FALSE(ausente);
    EXPECT_FALSE(ausente.resultado().texto().isEmpty());
}

// A wait on something outside shows its window once it has lasted a moment, and that
// window's Cancelar ends it; without a display nothing is shown.
TEST(ServicosProgramaEspera, WindowShowsAfterAMomentAndCancels)
{
    ServicosPrograma semEcra{true};
    EXPECT_EQ(semEcra.esperaExterna(QStringLiteral("A aguardar X..."), 5000), nullptr);

    ServicosPrograma comEcra{false};
    auto espera = comEcra.esperaExterna(QStringLiteral("A aguardar TolvCorreio..."), 120000);
    ASSERT_NE(espera, nullptr);
    const auto janela = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("frmProgressoImpressao") && w->isVisible()) return w;
        return static_cast<QWidget*>(nullptr);
    };
    EXPECT_TRUE(espera->continua(0));
    EXPECT_EQ(janela(), nullptr) << "a short wait does not flash its window";
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500) ASSERT_TRUE(espera->continua(3000));
    QWidget* w = janela();
    ASSERT_NE(w, nullptr);
    auto* texto = w->findChild<QLabel*>(QStringLiteral("lblProgresso"));
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->text(), QStringLiteral("A aguardar TolvCorreio...\n3 de 120 segundos"));
    w->findChild<QPushButton*>(QStringLiteral("btCancelar"))->click();
    EXPECT_FALSE(espera->continua(3100));
    espera.reset();
    EXPECT_EQ(janela(), nullptr);
}
