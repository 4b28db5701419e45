#include "base/RegistoUtilizador.h"
#include "base/RotinasDocumento.h"
#include "base/RotinasFicheiros.h"
#include "support/DiscoCheio.h"
#include "support/Feito.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace DV2004RotinasBase;

TEST(PathHelpers, PartsAndNames)
{
    EXPECT_EQ(NomeFicheiroValido("A&B/C*D<E>F"), "A_B_C_D_E_F");
    EXPECT_EQ(NomeFicheiroValido("a:b?c"), "a:b?c");
    EXPECT_EQ(ExtensaoFicheiro("relatorio.final.pdf"), "pdf");
    EXPECT_EQ(ExtensaoFicheiro("LEIAME"), "");
    EXPECT_EQ(PastaDoCaminho("ficheiro.txt"), "ficheiro.txt");
    EXPECT_EQ(NomeDoCaminho("ficheiro.txt"), "ficheiro.txt");
    EXPECT_EQ(PastaDoCaminho("C:\\Dados\\a.txt"), "C:\\Dados");
    EXPECT_EQ(PastaDoCaminho("/srv/dados/a.txt"), "/srv/dados");
    EXPECT_EQ(NomeDoCaminho("/srv/dados/a.txt"), "a.txt");
}

TEST(PathHelpers, FileTestsWithMasks)
{
    QTemporaryDir dir;
    QFile f(dir.path() + "/copia.bak");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile h(dir.path() + "/.oculto.bak");
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    h.close();
    EXPECT_TRUE(ExisteFicheiro(dir.path() + "/*.bak"));
    EXPECT_EQ(PrimeiroFicheiro(dir.path() + "/*.bak"), "copia.bak");
    EXPECT_FALSE(ExisteFicheiro(dir.path() + "/"));
    EXPECT_FALSE(ExisteFicheiro(dir.path() + "/*.txt"));
    EXPECT_FALSE(ExisteFicheiro("/nao/existe/*.bak"));
    EXPECT_TRUE(ExistePasta(dir.path()));
    EXPECT_FALSE(ExistePasta(dir.path() + "/copia.bak"));
    EXPECT_TRUE(ExisteFicheiroFS(dir.path() + "/.oculto.bak"));
}

TEST(UserSettings, StoreAndScreenPositionRemoval)
{
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("KRAVELO_SETTINGS_DIR");
    qputenv("KRAVELO_SETTINGS_DIR", dir.path().toUtf8());
    using namespace RegistoUtilizador;
    EXPECT_EQ(GetSetting("APP_DV_014", "ADODB", "ConnectionTimeout", "45"), "45");
    EXPECT_TRUE(kvtest::feito(SaveSetting("APP_DV_014", "ADODB", "ConnectionTimeout", "60")));
    EXPECT_EQ(GetSetting("APP_DV_014", "ADODB", "ConnectionTimeout", "45"), "60");
    EXPECT_EQ(GetSetting("APP_DV_024", "ADODB", "ConnectionTimeout", "45"), "45");

    EXPECT_TRUE(kvtest::feito(DeleteALLSetting(14))); // nothing listed: nothing removed
    EXPECT_TRUE(kvtest::feito(SaveSetting("APP_DV_0014", "KEY", "frmA", "1")));
    EXPECT_TRUE(kvtest::feito(SaveSetting("DORVECRA", "frmA", "Top", "100")));
    EXPECT_TRUE(kvtest::feito(SaveSetting("DORVECRA", "frmB", "Top", "200")));
    EXPECT_TRUE(kvtest::feito(DeleteALLSetting(14)));
    EXPECT_EQ(GetSetting("DORVECRA", "frmA", "Top", "x"), "x");
    EXPECT_EQ(GetSetting("DORVECRA", "frmB", "Top", "x"), "200");
    qputenv("KRAVELO_SETTINGS_DIR", previous);
}

// A store that cannot be written keeps nothing and says so: the caller never takes it as kept.
TEST(UserSettings, AStoreThatCannotBeWrittenIsAFailure)
{
    kvtest::DiscoCheio soLeitura(1024, kvtest::DiscoCheio::SoLeitura);
    if (!soLeitura.ok()) GTEST_SKIP() << soLeitura.porque();
    const QByteArray previous = qgetenv("KRAVELO_SETTINGS_DIR");
    qputenv("KRAVELO_SETTINGS_DIR", soLeitura.pasta().toUtf8());
    using namespace RegistoUtilizador;
    const platform::Resultado r = SaveSetting("APP_DV_014", "ADODB", "ConnectionTimeout", "60");
    EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
    EXPECT_TRUE(r.texto().contains("APP_DV_014.ini não se pode gravar")) << r.paraRegisto().toStdString();
    EXPECT_EQ(GetSetting("APP_DV_014", "ADODB", "ConnectionTimeout", "45"), "45");
    qputenv("KRAVELO_SETTINGS_DIR", previous);
}

TEST(TextLines, CountReadAndMinutes)
{
    using namespace Brel2004Rotinas;
    const QString t = "Linha1\r\nLinha2";
    EXPECT_EQ(ContaLinhas(t), 2);
    int p = 1;
    EXPECT_EQ(LerLinha(p, t), "Linha1");
    EXPECT_EQ(p, 9);
    EXPECT_EQ(LerLinha(p, t), "Linha2");
    EXPECT_EQ(p, 9);
    EXPECT_EQ(LerLinha(p, t), "Linha2");
    EXPECT_EQ(ContaLinhas("Linha1\r\n"), 2);
    EXPECT_EQ(ContaLinhas("    "), 0);
    int q = 1;
    EXPECT_EQ(LerLinha(q, "a\nb"), "a"); // a lone line feed does not fail
    struct Case { const char* h; int m; const char* out; } cases[] = {
        {"10:45", 30, "11:15"}, {"23:50", 9, "23:59"}, {"23:50", 10, "23:59"}, {"08:00", 0, "08:00"},
        {"9:45", 30, "9:45"}, {"09-45", 30, "09-45"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SomaMinutos(c.h, c.m), QString::fromLatin1(c.out)) << c.h;
}

TEST(SaftSets, GroupsOfTypeNumbers)
{
    using namespace Brel2004Rotinas;
    EXPECT_TRUE(TipoSAFTInterno(23));
    EXPECT_FALSE(TipoSAFTInterno(26));
    EXPECT_FALSE(TipoSAFTGuiaOuTrabalho(19));
    EXPECT_TRUE(TipoSAFTGuiaOuTrabalho(36));
    for (int n : {-1, 0, 37}) {
        EXPECT_FALSE(TipoSAFTInterno(n));
        EXPECT_FALSE(TipoSAFTGuiaOuTrabalho(n));
    }
    EXPECT_TRUE(ListaTiposSAFTCertificados().startsWith("1, 2, 3"));
}
