/*
 * Runs the configuration screen on a temporary folder with real files, calling its handlers
 * directly and then comparing three things: the rows shown, the files on disk and the station's
 * settings in cfg. Constructing the screen reads CFG.Txt, so a test writes the list and sets the
 * running index first. Dialogs go to a shared recorder, where an answer has to be queued before
 * the handler that asks for it. Names come through the PedeNome hook when a test sets it,
 * otherwise from the real on-screen keyboard.
 */
#include "config/clsPostoVenda.h"
#include "config/ui/frmGestConfg.h"
#include "platform/Cores.h"
#include "platform/TextFile.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "widgets/frmVerTeclado.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Prefixes handed to NomeFicheiro with an index. Index 0 has no suffix and later ones take two
// digits: CFGPAG gives CFGPAG.Txt for the base and CFGPAG04.Txt for index 4.
const char* const kTipos[6] = {"CFGPOSTO", "CFGTX", "CFGME", "CFGLTX", "CFGLME", "CFGPAG"};

// A program folder with CFG.Txt and the six files of each configuration, each holding
// "<kind> <index>" so a copy shows where it came from.
struct GestConfg : ::testing::Test {
    QTemporaryDir pasta;
    clsPostoVenda cfg;
    // Parent of the screens under test. They are locals of the test body, so they are destroyed
    // before this member and the parent does not delete them a second time.
    QWidget venda;
    void SetUp() override
    {
        cfg.setPasta(pasta.path());
        cfg.setIndiceConfig(0);
        // The recorder outlives a single test; without this, the counts of calls would include
        // dialogs from earlier ones.
        kvtest::dialogs().clear();
    }
    QString f(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }
    // Writes the names exactly as given, untrimmed, so a test can feed untidy input. With
    // ficheiros false just CFG.Txt is written, enough where no configuration is copied or moved.
    void lista(const QStringList& nomes, bool ficheiros = true)
    {
        platform::TextFile::writeLines(f("CFG.Txt"), nomes);
        if (!ficheiros) return;
        for (int i = 0; i < nomes.size(); ++i)
            for (const char* t : kTipos)
                platform::TextFile::writeLines(f(frmGestConfg::NomeFicheiro(t, i)),
                                               {QStringLiteral("%1 %2").arg(t).arg(i)});
    }
    // A file that cannot be read comes back as "?", so a missing file fails a comparison instead
    // of passing for an empty one.
    QStringList linhas(const QString& nome) const { return platform::TextFile::readLines(f(nome)).value_or(QStringList{"?"}); }
    static QStringList rotulos(const frmGestConfg& s)
    {
        QStringList r;
        for (int i = 0; i < s.EcrListConf()->count(); ++i) r << s.EcrListConf()->item(i)->text();
        return r;
    }
    // Builds a PedeNome hook. It fills in the name even when ok is false, so a cancelled prompt
    // shows that the returned flag decides, not the text left behind. The captures are by value
    // because the hook runs after this function has returned.
    static frmGestConfg::Pedido responde(const QString& nome, bool ok = true)
    {
        return [nome, ok](const QString&, const QString&, QString& texto, bool, QWidget*) {
            texto = nome;
            return ok;
        };
    }
};

} // namespace

TEST_F(GestConfg, MissingListIsCreatedWithTheBaseConfiguration)
{
    frmGestConfg s(cfg, &venda);
    EXPECT_EQ(rotulos(s), QStringList({"[1] - CONFIGURAÇÃO BASE"}));
    // Button 1 is ELIMINAR; it is disabled here, where the base is the sole configuration.
    EXPECT_FALSE(s.Botao(1)->isEnabled());
    EXPECT_EQ(linhas("CFG.Txt"), QStringList({"CONFIGURAÇÃO BASE"}));
    EXPECT_EQ(cfg.NomeConfig(), "CONFIGURAÇÃO BASE");
    EXPECT_EQ(s.LblConfActual()->text(), "[CONFIGURAÇÃO BASE]");
    EXPECT_EQ(s.windowTitle(), "KRAVELO");
}

TEST_F(GestConfg, NamesAreTrimmedUpperCasedAndLabelsOfAnyWidthStrip)
{
    // Ten names push the last label to "[10] - ", one character wider than "[1] - ". Stripping a
    // fixed width would then damage the tenth name when the list is saved.
    QStringList n;
    for (int i = 0; i < 9; ++i) n << QStringLiteral("c%1").arg(i);
    n << "  sala  ";
    n[2] = "   sala 2 ";
    lista(n, false);
    cfg.setIndiceConfig(9);
    frmGestConfg s(cfg, &venda);
    EXPECT_EQ(s.EcrListConf()->item(2)->text(), "[3] - SALA 2");
    EXPECT_EQ(s.EcrListConf()->item(9)->text(), "[10] - SALA");
    EXPECT_EQ(cfg.NomeConfig(), "SALA");
    EXPECT_EQ(frmGestConfg::NomeDaLinha("[123] - X Y"), "X Y");
    s.PedeNome = responde("  bar  ");
    // The screen opened on row 9, the running one, so row 0 must be chosen for the rename to reach
    // it. Choosing it also puts C0 in cfg as the current name.
    s.EscolheLinha(0);
    s.AlterarNome();
    const QStringList l = linhas("CFG.Txt");
    EXPECT_EQ(l.value(0), "BAR");
    // Just row 0 was renamed, yet rows 2 and 9 are stored tidied too: saving rewrites the whole
    // list from the cleaned names.
    EXPECT_EQ(l.value(2), "SALA 2");
    EXPECT_EQ(l.value(9), "SALA");
    EXPECT_EQ(cfg.NomeConfig(), "C0"); // a rename leaves the current name until chosen again
    s.EscolheLinha(0);
    EXPECT_EQ(cfg.NomeConfig(), "BAR");
}

TEST_F(GestConfg, NewConfigurationCopiesTheBaseFilesTypedOnTheKeyboard)
{
    lista({"BASE", "SALA", "ESPLANADA", "BAR"});
    QFile::remove(f("CFGPAG.Txt")); // a base without a table plan
    frmGestConfg s(cfg, &venda);
    widgets::frmVerTeclado& k = widgets::frmVerTeclado::instancia();
    // Queued before Nova because Nova blocks in the keyboard's modal loop. The timer fires inside
    // that loop, types the name and presses OK, which lets Nova return.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(kvtest::modalPronto(), &k);
        EXPECT_EQ(k.lblLocal()->text(), QStringLiteral("NOVA CONFIGURAÇÃO"));
        EXPECT_EQ(k.EcrNome()->text(), "");
        k.EcrNome()->setText(" take away ");
        QTest::mouseClick(k.BotaoOK(), Qt::LeftButton);
    });
    s.Nova();
    EXPECT_EQ(rotulos(s).value(4), "[5] - TAKE AWAY");
    EXPECT_EQ(linhas("CFG.Txt").value(4), "TAKE AWAY");
    // The content still says index 0, proving that the new file at index 4 was copied from the
    // base and not from another configuration.
    EXPECT_EQ(linhas("CFGPOSTO04.Txt"), QStringList({"CFGPOSTO 0"}));
    EXPECT_EQ(linhas("CFGLME04.Txt"), QStringList({"CFGLME 0"}));
    EXPECT_FALSE(QFile::exists(f("CFGPAG04.Txt")));
    // One missing source gives one message and does not stop the rest: the other files are copied
    // and the configuration is still added.
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("ERRO AO FAZER CÓPIA DE FICHEIRO"));
    EXPECT_EQ(s.indiceActual(), 0);

    s.PedeNome = responde("X", false); // keyboard left without confirming
    s.Nova();
    EXPECT_EQ(s.EcrListConf()->count(), 5);
}

TEST_F(GestConfg, DeletingMovesLaterConfigurationsDownWithTheirFiles)
{
    lista({"BASE", "SALA", "ESPLANADA", "BAR", "TAKE AWAY"});
    frmGestConfg s(cfg, &venda);
    s.EscolheLinha(1);
    // 6 confirms the question; it is queued first because Eliminar asks and acts within the same
    // call.
    kvtest::dialogs().answer(6);
    s.Eliminar();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("CONFIRMA A ELIMINAÇÃO DA CONFIGURAÇÃO [SALA] ?"));
    EXPECT_EQ(kvtest::dialogs().calls[0].style, 36);
    EXPECT_EQ(linhas("CFG.Txt"), QStringList({"BASE", "ESPLANADA", "BAR", "TAKE AWAY"}));
    EXPECT_EQ(rotulos(s), QStringList({"[1] - BASE", "[2] - ESPLANADA", "[3] - BAR", "[4] - TAKE AWAY"}));
    for (const char* t : kTipos) {
        // Content shows the move: removing row 1 brings the files of index 2 to index 1 and those
        // of index 4 to index 3.
        EXPECT_EQ(linhas(frmGestConfg::NomeFicheiro(t, 1)), QStringList({QStringLiteral("%1 2").arg(t)}));
        EXPECT_EQ(linhas(frmGestConfg::NomeFicheiro(t, 3)), QStringList({QStringLiteral("%1 4").arg(t)}));
        EXPECT_TRUE(QFile::exists(f(frmGestConfg::NomeFicheiro(t, 4)))); // left on disk
    }
    // Choosing row 1 had made SALA the current name; after its removal both the row and the name
    // go back to the base.
    EXPECT_EQ(s.indiceActual(), 0);
    EXPECT_EQ(cfg.NomeConfig(), "BASE");
}

TEST_F(GestConfg, TheRunningConfigurationIsProtectedAndKeepsItsFiles)
{
    lista({"BASE", "SALA", "ESPLANADA", "BAR"});
    cfg.setIndiceConfig(2);
    frmGestConfg s(cfg, &venda);
    EXPECT_EQ(s.indiceActual(), 2);
    // The screen opens on the running row, so this is refused at once with a message and no
    // question.
    s.Eliminar();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("NÃO PODE ELIMINAR A CONFIGURAÇÃO QUE ESTÁ EM USO!"));
    EXPECT_EQ(kvtest::dialogs().calls[0].style, 16);
    // Choosing a row does not change the station's running index, which stays 2; otherwise this
    // deletion would be refused as well.
    s.EscolheLinha(1);
    kvtest::dialogs().answer(7);
    s.Eliminar(); // answered No
    EXPECT_EQ(s.EcrListConf()->count(), 4);
    kvtest::dialogs().answer(6);
    s.Eliminar();
    EXPECT_EQ(s.EcrListConf()->count(), 3);
    // ESPLANADA moved to index 1 with its files: the station follows it.
    EXPECT_EQ(cfg.IndiceConfig(), 1);
    EXPECT_EQ(cfg.FileCfg(), "CFGPOSTO01");
    EXPECT_EQ(linhas("CFGPOSTO01.Txt"), QStringList({"CFGPOSTO 2"}));
    s.EscolheLinha(0);
    cfg.setIndiceConfig(-1); // the base chosen without a list counts as row 0
    // Drops the earlier refusal and questions so that entry 0 belongs to the next call.
    kvtest::dialogs().clear();
    s.Eliminar();
    EXPECT_EQ(kvtest::dialogs().calls.at(0).message, QStringLiteral("NÃO PODE ELIMINAR A CONFIGURAÇÃO QUE ESTÁ EM USO!"));
}

TEST_F(GestConfg, SelectCopyAndExit)
{
    lista({"BASE", "SALA"});
    cfg.setIndiceConfig(7); // past the list: no row current
    frmGestConfg s(cfg, &venda);
    EXPECT_EQ(s.EcrListConf()->currentRow(), -1);
    s.Copiar();
    EXPECT_EQ(kvtest::dialogs().calls.at(0).message, QStringLiteral("FUNÇÃO NÃO IMPLEMENTADA!"));
    EXPECT_EQ(kvtest::dialogs().calls.at(0).style, 64);
    // Leaving keeps the station's index as it was, even one past the end of the list.
    s.Sair();
    EXPECT_FALSE(s.bSeleccionar);
    EXPECT_EQ(cfg.IndiceConfig(), 7);
    s.EscolheLinha(1);
    // This is the step that stores the chosen row in cfg; the file names follow from the index, so
    // 1 gives CFGME01.
    s.Seleccionar();
    EXPECT_TRUE(s.bSeleccionar);
    EXPECT_EQ(cfg.IndiceConfig(), 1);
    EXPECT_EQ(cfg.FileMesas(), "CFGME01");
}

TEST_F(GestConfg, LooksFinished)
{
    lista({"CONFIGURAÇÃO BASE", "SALA", "ESPLANADA", "BAR", "TAKE AWAY"}, false);
    cfg.setIndiceConfig(1);
    frmGestConfg s(cfg, &venda);
    s.show();
    QString base = qEnvironmentVariable("KRAVELO_TEST_OUTPUT");
    if (base.isEmpty()) base = QDir::currentPath();
    QDir(base).mkpath("config");
    // The picture is for looking at: the result of save is not checked, so a folder that cannot be
    // written does not fail the test.
    s.grab().save(QDir(base).filePath("config/frmGestConfg.png"));

    // The five configurations numbered from 1, the running one current and named below.
    EXPECT_EQ(rotulos(s), (QStringList{"[1] - CONFIGURAÇÃO BASE", "[2] - SALA", "[3] - ESPLANADA", "[4] - BAR",
                                       "[5] - TAKE AWAY"}));
    EXPECT_EQ(s.EcrListConf()->currentRow(), 1);
    EXPECT_EQ(s.LblConfActual()->text(), "[SALA]");
    // 8400 x 6150 twips; the list on the left, the six buttons stacked on the right in the
    // order SELECCIONAR, NOVA, ALTERAR NOME, ELIMINAR, COPIAR, SAIR, 990 twips apart.
    EXPECT_EQ(s.size(), QSize(560, 410));
    // Maps position from the top to button number. Position 0 is button 2, SELECCIONAR; legendas
    // below is indexed by button number, not by position.
    const int ordem[6] = {2, 0, 4, 1, 5, 3};
    const QStringList legendas{"NOVA", "ELIMINAR", "SELECCIONAR", "SAIR", "ALTERAR NOME", "COPIAR"};
    for (int p = 0; p < 6; ++p) {
        widgets::BtnEnh* b = s.Botao(ordem[p]);
        EXPECT_EQ(b->text(), legendas[ordem[p]]);
        // At 15 twips to the pixel, 990 twips are 66 pixels, so the button at position 5 starts at
        // 330. The geometry is relative to the buttons' own container, which is why the next check
        // maps both widgets to the screen before comparing them.
        EXPECT_EQ(b->geometry(), QRect(0, p * 66, 140, 60)) << p;
        EXPECT_GT(b->mapTo(&s, QPoint()).x(), s.EcrListConf()->mapTo(&s, QPoint()).x() + s.EcrListConf()->width());
        // The station's button colours on the screen's back colour.
        EXPECT_EQ(b->MainColor(), quint32(cfg.CorTouch(58)));
        EXPECT_EQ(b->SurroundColor(), quint32(cfg.CorTouch(31)));
    }
    EXPECT_EQ(s.palette().color(QPalette::Window), platform::colorFromWin(cfg.CorTouch(31)));
}
