/*
 * Checks a ConfigBase with no database behind it: the values a new object answers, the accessors
 * that cut, replace or refuse what they are given, the static helpers for connection strings and
 * the e-mail password, and the page margins. Tests build their own ConfigBase, so values set on
 * one object do not carry over. Two things live outside that object and outlast it unless put
 * back: the cipher key saved through RegistoUtilizador and the installed user. An index out of
 * range is recognised by its error number, through foraDoIndice.
 */
#include "ConfigTestSupport.h"
#include "base/RegistoUtilizador.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsVarqCfgBase.h"
#include "support/Feito.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using config::ConfigBase;

namespace {
// True only when f throws a VbError numbered 9, the subscript error. No throw and a VbError of
// another number both give false; an exception of another type is not caught here and fails the
// test by itself.
bool foraDoIndice(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::VbError& e) {
        return e.number() == 9;
    }
    return false;
}
} // namespace

// The defaults of a new configuration, before anything is loaded.
TEST(ConfigBaseDefaults, NewObjectAnswersTheDefaults)
{
    ConfigBase c;
    EXPECT_EQ(c.MenuTexto(0), "Consultas/Listagens");
    EXPECT_EQ(c.MenuTexto(1), "Mapas");
    // Both ends of the middle range are probed: 1 and 49 share one text, while 0 and 50 have their
    // own.
    EXPECT_EQ(c.MenuTexto(49), "Mapas");
    EXPECT_EQ(c.MenuTexto(50), "Complementos");
    EXPECT_EQ(c.OBSProd(2), " Obs 2");
    EXPECT_EQ(c.StProd(1), "N/D");
    EXPECT_EQ(c.ParametroBIG(11), QStringLiteral("Reclamações/Assistência"));
    EXPECT_EQ(c.ParametroBIG(12), QStringLiteral("Reclamação/Assistência"));
    EXPECT_EQ(c.ParametroBIG(1), "");
    // Procedures 0 and 1 start authorised and 2 to 4 do not; the index is streamed so that a
    // failure names it.
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(c.AutorizaProc(i), i <= 1) << i;
    EXPECT_EQ(c.DtCertificacao(), QDate(2011, 1, 1));
    EXPECT_EQ(c.IvaDefault, Currency(19));
    EXPECT_EQ(c.BackupDias, 7);
    EXPECT_EQ(c.At_LimiteLote, 15);
    EXPECT_EQ(c.At_LimiteDoc, 5);
    EXPECT_EQ(c.At_Espera, 1);
    EXPECT_EQ(c.CIUSLine, 1);
    for (int i = 0; i <= 40; ++i) {
        EXPECT_EQ(c.RGPDCampos(i), 5);
        EXPECT_TRUE(c.RGPDEsquece(i));
    }
    // One past the last field answers false here instead of raising the index error.
    EXPECT_FALSE(c.RGPDEsquece(41));
    EXPECT_EQ(c.ControloOP(1), "Pintura");
    EXPECT_EQ(c.ControloOP(8), "Coluna 8");
    EXPECT_EQ(c.ControloOP(0), "");
    EXPECT_EQ(c.PathFileAnexos, QCoreApplication::applicationDirPath());
    EXPECT_TRUE(c.BloqPrImp);
    EXPECT_EQ(c.QtLTOrladora, 5);
    EXPECT_EQ(c.DiasRejeitados, 15);
    EXPECT_EQ(c.DataCtrEncomenda, QDate(2012, 1, 1));
    EXPECT_EQ(c.GTDiasAntes, 30);
    EXPECT_EQ(c.GTDiasDepois, 30);
    const QStringList msg = c.SAFTEmailMsg.split(QStringLiteral("\r\n"));
    ASSERT_EQ(msg.size(), 5);
    // The third line has a blank at both ends, so trimming the message lines would break this.
    EXPECT_TRUE(msg[2].startsWith(u' ') && msg[2].endsWith(u' '));
    EXPECT_EQ(c.DiasVarq(), "120");
    EXPECT_EQ(c.ArquivoTmp(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(c.PastaTmp(), "");
    EXPECT_EQ(c.QuantidadeFormato, "#,##0.000");
    EXPECT_EQ(c.PesoFormato, "#,##0");
    EXPECT_EQ(c.VendasFormato, "");
}

// Accessors with range handling or logic of their own.
TEST(ConfigBaseDefaults, GuardedAndComputedAccessors)
{
    ConfigBase c;
    // The stored 0 shows through RGPDCamposStatus, while RGPDCampos reads it as 5. Outside 0 to 40
    // the two differ again: RGPDCampos answers 0 and RGPDCamposStatus throws.
    c.setRGPDCampos(12, 0);
    EXPECT_EQ(c.RGPDCampos(12), 5);
    EXPECT_EQ(c.RGPDCamposStatus(12), 0);
    EXPECT_EQ(c.RGPDCampos(41), 0);
    EXPECT_EQ(c.RGPDCampos(-1), 0);
    EXPECT_TRUE(foraDoIndice([&] { c.RGPDCamposStatus(41); }));
    EXPECT_TRUE(foraDoIndice([&] { c.RGPDDeveEsquecer(-1); }));

    // Text of blanks alone counts as unused, yet a real text comes back with its own blanks: " Sim
    // " is not trimmed.
    c.setRGPDAutoriza(3, QStringLiteral("   "));
    EXPECT_EQ(c.RGPDAutorizaUse(3), "N/Utilizado");
    c.setRGPDAutoriza(3, QStringLiteral(" Sim "));
    EXPECT_EQ(c.RGPDAutorizaUse(3), " Sim ");
    EXPECT_TRUE(c.RGPDAutorizaON(3));
    EXPECT_EQ(c.RGPDAutorizaUse(12), "N/Utilizado");

    // Margin 0 takes a value but still answers zero, whereas margin 4 returns the 7 it was given.
    c.setMargens(0, Currency(3));
    c.setMargens(4, Currency(7));
    EXPECT_EQ(c.Margens(0), Currency());
    EXPECT_EQ(c.Margens(5), Currency());
    EXPECT_EQ(c.Margens(4), Currency(7));

    // Long text is cut, not refused: 25 characters become 20 here, and 12 become 10 below.
    c.setIDeSPap(QString(25, u'i'));
    EXPECT_EQ(c.IDeSPap().size(), 20);
    c.setOrderYET(QStringLiteral("123456789012"));
    EXPECT_EQ(c.OrderYET(), "1234567890");

    c.setBACKLast_DtHr(QStringLiteral("   "));
    EXPECT_EQ(c.BACKLast_DtHr(), "1900-01-01 00:00:00");
    c.setBACKLast_DtHr(QStringLiteral("2026-01-01 10:00:00"));
    EXPECT_EQ(c.BACKLast_DtHr(), "2026-01-01 10:00:00");

    // The default also acts as the latest date answered: 2020 reads back as 1 January 2011, while
    // the earlier 2009 date is kept.
    c.setDtCertificacao(QDate(2020, 3, 15));
    EXPECT_EQ(c.DtCertificacao(), QDate(2011, 1, 1));
    c.setDtCertificacao(QDate(2009, 6, 30));
    EXPECT_EQ(c.DtCertificacao(), QDate(2009, 6, 30));

    // The SAF-T folder and entry 10 of ParametroBIG are one value under two names. Entry 13
    // accepts a text without error and still reads empty.
    c.setSAFTPasta(QStringLiteral("/saft"));
    EXPECT_EQ(c.ParametroBIG(10), "/saft");
    c.setParametroBIG(13, QStringLiteral("x"));
    EXPECT_EQ(c.ParametroBIG(13), "");
    EXPECT_EQ(c.ParametroBIG(0), "");

    // The false given here is stored but hidden: the getter answers true until FL_ProdSimples is
    // on, then shows the stored value without a second set.
    c.FL_ProdSimples = false;
    c.setOP_ProdNormal(false);
    EXPECT_TRUE(c.OP_ProdNormal());
    c.FL_ProdSimples = true;
    EXPECT_FALSE(c.OP_ProdNormal());

    // A plain test for non-zero would not pass: -1 authorises procedure 2, while 2 withdraws
    // procedure 0, which was authorised by default.
    c.ProcDoc.set(2, -1);
    c.ProcDoc.set(0, 2);
    EXPECT_TRUE(c.AutorizaProc(2));
    EXPECT_FALSE(c.AutorizaProc(0));
    EXPECT_TRUE(foraDoIndice([&] { c.AutorizaProc(5); }));
    c.setDepTrf(1);
    EXPECT_EQ(c.DepTrf(), 0);
    c.setCodBarraAuto(5);
    EXPECT_TRUE(c.CodBarraAuto());

    EXPECT_TRUE(foraDoIndice([&] { c.MenuTexto(51); }));
    EXPECT_TRUE(foraDoIndice([&] { c.StCli(6); }));
    EXPECT_TRUE(foraDoIndice([&] { c.OBSProd.set(5, QString()); }));
    EXPECT_TRUE(foraDoIndice([&] { c.ImpExpProdutos(2); }));
    // Index 12 is the last one accepted; 13 throws.
    EXPECT_EQ(c.ProdProcTrab(12), 0);
    EXPECT_TRUE(foraDoIndice([&] { c.ProdProcTrab(13); }));
    EXPECT_EQ(c.StCli(0), "");

    // Type 0 is ready with no server data. Type 1 needs the password as well as server and login,
    // and a single blank is enough, so that check must not trim.
    c.EmailTipo = 0;
    EXPECT_TRUE(c.EmailDirectON());
    EXPECT_FALSE(c.EmailDirectSMTP());
    c.EmailTipo = 1;
    c.EmailSMTP = QStringLiteral("smtp");
    c.EmailLogin = QStringLiteral("eu");
    EXPECT_FALSE(c.EmailDirectON());
    c.EmailSenha = QStringLiteral(" ");
    EXPECT_TRUE(c.EmailDirectSMTP());
    EXPECT_TRUE(c.EmailDirectON());

    c.GerirDoc = true;
    EXPECT_TRUE(c.PodeLigarVarq());
    // VarqOFF wins over GerirDoc, which stays true here.
    c.VarqOFF = true;
    EXPECT_FALSE(c.PodeLigarVarq());

    // Reload makes new owned objects.
    auto fte = c.FTE;
    // The copy in fte keeps the old object alive across the call, so its address cannot be reused
    // and different pointers do mean a new object.
    c.Inicializar();
    EXPECT_NE(fte.get(), c.FTE.get());
}

TEST(ConfigBaseDefaults, DataSourceReplacementAndPasswordCipher)
{
    // The name is found in lower case and written back as "Data Source"; the parts around it stay
    // as they were. A string that ends with the data source, or has none, gives an empty text, so
    // callers must not take the answer as a usable connection unchecked.
    EXPECT_EQ(ConfigBase::MudaDataSourceLigacao(QStringLiteral("Provider=X;data source=srv1;Initial Catalog=A"), QStringLiteral("srv2")),
              "Provider=X;Data Source=srv2;Initial Catalog=A");
    EXPECT_EQ(ConfigBase::MudaDataSourceLigacao(QStringLiteral("Provider=X;Data Source=srv1"), QStringLiteral("srv2")), "");
    EXPECT_EQ(ConfigBase::MudaDataSourceLigacao(QStringLiteral("Provider=X"), QStringLiteral("srv2")), "");
    EXPECT_EQ(ConfigBase::EncryptaSenhaEmail(QString()), "");
    EXPECT_EQ(ConfigBase::EncryptaSenhaEmail(QStringLiteral("   ")), "");
    // The blanks around the password do not survive the round trip: " pass " is deciphered as
    // "pass".
    const QString c = ConfigBase::EncryptaSenhaEmail(QStringLiteral(" pass "));
    EXPECT_FALSE(c.isEmpty());
    EXPECT_EQ(ConfigBase::DescryptaSenhaEmail(c).valor(), "pass");
    EXPECT_EQ(ConfigBase::DescryptaSenhaEmail(QStringLiteral("  ")).valor(), "");
    // One that does not decipher is refused, not read as no password.
    const auto estranha = ConfigBase::DescryptaSenhaEmail(QStringLiteral("nao foi cifrado"));
    EXPECT_FALSE(estranha);
    EXPECT_EQ(estranha.resultado().tipo(), platform::Falha::Recusada);
    // The key is a setting of its own (the earlier built-in one its default).
    const QString app = DV2004RotinasBase::NomeAplicacaoRegisto();
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(app, QStringLiteral("Email"), QStringLiteral("ChaveSenha"), QStringLiteral("outra chave"))));
    const QString outra = ConfigBase::EncryptaSenhaEmail(QStringLiteral("pass"));
    EXPECT_EQ(ConfigBase::DescryptaSenhaEmail(outra).valor(), "pass");
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(app, QStringLiteral("Email"), QStringLiteral("ChaveSenha"), QStringLiteral("#%"))));
    // The same password must give a different text once the saved key changes, which shows that a
    // new key takes effect without a restart.
    EXPECT_NE(outra, ConfigBase::EncryptaSenhaEmail(QStringLiteral("pass")));
}

TEST(ConfigBaseDefaults, PageMarginsAreTheUsers)
{
    cfgtest::UtilizadorTeste u;
    // The configuration is given a pointer to a local object, so it has to be taken out again at
    // the end, before u is destroyed. The checks between are EXPECT, not ASSERT, so that a failure
    // cannot skip that step.
    config::instalarUtilizador(&u);
    ConfigBase c;
    c.setLeftMargin(12.5f);
    // The margin lands in the user object, not in the configuration; Varq() below reads its
    // margins from the same user.
    EXPECT_EQ(u.margens[config::UtilizadorConfig::Esquerda], 12.5f);
    EXPECT_EQ(c.TopMargin(), 560.f);
    EXPECT_EQ(c.Varq().BottomMargin(), 560.f);
    config::instalarUtilizador(nullptr);
}
