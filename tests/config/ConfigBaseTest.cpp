#include "ConfigTestSupport.h"
#include "base/RotinasFiscais.h"
#include "config/ConfigBase.h"
#include "config/ui/AvisosConfig.h"
#include "config/RegistoBackup.h"
#include "db/Recordset.h"
#include "support/Falhas.h"
#include "support/Feito.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using cfgtest::ConfigDbTest;
using config::ConfigBase;

class ConfigBaseTest : public ConfigDbTest {
protected:
    // Its cases start from older tables the configuration's own conversion completes.
    ConfigBaseTest() { ligaComoDono = true; }
    // A load that must go through; what it told and went past is kept in avisos.
    std::unique_ptr<ConfigBase> carregar()
    {
        auto c = std::make_unique<ConfigBase>();
        c->AdoConnection = connectionString();
        const platform::ResultadoDe<QList<ConfigBase::AvisoLeitura>> lida = c->LoadConfig();
        EXPECT_TRUE(lida) << lida.resultado().paraRegisto().toStdString();
        avisos.clear();
        if (lida)
            for (const ConfigBase::AvisoLeitura& a : *lida) avisos << a.texto;
        return c;
    }
    // A load that must fail, as the screens read it.
    platform::Resultado falhaAoCarregar(ConfigBase& c)
    {
        c.AdoConnection = c.AdoConnection.isEmpty() ? connectionString() : c.AdoConnection;
        const platform::ResultadoDe<QList<ConfigBase::AvisoLeitura>> lida = c.LoadConfig();
        EXPECT_FALSE(lida);
        return lida.resultado();
    }
    QStringList avisos;
    void linhaEmpresa() { exec("INSERT INTO ConfigBase (IdConf) VALUES (1)"); }
    void param(const QString& k, const QString& v)
    {
        exec(QStringLiteral("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('%1', %2)")
                 .arg(k, v.isNull() ? QStringLiteral("NULL") : QStringLiteral("'") + v + QStringLiteral("'")));
    }
};

// Every family of parameters goes to the tables and comes back: texts (with apostrophes),
// flags, integers, signed numbers, amounts, dates, indexed keys, the three fixed families,
// long parameters and both enciphered passwords.
TEST_P(ConfigBaseTest, SaveAndLoadRoundTripEveryParameterFamily)
{
    linhaEmpresa();
    ConfigBase a;
    a.AdoConnection = connectionString();
    ASSERT_TRUE(a.LoadConfig().ok()); // empty tables: the loader's own presets
    a.Marca = QStringLiteral("d'Ouro");
    a.Gama.set(5, QStringLiteral("Gama seis"));
    a.InfoNew = true;
    a.ExportNum = 41;
    a.IvaDefault = Currency::fromText(QStringLiteral("6.5"));
    a.setMargens(4, Currency(23));
    a.BackupDias = 30;
    a.EtiqListaGrp = -5;
    a.DataCtrEncomenda = QDate(2020, 2, 29);
    a.setDtCertificacao(QDate(2009, 6, 30));
    a.ProcDoc.set(2, -1);
    a.ControloOP.set(8, QStringLiteral("Corte"));
    a.ProdProcTrab.set(10, 77);
    a.ProdFile1 = QStringLiteral("  Folheto  ");
    a.RefCarga = QStringLiteral("RC1");
    a.setCodBarraAuto(5);
    a.GerirDoc = false;
    a.BDVarq = QStringLiteral("ARQ");
    a.MenuTexto.set(50, QStringLiteral("Extras"));
    a.setRGPDCampos(3, 2);
    a.setRGPDCampos(12, 0);
    a.setRGPDEsquece(40, false);
    a.setParametroBIG(1, QString(600, u'x'));
    a.setSAFTPasta(QStringLiteral("/tmp/saft"));
    a.SAFTEmailMsg = QStringLiteral("Ficheiro d'Ouro");
    a.setRGPDAutoriza(11, QStringLiteral("  Consinto  "));
    a.EmailSMTP = QStringLiteral("smtp.exemplo.pt");
    a.EmailSenha = QStringLiteral("segredo");
    a.EmailSSL = true;
    a.At_User = QStringLiteral("508123453/1");
    a.At_Senha = QStringLiteral("senhaAT");
    a.ListaArmazens = QStringLiteral("  A1;A2  ");
    a.PathFileAnexos = QStringLiteral("/anexos ");
    ASSERT_TRUE(a.SaveConfig());
    ASSERT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();

    // Stored forms.
    EXPECT_EQ(valor("ConfigParam", "MARCA"), QStringLiteral("d´Ouro"));
    EXPECT_EQ(valor("ConfigParam", "INFONEW"), "1");
    EXPECT_EQ(valor("ConfigParam", "LT"), "0");
    EXPECT_EQ(valor("ConfigParam", "IVA"), "6.5");
    EXPECT_EQ(valor("ConfigParam", "MAR4"), "23");
    EXPECT_EQ(valor("ConfigParam", "BACKS"), " 30");
    EXPECT_EQ(valor("ConfigParam", "ET_GR"), "-5");
    EXPECT_EQ(valor("ConfigParam", "DEPTRF"), "0");
    EXPECT_EQ(valor("ConfigParam", "RGPD12"), "5");
    EXPECT_EQ(valor("ConfigParam", "DGCI83"), "2009-06-30");
    EXPECT_EQ(linhas("ConfigParam"), 351); // BDDOC left out without the archive, AT_51 with the backup rules off
    EXPECT_EQ(valor("ConfigBIG", "P001").size(), 500);
    EXPECT_EQ(valor("ConfigBIG", "SF_MSG"), QStringLiteral("Ficheiro d´Ouro"));
    EXPECT_NE(valor("ConfigBIG", "A004"), "segredo");
    EXPECT_NE(valor("ConfigBIG", "B002"), "senhaAT");
    EXPECT_EQ(valor("ConfigBIG", "A004"), "");
    EXPECT_EQ(valor("ConfigBIG", "B002"), "");
    EXPECT_EQ(linhas("ConfigBIG"), 45);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ConfigParam WHERE UserCFG = 'ADM' AND RegistoCFG = ?",
                          {QDate::currentDate().toString("yyyy-MM-dd")}).toInt(), 351);

    auto b = carregar();
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(b->Marca, QStringLiteral("d´Ouro")); // ConfigParam keeps the acute accent
    EXPECT_EQ(b->Gama(5), "Gama seis");
    EXPECT_TRUE(b->InfoNew);
    EXPECT_EQ(b->ExportNum, 41);
    EXPECT_EQ(b->IvaDefault, Currency::fromText("6.5"));
    EXPECT_EQ(b->Margens(4), Currency(23));
    EXPECT_EQ(b->BackupDias, 30);
    EXPECT_EQ(b->EtiqListaGrp, -5);
    EXPECT_EQ(b->DataCtrEncomenda, QDate(2020, 2, 29));
    EXPECT_EQ(b->DtCertificacao(), QDate(2009, 6, 30));
    EXPECT_TRUE(b->AutorizaProc(2));
    EXPECT_EQ(b->ControloOP(8), "Corte");
    EXPECT_EQ(b->ProdProcTrab(10), 77);
    EXPECT_EQ(b->ProdFile1, "  Folheto  ");
    EXPECT_EQ(b->RefCarga, "RC1");
    EXPECT_TRUE(b->CodBarraAuto());
    EXPECT_EQ(b->BDVarq, ""); // not written while the archive is off
    EXPECT_EQ(b->MenuTexto(50), "Extras");
    EXPECT_EQ(b->MenuTexto(49), "Mapas");
    EXPECT_EQ(b->RGPDCamposStatus(3), 2);
    EXPECT_EQ(b->RGPDCamposStatus(12), 5);
    EXPECT_FALSE(b->RGPDEsquece(40));
    EXPECT_TRUE(b->RGPDEsquece(39));
    EXPECT_EQ(b->ParametroBIG(1), QString(500, u'x'));
    EXPECT_EQ(b->SAFTPasta(), "/tmp/saft");
    EXPECT_EQ(b->ParametroBIG(11), QStringLiteral("Reclamações/Assistência"));
    EXPECT_EQ(b->SAFTEmailMsg, "Ficheiro d'Ouro"); // ConfigBIG gives the apostrophe back
    EXPECT_EQ(b->RGPDAutorizaUse(11), "  Consinto  ");
    EXPECT_EQ(b->EmailSMTP, "smtp.exemplo.pt");
    EXPECT_EQ(b->EmailSenha, "segredo");
    EXPECT_TRUE(b->EmailSSL);
    EXPECT_EQ(b->At_User, "508123453/1");
    EXPECT_EQ(b->At_Senha, "senhaAT");
    EXPECT_EQ(b->ListaArmazens, "A1;A2");
    EXPECT_EQ(b->PathFileAnexos, "/anexos ");
    EXPECT_EQ(b->DocDt(1), "Data 1"); // the loader's own default, saved and read back trimmed
    EXPECT_EQ(b->StEnt(2), "N/D");
}

// The mail and tax-authority passwords are each sale point's own: the database holds neither,
// so a copy of it read by another sale point (another settings folder, another machine
// secret) opens none; the sale point that saved them reads them back. An older row that kept
// the password in the database is taken into the sale point's settings once and cleared.
TEST_P(ConfigBaseTest, PasswordsLiveWithTheSalePointNotInTheDatabase)
{
    linhaEmpresa();
    ConfigBase a;
    a.AdoConnection = connectionString();
    a.EmailSMTP = QStringLiteral("smtp.exemplo.pt");
    a.EmailLogin = QStringLiteral("loja");
    a.EmailSenha = QStringLiteral("Pz9-correio");
    a.At_User = QStringLiteral("508123453/1");
    a.At_Senha = QStringLiteral("Qw8-finan");
    ASSERT_TRUE(a.SaveConfig());
    ASSERT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    QStringList comSenha;
    for (db::Recordset rs = cn().Query("SELECT FieldCFG, ValueCFG FROM ConfigBIG"); !rs.Eof(); rs.MoveNext())
        if (rs.Text("ValueCFG").contains("Pz9-correio") || rs.Text("ValueCFG").contains("Qw8-finan")) comSenha << rs.Text("FieldCFG") + "=" + rs.Text("ValueCFG");
    EXPECT_TRUE(comSenha.isEmpty()) << comSenha.join(' ').toStdString();
    EXPECT_EQ(carregar()->EmailSenha, "Pz9-correio");

    const QByteArray antes = qgetenv("KRAVELO_SETTINGS_DIR");
    QTemporaryDir outro;
    qputenv("KRAVELO_SETTINGS_DIR", outro.path().toUtf8());
    {
        auto b = carregar();
        EXPECT_EQ(b->EmailLogin, "loja");
        EXPECT_EQ(b->EmailSenha, "") << "another sale point, or a copy of the database, has no password";
        EXPECT_EQ(b->At_Senha, "");
    }
    // An older version's row: read once, kept here, gone from the database.
    exec(QStringLiteral("UPDATE ConfigBIG SET ValueCFG = '%1' WHERE FieldCFG = 'A004'").arg(ConfigBase::EncryptaSenhaEmail("antiga")));
    EXPECT_EQ(carregar()->EmailSenha, "antiga");
    EXPECT_EQ(valor("ConfigBIG", "A004"), "");
    EXPECT_EQ(carregar()->EmailSenha, "antiga");
    qputenv("KRAVELO_SETTINGS_DIR", antes);
    // The first sale point keeps its own.
    EXPECT_EQ(carregar()->EmailSenha, "Pz9-correio");
}

// The company row: what SaveConfig writes (group B only on a production terminal) and
// how LoadConfig reads it back.
TEST_P(ConfigBaseTest, CompanyRowRoundTripAndInsertsMissingRow)
{
    DV2004RotinasBase::Valores().IdAplicacao = 24;
    ConfigBase a;
    a.AdoConnection = connectionString();
    a.TxtPVP = QStringLiteral(" Balcão");
    a.VendasEuros = QStringLiteral("#,##0.000");
    a.QuantidadeFormato = QStringLiteral("#,##0.00");
    a.OBSProd.set(1, QStringLiteral("Família d'A"));
    a.OBSProd.set(4, QString());
    a.StCli.set(1, QString(25, u'c'));
    a.DocSt.set(3, QString(60, u'd'));
    a.TextoArea = QString();
    a.TemArmazens = true;
    a.GestaoStock = true;
    a.LimiteCredito = 1234.5;
    a.MargemMinima = Currency::fromText("2.5");
    a.PeriodoDias = 15;
    a.PmcData = QStringLiteral("2024-01-31");
    a.LetraCliente = true;
    ASSERT_TRUE(a.SaveConfig()); // no row yet: inserted, then written
    ASSERT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(cn().Scalar("SELECT Obs1 FROM ConfigBase WHERE IdConf = 1").toString(), " ");
    EXPECT_EQ(cn().Scalar("SELECT TextObs1 FROM ConfigBase").toString(), QStringLiteral("Família d´A"));
    EXPECT_EQ(cn().Scalar("SELECT ControloUser FROM ConfigBase").toString(), "ADM");

    auto b = carregar();
    EXPECT_EQ(b->TxtPVP, " Balcão");
    EXPECT_EQ(b->VendasEuros, "#,##0.000");
    EXPECT_EQ(b->VendasFormato, "#,##0.000");
    EXPECT_EQ(b->QuantidadeFormato, "#,##0.00");
    EXPECT_EQ(b->OBSProd(4), "");
    EXPECT_EQ(b->StCli(1), QString(20, u'c'));
    EXPECT_EQ(b->DocSt(3), QString(50, u'd'));
    EXPECT_EQ(b->TextoArea, "");
    EXPECT_TRUE(b->TemArmazens);
    EXPECT_TRUE(b->GestaoStock);
    EXPECT_DOUBLE_EQ(b->LimiteCredito, 1234.5);
    EXPECT_EQ(b->MargemMinima, Currency::fromText("2.5"));
    EXPECT_EQ(b->PeriodoDias, 15);
    EXPECT_EQ(b->PmcData, "2024-01-31");
    EXPECT_TRUE(b->LetraCliente);
    EXPECT_EQ(linhas("ConfigBase"), 1);
}

// The row and both parameter tables are replaced in one transaction: a statement that fails
// after the DELETEs leaves every old row as it was, the company row too.
TEST_P(ConfigBaseTest, FailedRewriteLeavesOldRows)
{
    linhaEmpresa();
    param("MARCA", "Antiga");
    param("XYZ", "fica");
    exec("UPDATE ConfigParam SET RegistoCFG = '2020-01-01', UserCFG = 'OLD'");
    exec("INSERT INTO ConfigBIG (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('P001', 'velho', '2020-01-01', 'OLD')");

    auto a = carregar();
    a->Marca = QString(21, u'm'); // does not fit ValueCFG: the insert of MARCA fails
    a->SAFTAssunto = QString(501, u's'); // written uncut: the long-parameter save fails too
    const platform::Resultado gravada = a->SaveConfig();
    EXPECT_FALSE(gravada);
    EXPECT_EQ(gravada.texto(), QStringLiteral("FALHA AO GRAVAR DADOS DA CONFIGURAÇÃO"));
    EXPECT_FALSE(gravada.textoMotor().isEmpty()) << "the engine's words apart";
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(linhas("ConfigParam"), 2);
    EXPECT_EQ(valor("ConfigParam", "MARCA"), "Antiga");
    EXPECT_EQ(valor("ConfigParam", "XYZ"), "fica");
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ConfigParam WHERE UserCFG = 'OLD'").toInt(), 2);
    EXPECT_EQ(linhas("ConfigBIG"), 1);
    EXPECT_EQ(valor("ConfigBIG", "P001"), "velho");

    // The same object saves cleanly once the values fit.
    kvtest::dialogs().clear();
    a->Marca = QStringLiteral("Nova");
    a->SAFTAssunto = QStringLiteral("Assunto");
    EXPECT_TRUE(a->SaveConfig());
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(valor("ConfigParam", "MARCA"), "Nova");
    EXPECT_EQ(valor("ConfigParam", "XYZ"), "");
}

// Stored values that are not what the savers write read as the defaults, never a crash.
TEST_P(ConfigBaseTest, BadStoredParametersReadAsDefaults)
{
    linhaEmpresa();
    struct Caso { const char* chave; const char* valor; };
    const Caso casos[] = {
        {"LT", "abc"}, {"AS_ON", "True"}, {"PL_001", "-1"}, {"BPR_I", nullptr}, {"PMC_CV", " 1.0 "},
        {"NOT_I", "1x"}, {"IMPEXP", "2.5"}, {"CARGA", "3.5"}, {"IVA", "7,5"}, {"DT_EN", nullptr},
        {"  menu05 ", "Cinco"}, {"MENU", "Zero"}, {"AT_51", "0"}, {"DEPTRF", "1"}, {"ORDYET", "123456789012"},
        {"PRODF02", " Manual "}, {"RF_CG", " carga "}, {"OP_PRD", "0"},
    };
    for (const auto& c : casos) param(QString::fromLatin1(c.chave), c.valor ? QString::fromLatin1(c.valor) : QString());
    exec("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES ('P7', 'sete´s')");
    exec("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES ('P13', 'ignorado')");
    exec("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES ('PX', 'zero')");
    exec("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES ('A004', 'nao decifra')");
    exec("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES ('B002', NULL)");
    exec("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES ('XBDEXT ', 'Apoio ')");

    auto c = carregar();
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_FALSE(c->LotesUsa);
    EXPECT_FALSE(c->TimerAss);
    EXPECT_FALSE(c->PlanearNecess);
    EXPECT_FALSE(c->BloqPrImp);
    EXPECT_TRUE(c->PmcCV);
    EXPECT_TRUE(c->NotasImp);
    EXPECT_EQ(c->ImportExport, 2);
    EXPECT_EQ(c->MapaCarga, 4);
    EXPECT_EQ(c->IvaDefault, Currency::fromText("7.5"));
    EXPECT_EQ(c->DataCtrEncomenda, QDate::currentDate());
    EXPECT_EQ(c->MenuTexto(5), "Cinco");
    EXPECT_EQ(c->MenuTexto(0), "Zero");
    config::empresa().LicencaPais = QStringLiteral("PT");
    EXPECT_TRUE(c->Circulado51000());
    config::empresa().LicencaPais = QStringLiteral("pt");
    EXPECT_FALSE(c->Circulado51000());
    EXPECT_EQ(c->DepTrf(), 0);
    EXPECT_EQ(c->OrderYET(), "1234567890");
    EXPECT_EQ(c->ProdFile2, " Manual ");
    EXPECT_EQ(c->RefCarga, "carga");
    EXPECT_TRUE(c->OP_ProdNormal());
    EXPECT_EQ(c->ParametroBIG(7), "sete's");
    EXPECT_EQ(c->ParametroBIG(12), QStringLiteral("Reclamação/Assistência"));
    EXPECT_EQ(c->EmailSenha, "");
    EXPECT_EQ(c->At_Senha, "");
    EXPECT_EQ(c->BDApoio, "Apoio ");
}

// A row that the loader cannot take (an index outside a family, a number beyond its
// width) stops the load: its failure, not settings half read told as loaded.
TEST_P(ConfigBaseTest, RowOutOfRangeFailsTheLoad)
{
    struct Caso { const char* chave; const char* valor; };
    const Caso casos[] = {{"MENU51", "x"}, {"RGPD41", "1"}, {"ERPD41", "1"}, {"MENU-1", "x"}, {"BARTAM", "40000"}, {"EXPNUM", "3000000000"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.chave);
        exec("DELETE FROM ConfigParam");
        exec("DELETE FROM ConfigBIG");
        param(QString::fromLatin1(caso.chave), QString::fromLatin1(caso.valor));
        exec("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES ('P001', 'lido')");
        kvtest::dialogs().clear();
        auto c = std::make_unique<ConfigBase>();
        platform::Resultado falha;
        ASSERT_NO_THROW(falha = falhaAoCarregar(*c));
        EXPECT_EQ(falha.texto(), QStringLiteral("ERRO AO LER DADOS DA CONFIGURAÇÃO BASE"));
        EXPECT_FALSE(falha.textoMotor().isEmpty());
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
        EXPECT_EQ(c->ParametroBIG(1), ""); // ConfigBIG not reached in that load
        EXPECT_EQ(c->DocDt(1), " Data 1"); // resets done before the rows
        EXPECT_EQ(c->CodBarraDig, 0);
        EXPECT_EQ(c->MenuTexto(0), "Consultas/Listagens");
    }
}

// The company row: NULL and blank columns read as the defaults of each column.
TEST_P(ConfigBaseTest, NullAndBlankCompanyColumnsReadAsDefaults)
{
    linhaEmpresa();
    exec("UPDATE ConfigBase SET TextPVP = '   ', TextObs4 = '  ', AutoEncCliente = -1, CalcIvaFinal = -1, "
         "GestaoStock = -1, TemArmazens = -1, FlagConf1 = 0, PeriodoDias = 0, FlagConf3 = 0, TpLigCTB = 1, "
         "LigacaoCTB = ' /x/ctb.db ', FormatoVendasEuro = ' #,##0.000 '");
    DV2004RotinasBase::Valores().LigacaoPrincipal = QStringLiteral("Provider=SQLite;Data Source=/nao/existe.db");
    auto c = carregar();
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(c->TxtPVP, "PVP");
    EXPECT_EQ(c->txtPvp1, "PVP1");
    EXPECT_EQ(c->OBSProd(1), "Obs1:");
    EXPECT_EQ(c->OBSProd(4), "");
    EXPECT_EQ(c->PVPEuros, "#,##0.00");
    EXPECT_EQ(c->PvpFormato, "#,##0.00");
    EXPECT_EQ(c->VendasEuros, "#,##0.000");
    EXPECT_EQ(c->PesoFormato, "#,##0.0");
    EXPECT_EQ(c->PmcData, "1900-01-01");
    EXPECT_EQ(c->DirFiles, QCoreApplication::applicationDirPath());
    EXPECT_EQ(c->PeriodoDias, 30);
    EXPECT_EQ(c->DiasComissoes, 90);
    EXPECT_TRUE(c->AutoEncCliente);
    EXPECT_FALSE(c->CalculoIvaFinal);
    EXPECT_FALSE(c->GestaoStock);
    EXPECT_TRUE(c->TemArmazens);
    EXPECT_FALSE(c->RefFornecedor);
    EXPECT_EQ(c->sConnectCTB, "Provider=SQLite;Data Source=/nao/existe.db;DBQ=/x/ctb.db");
    EXPECT_FALSE(c->ConnectCTB);

    // Escudo company: the escudo formats are the base-currency ones.
    config::empresa().MoedaBase = 1;
    c = carregar();
    EXPECT_EQ(c->VendasFormato, "#,##0");
    EXPECT_EQ(c->PrFinFormato, "#,##0.0");

    // No company row: no column is read and no base-currency format chosen.
    exec("DELETE FROM ConfigBase");
    c = carregar();
    EXPECT_EQ(c->VendasFormato, "");
    EXPECT_EQ(c->QuantidadeFormato, "#,##0.000");
    EXPECT_EQ(c->PesoFormato, "#,##0");
    EXPECT_EQ(c->OBSProd(1), " Obs 1");
    EXPECT_EQ(c->PmcData, "");
}

// Missing parameter tables are created (one per load); missing upgrade columns are added.
TEST_P(ConfigBaseTest, MissingTablesAndColumnsAreCreated)
{
    linhaEmpresa();
    exec("DROP TABLE ConfigParam");
    exec("DROP TABLE ConfigBIG");
    auto c = carregar();
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    EXPECT_EQ(c->DocDt(1), ""); // nothing read in the load that creates the table
    EXPECT_EQ(linhas("ConfigParam"), 0);
    EXPECT_EQ(cn().Execute("SELECT * FROM ConfigBIG"), -1);
    c = carregar();
    EXPECT_EQ(c->DocDt(1), " Data 1");
    EXPECT_EQ(linhas("ConfigBIG"), 0);

    exec("ALTER TABLE ConfigBase DROP COLUMN PeriodoDias");
    exec("ALTER TABLE ConfigBase DROP COLUMN MargemMinima");
    exec("ALTER TABLE ConfigBase DROP COLUMN CtrMargemMinima");
    exec("ALTER TABLE ConfigBase DROP COLUMN CtrPVPMinimo");
    exec("UPDATE ConfigBase SET FlagConf2 = 7");
    kvtest::dialogs().clear();
    c = carregar();
    EXPECT_EQ(avisos, QStringList{QStringLiteral("ERRO AO LER DADOS DA CONFIGURAÇÃO BASE")});
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(c->PeriodoDias, 30);
    EXPECT_EQ(c->Comissoes, 7);
    EXPECT_EQ(cn().Scalar("SELECT PeriodoDias FROM ConfigBase").toInt(), 30);
    EXPECT_EQ(cn().Scalar("SELECT CtrPVPMinimo FROM ConfigBase").toInt(), 0);
    c = carregar();
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join('|').toStdString();

    // A failing column upgrade fails the load, in the engine's words.
    exec("ALTER TABLE ConfigBase DROP COLUMN ReservasData");
    exec("ALTER TABLE ConfigBase RENAME TO ConfigBaseX");
    exec("CREATE VIEW ConfigBase AS SELECT * FROM ConfigBaseX");
    ConfigBase d;
    const platform::Resultado falha = falhaAoCarregar(d);
    EXPECT_EQ(falha.texto(), QStringLiteral("ERRO AO LER DADOS DA CONFIGURAÇÃO BASE"));
    EXPECT_FALSE(falha.textoMotor().isEmpty());
}

// A backup record that cannot be read is told beside the loaded settings, the last backup's
// values left as they were.
TEST_P(ConfigBaseTest, UnreadableBackupRecordIsTold)
{
    linhaEmpresa();
    exec("ALTER TABLE RegistoBackup RENAME TO RegistoBackupX");
    auto c = carregar();
    EXPECT_EQ(avisos, QStringList{QStringLiteral("VERIFICAR BACKUP DA BASEDADOS")});
    EXPECT_EQ(c->BACKLast_Nome, "");
    EXPECT_EQ(c->PeriodoDias, 30);
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
}

// The company row that cannot be read, or no database to read it from, is the load's failure:
// it was told in a dialog and the settings taken as loaded with defaults in place of the row.
TEST_P(ConfigBaseTest, UnreadableRowOrDatabaseFailsTheLoad)
{
    linhaEmpresa();
    exec("UPDATE ConfigBase SET FormatoVendasEuro = '#,##0.0'");
    exec("ALTER TABLE ConfigBase DROP COLUMN TemArmazens");
    ConfigBase c;
    const platform::Resultado semColuna = falhaAoCarregar(c);
    EXPECT_EQ(semColuna.texto(), QStringLiteral("ERRO AO LER DADOS DA CONFIGURAÇÃO BASE"));
    EXPECT_TRUE(semColuna.textoMotor().contains("TemArmazens")) << semColuna.textoMotor().toStdString();

    exec("ALTER TABLE ConfigBase RENAME TO ConfigBaseX");
    ConfigBase semTabela;
    EXPECT_EQ(falhaAoCarregar(semTabela).tipo(), platform::Falha::Motor);

    ConfigBase fora;
    fora.AdoConnection = QStringLiteral("Provider=SQLite;Data Source=/nao/existe/nada.db;Mode=ReadOnly");
    const platform::Resultado semBase = falhaAoCarregar(fora);
    EXPECT_EQ(semBase.texto(), QStringLiteral("ERRO AO LER DADOS DA CONFIGURAÇÃO BASE"));
    EXPECT_FALSE(semBase.textoMotor().isEmpty());
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
}

// A label column that cannot be read: placeholders for the first group, the rest of the
// labels unread, no dialog.
TEST_P(ConfigBaseTest, UnreadableLabelGroupGivesPlaceholders)
{
    linhaEmpresa();
    exec("UPDATE ConfigBase SET DescSt1Ent = 'Activo', DescSt4Ent = 'VIP', DescSt1For = 'Forn', UsaLetraCliente = 1");
    exec("ALTER TABLE ConfigBase DROP COLUMN DescSt2Ent");
    auto c = carregar();
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(c->StCli(i), "N/CFG");
        EXPECT_EQ(c->OBSCli(i), QStringLiteral("Obs%1:").arg(i));
    }
    EXPECT_EQ(c->StCli(4), "");
    EXPECT_EQ(c->StFor(1), "");
    EXPECT_TRUE(c->LetraCliente);
    exec("ALTER TABLE ConfigBase DROP COLUMN UsaLetraCliente");
    c = carregar();
    EXPECT_FALSE(c->LetraCliente);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

TEST_P(ConfigBaseTest, ListingRunNumberAndLockDate)
{
    ConfigBase c;
    c.AdoConnection = connectionString();
    EXPECT_EQ(c.NumSeqMapa().valor(), 1); // no row: nothing stored
    EXPECT_EQ(c.NumSeqMapa().valor(), 1);
    linhaEmpresa();
    EXPECT_EQ(c.NumSeqMapa().valor(), 1); // NULL counts as 0
    exec("UPDATE ConfigBase SET NumMapa = 41");
    EXPECT_EQ(c.NumSeqMapa().valor(), 42);
    EXPECT_EQ(c.NumSeqMapa().valor(), 43);
    EXPECT_EQ(cn().Scalar("SELECT NumMapa FROM ConfigBase").toInt(), 43);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());

    c.PmcData = QStringLiteral("2023-12-31");
    c.SaveDataPMC();
    EXPECT_EQ(cn().Scalar("SELECT ControloData FROM ConfigBase").toString(), "2023-12-31");
    exec("UPDATE ConfigBase SET ControloData = ' 2024-02-01 '");
    EXPECT_TRUE(c.GetPmcData(cn()));
    EXPECT_EQ(c.PmcData, "2024-02-01");
    EXPECT_TRUE(c.PutPmcData(cn(), QStringLiteral("2024-01-31")));
    EXPECT_EQ(c.PmcData, "2024-02-01");
    EXPECT_EQ(cn().Scalar("SELECT ControloData FROM ConfigBase").toString(), "2024-01-31");

    ConfigBase fora;
    fora.AdoConnection = QStringLiteral("Provider=SQLite;Data Source=/nao/existe/nada.db;Mode=ReadOnly");
    const platform::ResultadoDe<qint32> n = fora.NumSeqMapa();
    ASSERT_FALSE(n);
    EXPECT_EQ(n.resultado().texto(), QStringLiteral("Número sequêncial da Listagem incorrecto.\rContacte o seu revendedor ou os n/ serviços técnicos."));
    EXPECT_FALSE(n.resultado().textoMotor().isEmpty());
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    // The screens show it in the box the listings have always shown.
    MostraFalhaNumSeqMapa(n.resultado());
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, n.resultado().texto());
    EXPECT_EQ(kvtest::dialogs().calls[0].title, QStringLiteral("Emissão de Mapas"));
    EXPECT_EQ(kvtest::dialogs().calls[0].style, 16);
}

TEST_P(ConfigBaseTest, ExportNumberIsCompareAndSet)
{
    ConfigBase c;
    EXPECT_EQ(c.GetNumExport(cn()), 1);
    EXPECT_FALSE(c.PutNumExport(cn())); // no row is created
    EXPECT_EQ(linhas("ConfigParam"), 0);
    param("EXPNUM", "41");
    EXPECT_EQ(c.GetNumExport(cn()), 41);
    EXPECT_TRUE(c.PutNumExport(cn()));
    EXPECT_EQ(valor("ConfigParam", "EXPNUM"), "42");
    EXPECT_FALSE(c.PutNumExport(cn())); // another station advanced it in the meantime
    EXPECT_EQ(c.ExportNum, 41);
    exec("UPDATE ConfigParam SET ValueCFG = ' 41' WHERE FieldCFG = 'EXPNUM'");
    EXPECT_EQ(c.GetNumExport(cn()), 41);
    EXPECT_FALSE(c.PutNumExport(cn()));

    EXPECT_TRUE(c.SaveExportListaAT(cn(), true));
    EXPECT_TRUE(c.ListaDocAT);
    EXPECT_EQ(valor("ConfigParam", "EX_AT"), "1");
    EXPECT_TRUE(c.SaveExportListaAT(cn(), false));
    EXPECT_EQ(valor("ConfigParam", "EX_AT"), "0");
    EXPECT_FALSE(c.ListaDocAT);
    exec("DROP TABLE ConfigParam");
    EXPECT_FALSE(c.SaveExportListaAT(cn(), true));
    EXPECT_FALSE(c.ListaDocAT);
}

TEST_P(ConfigBaseTest, VersionRowsRewriteOneKey)
{
    param("VERSAO", "1.0");
    param("MARCA", "fica");
    ConfigBase c;
    c.AdoConnection = connectionString();
    c.UltimaVersao = QString();
    ASSERT_TRUE(c.SaveVersaoGestao());
    c.QORVersao = QStringLiteral("2.1");
    ASSERT_TRUE(c.SaveVersaoQOR());
    const platform::Resultado invalida = c.SaveVersaoConfig(2);
    EXPECT_EQ(invalida.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(invalida.texto(), QStringLiteral("FALHA AO GRAVAR DADOS VERSÃO EM USO"));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    EXPECT_EQ(valor("ConfigParam", "VERSAO"), "");
    EXPECT_EQ(cn().Scalar("SELECT UserCFG FROM ConfigParam WHERE FieldCFG = 'VERSAO'").toString(), "ADM");
    EXPECT_EQ(valor("ConfigParam", "VE_QOR"), "2.1");
    EXPECT_EQ(valor("ConfigParam", "MARCA"), "fica");
}

// The configuration rewrite with a failure at each of its statements: the three tables are
// wholly as before, and the failure is reported.
TEST_P(ConfigBaseTest, FailureAtAnyStatementOfTheRewriteLeavesEachTableWhole)
{
    linhaEmpresa();
    param("MARCA", "Antiga");
    exec("INSERT INTO ConfigBIG (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('P001', 'velho', '2020-01-01', 'OLD')");
    auto a = carregar();
    a->Marca = QStringLiteral("Nova");
    a->setParametroBIG(1, QStringLiteral("novo"));
    a->TxtPVP = QStringLiteral("Balcão");
    kvtest::CadaFalha f(cn());
    f.tabelas = {"ConfigBase", "ConfigParam", "ConfigBIG"};
    f.escrita = [&] {
        kvtest::dialogs().clear();
        const platform::Resultado r = a->SaveConfig();
        // Told to the caller, never shown from here; a statement's failure keeps the engine's kind.
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
        if (!r) { EXPECT_NE(r.tipo(), platform::Falha::Recusada) << r.paraRegisto().toStdString(); }
        return r.ok();
    };
    EXPECT_GT(f.corre(), 300);

    // The single-key rewrite: delete and insert together.
    ConfigBase c;
    c.AdoConnection = connectionString();
    c.QORVersao = QStringLiteral("2.1");
    kvtest::CadaFalha v(cn());
    v.tabelas = {"ConfigParam"};
    v.escrita = [&] {
        kvtest::dialogs().clear();
        const platform::Resultado r = c.SaveVersaoQOR();
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
        return r.ok();
    };
    // On SQLite the open checks the text collation first; then the unit of four.
    EXPECT_EQ(v.corre(), engine() == db::Engine::SQLite ? 5 : 4);
}

// The backup reminder reads the newest entry of the program's own backup record.
TEST_P(ConfigBaseTest, LastBackupComesFromTheBackupRecord)
{
    linhaEmpresa();
    auto c = carregar();
    EXPECT_EQ(c->BACKLast_Nome, "#Sem Backup#");
    EXPECT_EQ(c->BACKLast_DtHr(), "1900-01-01 00:00:00");
    EXPECT_EQ(c->BACKLast_Device, "#NONE#");
    ASSERT_TRUE(kvtest::feito(config::RegistarBackup(cn(), c->BaseDados(), "copia1", "2026-01-02 10:00:00", "disco", "/b/1", "ADM")));
    ASSERT_TRUE(config::RegistarBackup(cn(), c->BaseDados(), "copia2", "2026-03-04 09:30:00", "disco", "/b/2", "ADM"));
    ASSERT_TRUE(config::RegistarBackup(cn(), "OUTRA", "copia3", "2026-05-05 00:00:00", "disco", "/b/3", "ADM"));
    c = carregar();
    EXPECT_EQ(c->BACKLast_Nome, "copia2");
    EXPECT_EQ(c->BACKLast_DtHr(), "2026-03-04 09:30:00");
    EXPECT_EQ(c->BACKLast_Local, "/b/2");
}

// A save with the backup rules off leaves them off at the next load (the parameter's presence
// alone turns them on); on, they stay on.
TEST_P(ConfigBaseTest, SavingWithTheBackupRulesOffKeepsThemOff)
{
    linhaEmpresa();
    config::empresa().LicencaPais = QStringLiteral("PT");
    for (bool ligada : {false, true}) {
        auto a = carregar();
        a->setCirculado51000(ligada);
        kvtest::dialogs().clear();
        ASSERT_TRUE(a->SaveConfig());
        ASSERT_TRUE(kvtest::dialogs().calls.empty());
        EXPECT_EQ(carregar()->Circulado51000(), ligada) << ligada;
    }
}

// A restored database gets back the backups the record had before it, each once, all or none.
TEST_P(ConfigBaseTest, RestoredDatabaseGetsTheBackupRecordBack)
{
    ASSERT_TRUE(config::RegistarBackup(cn(), "EMP", "antes", "2026-01-02 10:00:00", "disco", "/b/1", "ADM"));
    ASSERT_TRUE(config::RegistarBackup(cn(), "EMP", "reposta", "2026-03-04 09:30:00", "disco", "/b/2", "ADM"));
    ASSERT_TRUE(config::RegistarBackup(cn(), "EMP", "depois", "2026-04-01 08:00:00", "disco", "/b/3", "SUP"));
    const auto lidas = config::LeRegistoBackups(cn());
    ASSERT_TRUE(kvtest::feito(lidas.resultado()));
    const QList<config::CopiaRegistada> copias = *lidas;
    ASSERT_EQ(copias.size(), 3);
    // The copy "reposta" held only the first.
    exec("DELETE FROM RegistoBackup WHERE NomeBackup <> 'antes'");
    kvtest::CadaFalha f(cn());
    f.tabelas = {"RegistoBackup"};
    f.ignoradas = {"IdBackup"};
    f.escrita = [&] { return config::RepoeRegistoBackups(cn(), copias).ok(); };
    f.repor = [&] { exec("DELETE FROM RegistoBackup WHERE NomeBackup <> 'antes'"); };
    EXPECT_GT(f.corre(), 0);
    ASSERT_TRUE(kvtest::feito(config::RepoeRegistoBackups(cn(), copias)));
    const auto depois = config::LeRegistoBackups(cn());
    ASSERT_TRUE(depois);
    QStringList nomes;
    for (const auto& c : *depois) nomes << c.nome + u'/' + c.utilizador;
    EXPECT_EQ(nomes, (QStringList{"antes/ADM", "reposta/ADM", "depois/SUP"}));
    QString nome, data, disp, local;
    bool criada = false;
    ASSERT_TRUE(config::UltimoBackup(cn(), "EMP", nome, data, disp, local, criada));
    EXPECT_EQ(nome, "depois");
}

// The demo company loads as a euro company whose tax number passes the check digit.
TEST_P(ConfigBaseTest, DemoCompanyLoads)
{
    createCompanyDatabase(true);
    // Types the seed gives fixed ids (their seals are computed from them): a type the shop
    // adds later takes an id after them.
    const qint64 maior = cn().Scalar(QStringLiteral("SELECT MAX(IdTipoDoc) FROM TipoDocumento")).toLongLong();
    EXPECT_GE(maior, 91);
    EXPECT_GT(cn().InsertIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("ZZ")}}), maior);
    config::Cls2004Empresa& e = config::empresa();
    e = config::Cls2004Empresa();
    e.AdoCn = &cn();
    const platform::Resultado lida = e.LerConfig();
    ASSERT_TRUE(lida) << lida.paraRegisto().toStdString();
    e.MoedaBase = 2;
    EXPECT_TRUE(DV2004RotinasBase::ValidaNIFPT(e.EmpresaNCtr()));
    config::ListaCfgBase lista;
    auto c = std::make_unique<ConfigBase>();
    c->AdoConnection = connectionString();
    c->CfgLista = &lista;
    const platform::ResultadoDe<QList<ConfigBase::AvisoLeitura>> carregada = c->LoadConfig();
    ASSERT_TRUE(carregada) << carregada.resultado().paraRegisto().toStdString();
    EXPECT_TRUE(carregada->isEmpty());
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(c->VendasFormato, "#,##0.00");
    EXPECT_EQ(c->PvpFormato, "#,##0.00");
    EXPECT_EQ(lista.DecimaisPvp, 2);
    EXPECT_EQ(lista.DecimaisVendas, 2);
    EXPECT_EQ(lista.Pvp1, "PVP");
    EXPECT_EQ(lista.Pvp2, "Esplanada");
    EXPECT_EQ(lista.ClienteSt[1], "VIP");
    EXPECT_EQ(lista.ClienteSt[4], "Empresa");
    // Every status box of the demo's product card named (none left "N/D").
    EXPECT_EQ(lista.ProdutoSt[1], "Sazonal");
    EXPECT_EQ(lista.ProdutoSt[3], "Destaque");
    EXPECT_EQ(lista.ProdutoSt[4], "Sem desconto");
    EXPECT_EQ(c->IvaDefault, Currency(23));
    EXPECT_EQ(c->ParametroBIG(1), "Obrigado pela sua visita!");
    EXPECT_EQ(c->txtPvp1, "Esplanada");
}

KV_ON_BOTH_ENGINES(ConfigBaseTest);
