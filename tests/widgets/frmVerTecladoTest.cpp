#include "WidgetTestSupport.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "support/EcraTeste.h"
#include "support/RecordingServices.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/Desenho.h"
#include "widgets/TouchPlatform.h"
#include "widgets/frmSelDir.h"
#include "widgets/frmVerTeclado.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// The station's settings the button look reads (folder, general template, touch colours),
// changed for one test and put back afterwards.
struct PostoDeTeste {
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    const QString modelo = p.TemplateBTGerais();
    std::array<int32_t, 71> cores{};
    explicit PostoDeTeste(const QString& pasta, const QString& ficheiroModelo = "BTKV_BT01.3bt")
    {
        for (int i = 0; i <= 70; ++i) cores[size_t(i)] = p.CorTouch(i);
        p.setPasta(pasta);
        p.setTemplateBTGerais(ficheiroModelo);
    }
    ~PostoDeTeste()
    {
        for (int i = 0; i <= 70; ++i) p.setCorTouch(i, cores[size_t(i)]);
        p.setPasta(QString());
        p.setTemplateBTGerais(modelo);
    }
};

void duranteTeclado(std::function<void()> passos)
{
    QTimer::singleShot(0, [passos = std::move(passos)] {
        EXPECT_NE(kvtest::modalPronto(), nullptr) << "the keyboard never came up";
        passos();
    });
}

using kvtest::prime;

BtnEnh* letra(frmVerTeclado& f, const QString& c)
{
    for (int i = 0; i < 66; ++i) {
        BtnEnh* b = f.Teclado()->Teclas(i);
        if (b && b->isVisibleTo(f.Teclado()) && b->text().compare(c, Qt::CaseInsensitive) == 0) return b;
    }
    return nullptr;
}

// The keyboard's function keys by their place in its fixed bank.
enum { Back = 0, Enter = 10, Esconder = 11, Escape = 14, ApagaTudo = 33 };

// The station's general button template and the sale screen's pictures, as the program has them.
struct Dialogo : ::testing::Test {
    QTemporaryDir pasta;
    frmVerTeclado f;
    QWidget dono;
    void SetUp() override
    {
        BtnEnh modelo;
        modelo.setShape(1);
        modelo.setBorderMode(0);
        modelo.setPicturePlacement(10);
        QFont fo("Sans Serif");
        fo.setPointSizeF(8.25);
        fo.setBold(true);
        modelo.setTextFont(BtnEnh::Principal, fo);
        const QString t = QDir(pasta.path()).filePath("BTKV_BT01.3bt");
        ASSERT_TRUE(modelo.SaveTemplate(t));
        setPastaPrograma(pasta.path());
        posto = std::make_unique<PostoDeTeste>(pasta.path());
        kvtest::servicos().imagens = [](const QString& lista, const QString& chave) {
            if (lista == "ImgMenusOFF") return QPixmap();
            return simboloTeclado(chave == "OK" ? QStringLiteral("ENTER") : QStringLiteral("CLOSE"), false);
        };
        dono.resize(800, 600);
        f.Titulo = "NOVA CONFIGURAÇÃO";
        f.campo = "Designação :";
        f.texto = "Sala";
    }
    void TearDown() override
    {
        posto.reset();
        setPastaPrograma(QString());
    }
    std::unique_ptr<PostoDeTeste> posto;
};

} // namespace

TEST_F(Dialogo, TypedTextReplacesTheStartingTextAndOkAccepts)
{
    duranteTeclado([this] {
        EXPECT_EQ(f.lblLocal()->text(), "NOVA CONFIGURAÇÃO");
        EXPECT_EQ(f.lblCampo()->text(), "Designação :");
        EXPECT_EQ(f.EcrNome()->selectedText(), "Sala");
        prime(letra(f, "B"));
        prime(letra(f, "A"));
        prime(letra(f, "R"));
        prime(f.Teclado()->Outras(Back));
        prime(letra(f, "R"));
        kvtest::gravaImagem(&f, "frmVerTeclado");
        prime(f.BotaoOK());
    });
    f.ShowForm(&dono);
    EXPECT_TRUE(f.bOk);
    EXPECT_FALSE(f.MudaLinha);
    EXPECT_EQ(f.texto, "BAR");
}

TEST_F(Dialogo, EnterKeyAcceptsAndMarksTheLineChangeTrimmingBlanks)
{
    duranteTeclado([this] {
        f.EcrNome()->setText("   mesa 4  ");
        prime(f.Teclado()->Outras(Enter));
    });
    f.ShowForm(&dono);
    EXPECT_TRUE(f.bOk);
    EXPECT_TRUE(f.MudaLinha);
    EXPECT_EQ(f.texto, "mesa 4");
    duranteTeclado([this] {
        f.EcrNome()->setText("    ");
        prime(f.BotaoOK());
    });
    f.ShowForm(&dono);
    EXPECT_TRUE(f.bOk);
    EXPECT_FALSE(f.MudaLinha); // set back at each opening
    EXPECT_EQ(f.texto, "");
}

TEST_F(Dialogo, CancelByExitHideOrEscapeKeepsTheCallersText)
{
    for (int modo = 0; modo < 3; ++modo) {
        f.texto = "Sala";
        duranteTeclado([this, modo] {
            prime(letra(f, "X"));
            if (modo == 0) prime(f.BotaoCancel());
            else prime(f.Teclado()->Outras(modo == 1 ? Esconder : Escape));
        });
        f.ShowForm(&dono);
        EXPECT_FALSE(f.bOk) << modo;
        EXPECT_EQ(f.texto, "Sala") << modo;
    }
}

TEST_F(Dialogo, DeleteAllEmptiesTheFieldAndKeepsTheDialogOpen)
{
    duranteTeclado([this] {
        prime(f.Teclado()->Outras(ApagaTudo));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.EcrNome()->text(), "");
        prime(letra(f, "Z"));
        prime(f.BotaoOK());
    });
    f.ShowForm(&dono);
    EXPECT_EQ(f.texto, "Z");
}

TEST_F(Dialogo, NumericModeReachesTheKeyboardOnlyWhenLoaded)
{
    f.OpenEcran(&dono, true);
    EXPECT_TRUE(f.carregado());
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.Teclado()->Numerico());
    f.Numerico = true;
    f.OpenEcran(&dono, true); // already loaded: nothing changes
    EXPECT_FALSE(f.Teclado()->Numerico());
    f.Descarregar();
    EXPECT_FALSE(f.carregado());
    f.OpenEcran(&dono, true);
    EXPECT_TRUE(f.Teclado()->Numerico());
}

TEST(ClsCfgBT, GeneralLookKeepsTheSizeAndTakesPicturesByTag)
{
    QTemporaryDir pasta;
    setPastaPrograma(pasta.path());
    BtnEnh modelo;
    modelo.resize(300, 300);
    modelo.setShape(3);
    const QString t = QDir(pasta.path()).filePath("GERAL.3bt");
    ASSERT_TRUE(modelo.SaveTemplate(t));
    PostoDeTeste posto(pasta.path(), "GERAL.3bt");
    for (int n = 0; n <= 70; ++n) posto.p.setCorTouch(n, n * 1000);
    kvtest::servicos().imagens = [](const QString& lista, const QString& chave) {
        QPixmap p;
        if (chave == "OK" && lista != "ImgMenusOFF") {
            p = QPixmap(16, 16);
            p.fill(Qt::green);
        }
        return p;
    };
    QWidget dlg;
    QPalette pal = dlg.palette();
    pal.setColor(QPalette::Window, QColor(1, 2, 3));
    dlg.setPalette(pal);
    QLabel fonte;
    QFont fn("Sans Serif");
    fn.setPointSizeF(8.25);
    fonte.setFont(fn);
    BtnEnh b(&dlg);
    b.resize(97, 95);
    b.setTag("OK");
    ClsCfgBT c;
    EXPECT_TRUE(c.ConfiguarBTGeral(&b, &dlg, &fonte, -10).ok());
    EXPECT_EQ(b.size(), QSize(97, 95));
    EXPECT_EQ(b.Shape(), 3);
    EXPECT_EQ(b.MainColor(), 58000u);
    EXPECT_EQ(b.SurroundColor(), 0x00030201u);
    EXPECT_EQ(b.textColor(BtnEnh::Valor), 32000u);
    EXPECT_EQ(b.textOffset(BtnEnh::Valor), -10);
    // The pictures reach the button in memory: no file is written for them.
    EXPECT_FALSE(b.Picture().isNull());
    EXPECT_TRUE(b.DisabledPicture().isNull()); // nothing under OK in the disabled list
    EXPECT_FALSE(QFileInfo::exists(QDir(pasta.path()).filePath("TmpImg.ico")));

    // The 2012 look: twice with position 2 gives the same result.
    BtnEnh n(&dlg);
    n.setCaption("  Gravar ");
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(c.ConfigurarBTNew(&n, &dlg, &fonte, 2, -5).ok());
        EXPECT_EQ(n.Caption(), "");
        EXPECT_EQ(n.elementText(BtnEnh::Valor), "Gravar");
    }
    EXPECT_TRUE(n.Picture().isNull()); // no picture under its empty tag, whatever came before

    // List look: the caption moves to the value text.
    BtnEnh l(&dlg);
    l.setCaption("Imprimir");
    EXPECT_TRUE(c.ConfigurarBTListas(&l).ok());
    EXPECT_EQ(l.Caption(), "");
    EXPECT_EQ(l.elementText(BtnEnh::Valor), "Imprimir");
    EXPECT_TRUE(l.Picture().isNull()); // empty tag
    EXPECT_EQ(l.textColor(BtnEnh::Valor), 59000u);

    // A template the button refuses stops the operation with the message.
    posto.p.setTemplateBTGerais("NAO.3bt");
    const platform::Resultado geral = c.ConfiguarBTGeral(&b, &dlg, &fonte, -10);
    EXPECT_FALSE(geral);
    EXPECT_TRUE(geral.texto().startsWith("BT GERAL: ")) << geral.texto().toStdString();
    EXPECT_EQ(geral.tipo(), platform::Falha::Recusada); // a template not there is no engine failure
    const platform::Resultado nova = c.ConfigurarBTNew(&b, &dlg, &fonte, 1, -5);
    EXPECT_FALSE(nova);
    EXPECT_TRUE(nova.texto().startsWith("BT GERAL (NEW): "));
    const platform::Resultado lista = c.ConfigurarBTListas(&l);
    EXPECT_FALSE(lista);
    EXPECT_TRUE(lista.texto().startsWith("BT GERAL (NEW): "));
    EXPECT_TRUE(c.ConfiguarBTGeral(nullptr, &dlg, &fonte, -10).texto().endsWith("Objecto inexistente"));
    setPastaPrograma(QString());
}

TEST(frmSelDir, StartsOnTheGivenFolderAndReturnsTheClickedOne)
{
    QTemporaryDir raiz;
    QDir(raiz.path()).mkpath("vendas/2026");
    QDir(raiz.path()).mkpath("exporta");
    setPastaPrograma(raiz.path());
    {
        frmSelDir d;
        d.Abrir(); // empty: the program folder
        EXPECT_EQ(d.Caminho(), QDir(raiz.path()).absolutePath());
        EXPECT_EQ(d.Text1()->text(), QDir::toNativeSeparators(QDir(raiz.path()).absolutePath()));
    }
    frmSelDir d;
    d.InitDir = QDir(raiz.path()).filePath("vendas");
    duranteTeclado([&] {
        auto linhas = d.ListaPath()->findItems("2026", Qt::MatchExactly);
        ASSERT_EQ(linhas.size(), 1);
        QTest::mouseClick(d.ListaPath()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          d.ListaPath()->visualItemRect(linhas.first()).center());
        EXPECT_EQ(d.Caminho(), QDir(raiz.path()).filePath("vendas")); // not opened
        kvtest::gravaImagem(&d, "frmSelDir");
        prime(d.OKButton());
    });
    d.exec();
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.SelectDir, QDir::toNativeSeparators(QDir(raiz.path()).filePath("vendas/2026")));

    frmSelDir e;
    e.InitDir = QDir(raiz.path()).filePath("nao/existe");
    e.SelectDir = "antes";
    duranteTeclado([&] {
        e.AbrePasta(0); // ".." opens the parent
        prime(e.CancelButton());
    });
    e.exec();
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.SelectDir, "antes");
    setPastaPrograma(QString());
}

TEST_F(Dialogo, OpenWithoutPreparationShowsWhatItLastHad)
{
    duranteTeclado([this] {
        f.EcrNome()->setText("Mesa 9");
        prime(f.BotaoOK());
    });
    f.ShowForm(&dono);
    f.Titulo = "OUTRO";
    f.texto = "ignorado";
    duranteTeclado([this] {
        EXPECT_EQ(f.lblLocal()->text(), "NOVA CONFIGURAÇÃO");
        EXPECT_EQ(f.EcrNome()->text(), "Mesa 9");
        prime(f.BotaoCancel());
    });
    f.OpenEcran(&dono, false);
    EXPECT_FALSE(f.bOk);
    EXPECT_EQ(f.texto, "ignorado");
}
