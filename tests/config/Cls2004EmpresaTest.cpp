/*
 * Exercises the company data object against the Config table on both engines (reading, writing,
 * logo), then without a database for derived phrases and licence settings. The database cases
 * share a fixture holding one object; AdoCn must be set before LerConfig or GravarConfig, while
 * GetLogotipo is handed its connection. Failures come back as results whose kind and text are
 * checked. Steps inside a case build on each other, so their order matters.
 */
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
    // Called by the tests rather than during set-up, so that each can first look at a table
    // without row 2.
    void linha()
    {
        // The padding shows trimming on read, and the NULL phone must come back as an empty
        // string.
        exec("INSERT INTO Config (Id, NomeEmpresa, MoradaEmpresa, CodPostalEmpresa, NumCtrEmpresa, Telefones, NSS) "
             "VALUES (2, '  Empresa Teste  ', ' Rua A ', '1000-001 LISBOA', '508123453', NULL, ' 123 ')");
    }
    Cls2004Empresa e;
};

TEST_P(Cls2004EmpresaTest, ReadsRowTwoTrimmedWithCopies)
{
    e.AdoCn = &cn();
    // No row yet: the read is refused, not an engine failure, and both name fields take the
    // provisional name.
    const platform::Resultado semLinha = e.LerConfig();
    EXPECT_EQ(semLinha.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semLinha.texto(), "Os dados da empresa não foram encontrados na base de dados.");
    EXPECT_EQ(e.EmpresaNome, Cls2004Empresa::nomeProvisorio());
    EXPECT_EQ(e.AppEmpresa, Cls2004Empresa::nomeProvisorio());
    EXPECT_EQ(e.AppEmpMorada, "");
    linha();
    const platform::Resultado lido = e.LerConfig();
    ASSERT_TRUE(lido) << lido.paraRegisto().toStdString();
    EXPECT_EQ(e.EmpresaNome, "Empresa Teste");
    EXPECT_EQ(e.AppEmpresa, "Empresa Teste");
    EXPECT_EQ(e.EmpresaTelefones, "");
    EXPECT_EQ(e.AppEmpTelefone, "");
    EXPECT_EQ(e.AppEmpMorada, "Rua A");
    EXPECT_EQ(e.AppEmpNCtr, "508123453");
    EXPECT_EQ(e.AppEmpNSS, "123");
    // Still -1 after a good read: the row's Id of 2 is not copied here.
    EXPECT_EQ(e.EmpresaID, -1);

    // A read the engine failed is its failure, not a company that is not there; the values
    // read before stay.
    exec("ALTER TABLE Config RENAME TO ConfigX");
    const platform::Resultado falhou = e.LerConfig();
    EXPECT_EQ(falhou.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(falhou.texto().startsWith("Falha ao ler os dados da empresa: ")) << falhou.texto().toStdString();
    EXPECT_FALSE(falhou.textoMotor().isEmpty());
    EXPECT_EQ(e.EmpresaNome, "Empresa Teste");
    exec("ALTER TABLE ConfigX RENAME TO Config");
    // With the table back but one column gone, the kind is still Motor, and the text names the
    // column.
    exec("ALTER TABLE Config DROP COLUMN NSS");
    const platform::Resultado semColuna = e.LerConfig();
    EXPECT_EQ(semColuna.tipo(), platform::Falha::Motor);
    EXPECT_EQ(semColuna.texto(), "Falha ao ler os dados da empresa: falta a coluna NSS.");
    Cls2004Empresa semLigacao;
    EXPECT_EQ(semLigacao.LerConfig().texto(), "Sem ligação à base de dados para ler os dados da empresa.");
}

TEST_P(Cls2004EmpresaTest, WritesEditableColumnsOnly)
{
    linha();
    e.AdoCn = &cn();
    ASSERT_TRUE(e.LerConfig().ok());
    // Of these four changes only the address and CAE may reach the table; name and tax number must
    // not.
    e.EmpresaMorada = QStringLiteral("Rua d'Ouro, 5");
    e.EmpresaNome = QStringLiteral("Outro Nome");
    e.setEmpresaNCtr(QStringLiteral("999999990"));
    e.EmpresaCAE = QStringLiteral("56107");
    const platform::Resultado gravado = e.GravarConfig();
    ASSERT_TRUE(gravado) << gravado.paraRegisto().toStdString();
    // The apostrophe is stored as an acute accent.
    EXPECT_EQ(cn().Scalar("SELECT MoradaEmpresa FROM Config WHERE Id = 2").toString(), QStringLiteral("Rua d´Ouro, 5"));
    EXPECT_EQ(cn().Scalar("SELECT CAE FROM Config WHERE Id = 2").toString(), "56107");
    // The surviving outer spaces prove the column was not written at all: saving even the loaded,
    // trimmed name would have removed them.
    EXPECT_EQ(cn().Scalar("SELECT NomeEmpresa FROM Config WHERE Id = 2").toString(), "  Empresa Teste  ");
    EXPECT_EQ(cn().Scalar("SELECT NumCtrEmpresa FROM Config WHERE Id = 2").toString(), "508123453");

    e.EmpresaCAE = QString(30, u'9'); // does not fit its column
    const platform::Resultado grande = e.GravarConfig();
    EXPECT_FALSE(grande);
    EXPECT_TRUE(grande.texto().startsWith("FALHA AO GRAVAR DADOS DA EMPRESA: ")) << grande.texto().toStdString();
    EXPECT_FALSE(grande.textoMotor().isEmpty());
    EXPECT_EQ(cn().Scalar("SELECT CAE FROM Config WHERE Id = 2").toString(), "56107");

    exec("DELETE FROM Config");
    e.EmpresaCAE = QStringLiteral("1");
    EXPECT_TRUE(e.GravarConfig().ok()); // no row 2: nothing to update, no failure
    Cls2004Empresa semLigacao;
    EXPECT_EQ(semLigacao.GravarConfig().texto(), "FALHA AO GRAVAR DADOS DA EMPRESA: SEM LIGAÇÃO");
}

TEST_P(Cls2004EmpresaTest, LogoOnlyWhenFlagged)
{
    // Turns a failed read into "falhou", so it cannot pass for the nullopt that means no logo.
    auto logo = [&] {
        platform::ResultadoDe<std::optional<QByteArray>> r = e.GetLogotipo(cn());
        EXPECT_TRUE(r) << r.resultado().paraRegisto().toStdString();
        return r ? *r : std::optional<QByteArray>(QByteArray("falhou"));
    };
    EXPECT_EQ(logo(), std::nullopt);
    linha();
    EXPECT_EQ(logo(), std::nullopt); // TemLogo NULL
    exec("UPDATE Config SET TemLogo = 0");
    EXPECT_EQ(logo(), std::nullopt);
    exec("UPDATE Config SET TemLogo = 1");
    // Flag set but no image stored: an empty array, distinct from nullopt.
    EXPECT_EQ(logo(), QByteArray());
    // The explicit length keeps the zero byte; without it the array would end after six bytes.
    const QByteArray png("\x89PNG\r\n\x00\x01", 8);
    ASSERT_GE(cn().Execute("UPDATE Config SET ImgLogo = ? WHERE Id = 2", {png}), 1) << cn().lastError().toStdString();
    EXPECT_EQ(logo(), png);
    exec("DROP TABLE Config");
    const platform::ResultadoDe<std::optional<QByteArray>> semTabela = e.GetLogotipo(cn());
    EXPECT_EQ(semTabela.resultado().tipo(), platform::Falha::Motor);
    EXPECT_FALSE(semTabela.resultado().textoMotor().isEmpty());
}

KV_ON_BOTH_ENGINES(Cls2004EmpresaTest);

TEST(Cls2004EmpresaDerived, CountryCurrencyAndPhrases)
{
    Cls2004Empresa e;
    // The third number is padded to two digits, so 1, 2, 5 gives 1.2.05.
    e.DefinirAplicacao(QStringLiteral("Kravelo"), 1, 2, 5, QStringLiteral("R"), QStringLiteral("9999"));
    EXPECT_EQ(e.AppNome, "Kravelo v1.2.05R");
    EXPECT_EQ(e.AppVersao, " v1.2.05 R");
    EXPECT_EQ(e.CertificadoMapa(), "Processado por programa certificado n.º9999/AT");
    EXPECT_EQ(e.CertificadoMsg(), "Programa certificado n.º9999/AT");
    // The country match is case-sensitive: "pt" is treated as abroad, just like "ES".
    for (const char* pais : {"ES", "pt"}) {
        e.LicencaPais = QString::fromLatin1(pais);
        EXPECT_EQ(e.CertificadoMapa(), "");
        EXPECT_EQ(e.CertificadoMsg(), "Programa certificado n.º9999/AT em PORTUGAL");
    }
    e.LicencaMoeda = QStringLiteral("euro");
    EXPECT_TRUE(e.LicencaEuros());
    // Only the word counts as euro here, not the code "EUR"; with no symbol set, the option falls
    // back to "Euro".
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
    // Points the settings at an empty temporary folder, so the first LerLicenca sees only defaults
    // and the saves below stay out of the user's own settings.
    qputenv("KRAVELO_SETTINGS_DIR", dir.path().toLocal8Bit());
    Cls2004Empresa e;
    e.LerLicenca();
    EXPECT_EQ(e.LicencaPais, "PT");
    EXPECT_EQ(e.LicencaMoedaSigla, QStringLiteral("€"));
    const QString app = DV2004RotinasBase::NomeAplicacaoRegisto();
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(app, QStringLiteral("Licenca"), QStringLiteral("Pais"), QStringLiteral(" ES "))));
    // A blank value counts as missing and gives "EURO", whereas " ES " is merely trimmed.
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(app, QStringLiteral("Licenca"), QStringLiteral("Moeda"), QStringLiteral("   "))));
    e.LerLicenca();
    EXPECT_EQ(e.LicencaPais, "ES");
    EXPECT_EQ(e.LicencaMoeda, "EURO");
    // A null array means the variable was unset, so it is removed rather than left set to empty
    // for later tests.
    if (antes.isNull()) qunsetenv("KRAVELO_SETTINGS_DIR");
    else qputenv("KRAVELO_SETTINGS_DIR", antes);
}
