/*
 * Drives the workstation settings screen against a throwaway settings folder. A setting is checked
 * in up to three places: the widget that shows it, the running value in Valores(), and the store
 * as ler reads it back. OK carries the widgets into the other two; the other ways out leave the
 * store alone. The theme is different, because it is static state of frm2004Posto and takes effect
 * as soon as it is picked, so leaving without OK has to undo it.
 */
#include "base/RegistoUtilizador.h"
#include "base/ValoresPrograma.h"
#include "support/EcraTeste.h"
#include "ui/frm2004Posto.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "support/DiscoCheio.h"
#include "support/Feito.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace DV2004RotinasBase;

namespace {
// Google Test builds a new fixture for each test, so each one starts with an empty folder, which
// QTemporaryDir removes afterwards.
class PostoTrabalhoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must precede the first screen or saved setting, or the test would work on the settings
        // of whoever runs it.
        qputenv("KRAVELO_SETTINGS_DIR", dir.path().toUtf8());
        Valores().Reset();
        // 45 differs from the 30 that the command time field shows when nothing is stored, which
        // tells apart a field filled from the store's default and one filled from the running
        // value.
        Valores().TempoLigacao = Valores().TempoComando = 45;
        // The theme outlives the screen objects, so it is put back to a known value before each
        // test.
        frm2004Posto::DefineTemaFundo(1);
    }
    void TearDown() override
    {
        qunsetenv("KRAVELO_SETTINGS_DIR");
        Valores().Reset();
    }
    // "#" is the default handed back for a missing key; an expectation of "#" therefore means the
    // key was never written.
    QString ler(const char* s, const char* k) { return RegistoUtilizador::GetSetting(NomeAplicacaoRegisto(), s, k, "#"); }
    void grava(const char* s, const char* k, const char* v) { EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(NomeAplicacaoRegisto(), s, k, v))); }
    QTemporaryDir dir;
};
} // namespace

TEST_F(PostoTrabalhoTest, DefaultsWrittenBackAndRunningValues)
{
    DefineLigacaoPrincipal("Provider=PostgreSQL;SERVER=h;Connect Timeout=15;DATABASE=d");
    frm2004Posto f(true);
    EXPECT_EQ(f.TpCmd->value(), 30);
    EXPECT_EQ(f.TpConn->value(), 45);
    EXPECT_EQ(f.EcrExcel->value(), 7);
    EXPECT_TRUE(f.OptJan[0]->isChecked());
    EXPECT_FALSE(f.NumJanelas->isEnabled());
    EXPECT_EQ(f.ListFundo->currentText(), "Vermelho/Cinza");
    EXPECT_FALSE(f.Command1->isEnabled());
    f.show();
    kvtest::gravaEcra(&f, "frm2004Posto");
    // The connection time in the field and the one in the connection string are different numbers:
    // 30 here turns the string's 15 into 60 on OK.
    f.TpConn->setValue(30);
    f.OptEcra[1]->setChecked(true);
    EXPECT_TRUE(f.NumEcras->isEnabled());
    // No limit of zero can be stored while the option is on: this 0 is saved as 1.
    f.NumEcras->setValue(0);
    f.OK();
    EXPECT_EQ(Valores().TempoComando, 30);
    EXPECT_EQ(Valores().TempoLigacao, 30);
    EXPECT_TRUE(Valores().LigacaoPrincipal.contains("Connect Timeout=60"));
    EXPECT_EQ(ler("Windows", "Activa"), "0");
    // With the limit switched off only Activa is written; Maximo stays absent.
    EXPECT_EQ(ler("Windows", "Maximo"), "#");
    EXPECT_EQ(ler("Ecras", "Activa"), "1");
    EXPECT_EQ(ler("Ecras", "Maximo"), "1");
    EXPECT_EQ(ler("ADODB", "CommandTimeout"), "30");
    EXPECT_EQ(ler("EXCEL", "TIPO"), "7");
    EXPECT_EQ(ler("FUNDO", "Ecra"), "1");
    EXPECT_EQ(ler("PRINT", "DPrint"), "0");
}

// Settings that cannot be written are never taken as saved: the screen says so and stays, and
// the running values are the ones the store still holds.
TEST_F(PostoTrabalhoTest, ASettingsFolderThatCannotBeWrittenKeepsTheScreen)
{
    kvtest::DiscoCheio soLeitura(1024, kvtest::DiscoCheio::SoLeitura);
    if (!soLeitura.ok()) GTEST_SKIP() << soLeitura.porque();
    // Takes the place of the folder chosen in SetUp; TearDown unsets the variable whichever folder
    // it names.
    qputenv("KRAVELO_SETTINGS_DIR", soLeitura.pasta().toUtf8());
    frm2004Posto f(true);
    f.TpCmd->setValue(90);
    // Cleared after the screen is built, so the count below covers only what OK itself raises.
    kvtest::dialogs().clear();
    f.OK();
    ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
    EXPECT_TRUE(kvtest::dialogs().messages()[0].startsWith("As definições do posto não ficaram guardadas: O ficheiro de definições "))
        << kvtest::dialogs().messages()[0].toStdString();
    // 0 is QDialog::Rejected and also the result of a dialog that has not finished, so OK did not
    // accept it.
    EXPECT_EQ(f.result(), 0);
    EXPECT_EQ(Valores().TempoComando, 45);
}

TEST_F(PostoTrabalhoTest, NoLimitShowsZeroAndWindowCountAtLeastOne)
{
    grava("Windows", "Activa", "0");
    grava("Windows", "Maximo", "5");
    frm2004Posto f(true);
    // The stored 5 is not shown, because Activa is "0" and the field shows 0 for no limit.
    EXPECT_EQ(f.NumJanelas->value(), 0);
    f.OptJan[1]->setChecked(true);
    f.NumJanelas->setValue(0);
    // setValue does not emit editingFinished, so the signal is sent by hand; the correction from 0
    // to 1 hangs on it.
    emit f.NumJanelas->editingFinished();
    EXPECT_EQ(f.NumJanelas->value(), 1);
}

TEST_F(PostoTrabalhoTest, NonSupervisorKeepsLockedValues)
{
    grava("PRINT", "DPrint", "1");
    grava("ACESSO", "CTR", "1");
    grava("ACESSO", "USR", " ANA ");
    frm2004Posto f(false);
    EXPECT_FALSE(f.Frame1->isEnabled());
    EXPECT_FALSE(f.FrUsers->isEnabled());
    EXPECT_TRUE(f.TpConn->isEnabled());
    EXPECT_EQ(f.EcrUsr->text(), "ANA");
    // OK must leave the locked settings as they were, apart from the blanks round the user code: "
    // ANA " is stored back as "ANA".
    f.OK();
    EXPECT_EQ(ler("PRINT", "DPrint"), "1");
    EXPECT_EQ(ler("ACESSO", "CTR"), "1");
    EXPECT_EQ(ler("ACESSO", "USR"), "ANA");
    EXPECT_TRUE(Valores().ImpressoraPadrao);
}

TEST_F(PostoTrabalhoTest, ThemeCancelAndPositions)
{
    const auto redesenhos = [] { return kvtest::servicos().calls.count("redesenhaEcraVenda"); };
    frm2004Posto f(true);
    const auto antes = redesenhos();
    f.ListFundo->setCurrentIndex(6);
    emit f.ListFundo->activated(6);
    // Themes count from 1 and list entries from 0, so index 6 is theme 7.
    EXPECT_EQ(frm2004Posto::TemaFundo(), 7);
    EXPECT_EQ(redesenhos(), antes + 1);
    f.Cancelar();
    EXPECT_EQ(frm2004Posto::TemaFundo(), 1);
    EXPECT_EQ(ler("FUNDO", "Ecra"), "#");

    frm2004Posto g(true);
    EXPECT_FALSE(g.Command1->isEnabled());
    g.ChkPos->setChecked(true);
    EXPECT_TRUE(g.Command1->isEnabled());
    g.Command1->click(); // the recorder answers No: nothing deleted, no second notice
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Pretende limpar todos os posicionamentos dos ecrãs?");
    kvtest::dialogs().answer(6);
    g.Command1->click();
    EXPECT_EQ(kvtest::dialogs().messages().last(), "Operação concluída com sucesso");
}

// Every way out but "OK" puts back the theme the screen found, and the sale screen redraws it.
TEST_F(PostoTrabalhoTest, EveryWayOutButOkPutsTheThemeBack)
{
    // One way of leaving the screen, kept as a function so that the same checks run on each. In
    // QDialog, Escape and the close box end in reject(), so a restore tied to the Cancel button
    // alone would miss them.
    struct Saida {
        const char* nome;
        std::function<void(frm2004Posto&)> sai;
    };
    const Saida saidas[] = {
        {"Cancel", [](frm2004Posto& f) { f.CancelButton->click(); }},
        {"Escape", [](frm2004Posto& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"close box", [](frm2004Posto& f) { f.close(); }},
        {"reject", [](frm2004Posto& f) { f.reject(); }},
    };
    const auto redesenhos = [] { return kvtest::servicos().calls.count("redesenhaEcraVenda"); };
    for (const Saida& s : saidas) {
        SCOPED_TRACE(s.nome);
        // Starting from 3 and not from the fixture's 1 shows that the theme found on opening comes
        // back, not a fixed default.
        frm2004Posto::DefineTemaFundo(3);
        frm2004Posto f(true);
        f.show();
        const auto antes = redesenhos();
        f.ListFundo->setCurrentIndex(6);
        emit f.ListFundo->activated(6);
        ASSERT_EQ(frm2004Posto::TemaFundo(), 7);
        ASSERT_EQ(redesenhos(), antes + 1);
        s.sai(f);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), int(QDialog::Rejected));
        EXPECT_EQ(frm2004Posto::TemaFundo(), 3);
        // One redraw came from picking the theme and the second from putting the old one back.
        EXPECT_EQ(redesenhos(), antes + 2) << "the sale screen shows the theme again";
        EXPECT_EQ(ler("FUNDO", "Ecra"), "#");
    }
    frm2004Posto f(true);
    f.show();
    f.ListFundo->setCurrentIndex(4);
    emit f.ListFundo->activated(4);
    f.OKButton->click();
    EXPECT_EQ(frm2004Posto::TemaFundo(), 5);
    // The store held no theme until now, so this 5 can only come from the OK just clicked.
    EXPECT_EQ(ler("FUNDO", "Ecra"), "5");
}
