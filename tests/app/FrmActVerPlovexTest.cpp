/*
 * Drives the upgrade screen over a test database, once per engine, and checks which steps it
 * offers, what running them does to the tables and what it tells the user. Each test first brings
 * the tables to a known state, then builds the screen, whose boxes are set from what the database
 * lacks at that moment. Results are read back from the boxes, the tab titles, the recorded dialogs
 * and the tables. The dialog record is shared, so it is cleared before each test and again
 * wherever a test needs to see only what follows.
 */
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/RecordingDialogs.h"
#include "app/FrmActVerPlovex.h"
#include "base/ValoresPrograma.h"
#include "db/PassosPosto.h"
#include "db/UpgradeSteps.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

namespace PP = db::PassosPosto;

// With just these tables made, every step counts as missing; the test that expects NumPassos
// enabled boxes rests on that.
const QStringList kBase = {"MesaPedidoLinha", "Produto", "Sessao", "TipoIva", "ModoPagamento", "TipoCliente",
                           "Documento", "CCorrente", "TesDocumentoLinha", "LinhaDocumento", "TipoDocumento",
                           "Cliente", "Fornecedor", "Entidade"};

class FrmActVerPlovexTest : public kvtest::DbTest {
protected:
    // The upgrade screen's steps change the structure: the owner's work.
    FrmActVerPlovexTest() { ligaComoDono = true; }
    // The record outlives a test, and titlesOf would otherwise count an earlier test's messages.
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        kvtest::dialogs().clear();
    }

    // Runs the steps without the screen, so a screen built afterwards finds nothing to offer.
    void upgraded()
    {
        createTables(kBase);
        ASSERT_TRUE(kvtest::feito(db::runUpgradeSteps(cn())));
    }

    // VerificaPassos is called by hand so that the boxes are set on return, with no wait on the
    // event loop. The database must be in its final state before this call; a later change needs
    // another VerificaPassos.
    std::unique_ptr<FrmActVerPlovex> screen(const QString& user = "joao", int commandTimeout = 45)
    {
        auto f = std::make_unique<FrmActVerPlovex>(user, commandTimeout, 45, connectionString());
        f->VerificaPassos(); // what the timer does once the screen is up
        return f;
    }

    // Gives step numbers from 0, ascending, the same numbers PP::Titulo takes.
    std::vector<int> enabledBoxes(FrmActVerPlovex& f)
    {
        std::vector<int> out;
        for (int i = 0; i < PP::NumPassos; ++i)
            if (f.chkAct[i]->isEnabled()) out.push_back(i);
        return out;
    }

    // Keeps the order in which the dialogs came up, so comparing the list also proves the order
    // the steps ran in.
    QStringList titlesOf(const QString& message)
    {
        QStringList out;
        for (const auto& c : kvtest::dialogs().calls)
            if (c.message == message) out << c.title;
        return out;
    }
};

TEST_P(FrmActVerPlovexTest, UpToDateDatabaseOffersNothing)
{
    upgraded();
    auto f = screen();
    EXPECT_TRUE(enabledBoxes(*f).empty());
    // A step already done is ticked and disabled, so a tick alone does not mean the step was
    // chosen.
    for (auto* b : f->chkAct) EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(f->EcrTab->tabText(0), QString::fromUtf8("1º Grupo"));
    EXPECT_FALSE(f->botao[0]->isEnabled());
    EXPECT_FALSE(f->botao[2]->isEnabled());
    EXPECT_TRUE(f->barra->isHidden());
    EXPECT_TRUE(f->Controlo->isHidden());
    // The name is matched whole and in any case: "aCdV" brings up Controlo, "ACDVX" does not.
    EXPECT_FALSE(screen("aCdV")->Controlo->isHidden());
    EXPECT_TRUE(screen("ACDVX")->Controlo->isHidden());
}

TEST_P(FrmActVerPlovexTest, OnlyTheMissingStepIsOfferedAndRuns)
{
    upgraded();
    for (const char* c : {"LastIva", "LastPvp", "LastStat"}) {
        cn().Execute(QStringLiteral("ALTER TABLE MesaPedidoLinha ALTER COLUMN %1 DROP DEFAULT").arg(c)); // PostgreSQL only
        exec(QStringLiteral("ALTER TABLE MesaPedidoLinha DROP COLUMN %1").arg(c));
    }
    auto f = screen();
    // Three missing columns belong to one step, so a single box is offered. The tab titles then
    // carry counts, (0) included; with nothing to offer the first tab has none.
    EXPECT_EQ(enabledBoxes(*f), std::vector<int>{19});
    EXPECT_FALSE(f->chkAct[19]->isChecked());
    EXPECT_EQ(f->EcrTab->tabText(0), QString::fromUtf8("1º Grupo (1)"));
    EXPECT_EQ(f->EcrTab->tabText(1), QString::fromUtf8("2º Grupo (0)"));
    EXPECT_EQ(f->EcrTab->tabText(2), QString::fromUtf8("3º Grupo (0)"));

    f->chkAct[19]->setChecked(true);
    EXPECT_TRUE(f->botao[0]->isEnabled());
    f->chkAct[19]->setChecked(false);
    EXPECT_FALSE(f->botao[0]->isEnabled());

    f->chkAct[19]->setChecked(true);
    f->botao[0]->click();
    EXPECT_EQ(titlesOf(QString::fromUtf8("ACTUALIZAÇÃO CONCLUÍDA")), QStringList{PP::Titulo(19)});
    // The screen was built with 45, so this value comes from the screen itself.
    EXPECT_EQ(f->TmpCn->value(), 360);
    EXPECT_TRUE(enabledBoxes(*f).empty());
    EXPECT_TRUE(f->chkAct[19]->isChecked());
    EXPECT_TRUE(f->lblAct->isHidden());
    EXPECT_FALSE(f->chkAct[19]->isHidden());
}

TEST_P(FrmActVerPlovexTest, ChosenStepsRunInAscendingOrderAndFailuresDoNotStopTheRun)
{
    createTables(kBase);
    exec("CREATE INDEX ChkPrimMesaEntidade ON Produto (RefProduto)"); // step 17 fails in phase 2
    auto f = screen();
    EXPECT_EQ(enabledBoxes(*f).size(), size_t(PP::NumPassos));
    // Ticked out of order on purpose: the run goes 3, 8, 17, 18, and 18 completing shows that the
    // failure of 17 did not end it.
    for (int i : {18, 8, 17, 3}) f->chkAct[i]->setChecked(true);
    f->Executar();
    EXPECT_EQ(titlesOf(QString::fromUtf8("ACTUALIZAÇÃO CONCLUÍDA")), (QStringList{PP::Titulo(3), PP::Titulo(8), PP::Titulo(18)}));
    bool failed = false;
    for (const auto& c : kvtest::dialogs().calls)
        if (c.kind == "error" && c.message == "Problemas ao modificar a estrutura das Tabelas.") {
            failed = true;
            EXPECT_FALSE(c.description.isEmpty()) << "the database's error goes with the message";
        }
    EXPECT_TRUE(failed);
    // Once the failure is handled the current error is clear: later dialogs and log records
    // do not carry the old number.
    EXPECT_EQ(DV2004RotinasBase::Valores().ErroCorrente.Number, 0);
    EXPECT_EQ(DV2004RotinasBase::Valores().ErroCorrente.Description, "");
    EXPECT_FALSE(cn().TableExists("MesaEntidade"));
    EXPECT_TRUE(f->chkAct[17]->isEnabled());
    EXPECT_FALSE(f->chkAct[17]->isChecked());
    EXPECT_FALSE(f->chkAct[3]->isEnabled());
    EXPECT_TRUE(f->chkAct[3]->isChecked());
    // Of the four chosen only 17 failed, so three leave the count and 17 stays in it.
    EXPECT_EQ(f->EcrTab->tabText(0), QString::fromUtf8("1º Grupo (%1)").arg(PP::NumPassos - 3));

    const QString out = qEnvironmentVariable("KRAVELO_TEST_OUTPUT");
    // The engine's name in the file name keeps the second engine's picture from overwriting the
    // first.
    if (!out.isEmpty() && QDir().mkpath(out))
        f->grab().save(out + QStringLiteral("/FrmActVerPlovex-%1.png").arg(kvtest::engineName(engine())));
}

TEST_P(FrmActVerPlovexTest, SuperUserRunsADoneStepAgainOnlyAfterYes)
{
    upgraded();
    exec("UPDATE MesaPedidoLinha SET L1ImpLinPM = 5");
    exec("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, StatusLinPM, L1ImpLinPM) VALUES ('M1', 'R', 1, 5)");
    auto f = screen("acdv");
    // No has to come first: it must leave the row untouched (count 0), and Yes then changes that
    // same row (count 1).
    for (int answer : {int(base::DialogService::No), int(base::DialogService::Yes)}) {
        f->Controlo_Click();
        EXPECT_EQ(enabledBoxes(*f).size(), size_t(PP::NumPassos));
        f->chkAct[0]->setChecked(true);
        kvtest::dialogs().clear();
        // Set before Executar, which asks its question and takes the answer within the call.
        kvtest::dialogs().answer(answer);
        f->Executar();
        ASSERT_FALSE(kvtest::dialogs().calls.empty());
        EXPECT_EQ(kvtest::dialogs().calls[0].message, QString::fromUtf8("Confirma esta actualizão de versão"));
        EXPECT_EQ(kvtest::dialogs().calls[0].style, 36);
        const int changed = cn().Scalar("SELECT COUNT(*) FROM MesaPedidoLinha WHERE L1ImpLinPM = 0 AND StatusLinPM = -1").toInt();
        EXPECT_EQ(changed, answer == base::DialogService::Yes ? 1 : 0);
    }
}

TEST_P(FrmActVerPlovexTest, SessaoStepReportsThroughTheObject)
{
    createTables(kBase);
    auto f = screen("joao", 45);
    f->chkAct[20]->setChecked(true);
    f->Executar();
    EXPECT_EQ(f->obChangeBD().TempoCn, 180);
    EXPECT_EQ(titlesOf("Actualização concluída com sucesso. "), QStringList{QString::fromUtf8("Sessão e guia associada")});
    EXPECT_FALSE(f->chkAct[20]->isEnabled());

    // Without the table the object fails in its first phase; the screen shows its properties.
    kvtest::dialogs().clear();
    exec("DROP TABLE Sessao");
    // Looks at the tables again after the drop; until then box 20 is still disabled from the
    // successful run.
    f->VerificaPassos();
    EXPECT_TRUE(f->chkAct[20]->isEnabled());
    f->chkAct[20]->setChecked(true);
    f->Executar();
    bool shown = false;
    for (const auto& c : kvtest::dialogs().calls) {
        if (c.title != "Dorvamelix") continue;
        shown = true;
        EXPECT_TRUE(c.message.startsWith("Falha ao criar a estrutura das Tabelas\r\n(")) << c.message.toStdString();
        EXPECT_TRUE(c.message.contains(")\r\n(1)-(")) << c.message.toStdString();
        EXPECT_TRUE(c.message.contains("(ALTER TABLE Sessao ADD COLUMN IdDocTrans INTEGER")) << c.message.toStdString();
    }
    // Without this the loop would pass even if no such dialog had appeared.
    EXPECT_TRUE(shown);
}

KV_ON_BOTH_ENGINES(FrmActVerPlovexTest);

} // namespace
