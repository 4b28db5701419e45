/*
 * Checks that a sale point's touch colours reach the keyboard, the keypad and the view buttons,
 * and that pictures asked of the program's services come back as icon files or in memory. The
 * colours come from a local clsPostoVenda filled by cores(). The second case also works through
 * program-wide state: it replaces the recording services' picture function twice and points
 * PastaPrograma at a temporary folder.
 */
#include "base/ValoresPrograma.h"
#include "support/EcraTeste.h"
#include "support/RecordingServices.h"
#include "ui/RotinasPostoCores.h"
#include "config/clsPostoVenda.h"
#include "widgets/BtnEnh.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/DVTeclNumKV.h"
#include "widgets/DVTecladoIncCtrl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void cores(clsPostoVenda& p)
{
    // The index sits in both the high and the low byte, so no two colours are equal and a swapped
    // index fails the comparison. For 31 the middle byte is 31 % 7 = 3, giving 0x1F031F.
    for (int i : {31, 36, 37, 38, 39, 40, 41, 53}) p.setCorTouch(i, 0x00010000 * i + 0x0100 * (i % 7) + i);
}
} // namespace

TEST(TouchColours, KeyboardAndKeypad)
{
    clsPostoVenda p;
    cores(p);
    widgets::DVTecladoIncCtrl k;
    RotinasPosto::CoresTeclado(k, &p);
    EXPECT_EQ(k.BackColor(), quint32(p.CorTouch(31)));
    EXPECT_EQ(k.LetraCor(), quint32(p.CorTouch(36)));
    EXPECT_EQ(k.FuncaoCor(), quint32(p.CorTouch(37)));
    EXPECT_EQ(k.PontuaCor(), quint32(p.CorTouch(38)));
    EXPECT_EQ(k.LetraFundo(), quint32(p.CorTouch(39)));
    EXPECT_EQ(k.FuncaoFundo(), quint32(p.CorTouch(40)));
    EXPECT_EQ(k.PontuaFundo(), quint32(p.CorTouch(41)));
    EXPECT_EQ(k.EspecialFundo(), quint32(p.CorTouch(53)));
    // The keyboard keeps the colours it was given: a change in the sale point shows only after
    // CoresTeclado() runs again.
    p.setCorTouch(39, 0x00123456);
    RotinasPosto::CoresTeclado(k, &p);
    EXPECT_EQ(k.LetraFundo(), 0x00123456u);
    k.resize(900, 300);
    kvtest::gravaEcra(&k, "CoresTeclado");

    widgets::DVTeclNumKV n;
    RotinasPosto::CoresTecladoNumerico(n, &p);
    EXPECT_EQ(n.BackColor(), quint32(p.CorTouch(31)));
    EXPECT_EQ(n.TeclaCorTexto(), quint32(p.CorTouch(36)));
    EXPECT_EQ(n.TeclaCorFundo(), quint32(p.CorTouch(39)));
    EXPECT_EQ(n.OutraCorFundo(), quint32(p.CorTouch(53)));
}

TEST(TouchColours, ViewButtonsAndIconFiles)
{
    clsPostoVenda p;
    cores(p);
    QWidget form;
    QStringList pedidas;
    // Records each request as "list:key", so the comparison below covers the list, the key taken
    // from the button's tag, the order and the number of requests.
    kvtest::servicos().imagens = [&](const QString& lista, const QString& k) {
        pedidas << lista + ":" + k;
        QPixmap px(16, 16);
        px.fill(Qt::red);
        return px;
    };
    const char* tags[3] = {"Lista", "Grelha", "Cartoes"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new widgets::BtnEnh(&form);
        b->setObjectName(QStringLiteral("btVistas%1").arg(i));
        b->setTag(tags[i]);
    }
    RotinasPosto::ConfiguraBotoesVistas(&form, &p);
    EXPECT_EQ(pedidas, (QStringList{"ListaImgVistas:Lista", "ListaImgVistas:Grelha", "ListaImgVistas:Cartoes"}));
    for (auto* b : form.findChildren<widgets::BtnEnh*>()) {
        EXPECT_FALSE(b->Picture().isNull());
        EXPECT_EQ(b->MainColor(), quint32(p.CorTouch(31)));
    }

    QTemporaryDir dir;
    DV2004RotinasBase::Valores().PastaPrograma = dir.path();
    // This replacement captures nothing, so no reference to pedidas stays in the shared services
    // after the case ends.
    kvtest::servicos().imagens = [](const QString& lista, const QString& chave) {
        if (chave != "CAFE") return QPixmap();
        QPixmap px(32, 32);
        // The colour tells which list was asked: blue for imgV2012, gray for another. The checks
        // on Icone() below rely on it.
        px.fill(lista == "imgV2012" ? Qt::blue : Qt::gray);
        return px;
    };
    const QString img = RotinasPosto::GravaIconeTmpImg("CAFE");
    EXPECT_EQ(QFileInfo(img).fileName(), "TmpImg.ico");
    EXPECT_TRUE(QFileInfo::exists(img));
    EXPECT_EQ(QFileInfo(RotinasPosto::GravaIconeTmpOff("CAFE")).fileName(), "TmpOff.ico");
    // A key without a picture gives an empty path, not the name of a file that was never written.
    EXPECT_EQ(RotinasPosto::GravaIconeTmpImg("NADA"), "");

    // Scratch pictures never land in the sale point's folder, even one that cannot be written.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << QDir(dir.path()).entryList(QDir::Files).join(u' ').toStdString();
    // A plain file standing where a folder is needed makes "ficheiro/pasta" impossible to create,
    // even for root, whom permissions alone would not stop.
    QFile ficheiro(dir.filePath("ficheiro"));
    ASSERT_TRUE(ficheiro.open(QIODevice::WriteOnly));
    ficheiro.close();
    DV2004RotinasBase::Valores().PastaPrograma = dir.filePath("ficheiro/pasta");
    EXPECT_EQ(QFileInfo(RotinasPosto::GravaIconeTmpImg("CAFE")).fileName(), "TmpImg.ico");

    // The sale screen's pictures stay in memory: the list's own picture, none for a missing key.
    const QPixmap cafe = widgets::ClsCfgBT::Icone("ImgMenus", "CAFE");
    EXPECT_EQ(cafe.size(), QSize(32, 32));
    EXPECT_EQ(cafe.toImage().pixelColor(0, 0), QColor(Qt::gray));
    EXPECT_EQ(widgets::ClsCfgBT::Icone("imgV2012", "CAFE").toImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(widgets::ClsCfgBT::Icone("ImgMenus", "NADA").isNull());
    EXPECT_TRUE(widgets::ClsCfgBT::Icone("ImgMenus", "").isNull());
    // PastaPrograma is shared by the whole process and would otherwise still name a folder removed
    // with dir.
    DV2004RotinasBase::Valores().Reset();
}
