// The signing settings of a sale point folder are found whichever program number it starts
// under: a sale point started as a production terminal ("PROD") signs with its own keys.
#include "base/DefinicoesAssinatura.h"
#include "base/RegistoUtilizador.h"
#include "base/ValoresPrograma.h"

#include <gtest/gtest.h>

TEST(DefinicoesAssinatura, FoundWhicheverProgramNumberTheFolderStartsUnder)
{
    auto& v = DV2004RotinasBase::Valores();
    const auto guardados = v;
    for (const char* app : {"APP_DV_014", "APP_DV_024"}) RegistoUtilizador::DeleteSetting(QString::fromLatin1(app), QStringLiteral("ASSINATURA"));
    v.IdAplicacao = 14;
    DefinicoesAssinatura::Guardar(QStringLiteral("frase do posto"), 1234);
    v.IdAplicacao = 24;
    EXPECT_EQ(DefinicoesAssinatura::Frase(), QStringLiteral("frase do posto"));
    EXPECT_EQ(DefinicoesAssinatura::CodigoChave(), 1234u);
    // The running program's own settings, when it has them, come first.
    DefinicoesAssinatura::Guardar(QStringLiteral("frase da produção"), 99);
    EXPECT_EQ(DefinicoesAssinatura::Frase(), QStringLiteral("frase da produção"));
    EXPECT_EQ(DefinicoesAssinatura::CodigoChave(), 99u);
    v.IdAplicacao = 14;
    EXPECT_EQ(DefinicoesAssinatura::Frase(), QStringLiteral("frase do posto"));
    for (const char* app : {"APP_DV_014", "APP_DV_024"}) RegistoUtilizador::DeleteSetting(QString::fromLatin1(app), QStringLiteral("ASSINATURA"));
    v = guardados;
}
