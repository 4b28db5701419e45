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
    for (const char* app : {"APP_DV_014", "APP_DV_024"}) EXPECT_TRUE(kvtest::feito(RegistoUtilizador::DeleteSetting(QString::fromLatin1(app), QStringLiteral("ASSINATURA"))));
    v.IdAplicacao = 14;
    EXPECT_TRUE(kvtest::feito(DefinicoesAssinatura::Guardar(QStringLiteral("frase do posto"), 1234)));
    v.IdAplicacao = 24;
    EXPECT_EQ(DefinicoesAssinatura::Frase(), QStringLiteral("frase do posto"));
    EXPECT_EQ(DefinicoesAssinatura::CodigoChave(), 1234u);
    // The running program's own settings, when it has them, come first.
    EXPECT_TRUE(kvtest::feito(DefinicoesAssinatura::Guardar(QStringLiteral("frase da produção"), 99)));
    EXPECT_EQ(DefinicoesAssinatura::Frase(), QStringLiteral("frase da produção"));
    EXPECT_EQ(DefinicoesAssinatura::CodigoChave(), 99u);
    v.IdAplicacao = 14;
    EXPECT_EQ(DefinicoesAssinatura::Frase(), QStringLiteral("frase do posto"));
    for (const char* app : {"APP_DV_014", "APP_DV_024"}) EXPECT_TRUE(kvtest::feito(RegistoUtilizador::DeleteSetting(QString::fromLatin1(app), QStringLiteral("ASSINATURA"))));
    v = guardados;
}

#include "base/RotinasLigacao.h"
#include "base/SegredoMaquina.h"
#include "crypto/CaixaSegredo.h"
#include "support/Feito.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryDir>

// The pass phrase is kept under the machine's own key: the settings file alone opens nothing
// (not even with the program's built-in key), the key file is its owner's alone, and a phrase
// an older version wrote under the built-in key is read once and stored again under the
// machine's key.
TEST(DefinicoesAssinatura, ThePassPhraseIsKeptUnderTheMachinesOwnKey)
{
    QTemporaryDir dir;
    const QByteArray antes = qgetenv("KRAVELO_SETTINGS_DIR");
    qputenv("KRAVELO_SETTINGS_DIR", dir.path().toUtf8());
    auto& v = DV2004RotinasBase::Valores();
    const auto guardados = v;
    v.IdAplicacao = 14;
    const QString app = DV2004RotinasBase::NomeAplicacaoRegisto();
    const auto guardada = [&] { return RegistoUtilizador::GetSetting(app, QStringLiteral("ASSINATURA"), QStringLiteral("FRASE")); };

    EXPECT_EQ(kvtest::recusa(SegredoMaquina::Chave(false).resultado()), QStringLiteral("Não há segredo da máquina (%1).").arg(SegredoMaquina::Caminho())); // none until a sale point is made
    ASSERT_TRUE(kvtest::feito(DefinicoesAssinatura::GuardarFrase(QStringLiteral("Frase do Posto 77"), 4321)));
    EXPECT_TRUE(guardada().startsWith(QStringLiteral("[K1]")));
    EXPECT_EQ(DefinicoesAssinatura::Frase(), QStringLiteral("Frase do Posto 77"));
    EXPECT_EQ(DefinicoesAssinatura::CodigoChave(), 4321u);
    const QFileInfo chave(SegredoMaquina::Caminho());
    EXPECT_EQ(int(chave.permissions() & 0x0FFF), int(QFileDevice::ReadUser | QFileDevice::WriteUser)); // 0600
    // Every settings file: neither the phrase nor anything the built-in key opens to it.
    for (const QString& n : QDir(dir.path()).entryList(QDir::Files)) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("Frase do Posto 77")) << n.toStdString();
    }
    // Another machine's key (or a changed text) opens nothing.
    QString aberto;
    EXPECT_FALSE(crypto::CaixaSegredo::Abre(QByteArray(32, 'x'), guardada(), aberto));
    QFile::remove(SegredoMaquina::Caminho());
    EXPECT_TRUE(DefinicoesAssinatura::Frase().isEmpty());

    // An older version's value, under the built-in key: read, and converted at once.
    EXPECT_TRUE(kvtest::feito(DefinicoesAssinatura::Guardar(DV2004RotinasBase::CifraSenhaLigacao(QStringLiteral("FraseAntiga42")), 4321)));
    ASSERT_TRUE(guardada().startsWith(QStringLiteral("[DV]")));
    EXPECT_EQ(DefinicoesAssinatura::Frase(), QStringLiteral("FraseAntiga42"));
    EXPECT_TRUE(guardada().startsWith(QStringLiteral("[K1]"))) << guardada().toStdString();
    EXPECT_EQ(DefinicoesAssinatura::Frase(), QStringLiteral("FraseAntiga42"));
    EXPECT_TRUE(kvtest::feito(SegredoMaquina::Chave(false)));

    v = guardados;
    if (antes.isNull()) qunsetenv("KRAVELO_SETTINGS_DIR");
    else qputenv("KRAVELO_SETTINGS_DIR", antes);
}
