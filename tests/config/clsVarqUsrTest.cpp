/*
 * Tests how a user's rights are decoded, saved, restored and read from the Users table. A
 * three-digit level sets the broad flags, and a string of 0s and 1s holds the numbered
 * permissions. The database tests first build a row enciphered and sealed as GetDados expects,
 * then spoil one part at a time to see what is still accepted.
 */
#include "ConfigTestSupport.h"
#include "crypto/Cls2001Criptar.h"
#include "config/clsVarqUsr.h"
#include "platform/VbError.h"

using config::clsVarqUsr;

TEST(clsVarqUsr, LevelDecodingAndPermissions)
{
    clsVarqUsr u;
    // A new object holds 1000 zeros, so permission 5 is denied and 1001, past the end, is denied
    // as well instead of raising.
    EXPECT_FALSE(u.PropVarq(5));
    EXPECT_FALSE(u.PropVarq(1001));
    EXPECT_EQ(u.LeftMargin, 560.f);
    EXPECT_FALSE(u.LogOn());

    struct Caso { const char* nivel; bool sup, iva, anular; };
    // Each digit counts only when it is exactly 1: "211" gives no supervisor but does give the
    // other two. Empty or non-numeric levels give no rights, yet the user still counts as logged
    // on.
    const Caso casos[] = {{"211", false, true, true}, {"110", true, true, false}, {"011", false, true, true},
                          {"200", false, false, false}, {"", false, false, false}, {"abc", false, false, false}};
    for (const auto& c : casos) {
        clsVarqUsr v;
        v.Permissao(QString::fromLatin1(c.nivel));
        EXPECT_EQ(v.Supervisor, c.sup) << c.nivel;
        EXPECT_EQ(v.Iva, c.iva) << c.nivel;
        EXPECT_EQ(v.Reflete, c.iva) << c.nivel;
        EXPECT_EQ(v.AnularDoc, c.anular) << c.nivel;
        EXPECT_EQ(v.RECLASSIFICA, c.anular) << c.nivel;
        EXPECT_TRUE(v.LogOn());
    }
    u.Permissao(QStringLiteral("111"));
    u.Permissao(QStringLiteral("010"));
    EXPECT_FALSE(u.Supervisor);
    EXPECT_FALSE(u.AnularDoc);
    EXPECT_TRUE(u.Iva);
    // This flag stays from the "111" call although the new last digit is 0, while AnularDoc
    // follows the latest level.
    EXPECT_TRUE(u.RECLASSIFICA);
    EXPECT_THROW(u.Permissao(QStringLiteral("40000")), platform::VbError);

    clsVarqUsr s;
    s.Supervisor = true;
    s.Propriedades.clear();
    // A supervisor passes even with no permission string at all.
    EXPECT_TRUE(s.PropVarq(7));
}

TEST(clsVarqUsr, SaveAndRestoreValues)
{
    clsVarqUsr u;
    // Without an earlier save, restoring copies the empty initial state, so the permissions become
    // empty text and not the 1000 zeros.
    u.ReporValores(); // nothing saved yet
    EXPECT_EQ(u.Propriedades, "");
    EXPECT_EQ(u.TopMargin, 0.f);
    u.CODIGO = QStringLiteral("ANA");
    u.Reflete = true;
    u.GuardaValores();
    u.CODIGO = QStringLiteral("RUI");
    u.Reflete = false;
    u.ReporValores();
    EXPECT_EQ(u.CODIGO, "ANA");
    EXPECT_TRUE(u.Reflete);
    // Logging off does not discard the saved copy, which can still be restored.
    u.LogOff();
    u.ReporValores();
    EXPECT_EQ(u.CODIGO, "ANA");
}

class clsVarqUsrDbTest : public cfgtest::ConfigDbTest {
protected:
    static QString cifra(const QString& t, const QString& k)
    {
        return crypto::Cls2001Criptar::Encripta(t, k)->texto;
    }
    // The seal is computed from the permissions with the user's code as key, so changing either
    // one makes the stored seal stop matching.
    static QString selo(const QString& permissoes, const QString& codigo)
    {
        return crypto::Cls2001Criptar::Encripta(permissoes, codigo)->CodigoSeguranca();
    }
};

TEST_P(clsVarqUsrDbTest, ReadsTheUsersRow)
{
    createTables({QStringLiteral("Users")});
    const QString perm = QStringLiteral("0101");
    // Two keys are in play: NumUsr is enciphered with the class's own key, NivelUsr with the
    // user's code. The NULL margin must read as 0.
    ASSERT_GE(cn().Execute("INSERT INTO Users (CodUsr, NumUsr, CtrlUsr, NivelUsr, Permissoes, MarginLeft, MarginTop) VALUES (?, ?, ?, ?, ?, ?, NULL)",
                           {"ANA", cifra("ana", clsVarqUsr::ChaveNumUsr()), selo(perm, "ANA"), cifra("011", "ANA"), perm, 12.5}),
              0) << cn().lastError().toStdString();
    clsVarqUsr u;
    // Keeps a failed read apart from a plain "no": the first fails the test here, the second is
    // returned as false.
    auto dados = [&](clsVarqUsr& quem, const char* codigo) {
        const platform::ResultadoDe<bool> r = quem.GetDados(QString::fromUtf8(codigo), cn());
        EXPECT_TRUE(r) << r.resultado().paraRegisto().toStdString();
        return r && *r;
    };
    // The quote must not break the statement: an unknown user is an answer, not an engine failure.
    EXPECT_FALSE(dados(u, "nin'guem"));
    ASSERT_TRUE(dados(u, "ana"));
    EXPECT_EQ(u.CODIGO, "ANA");
    EXPECT_EQ(u.Propriedades, perm);
    EXPECT_TRUE(u.Iva);
    EXPECT_TRUE(u.AnularDoc);
    // Positions count from 1, so in "0101" permission 2 is granted and 3 is not.
    EXPECT_TRUE(u.PropVarq(2));
    EXPECT_FALSE(u.PropVarq(3));
    EXPECT_EQ(u.LeftMargin, 12.5f);
    EXPECT_EQ(u.TopMargin, 0.f);

    // A number that does not decipher is no code: its garbage would be taken for the user's;
    // the code searched stays and the level decides.
    const QString numero = cn().Scalar("SELECT NumUsr FROM Users WHERE CodUsr = 'ANA'").toString();
    ASSERT_EQ(cn().Execute("UPDATE Users SET NumUsr = ?", {cifra("ana", "outra chave")}), 1);
    clsVarqUsr x;
    EXPECT_TRUE(dados(x, "ana"));
    EXPECT_EQ(x.CODIGO, "ANA");
    EXPECT_TRUE(x.Iva);
    ASSERT_EQ(cn().Execute("UPDATE Users SET NumUsr = ?", {numero}), 1);

    // A seal that does not match: code and margins taken, rights kept.
    exec("UPDATE Users SET CtrlUsr = 'XXX-000000', Permissoes = '1111', MarginLeft = 3");
    clsVarqUsr v;
    EXPECT_FALSE(dados(v, "ANA"));
    EXPECT_EQ(v.CODIGO, "ANA");
    EXPECT_EQ(v.LeftMargin, 3.f);
    EXPECT_EQ(v.Propriedades, QString(1000, u'0'));
    EXPECT_FALSE(v.Iva);

    // Margins go back through the second connection string.
    DV2004RotinasBase::Valores().LigacaoSecundaria = connectionString();
    v.LeftMargin = 12.25f;
    const platform::Resultado gravado = v.SaveConfigUsr();
    EXPECT_TRUE(gravado) << gravado.paraRegisto().toStdString();
    EXPECT_DOUBLE_EQ(cn().Scalar("SELECT MarginLeft FROM Users WHERE CodUsr = 'ANA'").toDouble(), 12.25);
    DV2004RotinasBase::Valores().LigacaoSecundaria.clear();
    const platform::Resultado semLigacao = v.SaveConfigUsr();
    EXPECT_EQ(semLigacao.tipo(), platform::Falha::Motor);
    EXPECT_EQ(semLigacao.texto(), "FALHA AO ACTUALIZAR DADOS DO UTILIZADOR");

    // A read the engine failed is its failure, not a user without rights.
    exec("DROP TABLE Users");
    clsVarqUsr w;
    const platform::ResultadoDe<bool> semTabela = w.GetDados(QStringLiteral("ANA"), cn());
    EXPECT_EQ(semTabela.resultado().tipo(), platform::Falha::Motor);
    EXPECT_FALSE(semTabela.resultado().textoMotor().isEmpty());
    // Nothing below the screens shows a dialog.
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
}

KV_ON_BOTH_ENGINES(clsVarqUsrDbTest);
