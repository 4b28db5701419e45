/*
 * Drives the station settings screen through its own controls and compares three places after each
 * step: what the screen shows, what the live settings object holds and what stands in the files of
 * a temporary folder. A test writes the demo settings there, reads them into cfg, opens the screen
 * on that same object with abre() and edits controls. It then calls GuardaDadosEcra, which carries
 * the controls into cfg, or Gravar, which validates first and also writes the files. Dialogs, file
 * choosers and child windows are answered by recorders that outlive a single test, so handlers and
 * recorded messages have to be cleared around the step being measured. ConfPosto runs without a
 * connection, while ConfPostoBD repeats the setup on a company database for the tests that need
 * rows.
 */
#include "config/ui/frmConfPosto.h"

#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/PostoDemo.h"
#include "config/clsPostoVenda.h"
#include "db/Recordset.h"
#include "fiscal/NovaSerie.h"
#include "platform/Cores.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "widgets/BtnEnh.h"
#include "widgets/PainelBotoes.h"
#include "widgets/frmCfgTemplate.h"
#include "widgets/DVMenuVert.h"
#include "widgets/DVPainelBts.h"
#include "widgets/DVTecladoIncCtrl.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <QFileInfo>
#include <QKeyEvent>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The demo station's settings written by the program into a folder of the test's own, read
// back, and the screen opened on them as the sale screen opens it.
struct ConfPosto : ::testing::Test {
    // A new folder for each test, deleted with its contents when the fixture goes. It is declared
    // before cfg, so cfg is destroyed while the folder still exists.
    QTemporaryDir pasta;
    // The screen works on this very object, which is why tests can read the result of a save here.
    // relerDefinicoes replaces it, so a screen has to be opened again after that call to work on
    // the new one.
    std::unique_ptr<clsPostoVenda> cfg;
    void SetUp() override
    {
        // A fatal failure inside SetUp makes gtest skip the test body, so no test runs on a
        // half-written folder.
        ASSERT_TRUE(PostoDemo::EscreverConfiguracaoDemo(pasta.path()));
        relerDefinicoes();
        // Several tests compare the whole list of messages, so anything recorded earlier would
        // make them fail.
        kvtest::dialogs().clear();
    }
    // The mode is a program-wide value rather than part of the fixture. Without this reset, a test
    // that turned production on would change the lists and checks of the tests after it.
    void TearDown() override { DV2004RotinasBase::Valores().ModoProducao = false; }
    // Builds a new object instead of reading again into the old one, so values set only in memory
    // do not survive. The folder and the index go in before ReadFileCFG, which has to know which
    // file to read.
    void relerDefinicoes()
    {
        cfg = std::make_unique<clsPostoVenda>();
        cfg->setPasta(pasta.path());
        cfg->setIndiceConfig(0);
        ASSERT_TRUE(cfg->ReadFileCFG());
    }
    std::unique_ptr<frmConfPosto> abre()
    {
        auto f = std::make_unique<frmConfPosto>(*cfg);
        // Raised by the caller before Abrir. The tests read it afterwards as the sign that the
        // screen is still open: a completed save or leaving by Botao(1) lowers it, and a refused
        // or failed save leaves it true.
        f->bCarrega = true;
        f->Abrir();
        return f;
    }
    // A failed read gives "?" and not an empty array, so a missing file cannot pass for an empty
    // one.
    QByteArray bytes() const { return platform::readFile(cfg->CaminhoFicheiroCfg(), platform::limits::settings).value_or("?"); }
    // The same file cut into lines by the program's own reader, for tests that name the one line
    // that changed.
    QStringList linhas() const { return platform::TextFile::readLines(cfg->CaminhoFicheiroCfg()).value_or(QStringList{"?"}); }
    QString f(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }
};

// A control's own enabled state, whatever the tab frames around it say.
bool activo(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

// The lines of b that a lacks (each line counted as often as it occurs).
QStringList diferencas(const QStringList& a, QStringList b)
{
    // b is a copy, so the caller's list stays whole, and removeOne drops one match or does
    // nothing. With a = {X, MESA_ON=1} and b = {X, MESA_ON=0}, X goes and {MESA_ON=0} is returned;
    // swapping the arguments gives the old line, {MESA_ON=1}.
    for (const QString& l : a) b.removeOne(l);
    return b;
}

} // namespace

// Opening copies the file's values into controls and saving copies them back, so a control that
// rounds, trims or reformats a demo value on the way shows up here as a changed byte.
TEST_F(ConfPosto, SavedUnchangedTheSettingsFileKeepsEveryByte)
{
    const QByteArray antes = bytes();
    auto e = abre();
    e->Gravar();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"CONFIGURAÇÃO CONCLUIDA COM EXITO."}));
    EXPECT_EQ(bytes(), antes);
    // The completed save lowers the flag that abre() raised.
    EXPECT_FALSE(e->bCarrega);
}

// One value changed on each tab: exactly its key changes in the file.
TEST_F(ConfPosto, EachTabChangesExactlyItsKey)
{
    // separador only labels a failure, muda makes the edit on a freshly opened screen, and linha
    // is the complete new line of the file, blanks included.
    struct Caso {
        const char* separador;
        std::function<void(frmConfPosto&)> muda;
        const char* linha;
    };
    // The expected lines fix the conversions. Control indexes count from 0 and the numbered keys
    // from 1, so EcrTxtMod(2) gives LOCAL3 and EcrMenu(0) gives REL_MNU_1. EcrTxt(0) and
    // EcrTxt(16) lose their outer blanks, but LOCAL3 and REL_MNU_1 keep them. Colours are written
    // in decimal: 0x123456 is 1193046. Backup boxes add up as bits: box 0 gives 1 and box 6 gives
    // 64, together 65. The value 5.5 is stored as 6, and a ticked chkCartao is stored as 0.
    const Caso casos[] = {
        {"Geral", [](frmConfPosto& e) { e.EcrTxt(0)->setText("  LOJA 1 "); }, "INTERNA=LOJA 1"},
        {"Opções", [](frmConfPosto& e) { e.chkUsaMesas->setChecked(false); }, "MESA_ON=0"},
        {"Caixa", [](frmConfPosto& e) { e.chkBtTroca->setChecked(true); }, "TRO_ACT=1"},
        {"Movimentos", [](frmConfPosto& e) { e.EcrTxt(16)->setText(" GAV2 "); }, "MODELO_G=GAV2"},
        {"Entradas/Saídas", [](frmConfPosto& e) { e.EcrCombo(12)->setCodigo("SG2"); }, "MOV_SANGRIA=SG2"},
        {"Documentos", [](frmConfPosto& e) { e.ChkImp(4)->setChecked(true); }, "IMP_DOC_AD6= 1 "},
        {"Pagamento", [](frmConfPosto& e) { e.btCorPag(1)->setBackColor(0x123456); }, "COR_10=1193046"},
        {"Locais Impressão", [](frmConfPosto& e) { e.EcrTxtMod(2)->setText(" COZ2 "); }, "LOCAL3= COZ2 "},
        {"Relatorios", [](frmConfPosto& e) { e.EcrMenu(0)->setText(" Vendas"); }, "REL_MNU_1= Vendas"},
        {"Generalidades", [](frmConfPosto& e) { e.ListEstilo->setCurrentIndex(2); }, "ESTILO=2"},
        {"Produtos", [](frmConfPosto& e) { e.EcrLin(0)->setValue(5.5); }, "PR_LIN= 6 "},
        {"Mesas", [](frmConfPosto& e) { e.chkCartao->setChecked(true); }, "CFG_MESA=0"},
        {"Divisão Conta/Rápidos", [](frmConfPosto& e) { e.txtRapidos->setText(" Ementas/2ª feira "); e.RapidosAdicionar(); }, "LI_RPD=Ementas/2ª feira"},
        {"Balanças/Visor", [](frmConfPosto& e) { e.EcrFlag(0)->setChecked(true); }, "BALANCA=1"},
        {"Avançadas", [](frmConfPosto& e) { e.ckhBAK(0)->setChecked(true); e.ckhBAK(6)->setChecked(true); }, "BAK=65"},
        {"Ecrã de Trabalho", [](frmConfPosto& e) { e.PosVisor->setCurrentIndex(1); }, "CFG_VISOR_TOP=1"},
        {"Ecrã de Quantidade", [](frmConfPosto& e) { e.ListLotes->setCurrentIndex(3); }, "LT_ORD=3"},
        {"Diversos", [](frmConfPosto& e) { e.chkSCR->setChecked(true); }, "SCR_ENABLED=1"},
        {"Outros", [](frmConfPosto& e) { e.chkQtNeg->setChecked(true); }, "QT_NEG=1"},
        {"Especiais", [](frmConfPosto& e) { e.chkEdtLin->setChecked(false); }, "ED_LIN=0"},
    };
    // Read once, before the loop, as the state that each case is reset to and compared with.
    const QStringList antes = linhas();
    for (const Caso& c : casos) {
        // Puts the demo file back and rereads it before each case. Otherwise the key changed by
        // the case before would appear as a second difference.
        ASSERT_TRUE(platform::TextFile::writeLines(cfg->CaminhoFicheiroCfg(), antes));
        relerDefinicoes();
        auto e = abre();
        c.muda(*e);
        // Drops what was recorded up to here, so the check below sees the messages of the save
        // alone.
        kvtest::dialogs().clear();
        e->Gravar();
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"CONFIGURAÇÃO CONCLUIDA COM EXITO."})) << c.separador;
        const QStringList depois = linhas();
        // The list must hold exactly one line, so an edit that also disturbed another key fails.
        // The reversed difference, the old lines that disappeared, is there only for the failure
        // text.
        EXPECT_EQ(diferencas(antes, depois), QStringList({QString::fromUtf8(c.linha)}))
            << c.separador << ": " << diferencas(depois, antes).join(" | ").toStdString();
    }
}

// ValidaConfiguracao returns the verdict and leaves its text in MensagemValidacao. It does not
// stop at the first failure: later checks overwrite the message of earlier ones, so their order
// decides what the operator reads.
TEST_F(ConfPosto, ValidationMessagesAndWhichCheckWins)
{
    // producao is applied before the screen opens and prepara after it. An accepted case expects
    // an empty mensagem.
    struct Caso {
        const char* nome;
        std::function<void(frmConfPosto&)> prepara;
        bool producao;
        bool valido;
        const char* mensagem;
    };
    // Builds an edit that empties the given lists. The array behind an initializer_list does not
    // outlive the call expression, so the returned lambda keeps its own vector of the indexes.
    auto vazio = [](std::initializer_list<int> l) {
        return [listas = std::vector<int>(l)](frmConfPosto& e) {
            for (int i : listas) e.EcrCombo(i)->setCodigo("");
        };
    };
    // With lists 0 and 1 both empty, the entity text replaces the document text, and with every
    // required list empty the last one, purchases, remains. A code made of blanks counts as empty.
    // A voucher choice above 0 needs a product in EcrProduto(5): choice 3 without one is refused,
    // choice 8 with "X" passes and choice 0 asks for nothing. Production skips lists 3 and 13 and
    // the voucher, yet still refuses an empty list 2.
    const Caso casos[] = {
        {"demo station", [](frmConfPosto&) {}, false, true, ""},
        {"document", vazio({0}), false, false, "Documento não definido."},
        {"document and entity: the later wins", vazio({0, 1}), false, false, "Entidade não definida."},
        {"warehouse of blanks", [](frmConfPosto& e) { e.EcrCombo(2)->setCodigo("   "); }, false, false, "Armazem não definido."},
        {"till account", vazio({3}), false, false, "Conta de movimento não definida."},
        {"receipt kind", vazio({4}), false, false, "Tipo de movimento não definido."},
        {"opening", vazio({5}), false, false, "Movimento de Abertura não definido."},
        {"closing", vazio({9}), false, false, "Movimento de Fecho não definido."},
        {"top-up", vazio({10}), false, false, "Movimento de Reforço não definido."},
        {"change float", vazio({11}), false, false, "Movimento de Trocos não definido."},
        {"withdrawal", vazio({12}), false, false, "Movimento de Sangria não definido."},
        {"purchase", vazio({13}), false, false, "Movimento de Compras não definido."},
        {"every list", vazio({0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13}), false, false, "Movimento de Compras não definido."},
        {"voucher without product", [](frmConfPosto& e) { e.EcrListVD->setCurrentIndex(3); }, false, false,
         "verifique as configurações do vale de desconto..."},
        {"voucher after an earlier failure", [](frmConfPosto& e) { e.EcrCombo(0)->setCodigo(""); e.EcrListVD->setCurrentIndex(1); }, false, false,
         "verifique as configurações do vale de desconto..."},
        {"voucher with a product", [](frmConfPosto& e) { e.EcrListVD->setCurrentIndex(8); e.EcrProduto(5)->setText("X"); }, false, true, ""},
        {"voucher unused, no product", [](frmConfPosto& e) { e.EcrListVD->setCurrentIndex(0); }, false, true, ""},
        {"production: till and voucher not checked", [](frmConfPosto& e) { e.EcrCombo(3)->setCodigo(""); e.EcrCombo(13)->setCodigo(""); e.EcrListVD->setCurrentIndex(2); }, true, true, ""},
        {"production: warehouse still checked", vazio({2}), true, false, "Armazem não definido."},
    };
    for (const Caso& c : casos) {
        // Has to come before abre(), because the screen picks its tables and conditions from the
        // mode while it opens, as ListConditionsOnAProductionTerminal shows.
        DV2004RotinasBase::Valores().ModoProducao = c.producao;
        // A new screen fills its controls from cfg again, so the lists emptied by one case are
        // back for the next.
        auto e = abre();
        c.prepara(*e);
        EXPECT_EQ(e->ValidaConfiguracao(), c.valido) << c.nome;
        EXPECT_EQ(e->MensagemValidacao, QString::fromUtf8(c.mensagem)) << c.nome;
    }
}

// Validation has to finish before anything is copied: a refused save may not leave cfg, the
// settings file or the device files partly updated.
TEST_F(ConfPosto, RefusedSaveShowsTheMessageAndLeavesSettingsAndFileAlone)
{
    const QByteArray antes = bytes();
    auto e = abre();
    e->EcrCombo(5)->setCodigo("");
    // A valid change beside the invalid one. It must be held back too, which the UsaMesas check
    // below confirms.
    e->chkUsaMesas->setChecked(false);
    e->Gravar();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Movimento de Abertura não definido.");
    EXPECT_EQ(kvtest::dialogs().calls[0].style, 16);
    EXPECT_EQ(bytes(), antes);
    EXPECT_TRUE(cfg->UsaMesas());
    EXPECT_EQ(cfg->AbtCaixaCodigo(), "ABT");
    EXPECT_TRUE(e->bCarrega);
    // A completed save creates this file even when it was missing, so its absence shows that the
    // save stopped before the device files.
    EXPECT_FALSE(QFileInfo::exists(f("CFGVISOR.txt")));
}

// Sets controls to awkward values, runs the transfer into cfg without saving, and checks how each
// value is converted. Two later passes on the same screen cover the lower limits and the
// switched-off options.
TEST_F(ConfPosto, TransferConversions)
{
    // Values the transfer must leave alone, checked at the end of the first pass. Print flags 10
    // and 11 get opposite values, so a transfer that set both to the same thing would be caught.
    cfg->setTipoDocCodigo(9, "KEEP9");
    cfg->setTipoDocPrint(10, true);
    cfg->setTipoDocPrint(11, false);
    // The menu and user fields store from slot 1 on (EcrUsr(5) goes to RelUser(6)), so slot 0 must
    // still hold R0 afterwards.
    cfg->setRelMenu(0, "R0");
    auto e = abre();
    // Position -1 means nothing is selected. TipoPreco and Shutdown store the -1 itself, while
    // EcrAtalhos at -1 is stored as false.
    e->EcrList(0)->setCurrentIndex(-1);
    // The box and the setting have opposite senses: ticking automatic orders turns PedidosManuais
    // off.
    e->ChkPedAuto->setChecked(true);
    e->ecrStock->setChecked(true);
    // Trimming depends on the field. This model loses its outer blanks, while the location model
    // and the report user below keep theirs.
    e->EcrTxt(4)->setText("  DOSFS2  ");
    e->EcrTxtMod(0)->setText(" COZ ");
    e->EcrUsr(5)->setText(" ana ");
    // No receipt type stands behind this code here, so the id stored for it is 0.
    e->EcrCombo(26)->setCodigo("ZZ");
    // One border colour feeds two colour numbers, 35 and 67. Code that changes one of them has to
    // keep the other in step.
    e->btn_Cor(11)->setBorderColor(0x00ABCDEF);
    e->chkBordas(2)->setTristate(true);
    // Only a full tick counts as visible: the half-ticked third state is stored as false.
    e->chkBordas(2)->setCheckState(Qt::PartiallyChecked);
    // Column counts become whole numbers with halves going to the even neighbour: 4.5 gives 4
    // here, and 5.5 gives 6 in the PR_LIN case. The outline width on the next line keeps its
    // fraction, 1.5.
    e->EcrCol(0)->setValue(4.5);
    e->NBordo(0)->setValue(1.5);
    e->EcrAtalhos->setCurrentIndex(-1);
    e->EcrShutdown->setCurrentIndex(-1);
    // The width is held between 75 and 200: 250 becomes 200, 50 becomes 75 and 120 stays. The
    // control is corrected along with the setting, so the screen shows what was stored.
    e->EcrLarg->setValue(250);
    e->GuardaDadosEcra();
    clsPostoVenda& c = *cfg;
    EXPECT_EQ(c.TipoPreco(), -1);
    EXPECT_FALSE(c.PedidosManuais());
    EXPECT_EQ(c.StockNegativo(), 1);
    EXPECT_EQ(c.TipoDocModelo(0), "DOSFS2");
    EXPECT_EQ(c.ModeloLocal(1), " COZ ");
    EXPECT_EQ(c.RelUser(6), " ana ");
    EXPECT_EQ(c.RelMenu(0), "R0");
    EXPECT_EQ(c.ReciboID(), 0);
    EXPECT_EQ(c.CorTouch(35), 0x00ABCDEF);
    EXPECT_EQ(c.CorTouch(67), 0x00ABCDEF);
    EXPECT_FALSE(c.BT_BorderVisible(3));
    EXPECT_EQ(c.ProdutoColunas(), 4);
    EXPECT_FLOAT_EQ(c.Contorno(0), 1.5f);
    EXPECT_FALSE(c.AtalhoDireita());
    EXPECT_EQ(c.Shutdown(), -1);
    EXPECT_EQ(c.LarguraConta(), 200);
    EXPECT_EQ(e->EcrLarg->value(), 200);
    EXPECT_EQ(c.TipoDocCodigo(9), "KEEP9");
    EXPECT_TRUE(c.TipoDocPrint(10));
    EXPECT_FALSE(c.TipoDocPrint(11));
    EXPECT_EQ(c.DocVDE(), 0);

    e->EcrLarg->setValue(50);
    // With this flag off, the display number is stored as 1 although position 2 is selected. With
    // the flag on and nothing selected, it is 0.
    e->EcrFlag(1)->setChecked(false);
    e->EcrlisttMon->setCurrentIndex(2);
    e->chkInv->setChecked(false);
    // The dependent box is ticked after its governing box is cleared, a state that the box's own
    // change handling does not undo. The transfer therefore has to look at the governing box
    // itself, and it stores false.
    e->ChkAtCode->setChecked(false);
    e->ChkATCodeOb->setChecked(true);
    // Clears all seven backup boxes, whose bits then add up to 0.
    for (int i = 0; i < 7; ++i) e->ckhBAK(i)->setChecked(false);
    e->GuardaDadosEcra();
    EXPECT_EQ(c.LarguraConta(), 75);
    EXPECT_EQ(c.VisorExternoNum(), 1);
    EXPECT_EQ(c.InventarioID(), 0);
    EXPECT_FALSE(c.CodeATObriga());
    EXPECT_EQ(c.Backup(), 0);
    e->EcrFlag(1)->setChecked(true);
    e->EcrlisttMon->setCurrentIndex(-1);
    e->EcrLarg->setValue(120);
    e->GuardaDadosEcra();
    EXPECT_EQ(c.VisorExternoNum(), 0);
    EXPECT_EQ(c.LarguraConta(), 120);
}

// Two kinds of dependence are covered. Some options are cleared as well as disabled when their
// governing box changes; others are just disabled and keep their value.
TEST_F(ConfPosto, DependentOptionsFollowTheirGoverningBox)
{
    auto e = abre();
    e->ChkAtCode->setChecked(true);
    e->ChkATCodeOb->setChecked(true);
    e->ChkAtCode->setChecked(false);
    // Uses activo and not isEnabled, because the frames of tabs that are not shown are disabled
    // and would make isEnabled false for their controls whatever the governing box says.
    EXPECT_FALSE(activo(e->ChkATCodeOb));
    e->ChkAtCode->setChecked(true);
    EXPECT_TRUE(activo(e->ChkATCodeOb));
    // Enabling the option again does not bring the old tick back; the operator has to choose it
    // anew.
    EXPECT_FALSE(e->ChkATCodeOb->isChecked());

    e->chkCtrMesa->setChecked(true);
    // Here the sense is reversed: ticking the governing box clears and disables the dependent one,
    // and unticking it enables the box without restoring the tick.
    e->ChkPedAuto->setChecked(true);
    EXPECT_FALSE(e->chkCtrMesa->isChecked());
    EXPECT_FALSE(activo(e->chkCtrMesa));
    e->ChkPedAuto->setChecked(false);
    EXPECT_TRUE(activo(e->chkCtrMesa));
    EXPECT_FALSE(e->chkCtrMesa->isChecked());

    e->ChkNotasQT->setChecked(true);
    e->ChkNotasDE->setChecked(true);
    e->ChkNotasQT->setChecked(false);
    EXPECT_FALSE(e->ChkNotasDE->isChecked());
    EXPECT_FALSE(activo(e->ChkNotasDE));

    e->chkEnviaAT->setChecked(false);
    EXPECT_FALSE(activo(e->TpEnvioAT));
    e->chkEnviaAT->setChecked(true);
    EXPECT_TRUE(activo(e->TpEnvioAT));

    // A disabled amount or table code keeps its value, and the save still takes it.
    e->ValorImpAuto->setValue(12.5);
    e->chkImpAuto->setChecked(false);
    EXPECT_FALSE(activo(e->ValorImpAuto));
    e->MesaFixa->setText("M07");
    e->chkUsaMesas->setChecked(true);
    EXPECT_FALSE(activo(e->MesaFixa));
    e->EcrFlag(1)->setChecked(false);
    EXPECT_FALSE(activo(e->EcrlisttMon));
    e->EcrFlag(1)->setChecked(true);
    EXPECT_TRUE(activo(e->EcrlisttMon));
    e->GuardaDadosEcra();
    EXPECT_EQ(cfg->CodigoMesaFixa(), "M07");
    // Compared as Currency, the type the setting holds, so the amount must match exactly.
    EXPECT_EQ(cfg->ImpressaoAutoValor(), Currency::fromDouble(12.5));
}

TEST_F(ConfPosto, QuickPagesAddRemoveAndMoveUp)
{
    auto e = abre();
    // Reads the list widget afresh at each call, so one lambda serves every comparison in the
    // test.
    auto itens = [&] {
        QStringList r;
        for (int i = 0; i < e->ListaRapidos->count(); ++i) r << e->ListaRapidos->item(i)->text();
        return r;
    };
    // Five entries leave three rows: " Ementas " is stored trimmed, "EMENTAS" is refused as a
    // duplicate because case is ignored, and the empty text is skipped. The entry box is not
    // cleared after adding.
    for (const char* t : {" Ementas ", "Bebidas", "EMENTAS", "", "Ementas/2ª feira"}) {
        e->txtRapidos->setText(QString::fromUtf8(t));
        e->RapidosAdicionar();
    }
    EXPECT_EQ(itens(), QStringList({"Ementas", "Bebidas", "Ementas/2ª feira"}));
    EXPECT_EQ(e->txtRapidos->text(), "Ementas/2ª feira");
    e->ListaRapidos->setCurrentRow(0);
    // Moving the first row up takes it round to the end, so A, B, C becomes B, C, A. The selection
    // travels with the item, from row 0 to row 2, so a second press goes on moving the same page.
    e->RapidosSubir();
    EXPECT_EQ(itens(), QStringList({"Bebidas", "Ementas/2ª feira", "Ementas"}));
    EXPECT_EQ(e->ListaRapidos->currentRow(), 2);
    e->RapidosSubir();
    EXPECT_EQ(itens(), QStringList({"Bebidas", "Ementas", "Ementas/2ª feira"}));
    EXPECT_EQ(e->ListaRapidos->currentRow(), 1);
    e->ListaRapidos->setCurrentRow(2);
    // After the last row is removed the selection falls on the new last row, so pressing the
    // button repeatedly empties the list. The two later calls rely on this.
    e->RapidosRemover();
    EXPECT_EQ(itens(), QStringList({"Bebidas", "Ementas"}));
    EXPECT_EQ(e->ListaRapidos->currentRow(), 1);
    e->GuardaDadosEcra();
    // The stored pages are numbered from 1, while the rows of the widget start at 0.
    ASSERT_EQ(cfg->RapidosConta(), 2);
    EXPECT_EQ(cfg->RapidosLista(1), "Bebidas");
    EXPECT_EQ(cfg->RapidosLista(2), "Ementas");
    e->RapidosRemover();
    e->RapidosRemover();
    EXPECT_TRUE(itens().isEmpty());
    e->txtRapidos->setText("Só");
    e->RapidosAdicionar();
    e->ListaRapidos->setCurrentRow(0);
    // With a single row, moving up has nowhere to go and must neither lose nor duplicate it.
    e->RapidosSubir();
    EXPECT_EQ(itens(), QStringList({"Só"}));
}

TEST_F(ConfPosto, DeviceFilesAreEditedAsPlainTextAndRewrittenOnSave)
{
    // Written with CRLF and a final line end. The editor shows plain LF lines and leaves out the
    // empty last line.
    ASSERT_TRUE(platform::writeFile(f("CFGVISOR.txt"), "PORTA=1\r\nVEL=9600\r\n"));
    auto e = abre();
    EXPECT_EQ(e->cfgVisor->toPlainText(), "PORTA=1\nVEL=9600");
    EXPECT_EQ(e->cfgBalanca->toPlainText().toStdString(), "# FICHEIRO NÃO EXISTENTE");
    EXPECT_FALSE(e->btVisor(0)->isEnabled());
    // The display buttons are on this tab, and the controls of a tab that is not shown are
    // disabled. The enabled checks and the clicks below depend on it being in front.
    e->ssTabBase->setCurrentIndex(3);
    e->cfgVisor->setPlainText("PORTA=2\nVEL=9600");
    EXPECT_TRUE(e->btVisor(0)->isEnabled());
    EXPECT_TRUE(e->btVisor(1)->isEnabled());
    // Button 1 reads the file again and drops the edit, after which there is nothing to save and
    // both buttons have no work left.
    e->btVisor(1)->click();
    EXPECT_EQ(e->cfgVisor->toPlainText(), "PORTA=1\nVEL=9600");
    EXPECT_FALSE(e->btVisor(0)->isEnabled());
    e->cfgVisor->setPlainText("PORTA=3");
    // Button 0 writes the editor's text to the file at once, without the full save, and adds no
    // line end after the last line.
    e->btVisor(0)->click();
    EXPECT_EQ(platform::readFile(f("CFGVISOR.txt"), 1000).value_or("?"), "PORTA=3");
    EXPECT_FALSE(e->btVisor(1)->isEnabled());

    // Every save writes both, the scale file created from its editor.
    e->cfgBalanca->setPlainText("BAL=1\nBAUD=2400");
    e->Gravar();
    // Lines are joined with CRLF on disk, again with none after the last one, whatever the editor
    // uses internally.
    EXPECT_EQ(platform::readFile(f("CFGBAL.txt"), 1000).value_or("?"), "BAL=1\r\nBAUD=2400");
    EXPECT_EQ(platform::readFile(f("CFGVISOR.txt"), 1000).value_or("?"), "PORTA=3");

    // A device file that cannot be written: its own message, and nothing of the save is kept:
    // the settings file (written before it) back as it was, the display file untouched, the
    // live settings unchanged and the screen still open.
    QFile::remove(f("CFGBAL.txt"));
    // A folder of this name cannot be opened as a file for writing, so the failure does not depend
    // on the permissions of whoever runs the tests.
    ASSERT_TRUE(QDir(pasta.path()).mkdir("CFGBAL.txt"));
    relerDefinicoes();
    auto e2 = abre();
    const QStringList antes = linhas();
    // Guards the test itself: if the file already held QT_NEG=1, ticking the box would change
    // nothing and the unchanged checks below would prove nothing.
    ASSERT_TRUE(antes.contains("QT_NEG=0"));
    kvtest::dialogs().clear();
    // One edit for the settings file and one for the display file, so that each has something that
    // could wrongly remain after the failure.
    e2->chkQtNeg->setChecked(true);
    e2->cfgVisor->setPlainText("PORTA=9");
    e2->Gravar();
    EXPECT_TRUE(kvtest::dialogs().messages().contains(QStringLiteral("FALHA AO GRAVAR CONFIGURAÇÕES DA BALANÇA."))) << kvtest::dialogs().messages().join(" | ").toStdString();
    EXPECT_FALSE(kvtest::dialogs().messages().contains(QStringLiteral("CONFIGURAÇÃO CONCLUIDA COM EXITO.")));
    EXPECT_EQ(linhas(), antes);
    EXPECT_EQ(platform::readFile(f("CFGVISOR.txt"), 1000).value_or("?"), "PORTA=3");
    EXPECT_FALSE(cfg->QtNegativa());
    EXPECT_TRUE(e2->bCarrega);
}

// A device file that cannot be read first could not be put back if a later file failed: the
// save stops before writing anything, where the scale file was left with the new contents
// beside the settings put back.
TEST_F(ConfPosto, AFileThatCouldNotBePutBackStopsTheSaveBeforeAnyWrite)
{
    // One byte over the size limit given to the reader. The file exists and could be overwritten,
    // but its old contents cannot be fetched first, so no copy would be available to restore.
    const QByteArray grande(int(platform::limits::settings) + 1, 'x');
    ASSERT_TRUE(platform::writeFile(f("CFGBAL.txt"), grande));
    // Makes the display file impossible to write, the later failure that would have required
    // putting the scale file back.
    ASSERT_TRUE(QDir(pasta.path()).mkdir("CFGVISOR.txt"));
    const QByteArray antes = bytes();
    auto e = abre();
    // Opening on two files that cannot be read may record messages of its own, and these are
    // dropped here.
    kvtest::dialogs().clear();
    e->chkQtNeg->setChecked(true);
    e->cfgBalanca->setPlainText("BAL=1");
    e->Gravar();
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    EXPECT_EQ(kvtest::dialogs().calls.back().message, "FALHA AO GRAVAR CONFIGURAÇÕES DA BALANÇA.");
    EXPECT_EQ(bytes(), antes);
    // The file is too big for the reader used elsewhere, so its size is compared. Writing the
    // editor's text would have shrunk it to 5 bytes.
    EXPECT_EQ(QFileInfo(f("CFGBAL.txt")).size(), grande.size()) << "the scale file untouched";
    EXPECT_FALSE(cfg->QtNegativa());
    EXPECT_TRUE(e->bCarrega);
}

TEST_F(ConfPosto, ColourSamplesTakeTheChosenColourOrKeepTheirOwn)
{
    auto e = abre();
    int32_t escolha = 0x00112233;
    bool confirma = true;
    // Answers in place of the colour dialog. The current colour comes in by reference, and the
    // return value says whether the operator confirmed. Both locals are captured by reference, so
    // the test can change the answer between clicks.
    e->abridores.EscolheCor = [&](int32_t& cor, QWidget*) {
        if (confirma) cor = escolha;
        return confirma;
    };
    e->CorFundo(0)->setBackColor(5);
    confirma = false;
    // The signal is emitted directly because the swatch's tab is not in front: a click() on a
    // disabled control would do nothing.
    emit e->CorFundo(0)->clicked();
    EXPECT_EQ(e->CorFundo(0)->BackColor(), 5);
    confirma = true;
    emit e->CorFundo(0)->clicked();
    EXPECT_EQ(e->CorFundo(0)->BackColor(), escolha);
    // One choice reaches both the label's text colour and the letters of the sample keyboard.
    emit e->btn_Cor(3)->clicked();
    EXPECT_EQ(e->lbl_Cor(3)->ForeColor(), escolha);
    EXPECT_EQ(e->Teclado->LetraCor(), quint32(escolha));
    escolha = 0x00445566;
    // The menu signal of the same kind of button chooses the border colour, where clicked chooses
    // the text colour.
    emit e->btn_Cor(11)->menu();
    EXPECT_EQ(e->btn_Cor(11)->BorderColor(), escolha);
    e->chkBordas(0)->setChecked(true);
    EXPECT_TRUE(e->btn_Cor(7)->BorderVisible());
    e->chkBordas(0)->setChecked(false);
    EXPECT_FALSE(e->btn_Cor(7)->BorderVisible());
    e->GuardaDadosEcra();
    EXPECT_EQ(cfg->CorTouch(5), 0x00112233);
    EXPECT_EQ(cfg->CorTouch(36), 0x00112233);
    EXPECT_EQ(cfg->CorTouch(35), 0x00445566);
    EXPECT_EQ(cfg->CorTouch(67), 0x00445566);
}

// Every tab and page at the smallest screen and a larger one: nothing leaves the window.
TEST_F(ConfPosto, EveryTabFitsTheScreen)
{
    ASSERT_TRUE(platform::writeFile(f("CFGVISOR.txt"), "PORTA=1\r\n"));
    for (const QSize tamanho : {QSize(800, 600), QSize(1280, 800)}) {
        auto e = abre();
        e->resize(tamanho);
        e->move(0, 0);
        e->show();
        // Lets Qt carry out the pending layout before positions are measured; before that,
        // controls may still have their old geometry.
        QApplication::processEvents();
        struct Pagina {
            QTabWidget* t;
            int i;
        };
        // Checks one page and saves its picture. teclasFora returns the controls that leave the
        // given rectangle, so the joined text must be empty, and when it is not, the failure shows
        // the offenders.
        auto fotografa = [&](const QString& nome) {
            QApplication::processEvents();
            EXPECT_EQ(kvtest::teclasFora(e.get(), QRect(e->mapToGlobal(QPoint(0, 0)), tamanho)).join(" | ").toStdString(), "") << nome.toStdString();
            kvtest::gravaEcra(e.get(), QStringLiteral("frmConfPosto_%1x%2_%3").arg(tamanho.width()).arg(tamanho.height()).arg(nome));
        };
        for (int b = 0; b < e->ssTabBase->count(); ++b) {
            e->ssTabBase->setCurrentIndex(b);
            // Tabs 0, 1 and 4 contain a tab widget of their own, whose pages have to be visited
            // one by one. The others are a single page.
            QTabWidget* inner = b == 0 ? e->SSTab1 : b == 1 ? e->SSTab2 : b == 4 ? e->ssTabCfg : nullptr;
            if (!inner) {
                fotografa(QString::number(b));
                continue;
            }
            for (int k = 0; k < inner->count(); ++k) {
                inner->setCurrentIndex(k);
                // Page 4 of the first inner widget holds a third level. Its pictures carry three
                // numbers, so page 2 inside it is named 0_4_2.
                if (inner == e->SSTab1 && k == 4) {
                    for (int p = 0; p < e->SSTab3->count(); ++p) {
                        e->SSTab3->setCurrentIndex(p);
                        fotografa(QStringLiteral("%1_%2_%3").arg(b).arg(k).arg(p));
                    }
                } else fotografa(QStringLiteral("%1_%2").arg(b).arg(k));
            }
        }
        e->hide();
    }
}

// Disabling the frames of hidden pages keeps the keyboard and programmatic clicks away from
// controls the operator cannot see. Changing a page has to enable the new frame and disable the
// old one.
TEST_F(ConfPosto, OnlyTheShownTabTakesInputAndLeavingChangesNothing)
{
    auto e = abre();
    EXPECT_TRUE(e->frEcrBase(0)->isEnabled());
    EXPECT_FALSE(e->frEcrBase(1)->isEnabled());
    EXPECT_FALSE(e->frEcrBase(4)->isEnabled());
    EXPECT_FALSE(e->frEcrTab(7)->isEnabled());
    EXPECT_TRUE(e->frEcrTab(0)->isEnabled());
    EXPECT_FALSE(e->frEcrTab(1)->isEnabled());
    e->ssTabBase->setCurrentIndex(3);
    EXPECT_FALSE(e->frEcrBase(0)->isEnabled());
    EXPECT_TRUE(e->frEcrBase(3)->isEnabled());
    e->ssTabBase->setCurrentIndex(0);
    e->SSTab1->setCurrentIndex(5);
    EXPECT_TRUE(e->frEcrTab(5)->isEnabled());
    EXPECT_FALSE(e->frEcrTab(0)->isEnabled());

    const QByteArray antes = bytes();
    e->chkUsaMesas->setChecked(false);
    // Leaves without saving. The edit made just before has to vanish: neither cfg nor the file may
    // take it.
    e->Botao(1)->click();
    EXPECT_TRUE(cfg->UsaMesas());
    EXPECT_EQ(bytes(), antes);
    EXPECT_FALSE(e->bCarrega);
    EXPECT_EQ(e->windowTitle(), "KRAVELO");
    EXPECT_EQ(e->Botao(1)->toolTip(), "Sair sem Gravar");
}

// The mode decides both the table and the filter of the lists. Outside production, list 0 is
// limited by SAFTTipoDoc and entities come from Cliente; in production, lists 0 and 14 drop that
// filter and entities come from Entidade with no condition. List 26 is filtered by SAFTTipoDoc in
// production as well.
TEST_F(ConfPosto, ListConditionsOnAProductionTerminal)
{
    auto e = abre();
    EXPECT_TRUE(e->EcrCombo(0)->Condicao.contains("SAFTTipoDoc IN ( 1, 19, 27 )"));
    EXPECT_TRUE(e->EcrCombo(31)->Condicao.contains("SAFTTipoDoc = 34"));
    EXPECT_TRUE(e->EcrCombo(25)->Condicao.contains("SAFTTipoDoc = 12"));
    EXPECT_EQ(e->EcrCombo(1)->Tabela, "Cliente");
    EXPECT_FALSE(activo(e->chkTP));
    // The first screen was filled before this change, so a second one is opened to see the
    // production conditions.
    DV2004RotinasBase::Valores().ModoProducao = true;
    auto p = abre();
    EXPECT_TRUE(p->EcrCombo(0)->Condicao.startsWith(" WHERE DestTipodoc = 0 AND TipoDoc = 0"));
    EXPECT_FALSE(p->EcrCombo(0)->Condicao.contains("SAFTTipoDoc"));
    EXPECT_FALSE(p->EcrCombo(14)->Condicao.contains("SAFTTipoDoc"));
    EXPECT_EQ(p->EcrCombo(1)->Tabela, "Entidade");
    EXPECT_TRUE(p->EcrCombo(1)->Condicao.isEmpty());
    EXPECT_TRUE(p->EcrCombo(26)->Condicao.contains("SAFTTipoDoc = 9"));
    EXPECT_TRUE(activo(p->chkTP));
}

namespace {

// The screen on the demo company's database: its lists hold rows.
struct ConfPostoBD : kvtest::DbTest {
    QTemporaryDir pasta;
    std::unique_ptr<clsPostoVenda> cfg;
    void SetUp() override
    {
        // The base fixture prepares the database side first, before a company database can be
        // created on it and its connection taken with cn().
        kvtest::DbTest::SetUp();
        createCompanyDatabase(true);
        ASSERT_TRUE(PostoDemo::EscreverConfiguracaoDemo(pasta.path()));
        cfg = std::make_unique<clsPostoVenda>();
        cfg->setPasta(pasta.path());
        cfg->setIndiceConfig(0);
        ASSERT_TRUE(cfg->ReadFileCFG());
        // The screen gets its connection through cfg, so this has to be set before abre(), which
        // loads the lists.
        cfg->setAdoCn(&cn());
        kvtest::dialogs().clear();
    }
    std::unique_ptr<frmConfPosto> abre()
    {
        auto f = std::make_unique<frmConfPosto>(*cfg);
        f->bCarrega = true;
        f->Abrir();
        return f;
    }
};

} // namespace

TEST_P(ConfPostoBD, ListsHoldTheCompanysRowsAndAnUnchangedSaveKeepsTheFile)
{
    const QByteArray antes = platform::readFile(cfg->CaminhoFicheiroCfg(), platform::limits::settings).value_or("?");
    auto e = abre();
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(" | ").toStdString();
    // The same lists whose absence ValidaConfiguracao refuses. Each must have rows and hold a code
    // that Existe() accepts, or the unchanged save below could not go through.
    for (int i : {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13}) {
        EXPECT_GT(e->EcrCombo(i)->Linhas(), 0) << i;
        EXPECT_TRUE(e->EcrCombo(i)->Existe()) << i << " " << e->EcrCombo(i)->Codigo().toStdString();
    }
    // The document lists 0 and 30 are limited to active documents, while list 23 is deliberately
    // checked to have no such limit.
    EXPECT_TRUE(e->EcrCombo(0)->Condicao.contains("ActivoDoc = 1"));
    EXPECT_TRUE(e->EcrCombo(30)->Condicao.contains("ActivoDoc = 1"));
    EXPECT_FALSE(e->EcrCombo(23)->Condicao.contains("ActivoDoc"));
    // The sale document list offers only simplified invoices, invoices and receipts-invoices.
    for (int k = 0; k < e->EcrCombo(0)->count(); ++k) EXPECT_FALSE(e->EcrCombo(0)->itemText(k).startsWith("NC")) << k;
    e->Gravar();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"CONFIGURAÇÃO CONCLUIDA COM EXITO."}));
    EXPECT_EQ(platform::readFile(cfg->CaminhoFicheiroCfg(), platform::limits::settings).value_or("?"), antes);

    // A receipt type chosen in its list is stored by its id.
    if (e->EcrCombo(26)->Linhas() > 0) {
        // The first screen has already been saved and closed, so a new one is opened for this
        // choice.
        auto r = abre();
        r->EcrCombo(26)->setCurrentIndex(0);
        r->GuardaDadosEcra();
        // IdSel() gives text and ReciboID a number, so the id is turned into text for the
        // comparison. The second check rules out 0, which is what an unmatched code gives.
        EXPECT_EQ(QString::number(cfg->ReciboID()), r->EcrCombo(26)->IdSel());
        EXPECT_NE(cfg->ReciboID(), 0);
    }
}

TEST_P(ConfPostoBD, ProductFieldsLookTheReferenceUp)
{
    // Stores a reference with an acute accent where the operator will type an apostrophe. The
    // lookup has to treat the two alike.
    exec("UPDATE Produto SET RefProduto = 'O´NEIL' WHERE RefProduto = 'CAF003'");
    auto e = abre();
    QLineEdit* p = e->EcrProduto(0);
    p->setText("  O'NEIL ");
    // Finds the product despite the outer blanks and the different quote, then replaces the typed
    // text with the reference as stored. The product's id goes into the Tag property, where "0"
    // means no product.
    e->ValidaProduto(0);
    EXPECT_EQ(p->text(), "O´NEIL");
    EXPECT_EQ(e->EcrDesc(0)->text(), "Galão");
    EXPECT_NE(p->property("Tag").toString(), "0");
    EXPECT_TRUE(kvtest::dialogs().calls.empty());

    p->setText("NAOHA");
    // An unknown reference gives one message and empties text, description and Tag together, so no
    // id of the previous product stays behind an empty field.
    e->ValidaProduto(0);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Produto não Existente!");
    EXPECT_EQ(kvtest::dialogs().calls[0].style, 64);
    EXPECT_EQ(p->text(), "");
    EXPECT_EQ(e->EcrDesc(0)->text(), "");
    EXPECT_EQ(p->property("Tag").toString(), "0");

    // F11 opens the picker from the field's text; other keys pass.
    QString pedido;
    // Answers in place of the product picker. The field's trimmed text comes in through ref, and
    // the choice goes back through ref, id and desc, which the screen trims before showing: "
    // CAF001 " becomes CAF001.
    e->abridores.EscolheProduto = [&](QString& ref, QString& id, QString& desc, QWidget*) {
        pedido = ref;
        ref = " CAF001 ";
        id = "7";
        desc = " Café ";
        return true;
    };
    e->EcrProduto(5)->setText(" x ");
    QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    // sendEvent delivers the key straight to the field and returns when it has been handled, so
    // neither a visible window nor the focus is needed.
    QApplication::sendEvent(e->EcrProduto(5), &f11);
    EXPECT_EQ(pedido, "x");
    EXPECT_EQ(e->EcrProduto(5)->text(), "CAF001");
    EXPECT_EQ(e->EcrProduto(5)->property("Tag").toString(), "7");
    EXPECT_EQ(e->EcrDesc(5)->text(), "Café");
    // A voucher choice above 0 belongs with the product in field 5, which is stored in slot 6.
    e->EcrListVD->setCurrentIndex(2);
    e->GuardaDadosEcra();
    EXPECT_EQ(cfg->RefProduto(6), "CAF001");
    EXPECT_EQ(cfg->DocVDE(), 2);
}

TEST_P(ConfPostoBD, FillShowsTheSplitProductsAsTheFileHoldsThem)
{
    exec("UPDATE Produto SET RefProduto = 'caf001' WHERE RefProduto = 'CAF001'");
    // The id is read back instead of being written into the test, because the database assigns it.
    const QString id = cn().OpenRecordset("SELECT IdProduto FROM Produto WHERE RefProduto = 'caf001'").Text(0).trimmed();
    ASSERT_FALSE(id.isEmpty());
    // Slots count from 1 and fields from 0: slot 1 is field 0, slot 2 is field 1 and slot 6 is
    // field 5. Slot 3, left as the demo has it, gives the empty field 2.
    cfg->setRefProduto(1, "caf001");
    cfg->setRefProduto(2, "NAOHA");
    cfg->setRefProduto(6, "caf001");
    auto e = abre();
    for (int i : {0, 5}) {
        EXPECT_EQ(e->EcrProduto(i)->text(), "caf001") << i;
        EXPECT_EQ(e->EcrDesc(i)->text(), "Café expresso") << i;
        EXPECT_EQ(e->EcrProduto(i)->property("Tag").toString(), id) << i;
    }
    // A reference the product file no longer has, and an empty slot, show nothing.
    for (int i : {1, 2}) {
        EXPECT_EQ(e->EcrProduto(i)->text(), "") << i;
        EXPECT_EQ(e->EcrDesc(i)->text(), "") << i;
        EXPECT_EQ(e->EcrProduto(i)->property("Tag").toString(), "0") << i;
    }
    // Unlike ValidaProduto, filling the screen reports nothing for an unknown reference, so a
    // product deleted since the last save does not raise a dialog at each opening.
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(" | ").toStdString();
}

// A print map's code in a template field (the demo's A4 invoice) is named as a page layout,
// not as a missing file; a code no map holds is still a missing file.
TEST_P(ConfPostoBD, APrintMapCodeIsNamedAsAPageLayout)
{
    auto e = abre();
    // The typed code matches a print map whatever its case, and the message repeats it in
    // capitals: "ft" gives FT. A code without a map is treated as the name of a .pcf file.
    struct Caso { const char* texto; QString mensagem; } casos[] = {
        {"ft", QStringLiteral("Modelo: FT, mapa de impressão em página (A4)")},
        {"NADA", QStringLiteral("Modelo/Ficheiro: NADA.pcf, Não existe")},
    };
    for (const Caso& c : casos) {
        kvtest::dialogs().clear();
        e->EcrTxt(4)->setText(QString::fromUtf8(c.texto));
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e->EcrTxt(4), &saida);
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{c.mensagem}) << c.texto;
    }
}

// The sale point's own series: offered from the company's open series of the types it sells,
// saved as its one line of the file; one open for none of its types (closed by a restore)
// shown as such and refused by name, the file left alone.
TEST_P(ConfPostoBD, OwnSeriesChosenFromTheOpenOnesAndSavedAsItsLine)
{
    // MIN picks a single id should several rows carry the FS type.
    const qint32 fs = cn().Scalar("SELECT MIN(IdTipoDoc) FROM TipoDocumento WHERE CodTipoDoc = 'FS' AND DestTipoDoc = 1 AND TipoDoc = 0").toInt();
    ASSERT_GT(fs, 0);
    // Opens series B for this document type. The result tests true on success and otherwise
    // carries a text, which the assertion prints.
    const auto serieB = documents::SerieDoPosto(cnDono(), fs, "B", "AB12CD34", QString());
    ASSERT_TRUE(serieB) << serieB.resultado().texto().toStdString();
    const auto serieC = documents::SerieDoPosto(cnDono(), fs, "C", "CD34EF56", QString());
    ASSERT_TRUE(serieC) << serieC.resultado().texto().toStdString();
    // The value inside the result is the id of the document type row made for series C, used next
    // to close it.
    const qint32 fechada = *serieC;
    execDono(QStringLiteral("UPDATE TipoDocumento SET StSerieTipoDoc = 9 WHERE IdTipoDoc = %1").arg(fechada));
    const auto linhas = [&] { return platform::TextFile::readLines(cfg->CaminhoFicheiroCfg()).value_or(QStringList{"?"}); };
    const QStringList antes = linhas();

    auto e = abre();
    QStringList itens;
    for (int i = 0; i < e->ListSeriePosto->count(); ++i) itens << e->ListSeriePosto->itemText(i);
    EXPECT_TRUE(itens.contains("Série B (FS)")) << itens.join(" | ").toStdString();
    EXPECT_FALSE(itens.join('|').contains("Série C")) << itens.join(" | ").toStdString();
    EXPECT_EQ(e->ListSeriePosto->currentIndex(), 0);
    EXPECT_TRUE(e->lblSeriesPosto->text().contains("FS: vende na série FS A, da empresa")) << e->lblSeriesPosto->text().toStdString();
    // Selected through the item's data, the bare series code, so the test does not depend on the
    // caption or the order. Entry 0 is the state without a series of its own.
    e->ListSeriePosto->setCurrentIndex(e->ListSeriePosto->findData("B"));
    EXPECT_TRUE(e->lblSeriesPosto->text().contains("FS: vende na série FS B, do posto")) << e->lblSeriesPosto->text().toStdString();
    e->Gravar();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"CONFIGURAÇÃO CONCLUIDA COM EXITO."}));
    // Both directions are compared: one line appeared and one disappeared, so the series line was
    // replaced in place of being added a second time.
    EXPECT_EQ(diferencas(antes, linhas()), QStringList({"SERIE=B"}));
    EXPECT_EQ(diferencas(linhas(), antes), QStringList({"SERIE="}));

    kvtest::dialogs().clear();
    const QStringList comB = linhas();
    // Changes only the live settings, while the file still names B. The refused save must leave
    // the file at B, and the screen must show C although it is not among the open series.
    cfg->setSeriePropria("C");
    auto c = abre();
    EXPECT_EQ(c->ListSeriePosto->currentText(), "Série C (não está aberta)");
    EXPECT_TRUE(c->lblSeriesPosto->text().contains("FS: vende na série FS A, da empresa (não há FS C aberta)")) << c->lblSeriesPosto->text().toStdString();
    c->Gravar();
    ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
    // Only the start of the text is compared, since the list of document types that follows
    // depends on the company's data.
    EXPECT_TRUE(kvtest::dialogs().messages()[0].startsWith("A série C não está aberta para nenhum dos documentos do posto (FS"))
        << kvtest::dialogs().messages()[0].toStdString();
    EXPECT_EQ(linhas(), comB);
}

// TEST_P bodies do not run until their suite is instantiated, so a new TEST_P of this fixture
// relies on this line.
KV_ON_BOTH_ENGINES(ConfPostoBD);

TEST_F(ConfPosto, PreviewsFollowTheLookOptions)
{
    auto e = abre();
    e->ChkV2012->setChecked(false);
    e->chkDesenho->setChecked(false);
    // isHidden reads the widget's own state. isVisible would be false for every panel here,
    // because the window itself is not shown.
    EXPECT_FALSE(e->Painel(0)->isHidden());
    EXPECT_TRUE(e->NewPainel(0)->isHidden());
    EXPECT_FALSE(e->Painel(1)->isHidden());
    e->ChkV2012->setChecked(true);
    EXPECT_TRUE(e->Painel(0)->isHidden());
    EXPECT_FALSE(e->NewPainel(0)->isHidden());
    EXPECT_TRUE(e->Painel(1)->isHidden());
    EXPECT_FALSE(e->NewPainel(1)->isHidden());
    // This option brings the tables sample back to the older panel even while the 2012 look is on,
    // so the two boxes have to be read together.
    e->chkDesenho->setChecked(true);
    EXPECT_FALSE(e->Painel(1)->isHidden());
    EXPECT_TRUE(e->NewPainel(1)->isHidden());
    EXPECT_TRUE(e->NewPainel(2)->isHidden());

    e->EcrEspHor(1)->setValue(45);
    EXPECT_FLOAT_EQ(e->Painel(1)->EspacoHorz(), 45.0f);
    // A width of -1 means half of the older product sample, and the panel follows the value as
    // soon as it changes. A value of 0 set this way gives width 0.
    e->EcrLargura(0)->setValue(-1);
    EXPECT_EQ(e->Painel(2)->width(), e->Painel(0)->width() / 2);
    e->EcrLargura(0)->setValue(0);
    EXPECT_EQ(e->Painel(2)->width(), 0);
    e->chkEtiqValor->setChecked(true);
    EXPECT_TRUE(e->Painel(1)->ValorVisible());
    e->chkEtiqZero->setChecked(true);
    EXPECT_TRUE(e->Painel(1)->ValorZero());
    e->btDim(0)->setValue(400);
    EXPECT_FLOAT_EQ(e->Painel(1)->ValorAltura(), 400.0f);
    // Flipped rather than set to a fixed state, so a change is signalled whatever the demo value
    // is.
    e->ChkSimTeclado->setChecked(!e->ChkSimTeclado->isChecked());
    EXPECT_EQ(e->Teclado->EspecialSimbPretos(), e->ChkSimTeclado->isChecked());
}

TEST_F(ConfPosto, OutsideProgramsAndBackupSummary)
{
    // Answers in place of the file chooser until the handler is replaced.
    kvtest::servicos().ficheiro = [](const base::PedidoFicheiro&) {
        base::RespostaFicheiro r;
        r.escolhido = true;
        r.caminho = QStringLiteral("/opt/loja/relogio");
        return r;
    };
    auto e = abre();
    e->EcrTxt(30)->setText("antigo");
    e->btExe->click();
    EXPECT_EQ(e->EcrTxt(30)->text(), "antigo"); // its tab is not shown
    e->ssTabBase->setCurrentIndex(4);
    e->btExe->click();
    EXPECT_EQ(e->EcrTxt(30)->text(), "/opt/loja/relogio");
    // A default answer has nothing chosen, as when the operator cancels, so the box of the second
    // program must stay empty.
    kvtest::servicos().ficheiro = [](const base::PedidoFicheiro&) { return base::RespostaFicheiro{}; };
    e->btExe2->click();
    EXPECT_EQ(e->EcrTxt(31)->text(), "");
    // The handler belongs to the shared recorder, so it is removed before other tests can receive
    // this path.
    kvtest::servicos().ficheiro = nullptr;
    e->GuardaDadosEcra();
    EXPECT_EQ(cfg->PathAppExterna(), "/opt/loja/relogio");

    // Neither copy.txt nor InstDV.txt exists yet, so the summary shows its error line. Both are
    // written next, and the summary has to be built again to pick them up.
    EXPECT_EQ(e->cfgCopy->toPlainText(), "> Erro nas configurações");
    ASSERT_TRUE(platform::writeFile(f("copy.txt"), "T=Cópia diária\r\nA=/tmp/copias\r\n"));
    ASSERT_TRUE(platform::writeFile(f("InstDV.txt"), "SERVER=localhost;DATABASE=demo;UID=kv;PWD=x\r\n"));
    bool aberto = false;
    // Takes the place of the backup editor and calls ConfigArranque to refresh the summary, so the
    // check after the click sees the new files.
    e->abridores.EditorBackups = [&](QWidget*) {
        aberto = true;
        e->ConfigArranque();
    };
    e->btEditor->click();
    EXPECT_TRUE(aberto);
    EXPECT_NE(e->cfgCopy->toPlainText(), "> Erro nas configurações");
}

TEST_F(ConfPosto, AFileThatCannotBeWrittenKeepsTheScreenOpen)
{
    auto e = abre();
    // The screen opened on a good file; it is then replaced with a folder of the same name, so
    // that only the writing can fail.
    ASSERT_TRUE(QFile::remove(cfg->CaminhoFicheiroCfg()));
    ASSERT_TRUE(QDir(pasta.path()).mkdir("CFGPOSTO.txt"));
    e->chkQtNeg->setChecked(true);
    e->Gravar();
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    EXPECT_EQ(kvtest::dialogs().calls.back().message, "Configurações mal definidas.");
    EXPECT_EQ(kvtest::dialogs().calls.back().style, 16);
    EXPECT_TRUE(e->bCarrega);
    EXPECT_TRUE(QFileInfo(f("CFGPOSTO.txt")).isDir());
    EXPECT_FALSE(cfg->QtNegativa()) << "the live settings wait for a stored file";
}

TEST_F(ConfPosto, ButtonTemplatesComeFromTheirEditor)
{
    auto e = abre();
    // The list of calls is compared as a whole at the end, so it has to start empty.
    kvtest::servicos().calls.clear();
    e->ssTabBase->setCurrentIndex(1);
    // Answers in place of the modal window. The cast gives null for other window types, which then
    // just return Accepted; the template window gets a file name and bOk, as its own OK would set
    // them.
    kvtest::servicos().janela = [](QObject& j) {
        if (auto* t = qobject_cast<widgets::frmCfgTemplate*>(&j)) {
            t->FileTemplateBT = QStringLiteral("BTKV_TT02.3bt");
            t->bOk = true;
        }
        return int(QDialog::Accepted);
    };
    e->btTemplate(5)->click();
    EXPECT_EQ(e->EcrTemplate(5)->text(), "BTKV_TT02.3bt");
    EXPECT_EQ(e->Teclado->TemplateEX(), "BTKV_TT02.3bt");
    // A rejected window must leave the template name that the settings supplied.
    kvtest::servicos().janela = [](QObject&) { return int(QDialog::Rejected); };
    e->btTemplate(2)->click();
    EXPECT_EQ(e->EcrTemplate(2)->text(), "BTKV_PR01.3bt");
    kvtest::servicos().janela = nullptr;
    EXPECT_EQ(kvtest::servicos().calls, QStringList({"executaJanela widgets::frmCfgTemplate", "executaJanela widgets::frmCfgTemplate"}));
    e->GuardaDadosEcra();
    EXPECT_EQ(cfg->TemplateBTTeclado(), "BTKV_TT02.3bt");
}

// Both samples of each kind drawn from the controls: the fixed captions, the state outlines,
// the 3-D switch and the whole-number rounding; kinds outside 0 to 2 change nothing.
TEST_F(ConfPosto, PanelPreviewTakesTheControlsAndItsFixedCaptions)
{
    auto e = abre();
    // Four neighbouring but different colours, 0x10 to 0x13, so two table states taking each
    // other's colour would be noticed.
    for (int i = 0; i < 4; ++i) e->CorSelMesa(i)->setBackColor(0x10 + i);
    e->CorProd(0)->setBackColor(0x00AA0000);
    e->CorProd(2)->setBackColor(0x0000BB00);
    e->CorFundo(3)->setBackColor(0x00123456);
    e->EcrFormato->setText("0.00");
    e->chkEtiqValor->setChecked(true);
    // Draws the three samples explicitly, so the checks do not depend on which of the changes
    // above already triggered a redraw.
    for (int k = 0; k < 3; ++k) e->PreverPainel(k);

    widgets::PainelBotoes* mesas = e->Painel(1);
    widgets::DVPainelBts* mesas12 = e->NewPainel(1);
    EXPECT_EQ(mesas->BotaoTexto(0), "MESA 1");
    EXPECT_EQ(mesas12->BTTexto(0), "Mesa 1");
    EXPECT_EQ(mesas12->BTTexto(3), "");
    EXPECT_TRUE(mesas->ContornoVisivel());
    for (short i = 0; i < 4; ++i) {
        EXPECT_TRUE(mesas->BotaoBordasVisible(i)) << i;
        EXPECT_EQ(mesas->BotaoBordasColor(i), quint32(0x10 + i)) << i;
        EXPECT_EQ(mesas12->BTBorderColor(i), quint32(0x10 + i)) << i;
    }
    EXPECT_TRUE(mesas12->BTValorVisible());
    EXPECT_EQ(mesas12->BTValorFormat(), "0.00");
    EXPECT_EQ(e->Painel(0)->BotaoTexto(1), "Nome do Produto 2");
    EXPECT_FALSE(e->Painel(0)->ContornoVisivel());
    EXPECT_EQ(e->NewPainel(0)->BTBorderColor(3), quint32(0x00AA0000));
    // The outlined shortcut is button 1 on the older sample, button 0 on the 2012 one.
    EXPECT_FALSE(e->Painel(2)->BotaoBordasVisible(0));
    EXPECT_TRUE(e->Painel(2)->BotaoBordasVisible(1));
    EXPECT_EQ(e->Painel(2)->ContornoColor(), quint32(0x0000BB00));
    EXPECT_TRUE(e->NewPainel(2)->BTBorderVisible(0));
    EXPECT_FALSE(e->NewPainel(2)->BTBorderVisible(1));

    struct {
        // efeito is the value typed, antigo the whole number expected on the older panel and
        // texto3D the on/off state expected on the 2012 one. Thus 0.4 rounds to 0 on the first but
        // still switches the second on, and halves go to the even number: 2.5 gives 2 and 3.5
        // gives 4.
        double efeito;
        int antigo;
        bool texto3D;
    } efeitos[] = {{0.4, 0, true}, {0, 0, false}, {2.5, 2, true}, {3.5, 4, true}};
    for (const auto& c : efeitos) {
        e->NEfeito(0)->setValue(c.efeito);
        EXPECT_EQ(e->Painel(0)->Efeito3D(), c.antigo) << c.efeito;
        // Changing the value and redrawing the panel are two paths to the same result, so the
        // depth is checked after each.
        e->PreverPainel(0);
        EXPECT_EQ(e->Painel(0)->Efeito3D(), c.antigo) << c.efeito;
        EXPECT_EQ(e->NewPainel(0)->BTText3D(), c.texto3D) << c.efeito;
    }
    // A negative outline is shown as 0, and 2.5 becomes 2 by the same rounding to even.
    e->NBordo(1)->setValue(-3);
    EXPECT_EQ(e->Painel(1)->Contorno(), 0);
    e->NBordo(1)->setValue(2.5);
    EXPECT_EQ(e->Painel(1)->Contorno(), 2);

    // Shortcut width in twips; none means half the older product sample.
    e->EcrLargura(0)->setValue(2000);
    e->PreverPainel(2);
    // Integer division by 15 twips to the pixel: 2000 / 15 is 133.
    EXPECT_EQ(e->Painel(2)->width(), 2000 / 15);
    e->EcrLargura(0)->setValue(0);
    // The redraw is what turns 0 into half the product sample; the change of value alone gives
    // width 0, as PreviewsFollowTheLookOptions checks.
    e->PreverPainel(2);
    EXPECT_EQ(e->Painel(2)->width(), e->Painel(0)->width() / 2);

    const QString antes = e->Painel(0)->BotaoTexto(0);
    // A mark that a real redraw would overwrite. It survives the kinds 3 and -1 and disappears
    // with kind 0, which shows that the mark does detect a redraw.
    e->Painel(0)->setBotaoTexto(0, "mudado");
    e->PreverPainel(3);
    e->PreverPainel(-1);
    EXPECT_EQ(e->Painel(0)->BotaoTexto(0), "mudado");
    e->PreverPainel(0);
    EXPECT_EQ(e->Painel(0)->BotaoTexto(0), antes);
}

TEST_F(ConfPosto, ButtonPicturesFollowThePathBoxes)
{
    QPixmap px(8, 8);
    px.fill(Qt::red);
    const QString imagem = f("bolo.png");
    // The picture is made in the test's own folder, so the test needs no image file from
    // elsewhere.
    ASSERT_TRUE(px.save(imagem));
    auto e = abre();
    e->EcrDir(0)->setText(imagem);
    e->EcrDir(4)->setText(imagem);
    e->PreverPainel(0);
    for (short i = 0; i < e->Painel(0)->CountBotoes(); ++i) EXPECT_FALSE(e->Painel(0)->BotaoImagem(i).isNull()) << i;
    EXPECT_TRUE(e->NewPainel(0)->BTPictureFlag(0));
    // Cleared or unreadable: every sample button loses its picture.
    for (const QString& nome : {QString(), f("nao-existe.png")}) {
        e->EcrDir(0)->setText(nome);
        e->EcrDir(4)->setText(nome);
        e->PreverPainel(0);
        for (short i = 0; i < e->Painel(0)->CountBotoes(); ++i) EXPECT_TRUE(e->Painel(0)->BotaoImagem(i).isNull()) << i;
    }
}

TEST_F(ConfPosto, MissingDisplayFileShowsItsCommentLine)
{
    auto e = abre();
    EXPECT_EQ(e->cfgVisor->toPlainText().toStdString(), "# FICHEIRO NÃO EXISTENTE");
    EXPECT_FALSE(e->btVisor(0)->isEnabled());
    // The save writes the editor as it stands, so the placeholder line becomes the contents of the
    // new file.
    e->Gravar();
    EXPECT_EQ(platform::TextFile::readLines(f("CFGVISOR.txt")).value_or(QStringList{"?"}), QStringList{QStringLiteral("# FICHEIRO NÃO EXISTENTE")});
}

// Restoring the scheme writes the defaults into the settings object and shows them; the
// colours 66 to 70 stay. Pictures of the colour tab and of the panel previews at two sizes.
TEST_F(ConfPosto, ColourSchemeRestoreAndPreviewPictures)
{
    // Gives colours 31 to 70 one unlikely value, so a colour that still holds it was not restored
    // and any other value came from the defaults.
    for (int i = 31; i <= 70; ++i) cfg->setCorTouch(i, 0x00010203);
    for (const QSize tamanho : {QSize(800, 600), QSize(1280, 800)}) {
        auto e = abre();
        e->resize(tamanho);
        e->move(0, 0);
        e->show();
        e->ssTabBase->setCurrentIndex(1);
        const char* nomes[3] = {"cores", "produtos", "mesas"};
        for (int t = 0; t < 3; ++t) {
            e->SSTab2->setCurrentIndex(t);
            QApplication::processEvents();
            // Restores on the first page, before the other pages are pictured, so those show the
            // default colours.
            if (t == 0) {
                e->btRestaurar->click();
                QApplication::processEvents();
            }
            EXPECT_EQ(kvtest::teclasFora(e.get(), QRect(e->mapToGlobal(QPoint(0, 0)), tamanho)).join(" | ").toStdString(), "") << nomes[t];
            kvtest::gravaEcra(e.get(), QStringLiteral("frmConfPosto_previa_%1x%2_%3").arg(tamanho.width()).arg(tamanho.height()).arg(nomes[t]));
        }
        // The literal is too large for a positive int32_t; the cast gives the negative number with
        // the same bits, which is how the setting holds it.
        EXPECT_EQ(cfg->CorTouch(54), int32_t(0x80000003));
        EXPECT_EQ(cfg->CorTouch(58), int32_t(0x80000001));
        EXPECT_EQ(cfg->CorTouch(49), 0x000000FF);
        EXPECT_EQ(cfg->CorTouch(68), 0x00010203);
        EXPECT_EQ(e->lbl_Cor(7)->BackColor(), int32_t(0x80000003));
        EXPECT_EQ(e->lbl_Cor(13)->BackColor(), 0x00010203);
        e->hide();
    }
}

// A swatch's colour goes to its sample button and to what it stands for; a cancelled
// dialog changes nothing.
TEST_F(ConfPosto, ASwatchRecoloursWhatItStandsFor)
{
    auto e = abre();
    int32_t escolha = 0x00203040;
    bool confirma = true;
    e->abridores.EscolheCor = [&](int32_t& cor, QWidget*) {
        if (confirma) cor = escolha;
        return confirma;
    };
    // Pairs a swatch with a reading of what it should recolour. Swatch 5 appears twice because it
    // colours both the special keys and the background of the ChkSimTeclado box.
    const struct {
        int i;
        std::function<quint32(frmConfPosto&)> alvo;
    } casos[] = {
        {0, [](frmConfPosto& f) { return quint32(f.btn_CorExtra(0)->BackColor()); }},
        {2, [](frmConfPosto& f) { return f.menu(1)->BackColor(); }},
        {3, [](frmConfPosto& f) { return f.Teclado->LetraFundo(); }},
        {4, [](frmConfPosto& f) { return f.Teclado->PontuaFundo(); }},
        {5, [](frmConfPosto& f) { return f.Teclado->EspecialFundo(); }},
        {5, [](frmConfPosto& f) { return quint32(platform::colorToWin(f.ChkSimTeclado->palette().color(QPalette::Window))); }},
        {6, [](frmConfPosto& f) { return f.Teclado->FuncaoFundo(); }},
        {9, [](frmConfPosto& f) { return quint32(platform::colorToWin(f.chkBordas(2)->palette().color(QPalette::Window))); }},
    };
    for (const auto& c : casos) {
        // A new colour for each case, so one left by the case before cannot satisfy the check.
        ++escolha;
        emit e->lbl_Cor(c.i)->clicked();
        EXPECT_EQ(e->lbl_Cor(c.i)->BackColor(), escolha) << c.i;
        EXPECT_EQ(e->btn_Cor(c.i)->BackColor(), escolha) << c.i;
        EXPECT_EQ(c.alvo(*e), quint32(escolha)) << c.i;
    }
    // Swatch 2 recolours both menus. It was the second case, so its colour is 0x00203040 + 2, and
    // no later swatch may have touched the menu.
    EXPECT_EQ(e->menu(0)->BackColor(), quint32(0x00203042));
    confirma = false;
    const int32_t antes = e->lbl_Cor(7)->BackColor();
    emit e->lbl_Cor(7)->clicked();
    EXPECT_EQ(e->lbl_Cor(7)->BackColor(), antes);
}

// The sample menus carry their captions; "Cor Contorno" of the second one changes the sample
// only, so the saved scheme keeps colour 47.
TEST_F(ConfPosto, SampleMenusChooseTheirOwnColours)
{
    auto e = abre();
    EXPECT_EQ(e->menu(0)->BotaoTexto(3), "Cor Texto Seleccionado");
    EXPECT_EQ(e->menu(1)->BotaoTexto(2), "Cor Contorno");
    EXPECT_TRUE(e->menu(0)->SelectON());
    e->abridores.EscolheCor = [](int32_t& cor, QWidget*) {
        cor = 0x00ABCDEF;
        return true;
    };
    const int32_t c47 = cfg->CorTouch(47);
    // Presses the "Cor Contorno" entry, which opens the colour choice for the sample menu itself.
    e->menu(1)->PressBotao(2);
    EXPECT_EQ(e->menu(1)->SelectBackColor(), quint32(0x00ABCDEF));
    e->menu(0)->PressBotao(1);
    EXPECT_EQ(e->menu(0)->ForeColor(), quint32(0x00ABCDEF));
    e->GuardaDadosEcra();
    // Colour 47 must be what it was before the press, while the text colour chosen on the first
    // menu is stored as colour 44.
    EXPECT_EQ(cfg->CorTouch(47), c47);
    EXPECT_EQ(cfg->CorTouch(44), 0x00ABCDEF);
}

// The picture buttons: the chosen file's full path into the box and its picture on the
// samples; a cancelled choice keeps the box.
TEST_F(ConfPosto, PictureButtonsChooseTheFile)
{
    // The folder bears the same name as the picture inside it, so a path shortened to its last
    // part or cut at the first match would not equal the expected one.
    ASSERT_TRUE(QDir(pasta.path()).mkpath("bolo.png"));
    QPixmap px(8, 8);
    px.fill(Qt::blue);
    const QString imagem = f("bolo.png/bolo.png");
    ASSERT_TRUE(px.save(imagem, "PNG"));
    QString pedido;
    bool escolhe = true;
    // Captures locals by reference, so it must be removed from the shared recorder before the test
    // ends. escolhe switches between a choice and a cancel.
    kvtest::servicos().ficheiro = [&](const base::PedidoFicheiro&) {
        base::RespostaFicheiro r;
        r.escolhido = escolhe;
        if (escolhe) r.caminho = imagem;
        return r;
    };
    auto e = abre();
    e->ssTabBase->setCurrentIndex(1);
    e->SSTab2->setCurrentIndex(1);
    e->EcrDir(0)->setText("antiga.png");
    e->btImg(0)->click();
    EXPECT_EQ(e->EcrDir(0)->text(), imagem);
    EXPECT_FALSE(e->Painel(0)->BotaoImagem(0).isNull());
    escolhe = false;
    e->btImg(4)->click();
    // The second button was cancelled, so its box still shows the name that the settings gave it.
    EXPECT_EQ(e->EcrDir(4)->text(), cfg->NomeImg(4));
    kvtest::servicos().ficheiro = nullptr;
    e->GuardaDadosEcra();
    EXPECT_EQ(cfg->NomeImg(0), imagem);
}

// The groups' 3-D boxes show their depth on the sample buttons at once; the
// keypad list shows its colour's key on the sample key, pressed and released; a picture is
// shown in its slot's image box and goes when the path box is cleared; the raw backup job
// text, or its missing-file line.
TEST_F(ConfPosto, GroupDepthKeypadKeyPictureBoxesAndRawJobText)
{
    // Supplies pictures by list and key: green for UP4, blue for DOWN4 and black for the rest. One
    // pixel is then enough to tell which key the screen asked for.
    kvtest::servicos().imagens = [](const QString& lista, const QString& chave) {
        QPixmap p(4, 4);
        p.fill(lista == u"ImgTeclado" && chave == u"UP4" ? Qt::green : lista == u"ImgTeclado" && chave == u"DOWN4" ? Qt::blue : Qt::black);
        return p;
    };
    auto e = abre();
    // The groups' boxes hold whole numbers.
    for (auto [valor, depth] : {std::pair{2.0, 2}, {4.0, 4}, {0.0, 0}}) {
        e->NEfeito(3)->setValue(valor);
        EXPECT_EQ(e->btn_Cor(7)->Depth(), depth) << valor;
    }
    e->NEfeito(9)->setValue(1);
    EXPECT_EQ(e->btn_Cor(13)->Depth(), 1);
    // List positions count from 0 and picture keys from 1, so position 3 asks for UP4 and DOWN4.
    e->ListCorTeclado->setCurrentIndex(3); // "Terra"
    EXPECT_EQ(e->TeclaT->Picture().toImage().pixelColor(0, 0), QColor(Qt::green));
    // setDown changes the state without emitting pressed, so the signal is sent by hand on the
    // next line.
    e->TeclaT->setDown(true);
    emit e->TeclaT->pressed();
    EXPECT_EQ(e->TeclaT->Picture().toImage().pixelColor(0, 0), QColor(Qt::blue));
    emit e->TeclaT->released();
    EXPECT_EQ(e->TeclaT->Picture().toImage().pixelColor(0, 0), QColor(Qt::green));
    kvtest::servicos().imagens = nullptr;

    QPixmap px(8, 8);
    px.fill(Qt::red);
    const QString imagem = f("bolo.png");
    ASSERT_TRUE(px.save(imagem));
    // Slot 3 is left out, since these four are the slots checked here with a picture box of their
    // own.
    for (int k : {0, 1, 2, 4}) {
        e->EcrDir(k)->setText(imagem);
        e->MostrarImagemBotao(k);
        ASSERT_NE(e->ImgFundo(k)->pixmap().toImage().size(), QSize()) << k;
        EXPECT_EQ(e->ImgFundo(k)->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red)) << k;
        e->EcrDir(k)->clear();
        e->MostrarImagemBotao(k);
        EXPECT_TRUE(e->ImgFundo(k)->pixmap().isNull()) << k;
    }

    e->LerCfgCopia();
    EXPECT_EQ(e->cfgCopy->toPlainText().toStdString(), "# FICHEIRO NÃO EXISTENTE");
    ASSERT_TRUE(platform::writeFile(f("copy.txt"), "T=Cópia diária\nA=![D]/copias\n"));
    e->LerCfgCopia();
    // The raw text is shown unaltered, with its ![D] mark not expanded and the final line end
    // kept, unlike the summary made by ConfigArranque.
    EXPECT_EQ(e->cfgCopy->toPlainText().toStdString(), "T=Cópia diária\nA=![D]/copias\n");
}

// Leaving a template or printer field looks its file up in the program's folder: a blank main
// template is not looked for, a blank queue-ticket template is; a name with blanks is looked
// for trimmed and repeated as typed; a kitchen location's printer is looked for only once its
// template exists. Enter moves on; a click on a quick page below the first copies it.
TEST_F(ConfPosto, EntryFieldsLookTheirFilesUpWhenLeft)
{
    ASSERT_TRUE(platform::writeFile(f("MOD1.pcf"), "x"));
    auto e = abre();
    // Sends the event that leaving by the Tab key would cause. The reason matters, since a focus
    // loss to another window is ignored.
    auto deixa = [](QWidget* w) {
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &saida);
    };
    struct Caso { QLineEdit* campo; const char* texto; QStringList mensagens; };
    // MOD1.pcf is the one file present. " MOD1 " is found because the lookup trims it, while "
    // NADA" is reported with its blank. EcrTxtMod(0) finds its template and goes on to miss the
    // printer file MOD1.txt; EcrTxtMod(1) misses the template and stops there, so one message
    // appears. EcrTxt(40) starts no lookup.
    const Caso casos[] = {
        {e->EcrTxt(4), "", {}},
        {e->EcrTxt(5), "", {QStringLiteral("Modelo/Ficheiro: .pcf, Não existe")}},
        {e->EcrTxt(5), " MOD1 ", {}},
        {e->EcrTxt(7), " NADA", {QStringLiteral("Modelo/Ficheiro:  NADA.txt, Não existe")}},
        {e->EcrTxt(40), "NADA", {}},
        {e->EcrTxtMod(0), "MOD1", {QStringLiteral("Modelo/Ficheiro: MOD1.txt, Não existe")}},
        {e->EcrTxtMod(1), "NADA", {QStringLiteral("Modelo/Ficheiro: NADA.pcf, Não existe")}},
    };
    for (const Caso& c : casos) {
        kvtest::dialogs().clear();
        c.campo->setText(QString::fromUtf8(c.texto));
        deixa(c.campo);
        EXPECT_EQ(kvtest::dialogs().messages(), c.mensagens) << c.texto;
        // The lookup may report a missing file but must leave the field as typed, blanks included.
        EXPECT_EQ(c.campo->text(), QString::fromUtf8(c.texto));
    }
    // A window taking the focus is not leaving the field.
    kvtest::dialogs().clear();
    e->EcrTxt(5)->setText(QStringLiteral("NADA"));
    QFocusEvent janela(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(e->EcrTxt(5), &janela);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());

    const int nivel = e->EcrList(0)->currentIndex();
    // Enter moves the focus on; it must neither change the selected position nor start a save,
    // which would have recorded a message.
    QTest::keyClick(e->EcrList(0), Qt::Key_Return);
    EXPECT_EQ(e->EcrList(0)->currentIndex(), nivel);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << "Enter never saves";

    e->ListaRapidos->clear();
    e->ListaRapidos->addItems({QStringLiteral("Bebidas"), QStringLiteral("Cafés")});
    e->txtRapidos->setText(QStringLiteral("antes"));
    // Row 0 is the exception: clicking it leaves the entry box alone, and any row below it is
    // copied there.
    emit e->ListaRapidos->itemClicked(e->ListaRapidos->item(0));
    EXPECT_EQ(e->txtRapidos->text(), QStringLiteral("antes"));
    emit e->ListaRapidos->itemClicked(e->ListaRapidos->item(1));
    EXPECT_EQ(e->txtRapidos->text(), QStringLiteral("Cafés"));
}

// A value its control refuses (a check-box value outside 0 to 2, a list position beyond the
// list) shows the fill's failure dialog once each, leaves the control as the load left it, and
// the fill goes on; 2 shows the box greyed and -1 selects nothing.
TEST_F(ConfPosto, FillReportsAValueItsControlRefusesAndGoesOn)
{
    // 5 is no check state and 12 lies beyond the list, which accounts for the two failures
    // expected. The 2 given to setVisto1 is valid as the third state.
    cfg->setStockNegativo(5);
    cfg->setVisto1(2);
    cfg->setTipoPreco(12);
    // A value placed in a later field, to prove that the fill did not stop at the refused ones.
    cfg->setModeloLocal(10, QStringLiteral("COZINHA"));
    auto e = abre();
    const QString falha = QStringLiteral("Falha ao preencher os dados do Posto");
    EXPECT_EQ(kvtest::dialogs().messages().count(falha), 2) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(e->ecrStock->checkState(), Qt::Unchecked);
    EXPECT_EQ(e->StProduto(0)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(e->EcrTxtMod(9)->text(), QStringLiteral("COZINHA")) << "the fill went on";
    kvtest::dialogs().clear();
    cfg->setStockNegativo(1);
    // Position -1 is a valid way to select nothing, so this second opening must stay silent.
    cfg->setTipoPreco(-1);
    auto outro = abre();
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());
    EXPECT_EQ(outro->EcrList(0)->currentIndex(), -1);
    EXPECT_EQ(outro->ecrStock->checkState(), Qt::Checked);
}

// The texts an operator reads beside the fields, as the program writes them (spaces included).
TEST_F(ConfPosto, CaptionsBesideTheFields)
{
    auto e = abre();
    QStringList textos;
    // findChildren searches the whole tree, including pages that are not shown, so the tabs need
    // not be visited.
    for (const QLabel* l : e->findChildren<QLabel*>()) textos << l->text();
    for (const QGroupBox* g : e->findChildren<QGroupBox*>()) textos << g->title();
    for (const QAbstractButton* b : e->findChildren<QAbstractButton*>()) textos << b->text();
    const char* esperados[] = {" DEFINIÇÕES BASE DO POSTO ", " OUTRAS OPÇÕES/DEFINIÇÕES", " Ref. Interna :", " Expedição :", " Descarga :",
                               " Ticket", " Senha", " Modelo Ticket", " Só Mostra produtos com visto em:", "Entre :", "e",
                               " Movimentos no caixa (Códigos/Impressão)", " Movimento de Entrada/Saída  ", " Resumo de Caixa   ",
                               " Abertura de Gaveta", "Emissão de recibos", " ENTRADAS NO CAIXA", " SAÍDAS DO CAIXA",
                               "DOCUMENTOS ADICIONAIS NO POSTO", " Documento", "Imp.", "MODOS DE  PAGAMENTO ALTERNATIVOS", "1", "5",
                               "LOCAIS DE IMPRESSÃO DE PEDIDOS INTERNOS", " Local 1 :", " Local 4 : ", " Local 10 :",
                               " Designação no Menu de Relatórios", " Nome do Ficheiro", " Utilizadores autorizados", " Talão de Troca/Oferta",
                               " Esquema  de Cores", " Nº Colunas", " Nº Linhas", "Resto no Grupo", "Format (v2012)", " Cores de Sinalização",
                               " PRODUTOS PARA  DIVISÃO DE CONTA", "Produto 5", "Referências / Designação", " Configuração : CFGVISOR.txt",
                               " Configuração : CFGBAL.txt", " Seguranças :", " e depois", "COMUNICAÇÃO COM PDA'S",
                               " Activar Programa para recolha de dados do PDA", "Titulo/Descrição do Programa Externo", "/"};
    // Whole texts are matched, so a leading or trailing blank missing from a caption fails here.
    for (const char* t : esperados) EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    // The two product-mark boxes take the company's names of marks 1 and 2.
    EXPECT_EQ(e->StProduto(0)->text(), config::configBase().StProd(1));
    EXPECT_EQ(e->StProduto(1)->text(), config::configBase().StProd(2));
}
