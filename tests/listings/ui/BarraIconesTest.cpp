// The grid viewers' button bar takes its large icons from the sale screen's image list.
#include "listings/runtime/ui/DV2004RotinasForms.h"
#include "listings/ui/BarraBotoesListagem.h"
#include "support/RecordingServices.h"

#include <QToolButton>
#include <gtest/gtest.h>

// Builds a small button bar, lets ConfiguraIconesBarra fill its icons through a fake image
// service, and checks what was asked for and what each button ended up with. The cases differ in
// what a button had before and what the service returns: no picture then a new one, an old one
// then none, and an old one that must stay.
TEST(BarraIconesTest, IconsComeFromTheSaleScreenAndAMissingOneStaysEmpty)
{
    QWidget ecra;
    auto* barra = new BarraBotoesListagem(&ecra);
    barra->setObjectName(QStringLiteral("BTBar"));
    barra->AdicionaGrupo(QStringLiteral("GRELHA"), QStringLiteral("Lista "), QStringLiteral("Configurar Colunas"));
    barra->AdicionaItem(QStringLiteral("GRELHA"), QStringLiteral("DATA"), QStringLiteral("Período Consulta"));
    barra->AdicionaItem(QStringLiteral("GRELHA"), QStringLiteral("GRUPO"), QStringLiteral("Criar Grupos"));
    barra->AdicionaGrupo(QStringLiteral("ACCOES"), QStringLiteral("Operações"));
    barra->AdicionaItem(QStringLiteral("ACCOES"), QStringLiteral("DOCUMENTO"), QStringLiteral("Alterar Dados Documento"), {},
                        QStringLiteral("ALTERAR"));
    // The picture key may differ from the item key: IMPVER shows the picture stored as VERCFG, and
    // DOCUMENTO the one stored as ALTERAR.
    barra->AdicionaItem(QStringLiteral("ACCOES"), QStringLiteral("IMPVER"), QStringLiteral("New Button"), {}, QStringLiteral("VERCFG"));
    QPixmap desenho(32, 32);
    desenho.fill(Qt::blue);
    // Both start with a picture, so an empty GRUPO proves removal and a filled ALTERAR proves it
    // was kept.
    for (const char* k : {"GRUPO", "ALTERAR"}) barra->setIcone(QString::fromLatin1(k), QIcon(desenho));

    QStringList pedidas;
    kvtest::servicos().imagens = [&](const QString& lista, const QString& chave) {
        pedidas << lista + u':' + chave;
        if (chave == u"GRUPO") return QPixmap(); // the sale screen lacks it
        QPixmap p(32, 32);
        p.fill(Qt::red);
        return p;
    };
    DV2004RotinasForms::ConfiguraIconesBarra(&ecra);
    // The fake holds references to this test's locals, so it must not outlive them.
    kvtest::servicos().imagens = nullptr;

    // Fifteen requests for a bar of four items: the keys asked for do not depend on the items
    // present.
    EXPECT_EQ(pedidas.size(), 15);
    EXPECT_EQ(pedidas.first(), "BarImgGlobal:CARTAO");
    EXPECT_EQ(pedidas.last(), "BarImgGlobal:NAODOC");
    EXPECT_TRUE(barra->Item(QStringLiteral("GRUPO"))->icon().isNull()) << "dropped and not replaced";
    EXPECT_FALSE(barra->Item(QStringLiteral("DATA"))->icon().isNull());
    EXPECT_FALSE(barra->Item(QStringLiteral("IMPVER"))->icon().isNull()) << "VERCFG from the sale screen";
    EXPECT_FALSE(barra->Item(QStringLiteral("DOCUMENTO"))->icon().isNull()) << "ALTERAR is not reloaded: its own picture";

    DV2004RotinasForms::ConfiguraIconesBarra(nullptr); // no screen, no bar: nothing happens
}
