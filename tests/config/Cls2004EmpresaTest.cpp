#include "ConfigTestSupport.h"
#include "config/Cls2004Empresa.h"
#include "base/RegistoUtilizador.h"
#include "db/cls2004MotorSQL.h"
#include "support/Feito.h"

#include <QTemporaryDir>

using cfgtest::ConfigDbTest;
using config::Cls2004Empresa;

class Cls2004EmpresaTest : public ConfigDbTest {
protected:
    void linha()
    {
        exec("INSERT INTO Config (Id, NomeEmpresa, MoradaEmpresa, CodPostalEmpresa, NumCtrEmpresa, Telefones, NSS) "
             "VALUES (2, '  Empresa Teste  ', ' Rua A ', '1000-001 LISBOA', '508123453', NULL, ' 123 ')");
    }
    Cls2004Empresa e;
};

TEST_P(Cls2004EmpresaTest, ReadsRowTwoTrimmedWithCopies)
{
    e.AdoCn = &cn();
    EXPECT_FALSE(e.LerConfig()); // no row
    EXPECT_EQ(e.EmpresaNome, Cls2004Empresa::nomeProvisorio());
    EXPECT_EQ(e.AppEmpresa, Cls2004Empresa::nomeProvisorio());
    EXPECT_EQ(e.AppEmpMorada, "");
    linha();
    ASSERT_TRUE(e.LerConfig()) << e.Mensagem.toStdString();
    EXPECT_EQ(e.EmpresaNome, "Empresa Teste");
    EXPECT_EQ(e.AppEmpresa, "Empresa Teste");
    EXPECT_EQ(e.EmpresaTelefones, "");
    EXPECT_EQ(e.AppEmpTelefone, "");
    EXPECT_EQ(e.AppEmpMorada, "Rua A");
    EXPECT_EQ(e.AppEmpNCtr, "508123453");
    EXPECT_EQ(e.AppEmpNSS, "123");
    EXPECT_EQ(e.EmpresaID, -1);

    exec("ALTER TABLE Config RENAME TO ConfigX");
    EXPECT_FALSE(e.LerConfig());
    EXPECT_FALSE(e.Mensagem.isEmpty());
}

TEST_P(Cls2004EmpresaTest, WritesEditableColumnsOnly)
{
    linha();
    e.AdoCn = &cn();
    ASSERT_TRUE(e.LerConfig());
    e.EmpresaMorada = QStringLiteral("Rua d'Ouro, 5");
    e.EmpresaNome = QStringLiteral("Outro Nome");
    e.setEmpresaNCtr(QStringLiteral("999999990"));
    e.EmpresaCAE = QStringLiteral("56107");
    ASSERT_TRUE(e.GravarConfig()) << e.Mensagem.toStdString();
    EXPECT_EQ(cn().Scalar("SELECT MoradaEmpresa FROM Config WHERE Id = 2").toString(), QStringLiteral("Rua d´Ouro, 5"));
    EXPECT_EQ(cn().Scalar("SELECT CAE FROM Config WHERE Id = 2").toString(), "56107");
    EXPECT_EQ(cn().Scalar("SELECT NomeEmpresa FROM Config WHERE Id = 2").toString(), "  Empresa Teste  ");
    EXPECT_EQ(cn().Scalar("SELECT NumCtrEmpresa FROM Config WHERE Id = 2").toString(), "508123453");

    e.EmpresaCAE = QString(30, u'9'); // does not fit its column
    EXPECT_FALSE(e.GravarConfig());
    EXPECT_EQ(e.Mensagem, e.Mensagem.toUpper());
    EXPECT_EQ(cn().Scalar("SELECT CAE FROM Config WHERE Id = 2").toString(), "56107");

    exec("DELETE FROM Config");
    e.EmpresaCAE = QStringLiteral("1");
    EXPECT_TRUE(e.GravarConfig()); // no row 2: nothing to update, still true
    Cls2004Empresa semLigacao;
    EXPECT_FALSE(semLigacao.GravarConfig());
}

TEST_P(Cls2004EmpresaTest, LogoOnlyWhenFlagged)
{
    QByteArray logo("antes");
    EXPECT_FALSE(e.GetLogotipo(cn(), logo));
    linha();
    EXPECT_FALSE(e.GetLogotipo(cn(), logo)); // TemLogo NULL
    EXPECT_EQ(logo, "antes");
    exec("UPDATE Config SET TemLogo = 0");
    EXPECT_FALSE(e.GetLogotipo(cn(), logo));
    exec("UPDATE Config SET TemLogo = 1");
    EXPECT_TRUE(e.GetLogotipo(cn(), logo));
    EXPECT_TRUE(logo.isEmpty());
    const QByteArray png("\x89PNG\r\n\x00\x01", 8);
    ASSERT_GE(cn().Execute("UPDATE Config SET ImgLogo = ? WHERE Id = 2", {png}), 1) << cn().lastError().toStdString();
    EXPECT_TRUE(e.GetLogotipo(cn(), logo));
    EXPECT_EQ(logo, png);
    exec("DROP TABLE Config");
    EXPECT_THROW(e.GetLogotipo(cn(), logo), db::DbError);
}

KV_ON_BOTH_ENGINES(Cls2004EmpresaTest);

TEST(Cls2004EmpresaDerived, CountryCurrencyAndPhrases)
{
    Cls2004Empresa e;
    e.DefinirAplicacao(QStringLiteral("Kravelo"), 1, 2, 5, QStringLiteral("R"), QStringLiteral("9999"));
    EXPECT_EQ(e.AppNome, "Kravelo v1.2.05R");
    EXPECT_EQ(e.AppVersao, " v1.2.05 R");
    EXPECT_EQ(e.CertificadoMapa(), "Processado por programa certificado no.9999/AT");
    EXPECT_EQ(e.CertificadoMsg(), "Programa certificado no.9999/AT");
    for (const char* pais : {"ES", "pt"}) {
        e.LicencaPais = QString::fromLatin1(pais);
        EXPECT_EQ(e.CertificadoMapa(), "");
        EXPECT_EQ(e.CertificadoMsg(), "Programa certificado no.9999/AT em PORTUGAL");
    }
    e.LicencaMoeda = QStringLiteral("euro");
    EXPECT_TRUE(e.LicencaEuros());
    e.LicencaMoeda = QStringLiteral("EUR");
    EXPECT_FALSE(e.LicencaEuros());
    EXPECT_EQ(e.LicencaMoedaSiglaOpcao(), "Euro");
    e.LicencaMoedaSigla = QStringLiteral("$");
    EXPECT_EQ(e.LicencaMoedaSiglaOpcao(), "$");
    e.AppEmpNCtr = QStringLiteral("1");
    EXPECT_EQ(e.EmpresaNCtr(), "");
}

TEST(Cls2004EmpresaDerived, InstallationCountryAndCurrency)
{
    QTemporaryDir dir;
    const QByteArray antes = qgetenv("KRAVELO_SETTINGS_DIR");
    qputenv("KRAVELO_SETTINGS_DIR", dir.path().toLocal8Bit());
    Cls2004Empresa e;
    e.LerLicenca();
    EXPECT_EQ(e.LicencaPais, "PT");
    EXPECT_EQ(e.LicencaMoedaSigla, QStringLiteral("€"));
    const QString app = DV2004RotinasBase::NomeAplicacaoRegisto();
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(app, QStringLiteral("Licenca"), QStringLiteral("Pais"), QStringLiteral(" ES "))));
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(app, QStringLiteral("Licenca"), QStringLiteral("Moeda"), QStringLiteral("   "))));
    e.LerLicenca();
    EXPECT_EQ(e.LicencaPais, "ES");
    EXPECT_EQ(e.LicencaMoeda, "EURO");
    if (antes.isNull()) qunsetenv("KRAVELO_SETTINGS_DIR");
    else qputenv("KRAVELO_SETTINGS_DIR", antes);
}
