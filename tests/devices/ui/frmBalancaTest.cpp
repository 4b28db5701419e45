/*
 * Runs the weighing window modally against a simulated scale and checks how it ends. A good weight
 * closes the window by itself, while a failure leaves its text on show until the button is
 * pressed. Because exec() blocks, a polling timer is armed beforehand to act on the failure state.
 * The scale settings are written to a file and the link opened from them before the window is
 * shown.
 */
#include "devices/ClsComm.h"
#include "devices/ui/frmBalanca.h"
#include "support/EcraTeste.h"
#include "support/ParSerie.h"
#include "support/PastaDispositivos.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// The read window over a scale played through a pseudo-terminal pair.
class JanelaBalanca : public kvtest::PastaDispositivos {
protected:
    void SetUp() override
    {
        PastaDispositivos::SetUp();
        QString erro;
        ASSERT_TRUE(par.inicia(&erro)) << erro.toStdString();
    }
    // Writes the settings before opening, since OpenBalanca takes the model and timeout from them.
    // A failed assertion here leaves this helper only, though the test is still marked as failed.
    void configura(int modelo, int timeout)
    {
        escreveCfg(QStringLiteral("CFGBAL.txt"), {QStringLiteral("PORTA=1"), QStringLiteral("SETTINGS=9600,N,8,1"),
                                                 QStringLiteral("TIMEOUT=%1").arg(timeout), QStringLiteral("MODELO=%1").arg(modelo)});
        ASSERT_TRUE(link.OpenBalanca());
    }
    // Shows the window modally as the quantity screens do. When the read fails, `falhou` sees
    // the window in its failure state, then "Abandonar" is pressed.
    void mostra(frmBalanca& j, std::function<void(frmBalanca&)> falhou = {})
    {
        j.CommPeso = &link;
        quandoFalhar(j, [&j, falhou] {
            if (falhou) falhou(j);
            kvtest::gravaEcra(&j, QStringLiteral("frmBalanca-falha"));
            QTest::mouseClick(j.OKButton, Qt::LeftButton);
        });
        j.exec();
    }
    // Runs `passo` once the window shows its failure ("Abandonar" enabled); the polling timer
    // belongs to the window.
    static void quandoFalhar(frmBalanca& j, std::function<void()> passo)
    {
        auto* t = new QTimer(&j);
        QObject::connect(t, &QTimer::timeout, &j, [&j, t, passo] {
            // An enabled button alone is not enough: the window must also be on screen, otherwise
            // the next tick looks again 20 ms later.
            if (!j.isVisible() || !j.OKButton->isEnabled()) return;
            // Stopped before the step runs, so a later tick cannot run it a second time.
            t->stop();
            passo();
        });
        t->start(20);
    }

    // Declared before the link, so it is destroyed after it and the line outlives the link that
    // uses it.
    kvtest::ParSerie par{1};
    ClsComm link;
};

TEST_F(JanelaBalanca, AWeightClosesTheWindowWithoutAClick)
{
    configura(1, 3000);
    link.Preco = Currency(3);
    par.responde([](const QByteArray&) { return QByteArray("9900250000007505\r\n"); });
    frmBalanca j;
    bool clicado = false;
    // The callback runs only in the failure state, so clicado staying false shows that the window
    // closed without help.
    mostra(j, [&clicado](frmBalanca&) { clicado = true; });
    // The player is stopped before the request it recorded is read.
    par.paraResposta();
    EXPECT_FALSE(clicado) << j.LblMsg->text().toStdString();
    EXPECT_TRUE(j.OkComm);
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Obter Peso da Balança: DIBAL C122"));
    EXPECT_DOUBLE_EQ(link.Peso(), 2.5);
    EXPECT_EQ(par.ultimoPedido(), QByteArray("98003002\r\n")) << "the link's own price went out";
    EXPECT_FALSE(j.isVisible());
}

TEST_F(JanelaBalanca, FailuresShowTheLinksTextAndWaitForAbandonar)
{
    struct Caso {
        const char* nome;
        int modelo;
        std::function<QByteArray(const QByteArray&)> balanca; // null: silent
        QString titulo, mensagem;
    };
    // The wrong checksum reply is the good one from the test above with its last digit changed
    // from 5 to 6, so nothing else can be the cause of the refusal.
    const Caso casos[] = {
        {"silent scale", 3, nullptr, QStringLiteral("Obter Peso da Balança: RESTAURAÇÃO"), QStringLiteral("BALANÇA NÃO DETECTADA")},
        {"model not set", 0, nullptr, QStringLiteral("Obter Peso da Balança: Não definida/Configurada"),
         QStringLiteral("Modelo de balança não definido.")},
        {"wrong checksum", 1, [](const QByteArray&) { return QByteArray("9900250000007506\r\n"); },
         QStringLiteral("Obter Peso da Balança: DIBAL C122"), QStringLiteral("CHECKSUM da informação é inválido.")},
        {"garbage", 6, [](const QByteArray&) { return QByteArray("zz\x02" "1234563\x03"); },
         QStringLiteral("Obter Peso da Balança: RUBY 50 A"), QStringLiteral("Mensagem com lixo...")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A silent scale gets a timeout of 40 to keep the test short; one that answers gets 3000,
        // so a slow machine is not mistaken for silence.
        configura(c.modelo, c.balanca ? 3000 : 40);
        if (c.balanca) par.responde(c.balanca);
        frmBalanca j;
        bool visto = false;
        mostra(j, [&](frmBalanca& w) {
            visto = true;
            EXPECT_EQ(w.windowTitle(), c.titulo);
            EXPECT_TRUE(w.LblMsg->isVisible());
            EXPECT_EQ(w.LblMsg->text(), c.mensagem);
            EXPECT_FALSE(w.Barra->isVisible());
            EXPECT_FALSE(w.OkComm);
        });
        par.paraResposta();
        // Takes off the line what the case left there, so the next case does not start with old
        // bytes.
        par.le(20, 100);
        EXPECT_TRUE(visto);
        EXPECT_FALSE(j.OkComm);
        EXPECT_FALSE(j.isVisible());
    }
}

TEST_F(JanelaBalanca, WithoutALinkTheWindowSaysSoAndNeverReads)
{
    frmBalanca j;
    bool visto = false;
    // Used directly instead of mostra, which would set the link this test needs to be absent.
    quandoFalhar(j, [&] {
        visto = true;
        EXPECT_EQ(j.LblMsg->text(), QStringLiteral("OCX NÃO ENCONTRADO"));
        EXPECT_FALSE(j.Barra->isVisible());
        j.close(); // the close box leaves no weight either
    });
    j.exec();
    EXPECT_TRUE(visto);
    EXPECT_FALSE(j.OkComm);
}

} // namespace
