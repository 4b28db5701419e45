/*
 * Drives the credit screen as a person does, with codes, passwords and button clicks, and reads
 * the answer from the PedidoCredito the screen was opened on. SetUp stores two users and logs in
 * an operator without the right, so authorising means that a second user stands in for the
 * operator for a moment. The tests follow the right user, refused logins, repeated wrong passwords
 * and the modes that ask for no user. The logged-in user is shared program state, which is why its
 * code is checked or put back along the way.
 */
#include "base/PedidoCredito.h"
#include "crypto/Cls2001Criptar.h"
#include "documents/ui/frmAutorizaCredito.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RelogioTeste.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The credit screen over a failed check, with the operator OPX (no credit right) logged in,
// a manager GER who holds it and a cashier CAIXA who does not.
class AutorizaCreditoTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        createTables({QStringLiteral("Users")});
        // The right is the character at index 263, set for GER and 0 for CAIXA. Both rows must be
        // stored before PreparaDoDono, which works on the rows it finds.
        utilizador(QStringLiteral("GER"), QStringLiteral("1234"), QString(263, u'0') + u'1');
        utilizador(QStringLiteral("CAIXA"), QStringLiteral("4321"), QString(300, u'0'));
        // PostgreSQL: the owner's start puts the server's form in place of the older rows.
        ASSERT_TRUE(kvtest::feito(EntradaUtilizador::PreparaDoDono(cnDono())));
        // The operator on duty; the screen replaces this user while another one confirms.
        users::userFact().CODIGO = QStringLiteral("OPX");
        users::userFact().Supervisor = false;
        users::userFact().Propriedades = QString(300, u'0');
        // With 800 in use, 150 pending and 75 on order, the document of 260.50 brings the total to
        // 1285.50, above the limit of 1000.
        pedido.numDocAtraso = 2;
        pedido.creditoEmUso = 800;
        pedido.creditoPendente = 150;
        pedido.creditoEncomendas = 75;
        pedido.valorDoc = 260.5;
        pedido.limiteCredito = 1000;
        pedido.maxDiasAtraso = 30;
        pedido.controlaPendente = true;
        pedido.controlaEncomendas = true;
        pedido.formato = QStringLiteral("#,##0.00");
        pedido.fechar = true;
        pedido.ligacao = &cn();
    }
    void utilizador(const QString& codigo, const QString& senha, const QString& permissoes)
    {
        // The seal comes first: it is stored as CtrlUsr and also goes into the key that enciphers
        // the password, so both must come from the same permissions. The password is enciphered in
        // upper case.
        const QString ctrl = users::cls2004UserFact::SeloPermissoes(codigo, permissoes);
        const auto s = crypto::Cls2001Criptar::Encripta(senha.toUpper(), users::cls2004UserFact::ChaveSenha(codigo, ctrl));
        const auto n = crypto::Cls2001Criptar::Encripta(QStringLiteral("000"), codigo);
        ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO Users (CodUsr, NomeUsr, PasswordUsr, NivelUsr, CtrlUsr, Permissoes) VALUES (?, ?, ?, ?, ?, ?)"),
                               {codigo, QStringLiteral("Nome ") + codigo, s->texto, n->texto, ctrl, permissoes}),
                  1);
    }
    // Fills in both fields and confirms the user; authorising the credit needs a further click on
    // btAutoriza.
    void entra(frmAutorizaCredito& f, const QString& codigo, const QString& senha)
    {
        f.Texto[0]->setText(codigo);
        f.Texto[1]->setText(senha);
        f.cmdOK->click();
    }
    base::PedidoCredito pedido;
};

TEST_P(AutorizaCreditoTest, AuthorisationByAUserWhoHoldsTheRight)
{
    frmAutorizaCredito f(pedido);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("AUTORIZAÇÃO DE CRÉDITO"));
    EXPECT_EQ(f.btAutoriza->text(), "Autorizar");
    EXPECT_FALSE(f.btAutoriza->isEnabled()) << "the operator holds no credit right";
    EXPECT_EQ(f.Texto[0]->text(), "OPX");
    EXPECT_EQ(f.EcrQt[0]->text(), "2");
    EXPECT_EQ(f.EcrValor[0]->text(), "800,00");
    EXPECT_EQ(f.EcrValor[4]->text(), "260,50");
    EXPECT_EQ(f.EcrValor[2]->text(), "1.285,50") << "document + credit in use + responsibilities + orders";
    EXPECT_TRUE(f.chkResp->isChecked());
    EXPECT_EQ(f.EcrValor[5]->text(), "75,00");
    EXPECT_TRUE(f.EcrValor[5]->isVisible());
    kvtest::gravaEcra(&f, QStringLiteral("frmAutorizaCredito"));

    // The code in lower case finds GER; the request keeps it as typed.
    entra(f, QStringLiteral("ger"), QStringLiteral("1234"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.btAutoriza->isEnabled());
    EXPECT_EQ(users::userFact().CODIGO, "ger") << "the validated user is the current one meanwhile";
    QTest::keyClick(f.Texto[1], Qt::Key_5);
    EXPECT_FALSE(f.btAutoriza->isEnabled()) << "typing asks for a new confirmation";
    // The key 5 also changed the password, so the whole text is put back before confirming again.
    f.Texto[1]->setText(QStringLiteral("1234"));
    f.cmdOK->click();
    f.btAutoriza->click();
    EXPECT_TRUE(pedido.ok);
    EXPECT_TRUE(pedido.autorizado);
    EXPECT_EQ(pedido.utilizador, "ger");
    EXPECT_EQ(users::userFact().CODIGO, "OPX") << "the operator is back";
}

TEST_P(AutorizaCreditoTest, RefusedLoginsCloseTheScreen)
{
    // The first three share a message, so the screen does not tell an unknown code from a wrong
    // password. CAIXA gives the right password but lacks the right, and gets a message of its own.
    const struct {
        const char* codigo;
        const char* senha;
        const char* mensagem;
    } casos[] = {{"GER", "errada", "Utilizador Inválido ou não autorizado!"},
                 {"", "1234", "Utilizador Inválido ou não autorizado!"},
                 {"NINGUEM", "1234", "Utilizador Inválido ou não autorizado!"},
                 {"CAIXA", "4321", "Utilizador sem autorização para esta operação."}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.codigo);
        kvtest::dialogs().clear();
        // Each case works on its own copy, because the screen writes its answer into the request
        // it was given.
        base::PedidoCredito p = pedido;
        frmAutorizaCredito f(p);
        entra(f, QString::fromLatin1(k.codigo), QString::fromLatin1(k.senha));
        EXPECT_FALSE(p.ok);
        EXPECT_FALSE(p.autorizado);
        EXPECT_EQ(f.result(), QDialog::Rejected);
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
        EXPECT_EQ(kvtest::dialogs().calls[0].message, QString::fromUtf8(k.mensagem));
        EXPECT_EQ(kvtest::dialogs().calls[0].title, QStringLiteral("AUTORIZAÇÃO DE CRÉDITO"));
        EXPECT_EQ(users::userFact().CODIGO, "OPX");
    }
}

// The authorising user is checked as the login checks him: his older enciphered row becomes a
// hash once he authorises, and guessing his password here waits as it does at the login.
TEST_P(AutorizaCreditoTest, GuessingTheAuthoriserWaitsAndHisOlderRowIsConverted)
{
    kvtest::RelogioTeste relogio;
    // Opens a new screen for each try, so the count of wrong passwords must outlive the screen.
    // Gives back whether authorising was enabled and the messages shown.
    const auto tenta = [&](const char* senha) {
        kvtest::dialogs().clear();
        base::PedidoCredito p = pedido;
        frmAutorizaCredito f(p);
        entra(f, QStringLiteral("GER"), QString::fromLatin1(senha));
        return std::make_pair(f.btAutoriza->isEnabled(), kvtest::dialogs().messages().join(u'|'));
    };
    const bool pg = engine() == db::Engine::PostgreSQL;
    EXPECT_TRUE(tenta("1234").first);
    EXPECT_TRUE(cnDono().Scalar(QStringLiteral("SELECT PasswordUsr FROM Users WHERE CodUsr = 'GER'")).toString().startsWith(pg ? "pbkdf2-sha256-chave$" : "pbkdf2-sha256$"));
    EXPECT_TRUE(tenta("1234").first) << "the hash opens as the older row did";
    // The tries above stopped after the confirmation, without the click on btAutoriza that brings
    // the operator back, so he is restored by hand.
    users::userFact().CODIGO = QStringLiteral("OPX");
    for (const char* errada : {"1", "2"}) EXPECT_EQ(tenta(errada).second, QStringLiteral("Utilizador Inválido ou não autorizado!"));
    EXPECT_EQ(tenta("3").second, QStringLiteral("Utilizador Inválido ou não autorizado!\nAguarde 2 segundos antes de tentar de novo."));
    // PostgreSQL: the server's clock decides, the row's wait brought as much nearer.
    const auto avanca = [&](int ms) {
        // Moves the test clock, and on PostgreSQL takes the same time off the stored wait, in
        // seconds: 1500 ms becomes 1.5.
        relogio.avanca(ms);
        if (pg) { ASSERT_GE(cnDono().Execute(QStringLiteral("UPDATE Users SET EsperaUsr = EsperaUsr - ? WHERE EsperaUsr <> 0"), {ms / 1000.0}), 0); }
    };
    // The third wrong password set a wait of 2 seconds. After 1500 ms the remaining 500 ms are
    // shown as 1 second and even the right password is refused; the next 500 ms end the wait.
    avanca(1500);
    const auto certa = tenta("1234");
    EXPECT_FALSE(certa.first);
    EXPECT_EQ(certa.second, QStringLiteral("Demasiadas tentativas falhadas.\nAguarde 1 segundo antes de tentar de novo."));
    avanca(500);
    EXPECT_TRUE(tenta("1234").first) << "the wait over, his password opens again";
}

TEST_P(AutorizaCreditoTest, InformationAndWarningModes)
{
    pedido.fechar = false;
    pedido.controlaPendente = false;
    pedido.controlaEncomendas = false;
    {
        // The block destroys this screen before pedido, on which it works, is replaced below.
        frmAutorizaCredito f(pedido);
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("INFORMAÇÃO DE CRÉDITO"));
        EXPECT_FALSE(f.FrUser->isVisible());
        EXPECT_FALSE(f.EcrValor[5]->isVisible()) << "orders not controlled: \"N/ Controla\" shows through";
        EXPECT_TRUE(f.lblNaoControla->isVisible());
        // Pending amounts and orders are not controlled, so only 260.50 + 800 count.
        EXPECT_EQ(f.EcrValor[2]->text(), "1.060,50");
        kvtest::gravaEcra(&f, QStringLiteral("frmAutorizaCredito-informacao"));
        EXPECT_EQ(f.btAutoriza->text(), "Fechar");
        f.btAutoriza->click();
        EXPECT_TRUE(pedido.ok);
        EXPECT_FALSE(pedido.autorizado);
        EXPECT_EQ(pedido.utilizador, "OPX");
    }
    // A fresh request with fechar and aviso: the button reads Continuar and is enabled although
    // the operator has no right. Cancelling leaves ok false.
    pedido = base::PedidoCredito{};
    pedido.fechar = true;
    pedido.aviso = true;
    frmAutorizaCredito f(pedido);
    EXPECT_EQ(f.btAutoriza->text(), "Continuar");
    EXPECT_TRUE(f.btAutoriza->isEnabled());
    f.cmdCancel->click();
    EXPECT_FALSE(pedido.ok);
}

KV_ON_BOTH_ENGINES(AutorizaCreditoTest);

} // namespace
