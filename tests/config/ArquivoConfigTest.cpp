#include "ConfigTestSupport.h"
#include "support/Feito.h"
#include "config/ClsVarqTabelas.h"
#include "config/ConfigBase.h"
#include "config/clsVarqCfgBase.h"
#include "db/Schema.h"
#include "db/cls2004MotorSQL.h"

#include <QCoreApplication>

using cfgtest::ConfigDbTest;
using config::clsVarqCfgBase;

// The archive configuration lives in a database of its own; here a second fresh database.
class ArquivoConfigTest : public ConfigDbTest {
protected:
    // The first load of an older archive makes its missing table of long parameters: the owner's work.
    ArquivoConfigTest() { ligaComoDono = true; }
    void SetUp() override
    {
        ConfigDbTest::SetUp();
        if (IsSkipped()) return;
        QString reason;
        arq_ = kvtest::TempDatabase::create(GetParam(), &reason);
        ASSERT_TRUE(arq_) << reason.toStdString();
        ASSERT_TRUE(acn_.Open(arq_->connectionStringDono()));
        // The archive's own tables belong to the archive; its folders need wider values.
        db::SchemaSet so;
        so.table(QStringLiteral("ConfigParam"))
            .text(QStringLiteral("FieldCFG"), 20, true)
            .text(QStringLiteral("ValueCFG"), 250)
            .text(QStringLiteral("RegistoCFG"), 10)
            .text(QStringLiteral("UserCFG"), 10)
            .pk({QStringLiteral("FieldCFG")});
        so.table(QStringLiteral("ConfigBase")).lng(QStringLiteral("IdConf"), true).lng(QStringLiteral("NumMapa")).pk({QStringLiteral("IdConf")});
        ASSERT_TRUE(kvtest::feito(db::createTables(acn_, so)));
    }
    void TearDown() override
    {
        acn_.Close();
        arq_.reset();
        ConfigDbTest::TearDown();
    }
    std::unique_ptr<kvtest::TempDatabase> arq_;
    db::Connection acn_;
};

TEST_P(ArquivoConfigTest, SaveAndLoadArchiveOptions)
{
    clsVarqCfgBase a;
    a.AdoConnection = arq_->connectionStringDono();
    const QString longa = QString(50, u'a') + QString(70, u'b');
    a.DirImagens = longa;
    a.DirFiles = QStringLiteral("/ficheiros");
    a.setCodigoPastas(true);
    a.Compactar = true;
    a.PastaTmp = QString(25, u't');
    a.Autorizacao = -3;
    a.DiasVarq = 120;
    a.BDDocumentos = QStringLiteral(" Docs d'A ");
    ASSERT_TRUE(a.SaveConfig());
    ASSERT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(acn_.Scalar("SELECT COUNT(*) FROM ConfigParam").toInt(), 13);
    EXPECT_EQ(acn_.Scalar("SELECT ValueCFG FROM ConfigParam WHERE FieldCFG = 'DVARQ'").toString(), " 120");
    EXPECT_EQ(acn_.Scalar("SELECT ValueCFG FROM ConfigParam WHERE FieldCFG = 'PERMI'").toString(), "-3");
    EXPECT_EQ(acn_.Scalar("SELECT COUNT(*) FROM ConfigBase WHERE IdConf = 1").toInt(), 1);

    clsVarqCfgBase b;
    b.AdoConnection = arq_->connectionStringDono();
    config::ListaCfgBase lista;
    b.CfgLista = &lista;
    b.VendasFormato = QStringLiteral("#,##0.00");
    EXPECT_TRUE(b.LoadConfig().isEmpty());
    EXPECT_EQ(b.DirImagens, longa);
    EXPECT_EQ(b.DirFiles, "/ficheiros");
    EXPECT_TRUE(b.CodigoPastas());
    EXPECT_FALSE(b.CodigoSeparadores());
    EXPECT_TRUE(b.Compactar);
    EXPECT_EQ(b.PastaTmp, QString(20, u't'));
    EXPECT_EQ(b.Autorizacao, -3);
    EXPECT_EQ(b.DiasVarq, 120);
    EXPECT_EQ(b.BDDocumentos, QStringLiteral("Docs d´A"));
    EXPECT_EQ(b.ArquivoTmp(), QCoreApplication::applicationDirPath() + "/" + QString(20, u't'));
    EXPECT_TRUE(b.NewBDPrincipal); // no Varq table in this database
    EXPECT_EQ(lista.DecimaisVendas, 2);
    // The first load created ConfigBIG; long parameters stay empty.
    EXPECT_EQ(acn_.Scalar("SELECT COUNT(*) FROM ConfigBIG").toInt(), 0);
    EXPECT_EQ(b.ParametroBIG(1), "");
    // Inert mirrors.
    EXPECT_EQ(b.EmailNome(), "0");
    EXPECT_EQ(b.EmailTipo(), 0);
    ASSERT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();

    ASSERT_GE(acn_.Execute("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES ('P010', 'dez´s')"), 0);
    ASSERT_GE(acn_.Execute("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES ('P011', 'onze')"), 0);
    EXPECT_TRUE(b.LoadConfig().isEmpty());
    EXPECT_EQ(b.ParametroBIG(10), "dez's");
    EXPECT_EQ(b.ParametroBIG(11), "");
}

// An archive that cannot be reached keeps its defaults and says so to its caller; nothing is
// shown from here.
TEST_P(ArquivoConfigTest, UnreachableArchiveIsTold)
{
    clsVarqCfgBase b;
    b.AdoConnection = QStringLiteral("Provider=SQLite;Data Source=/nao/existe/nada.db;Mode=ReadOnly");
    const QList<config::AvisoLeitura> avisos = b.LoadConfig();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos[0].texto, QStringLiteral("ERRO AO LER DADOS DA CONFIGURAÇÃO BASE"));
    EXPECT_FALSE(avisos[0].descricao.isEmpty());
    EXPECT_TRUE(b.NewBDPrincipal);
    EXPECT_EQ(b.DiasVarq, 120);
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
}

// The company configuration reaches the archive only when it is switched on and named.
TEST_P(ArquivoConfigTest, CompanyLoadFollowsTheArchiveSwitch)
{
    exec("INSERT INTO ConfigBase (IdConf) VALUES (1)");
    exec("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('GD', '1')");
    ASSERT_GE(acn_.Execute("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('DVARQ', '45')"), 0);
    config::ConfigBase c;
    c.AdoConnection = connectionString();
    ASSERT_TRUE(c.LoadConfig().ok());
    EXPECT_TRUE(c.PodeLigarVarq());
    EXPECT_EQ(c.DiasVarq(), "120"); // no archive name: not loaded
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
}

// Saving the archive options onto the company's own database would replace the company
// parameters with the thirteen archive keys: refused, the company rows stay.
TEST_P(ArquivoConfigTest, ArchiveSaveRefusesTheCompanyDatabase)
{
    exec("INSERT INTO ConfigBase (IdConf) VALUES (1)");
    config::ConfigBase c;
    c.AdoConnection = connectionString();
    ASSERT_TRUE(c.LoadConfig().ok());
    ASSERT_TRUE(c.SaveConfig());
    const int antes = linhas("ConfigParam");
    ASSERT_GT(antes, 300);
    clsVarqCfgBase a;
    a.AdoConnection = connectionString();
    const platform::Resultado r = a.SaveConfig();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.texto(), QStringLiteral("FALHA AO GRAVAR DADOS DA CONFIGURAÇÃO"));
    EXPECT_TRUE(r.textoMotor().contains(QStringLiteral("própria base de dados da empresa"))) << r.textoMotor().toStdString();
    EXPECT_EQ(linhas("ConfigParam"), antes);

    // Through the company's save the archive's refusal is the answer, not a success.
    c.GerirDoc = true;
    const QString propria = db::parseConnectionString(connectionString()).database;
    c.BDVarq = propria.isEmpty() ? QStringLiteral("empresa") : propria;
    const platform::Resultado gravada = c.SaveConfig();
    ASSERT_FALSE(gravada);
    EXPECT_EQ(gravada.texto(), QStringLiteral("FALHA AO GRAVAR DADOS DA CONFIGURAÇÃO"));
    EXPECT_EQ(valor("ConfigParam", "GD"), "1"); // the company's own rows were written first
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
}

TEST_P(ArquivoConfigTest, ArchiveRunNumber)
{
    clsVarqCfgBase a;
    a.AdoConnection = arq_->connectionStringDono();
    EXPECT_EQ(a.NumSeqMapa().valor(), 1);
    ASSERT_GE(acn_.Execute("INSERT INTO ConfigBase (IdConf, NumMapa) VALUES (1, 9)"), 0);
    EXPECT_EQ(a.NumSeqMapa().valor(), 10);
    EXPECT_EQ(acn_.Scalar("SELECT NumMapa FROM ConfigBase").toInt(), 10);

    clsVarqCfgBase fora;
    fora.AdoConnection = QStringLiteral("Provider=SQLite;Data Source=/nao/existe/nada.db;Mode=ReadOnly");
    const platform::ResultadoDe<qint32> n = fora.NumSeqMapa();
    ASSERT_FALSE(n);
    EXPECT_TRUE(n.resultado().texto().startsWith(QStringLiteral("Número sequêncial da Listagem incorrecto.")));
    EXPECT_FALSE(n.resultado().textoMotor().isEmpty());
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// With the archive switched on and named, the company configuration saves and loads the
// archive options in the archive's own database (PostgreSQL: a database on the same server).
TEST_P(ArquivoConfigTest, CompanyConfigurationReachesTheArchiveDatabase)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no second database on the same server";
    const QString nomeArquivo = db::parseConnectionString(arq_->connectionStringDono()).database;
    exec("INSERT INTO ConfigBase (IdConf) VALUES (1)");
    config::ConfigBase c;
    c.AdoConnection = connectionString();
    ASSERT_TRUE(c.LoadConfig().ok());
    c.GerirDoc = true;
    c.BDVarq = nomeArquivo;
    c.Varq().DiasVarq = 45;
    ASSERT_TRUE(c.SaveConfig());
    ASSERT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(valor("ConfigParam", "BDDOC"), nomeArquivo);
    EXPECT_EQ(acn_.Scalar("SELECT ValueCFG FROM ConfigParam WHERE FieldCFG = 'DVARQ'").toString(), " 45");

    config::ConfigBase d;
    d.AdoConnection = connectionString();
    ASSERT_TRUE(d.LoadConfig().ok());
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(d.DiasVarq(), "45");
    EXPECT_EQ(config::varqTabelas().BD(), nomeArquivo);
}

KV_ON_BOTH_ENGINES(ArquivoConfigTest);

TEST(ClsVarqTabelas, PrefixFollowsTheDatabaseName)
{
    config::ClsVarqTabelas t;
    t.setMotor(db::cls2004MotorSQL::SqlServer);
    EXPECT_EQ(t.User(), "Users");
    t.setBD(QStringLiteral("   "));
    EXPECT_EQ(t.User(), "Users");
    t.setBD(QStringLiteral(" ARQ "));
    EXPECT_EQ(t.User(), "[ARQ]..Users");
    EXPECT_EQ(t.Arquivo(), "[ARQ]..Varq");
    EXPECT_EQ(t.BD(), " ARQ ");
    EXPECT_EQ(t.ConfigParam(), "[ARQ]..ConfigParam");
    t.setGrupoUser(QStringLiteral("G"));
    EXPECT_EQ(t.GrupoUser(), "[ARQ]..G");
    t.setPasta(QString());
    EXPECT_EQ(t.Pasta(), "[ARQ]..");
    // Engines without cross-database names read the bare names.
    t.setMotor(db::cls2004MotorSQL::SQLite);
    EXPECT_EQ(t.User(), "Users");
}
