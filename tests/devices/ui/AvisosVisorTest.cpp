#include "devices/ui/AvisosVisor.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

// The display's notices are told as the load and the port once told them: each bad code's
// message box in the file's order, then the port's error dialog with its number and words.
TEST(AvisosVisor, BadCodesThenThePortInTheirBoxes)
{
    const platform::Resultado invalida = platform::Resultado::recusada(QStringLiteral("Linha de configuração da impressora INVÁLIDA."));
    ClsVisorCom::Abertura a{{invalida, invalida},
                            platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("FALHA AO ABRIR CANAL DO VISOR"), QStringLiteral("COM7: não existe")),
                            8002};
    kvtest::dialogs().clear();
    AvisosVisor::mostra(a);
    const auto& c = kvtest::dialogs().calls;
    ASSERT_EQ(c.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(c[i].kind, QStringLiteral("msgbox"));
        EXPECT_EQ(c[i].message, invalida.texto());
        EXPECT_EQ(c[i].style, 64);
        EXPECT_EQ(c[i].title, QStringLiteral("Configurar impressora"));
    }
    EXPECT_EQ(c[2].kind, QStringLiteral("error"));
    EXPECT_EQ(c[2].message, QStringLiteral("FALHA AO ABRIR CANAL DO VISOR"));
    EXPECT_EQ(c[2].number, 8002);
    EXPECT_EQ(c[2].description, QStringLiteral("COM7: não existe"));
    // A display that opened tells nothing.
    kvtest::dialogs().clear();
    AvisosVisor::mostra(ClsVisorCom::Abertura{});
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}
