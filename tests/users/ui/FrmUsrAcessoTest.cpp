#include "crypto/Cls2001Criptar.h"
#include "crypto/SenhaGuardada.h"
#include "base/ValoresPrograma.h"
#include "config/PostoDemo.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "widgets/DVMenuVert.h"

#include <QFile>
#include "pos/clsSessao.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "support/RelogioTeste.h"
#include "users/EntradaUtilizador.h"
#include "users/Tentativas.h"
#include "users/cls2004UserFact.h"
#include "users/ui/ConduzLogin.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/DVFundoStar.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"

#include <QApplication>
#include <QSysInfo>
#include <QTest>

using kvtest::clica;

namespace {

// The login screen on the demo company, opened for a change of operator (no sale point
// opening), driven by the test through `conduz`.
class LoginEcra : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createCompanyDatabase(true);
        // The owner's start tells the server the operators' levels (PostgreSQL).
        ASSERT_TRUE(kvtest::feito(EntradaUtilizador::PreparaDoDono(cnDono())));
        sessao().Limpar();
        users::userFact().CODIGO.clear();
        kvtest::dialogs().clear();
        kvtest::servicos().janela = [this](QObject& o) {
            auto& d = static_cast<QDialog&>(o);
            d.show();
            if (auto* a = qobject_cast<frmAlteraSenha*>(&d)) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return a->Teclado->isVisible(); }, 3000));
                alteraSenha(*a);
            } else if (conduz) {
                conduz(static_cast<FrmUsrAcesso&>(d));
            }
            (void)QTest::qWaitFor([&] { return !d.isVisible(); }, 3000);
            if (d.isVisible()) d.hide();
            return d.result();
        };
    }
    void TearDown() override
    {
        kvtest::servicos().janela = nullptr;
        DbTest::TearDown();
    }
    bool abre(FrmUsrAcesso& f)
    {
        f.AdoCn = &cn();
        f.UsoInicial = false;
        f.OpenForm(nullptr, true);
        return f.UserValido;
    }
    // Whether the code's stored row opens with that password (and under the must-change key
    // when mudar): the row itself never gives the password back.
    bool guardada(const QString& codigo, const QString& senha, bool mudar = false)
    {
        // The stored row as the owner reads it (on PostgreSQL no sale point reads a hash).
        db::Recordset rs = cnDono().OpenRecordset("SELECT CodUsr, PasswordUsr, NivelUsr, CtrlUsr, Permissoes FROM Users WHERE CodUsr = ?", {codigo});
        EntradaUtilizador::Dados d;
        if (rs.Eof() || !EntradaUtilizador::Decifra(rs.Text("CodUsr"), rs.Text("PasswordUsr"), rs.Text("NivelUsr"),
                                                      rs.Text("CtrlUsr"), rs.Text("Permissoes"), d))
            return false;
        return d.mudarSenha == mudar && EntradaUtilizador::ConfereSenha(d.senha, senha);
    }
    QString linhaSenha(const QString& codigo)
    {
        return cnDono().Scalar("SELECT PasswordUsr FROM Users WHERE CodUsr = ?", {codigo}).toString();
    }
    // Time passing for the waits: the test's clock; on PostgreSQL, whose own clock decides
    // them, the rows' waits brought as much nearer.
    void avanca(kvtest::RelogioTeste& relogio, int ms)
    {
        relogio.avanca(ms);
        if (engine() == db::Engine::PostgreSQL) {
            ASSERT_GE(cnDono().Execute("UPDATE Users SET EsperaUsr = EsperaUsr - ? WHERE EsperaUsr <> 0", {ms / 1000.0}), 0);
        }
    }
    // Now in seconds since the epoch, on the clock that decides the waits.
    double agora(const kvtest::RelogioTeste& relogio)
    {
        if (engine() == db::Engine::PostgreSQL) return cnDono().Scalar("SELECT extract(epoch FROM clock_timestamp())").toDouble();
        return double(relogio.agora()) / 1000.0;
    }

    std::function<void(FrmUsrAcesso&)> conduz;
    std::function<void(frmAlteraSenha&)> alteraSenha = [](frmAlteraSenha& a) { clica(a.BotaoCancel); };
};

TEST_P(LoginEcra, OperatorJoinsTheSessionAndLogsInWithHisPassword)
{
    conduz = [&](FrmUsrAcesso& f) {
        ASSERT_TRUE(kvtest::esperaListas(f));
        EXPECT_EQ(kvtest::linhasLista(f), QStringList({"DEMO", "SUPER"}));
        ASSERT_TRUE(kvtest::adicionaUtilizador(f, "DEMO"));
        EXPECT_EQ(kvtest::linhasLista(f), QStringList({"SUPER"}));
        EXPECT_EQ(sessao().NomeUser(1), "DEMO");
        ASSERT_TRUE(kvtest::escolheSessao(f, "DEMO"));
        EXPECT_EQ(f.EcrTxtUsr->text(), "DEMO");

        // A wrong password: the message, the box emptied, still on the password frame.
        ASSERT_TRUE(kvtest::tecla(f.Teclado, "99"));
        clica(f.Teclado->Outras(33)); // delete-all: the box is emptied
        EXPECT_TRUE(f.visor->text().isEmpty());
        ASSERT_TRUE(kvtest::tecla(f.Teclado, "1111"));
        EXPECT_EQ(f.visor->text(), "1111");
        clica(f.Bottao[0]);
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
        EXPECT_EQ(kvtest::dialogs().calls[0].kind, "msgbox");
        EXPECT_EQ(kvtest::dialogs().calls[0].message, "Senha ou utilizador inválido");
        EXPECT_EQ(kvtest::dialogs().calls[0].style, 64);
        EXPECT_TRUE(f.visor->text().isEmpty());
        EXPECT_TRUE(f.quadroSenhaVisivel());
        EXPECT_FALSE(f.UserValido);
        // A blank after the password fails too: the typed text is not trimmed.
        QTest::keyClicks(f.visor, "1234 ");
        clica(f.Bottao[0]);
        EXPECT_EQ(kvtest::dialogs().calls.size(), 2u);

        ASSERT_TRUE(kvtest::tecla(f.Teclado, "1234"));
        kvtest::gravaImagem(&f, "login-senha");
        // A keyboard's Enter confirms as "Confirmar" does.
        QTest::keyClick(f.visor, Qt::Key_Return);
    };
    FrmUsrAcesso f;
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(users::userFact().CODIGO, "DEMO");
    EXPECT_FALSE(users::userFact().Supervisor);
    EXPECT_EQ(sessao().CodigoActivo(), "DEMO");
    EXPECT_EQ(users::userFact().Propriedades.mid(312, 1), "1");

    // The supervisor at a change of operator; the operator keeps his session button.
    kvtest::dialogs().clear();
    conduz = [&](FrmUsrAcesso& f2) { kvtest::entra(f2, "SUPER", "9999"); };
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(users::userFact().CODIGO, "SUPER");
    EXPECT_TRUE(users::userFact().Supervisor);
    EXPECT_EQ(sessao().TotalUsers(), 2);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());

    // Leaving clears the current user and the session's active one.
    conduz = [&](FrmUsrAcesso& f2) {
        ASSERT_TRUE(kvtest::esperaListas(f2));
        clica(f2.BtGrelhas[3]);
    };
    EXPECT_FALSE(abre(f));
    EXPECT_EQ(f.BtGrelhas[3]->Caption(), "Terminar Programa");
    EXPECT_EQ(users::userFact().CODIGO, "");
    EXPECT_EQ(sessao().UserActivo(), 0);
}

// No wait left on the screen after a failed login: the loading wait ends with the lists, and
// the password frame covers the list without a wait message. A screen closed before its lists
// were built ends its wait too.
TEST_P(LoginEcra, AFailedLoginLeavesNoWaitShowing)
{
    const auto semEspera = [](FrmUsrAcesso& f) {
        EXPECT_TRUE(f.Estrela->isHidden());
        EXPECT_FALSE(f.Estrela->MensagemVisible());
        EXPECT_TRUE(f.Label1->isHidden());
        EXPECT_FALSE(f.EstrelaLista->isVisible() && f.EstrelaLista->MensagemVisible());
    };
    conduz = [&](FrmUsrAcesso& f) {
        ASSERT_TRUE(kvtest::esperaListas(f));
        semEspera(f);
        ASSERT_TRUE(kvtest::adicionaUtilizador(f, "DEMO"));
        ASSERT_TRUE(kvtest::escolheSessao(f, "DEMO"));
        ASSERT_TRUE(kvtest::tecla(f.Teclado, "1111"));
        clica(f.Bottao[0]);
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Senha ou utilizador inválido")});
        ASSERT_TRUE(f.quadroSenhaVisivel());
        EXPECT_TRUE(f.EstrelaLista->isVisible()) << "the list stays covered while the password is typed";
        semEspera(f);
        kvtest::gravaImagem(&f, "login-senha-recusada");
        clica(f.Bottao[3]); // "Sair"
        clica(f.BtGrelhas[3]);
    };
    FrmUsrAcesso f;
    EXPECT_FALSE(abre(f));
    EXPECT_FALSE(f.UserValido);

    conduz = [&](FrmUsrAcesso& f2) {
        EXPECT_TRUE(f2.Estrela->isVisible()) << "waiting for the lists";
        QTest::keyClick(&f2, Qt::Key_Escape);
    };
    EXPECT_FALSE(abre(f));
    semEspera(f);
}

TEST_P(LoginEcra, PasswordChangeIsStoredEncipheredAndTakesOverAtOnce)
{
    int vezes = 0;
    alteraSenha = [&](frmAlteraSenha& a) {
        ++vezes;
        EXPECT_EQ(a.Titulo(), "Alterar a senha do Utilizador : SUPER");
        QTest::keyClicks(a.EcrTxt[0], " Nova7 ");
        QTest::keyClicks(a.EcrTxt[1], "NOVA7");
        clica(a.BotaoOK);
    };
    conduz = [&](FrmUsrAcesso& f) {
        ASSERT_TRUE(kvtest::esperaListas(f));
        ASSERT_TRUE(kvtest::adicionaUtilizador(f, "SUPER"));
        ASSERT_TRUE(kvtest::escolheSessao(f, "SUPER"));
        // The current password must be right before the change screen opens.
        kvtest::tecla(f.Teclado, "1");
        clica(f.Bottao[2]);
        EXPECT_EQ(vezes, 0);
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"SENHA OU UTILIZADOR INVÁLIDO"}));
        f.visor->clear();
        kvtest::tecla(f.Teclado, "9999");
        clica(f.Bottao[2]);
        EXPECT_EQ(vezes, 1);
        EXPECT_TRUE(kvtest::dialogs().messages().contains("SENHA ALTERADA COM SUCESSO"));
        EXPECT_TRUE(f.quadroSenhaVisivel());
        // The old password still in the box no longer opens.
        kvtest::dialogs().clear();
        clica(f.Bottao[0]);
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"Senha ou utilizador inválido"}));
        QTest::keyClicks(f.visor, "nova7");
        clica(f.Bottao[0]);
    };
    FrmUsrAcesso f;
    EXPECT_TRUE(abre(f));
    EXPECT_TRUE(guardada("SUPER", "NOVA7"));
    EXPECT_TRUE(guardada("DEMO", "1234"));
    // The seal of the row is the seal of its permission string.
    const QString ctrl = cn().Scalar("SELECT CtrlUsr FROM Users WHERE CodUsr = 'SUPER'").toString();
    const QString perm = cn().Scalar("SELECT Permissoes FROM Users WHERE CodUsr = 'SUPER'").toString();
    EXPECT_EQ(ctrl, users::cls2004UserFact::SeloPermissoes("SUPER", perm));
}

TEST_P(LoginEcra, MustChangePasswordOpensTheChangeScreenUntilChanged)
{
    // DEMO's password stored under the must-change key.
    const QString ctrl = cn().Scalar("SELECT CtrlUsr FROM Users WHERE CodUsr = 'DEMO'").toString().trimmed();
    const auto c = crypto::Cls2001Criptar::Encripta("1234", users::cls2004UserFact::ChaveSenhaMudar("DEMO", ctrl));
    ASSERT_TRUE(c);
    ASSERT_EQ(cnDono().Execute("UPDATE Users SET PasswordUsr = ? WHERE CodUsr = 'DEMO'", {c->texto}), 1);
    // PostgreSQL: the owner's start puts the server's form in its place, still to be changed.
    ASSERT_TRUE(kvtest::feito(EntradaUtilizador::PreparaDoDono(cnDono())));
    ASSERT_TRUE(guardada("DEMO", "1234", true));

    int vezes = 0;
    alteraSenha = [&](frmAlteraSenha& a) {
        ++vezes;
        if (vezes == 1) {
            clica(a.BotaoCancel); // nothing stored
            return;
        }
        QTest::keyClicks(a.EcrTxt[0], "5678");
        QTest::keyClicks(a.EcrTxt[1], "5678");
        clica(a.BotaoOK);
    };
    conduz = [&](FrmUsrAcesso& f) {
        ASSERT_TRUE(kvtest::esperaListas(f));
        ASSERT_TRUE(kvtest::adicionaUtilizador(f, "DEMO"));
        ASSERT_TRUE(kvtest::escolheSessao(f, "DEMO"));
        kvtest::tecla(f.Teclado, "1234");
        clica(f.Bottao[0]);
        EXPECT_EQ(vezes, 1);
        EXPECT_FALSE(f.UserValido);
        EXPECT_TRUE(guardada("DEMO", "1234", true)); // a row that must change is not converted to the hash
        clica(f.Bottao[0]); // the box kept the password
        EXPECT_EQ(vezes, 2);
        EXPECT_TRUE(guardada("DEMO", "5678"));
        EXPECT_FALSE(f.UserValido);
        f.visor->clear();
        kvtest::tecla(f.Teclado, "5678");
        clica(f.Bottao[0]);
    };
    FrmUsrAcesso f;
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(users::userFact().CODIGO, "DEMO");
}

// A row still in the older enciphered form (as an older version left it) is read, and its
// first successful login puts the hash in its place; a failed one leaves it as it was.
TEST_P(LoginEcra, AnOlderEncipheredRowBecomesAHashAtItsNextLogin)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    const QString ctrl = cn().Scalar("SELECT CtrlUsr FROM Users WHERE CodUsr = 'DEMO'").toString().trimmed();
    const auto c = crypto::Cls2001Criptar::Encripta("1234", users::cls2004UserFact::ChaveSenha("DEMO", ctrl));
    ASSERT_TRUE(c);
    ASSERT_EQ(cnDono().Execute("UPDATE Users SET PasswordUsr = ? WHERE CodUsr = 'DEMO'", {c->texto}), 1);
    // PostgreSQL: no sale point is handed an older row; the owner's next start converts it.
    if (pg) {
        EXPECT_TRUE(cn().Scalar("SELECT kv_operador_sal('DEMO')").isNull());
        ASSERT_TRUE(kvtest::feito(EntradaUtilizador::PreparaDoDono(cnDono())));
        EXPECT_TRUE(linhaSenha("DEMO").startsWith("pbkdf2-sha256-chave$")) << linhaSenha("DEMO").toStdString();
    }
    const QString convertida = linhaSenha("DEMO");
    conduz = [&](FrmUsrAcesso& f) {
        ASSERT_TRUE(kvtest::esperaListas(f));
        ASSERT_TRUE(kvtest::adicionaUtilizador(f, "DEMO"));
        ASSERT_TRUE(kvtest::escolheSessao(f, "DEMO"));
        kvtest::tecla(f.Teclado, "4321");
        clica(f.Bottao[0]);
        EXPECT_EQ(linhaSenha("DEMO"), pg ? convertida : c->texto);
        kvtest::tecla(f.Teclado, "1234");
        clica(f.Bottao[0]);
    };
    FrmUsrAcesso f;
    EXPECT_TRUE(abre(f));
    const QString agora = linhaSenha("DEMO");
    EXPECT_TRUE(agora.startsWith(pg ? "pbkdf2-sha256-chave$" : "pbkdf2-sha256$")) << agora.toStdString();
    EXPECT_TRUE(guardada("DEMO", "1234"));
    EXPECT_FALSE(guardada("DEMO", "4321"));
    EXPECT_EQ(sessao().SenhaUser(1), pg ? crypto::SenhaGuardada::Sal(agora) : agora);
}

// Guessing: past the free attempts each failure makes the next attempt wait, twice as long
// each time; while the wait holds even the right password is refused, saying how long is left;
// the count is on the row (every sale point sees it) and a success clears it. The wait runs on
// the test's clock.
TEST_P(LoginEcra, RepeatedFailuresMakeTheNextAttemptWait)
{
    kvtest::RelogioTeste relogio;
    auto& d = kvtest::dialogs();
    const auto contagem = [&] {
        return cn().Scalar("SELECT FalhasUsr FROM Users WHERE CodUsr = 'DEMO'").toInt();
    };
    conduz = [&](FrmUsrAcesso& f) {
        ASSERT_TRUE(kvtest::esperaListas(f));
        ASSERT_TRUE(kvtest::adicionaUtilizador(f, "DEMO"));
        ASSERT_TRUE(kvtest::escolheSessao(f, "DEMO"));
        const auto tenta = [&](const char* senha) {
            d.clear();
            kvtest::tecla(f.Teclado, senha);
            clica(f.Bottao[0]);
            return d.messages().join(" | ");
        };
        EXPECT_EQ(tenta("1111"), "Senha ou utilizador inválido");
        EXPECT_EQ(tenta("2222"), "Senha ou utilizador inválido");
        EXPECT_EQ(tenta("3333"), "Senha ou utilizador inválido\nAguarde 2 segundos antes de tentar de novo.");
        EXPECT_EQ(contagem(), 3);
        avanca(relogio, 1500);
        EXPECT_EQ(tenta("1234"), "Demasiadas tentativas falhadas.\nAguarde 1 segundo antes de tentar de novo.");
        EXPECT_FALSE(f.UserValido);
        EXPECT_EQ(contagem(), 3) << "an attempt refused for the wait is not counted";
        avanca(relogio, 500);
        EXPECT_EQ(tenta("4444"), "Senha ou utilizador inválido\nAguarde 4 segundos antes de tentar de novo.");
        avanca(relogio, 2000);
        EXPECT_EQ(tenta("1234"), "Demasiadas tentativas falhadas.\nAguarde 2 segundos antes de tentar de novo.");
        avanca(relogio, 2000);
        EXPECT_EQ(tenta("5555"), "Senha ou utilizador inválido\nAguarde 8 segundos antes de tentar de novo.");
        avanca(relogio, 8000);
        kvtest::tecla(f.Teclado, "1234");
        clica(f.Bottao[0]);
    };
    FrmUsrAcesso f;
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(contagem(), 0);
    EXPECT_EQ(cn().Scalar("SELECT EsperaUsr FROM Users WHERE CodUsr = 'DEMO'").toDouble(), 0.0);
    // The failures that brought a wait are in the audit log, with the sale point.
    db::Recordset log = cn().OpenRecordset("SELECT DescST, ObsST FROM InfoBase WHERE LocalST = 15 AND EstadoST = 7 ORDER BY IdST");
    QStringList linhas;
    for (; !log.Eof(); log.MoveNext()) linhas << log.Text("DescST");
    EXPECT_EQ(linhas, QStringList({"DEMO: 3 falhas", "DEMO: 4 falhas", "DEMO: 5 falhas"}));
    EXPECT_EQ(cn().Scalar("SELECT MIN(ObsST) FROM InfoBase WHERE EstadoST = 7").toString(),
              "Entradas falhadas no posto " + QSysInfo::machineHostName());
}

// A wait stamped far ahead (a till whose clock was a year ahead) is held to the longest wait
// from now, and the screen counts down the seconds really left.
TEST_P(LoginEcra, AWaitStampedAYearAheadIsBounded)
{
    kvtest::RelogioTeste relogio;
    const double umAno = agora(relogio) + 365.0 * 86400.0;
    ASSERT_EQ(cnDono().Execute("UPDATE Users SET FalhasUsr = 12, EsperaUsr = ? WHERE CodUsr = 'DEMO'", {umAno}), 1);
    auto& d = kvtest::dialogs();
    conduz = [&](FrmUsrAcesso& f) {
        ASSERT_TRUE(kvtest::esperaListas(f));
        ASSERT_TRUE(kvtest::adicionaUtilizador(f, "DEMO"));
        ASSERT_TRUE(kvtest::escolheSessao(f, "DEMO"));
        const auto tenta = [&] {
            d.clear();
            kvtest::tecla(f.Teclado, "1234");
            clica(f.Bottao[0]);
            return d.messages().join(" | ");
        };
        EXPECT_EQ(tenta(), "Demasiadas tentativas falhadas.\nAguarde 900 segundos antes de tentar de novo.");
        avanca(relogio, 300000);
        EXPECT_EQ(tenta(), "Demasiadas tentativas falhadas.\nAguarde 600 segundos antes de tentar de novo.");
        avanca(relogio, 599000);
        EXPECT_EQ(tenta(), "Demasiadas tentativas falhadas.\nAguarde 1 segundo antes de tentar de novo.");
        EXPECT_FALSE(f.BtLevantaEspera->isVisible()) << "no one in session to lift it";
        avanca(relogio, 1000);
        // Once the longest wait has run out a wrong try costs nothing extra.
        d.clear();
        kvtest::tecla(f.Teclado, "1111");
        clica(f.Bottao[0]);
        EXPECT_EQ(d.messages().join(" | "), "Senha ou utilizador inválido");
        d.clear();
        kvtest::tecla(f.Teclado, "1234");
        clica(f.Bottao[0]);
    };
    FrmUsrAcesso f;
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(users::userFact().CODIGO, "DEMO");
}

// Another supervisor in session lifts an operator's running wait from the screen: the key
// takes the password change's place, the row is cleared, the log says who and where, and the
// operator logs in at once. An operator who is no supervisor is not offered the key.
TEST_P(LoginEcra, ASupervisorLiftsAnOperatorsWait)
{
    kvtest::RelogioTeste relogio;
    auto& d = kvtest::dialogs();
    const auto bloqueia = [&](const char* codigo) {
        ASSERT_EQ(cnDono().Execute("UPDATE Users SET FalhasUsr = 12, EsperaUsr = ? WHERE CodUsr = ?",
                               {agora(relogio) + 900, codigo}),
                  1);
    };
    // DEMO in session, SUPER waiting: DEMO gets no key for SUPER.
    conduz = [&](FrmUsrAcesso& f) { kvtest::entra(f, "DEMO", "1234"); };
    FrmUsrAcesso f;
    ASSERT_TRUE(abre(f));
    bloqueia("SUPER");
    conduz = [&](FrmUsrAcesso& f) {
        ASSERT_TRUE(kvtest::esperaListas(f));
        ASSERT_TRUE(kvtest::adicionaUtilizador(f, "SUPER"));
        ASSERT_TRUE(kvtest::escolheSessao(f, "SUPER"));
        EXPECT_FALSE(f.BtLevantaEspera->isVisible());
        EXPECT_TRUE(f.Bottao[2]->isVisible());
        clica(f.Bottao[3]);
        ASSERT_TRUE(kvtest::escolheSessao(f, "DEMO"));
        kvtest::tecla(f.Teclado, "1234");
        clica(f.Bottao[0]);
    };
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(EntradaUtilizador::LiberaEspera(cn(), "SUPER").texto(), "SÓ DISPONÍVEL PARA SUPERVISORES");
    ASSERT_EQ(cnDono().Execute("UPDATE Users SET FalhasUsr = 0, EsperaUsr = 0 WHERE CodUsr = 'SUPER'"), 1);

    // SUPER in session, DEMO waiting: the key lifts it; SUPER cannot lift his own.
    conduz = [&](FrmUsrAcesso& f) { kvtest::entra(f, "SUPER", "9999"); };
    ASSERT_TRUE(abre(f));
    ASSERT_TRUE(users::userFact().Supervisor);
    bloqueia("DEMO");
    conduz = [&](FrmUsrAcesso& f) {
        ASSERT_TRUE(kvtest::esperaListas(f));
        ASSERT_TRUE(kvtest::escolheSessao(f, "DEMO"));
        ASSERT_TRUE(f.BtLevantaEspera->isVisible());
        EXPECT_FALSE(f.Bottao[2]->isVisible()) << "no password change while the wait runs";
        kvtest::gravaImagem(&f, "login-levantar-espera");
        d.clear();
        clica(f.BtLevantaEspera);
        EXPECT_EQ(d.messages(), QStringList({"Espera de DEMO levantada."}));
        EXPECT_FALSE(f.BtLevantaEspera->isVisible());
        EXPECT_TRUE(f.Bottao[2]->isVisible());
        EXPECT_EQ(EntradaUtilizador::LiberaEspera(cn(), "SUPER").texto(), "A espera só pode ser levantada por outro supervisor.");
        kvtest::tecla(f.Teclado, "1234");
        clica(f.Bottao[0]);
    };
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(users::userFact().CODIGO, "DEMO");
    EXPECT_EQ(cn().Scalar("SELECT FalhasUsr FROM Users WHERE CodUsr = 'DEMO'").toInt(), 0);
    EXPECT_EQ(cn().Scalar("SELECT UserST || ' ' || DescST FROM InfoBase WHERE EstadoST = 8").toString(), "SUPER DEMO");
}

// The sale point's login, taken out of its connection file and used from an outside client,
// cannot become another operator: it reads no hash, writes none (nor a right, a count or a
// wait), makes or deletes no operator, and the audit rows of failed logins stay; the owner's
// functions take no proof it can make. The screen then still refuses DEMO's password for
// SUPER and takes SUPER's own.
TEST_P(LoginEcra, TheSalePointsLoginCannotBecomeAnotherOperator)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no logins";
    cnDono().Execute("INSERT INTO InfoBase (LocalST, EstadoST, DescST) VALUES (15, 7, 'SUPER: antes')");
    const QString salSuper = cn().Scalar("SELECT kv_operador_sal('SUPER')").toString();
    const QString salDemo = cn().Scalar("SELECT kv_operador_sal('DEMO')").toString();
    ASSERT_TRUE(crypto::SenhaGuardada::ESal(salSuper)) << salSuper.toStdString();
    const QString hashDemo = crypto::SenhaGuardada::Refaz(salDemo, "1234");
    const QString antes = linhaSenha("SUPER");
    const struct {
        QString sql;
        QVariantList valores;
    } hostis[] = {
        {"UPDATE Users SET PasswordUsr = (SELECT PasswordUsr FROM Users WHERE CodUsr = 'DEMO') WHERE CodUsr = 'SUPER'", {}},
        {"UPDATE Users SET PasswordUsr = ? WHERE CodUsr = 'SUPER'", {hashDemo}},
        {"SELECT PasswordUsr FROM Users WHERE CodUsr = 'SUPER'", {}},
        {"SELECT * FROM Users", {}},
        {"UPDATE Users SET Permissoes = Permissoes, CtrlUsr = CtrlUsr WHERE CodUsr = 'DEMO'", {}},
        {"UPDATE Users SET NivelUsr = NivelUsr WHERE CodUsr = 'DEMO'", {}},
        {"UPDATE Users SET FalhasUsr = 0, EsperaUsr = 0", {}},
        {"INSERT INTO Users (CodUsr, NomeUsr) VALUES ('OUTRO', 'Outro')", {}},
        {"DELETE FROM Users WHERE CodUsr = 'SUPER'", {}},
        {"DELETE FROM InfoBase WHERE LocalST = 15", {}},
        {"UPDATE InfoBase SET DescST = 'nada' WHERE LocalST = 15 AND EstadoST = 7", {}},
        {"SELECT kv_operador_julga('SUPER', '', '')", {}},
    };
    for (const auto& h : hostis) EXPECT_LT(cn().Execute(h.sql, h.valores), 0) << h.sql.toStdString();
    // Proofs the login can make: DEMO's hash, SUPER's salt, a password tried; each judged by the
    // server (counted, then refused), and none taken by the functions that act on SUPER's word.
    for (const QString& prova : {hashDemo, salSuper, salDemo, crypto::SenhaGuardada::Refaz(salSuper, "1234")}) {
        const int tentada = cn().Scalar("SELECT kv_operador_tenta('SUPER', ?, '')", {prova}).toInt();
        EXPECT_NE(tentada == 0 ? cn().Scalar("SELECT kv_operador_decide('SUPER')").toInt() : tentada, 0) << prova.toStdString();
        EXPECT_FALSE(cn().Scalar("SELECT kv_operador_grava_senha('SUPER', ?, ?, '')", {prova, hashDemo}).toBool()) << prova.toStdString();
        EXPECT_EQ(cn().Scalar("SELECT kv_operador_levanta('SUPER', ?, 'DEMO')", {prova}).toInt(), -1) << prova.toStdString();
    }
    EXPECT_EQ(linhaSenha("SUPER"), antes);
    EXPECT_EQ(cnDono().Scalar("SELECT COUNT(*) FROM InfoBase WHERE LocalST = 15 AND DescST = 'SUPER: antes'").toInt(), 1);
    // Each refused proof counted as a failed login of SUPER's: the owner lifts the wait.
    EXPECT_GE(cnDono().Scalar("SELECT FalhasUsr FROM Users WHERE CodUsr = 'SUPER'").toInt(), 3);
    ASSERT_TRUE(kvtest::feito(EntradaUtilizador::LevantaEsperaDoDono(cnDono(), "SUPER")));

    auto& d = kvtest::dialogs();
    conduz = [&](FrmUsrAcesso& f) {
        ASSERT_TRUE(kvtest::esperaListas(f));
        ASSERT_TRUE(kvtest::adicionaUtilizador(f, "SUPER"));
        ASSERT_TRUE(kvtest::escolheSessao(f, "SUPER"));
        d.clear();
        kvtest::tecla(f.Teclado, "1234");
        clica(f.Bottao[0]);
        EXPECT_EQ(d.messages(), QStringList({"Senha ou utilizador inválido"}));
        EXPECT_FALSE(f.UserValido);
        kvtest::tecla(f.Teclado, "9999");
        clica(f.Bottao[0]);
    };
    FrmUsrAcesso f;
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(users::userFact().CODIGO, "SUPER");
}

TEST_P(LoginEcra, RowsThatDoNotOpenOrLackTheLoginRightStayOut)
{
    // No right 313: not listed. A damaged password: listed, but a touch adds nothing.
    ASSERT_GE(cnDono().Execute("UPDATE Users SET Permissoes = " + cn().motor().Substr("Permissoes", "1", "312")
                           + " || '0' || " + cn().motor().Substr("Permissoes", "314", "700") + " WHERE CodUsr = 'SUPER'"),
              0);
    ASSERT_EQ(cnDono().Execute("UPDATE Users SET PasswordUsr = 'zzzz' WHERE CodUsr = 'DEMO'"), 1);
    conduz = [&](FrmUsrAcesso& f) {
        ASSERT_TRUE(kvtest::esperaListas(f));
        EXPECT_EQ(kvtest::linhasLista(f), QStringList({"DEMO"}));
        ASSERT_TRUE(kvtest::adicionaUtilizador(f, "DEMO"));
        EXPECT_EQ(sessao().TotalUsers(), 0);
        EXPECT_EQ(kvtest::linhasLista(f), QStringList({"DEMO"}));
        // Escape on the list leaves the screen.
        f.GridUser->setFocus();
        QTest::keyClick(f.GridUser, Qt::Key_Escape);
    };
    FrmUsrAcesso f;
    EXPECT_FALSE(abre(f));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

TEST_P(LoginEcra, StoringANewPasswordReportsEachOutcome)
{
    FrmUsrAcesso f;
    f.AdoCn = &cn();
    users::cls2004UserFact& u = users::userFact();
    u.CODIGO = "DEMO";
    u.Propriedades = cn().Scalar("SELECT Permissoes FROM Users WHERE CodUsr = 'DEMO'").toString().trimmed();
    auto& d = kvtest::dialogs();
    // DEMO proves his password first, as at the login screen.
    ASSERT_TRUE(kvtest::entrou(EntradaUtilizador::Tenta(cn(), "DEMO", linhaSenha("DEMO"), "1234")));

    EXPECT_FALSE(f.GravarNovaSenha(""));
    EXPECT_EQ(d.messages(), QStringList({"Senha inválida! Não pode ser vazia."}));
    EXPECT_TRUE(guardada("DEMO", "1234"));

    d.clear(); // the row is written even when the code is not in the session list
    EXPECT_FALSE(f.GravarNovaSenha("abc"));
    EXPECT_EQ(d.messages(), QStringList({"UTILIZADOR NÃO ENCONTRADO"}));
    EXPECT_TRUE(guardada("DEMO", "ABC"));

    d.clear();
    sessao().AddUser("DEMO", "ABC", "000", u.Propriedades, true);
    // Refused with the reason, nothing stored: one character, or the present password.
    for (const char* recusada : {"x", "abc", "ABC"}) {
        d.clear();
        EXPECT_FALSE(f.GravarNovaSenha(recusada)) << recusada;
        ASSERT_EQ(d.messages().size(), 1);
        EXPECT_TRUE(d.messages()[0].startsWith("Senha inválida!")) << d.messages()[0].toStdString();
    }
    EXPECT_TRUE(guardada("DEMO", "ABC"));
    d.clear();
    EXPECT_TRUE(f.GravarNovaSenha("xyz"));
    EXPECT_EQ(d.messages(), QStringList({"SENHA ALTERADA COM SUCESSO"}));
    const QString sessaoXyz = sessao().SenhaUser(1);
    // The session holds the stored hash, not the password; on PostgreSQL only its salt (the
    // server checks the password).
    if (engine() == db::Engine::PostgreSQL) {
        EXPECT_EQ(sessaoXyz, crypto::SenhaGuardada::Sal(linhaSenha("DEMO")));
        EXPECT_TRUE(guardada("DEMO", "XYZ"));
    } else {
        EXPECT_TRUE(EntradaUtilizador::ConfereSenha(sessaoXyz, "XYZ"));
        EXPECT_EQ(sessaoXyz, linhaSenha("DEMO"));
    }
    EXPECT_FALSE(sessao().ChangePwdUser(1));

    d.clear(); // a write that fails: the error dialog, row and session slot unchanged
    db::Connection fechada;
    f.AdoCn = &fechada;
    EXPECT_FALSE(f.GravarNovaSenha("qqq"));
    ASSERT_EQ(d.calls.size(), 1u);
    EXPECT_EQ(d.calls[0].kind, "error");
    EXPECT_TRUE(d.calls[0].message.contains("FALHA AO ACTUALIZAR SENHA"));
    EXPECT_TRUE(guardada("DEMO", "XYZ"));
    EXPECT_EQ(sessao().SenhaUser(1), sessaoXyz);
    f.AdoCn = nullptr;
}

TEST_P(LoginEcra, EndingASessionPutsTheOperatorBackInTheList)
{
    conduz = [&](FrmUsrAcesso& f) {
        ASSERT_TRUE(kvtest::esperaListas(f));
        ASSERT_TRUE(kvtest::adicionaUtilizador(f, "DEMO"));
        ASSERT_TRUE(kvtest::adicionaUtilizador(f, "SUPER"));
        EXPECT_TRUE(kvtest::linhasLista(f).isEmpty());
        ASSERT_TRUE(kvtest::escolheSessao(f, "DEMO"));
        clica(f.Bottao[1]); // "Terminar"
        EXPECT_FALSE(f.quadroSenhaVisivel());
        EXPECT_EQ(sessao().TotalUsers(), 1);
        EXPECT_EQ(sessao().NomeUser(1), "SUPER");
        EXPECT_EQ(kvtest::linhasLista(f), QStringList({"DEMO"}));
        clica(f.BtGrelhas[2]); // "OK" adds the current row
        EXPECT_EQ(sessao().TotalUsers(), 2);
        ASSERT_TRUE(kvtest::escolheSessao(f, "SUPER"));
        emit f.Teclado->OnKeyDown(27, 0); // Escape on the password frame: back to the list
        EXPECT_FALSE(f.quadroSenhaVisivel());
        clica(f.BtGrelhas[3]);
    };
    FrmUsrAcesso f;
    EXPECT_FALSE(abre(f));
    EXPECT_EQ(sessao().TotalUsers(), 2);
}

// At start-up the login also opens the sale point: the base configuration when CFG.Txt has
// fewer than two lines, else the operator chooses one.
TEST_P(LoginEcra, InitialLoginOpensTheSalePointConfiguration)
{
    auto& v = DV2004RotinasBase::Valores();
    v.Reset();
    v.PastaPrograma = folder();
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    ASSERT_TRUE(PostoDemo::EscreverConfiguracaoDemo(folder()));
    auto escreveCfg = [&](const QByteArray& linhas) {
        QFile f(folder() + "/CFG.Txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(linhas);
    };
    escreveCfg("Sala\r\n");
    EXPECT_EQ(FrmUsrAcesso::ContaConfiguracoes(), 1);
    clsPostoVenda& posto = clsVunkeCfg::instancia().CfgPosto();
    posto.setNomeConfig("outra");
    conduz = [&](FrmUsrAcesso& f) { kvtest::entra(f, "DEMO", "1234"); };
    FrmUsrAcesso f;
    f.UsoInicial = true;
    f.OpenForm(nullptr, true); // its own connection
    EXPECT_TRUE(f.UserValido);
    EXPECT_EQ(posto.IndiceConfig(), -1);
    EXPECT_EQ(posto.NomeConfig(), "CONFIGURAÇÃO BASE");
    EXPECT_TRUE(clsVunkeCfg::instancia().AdoPosto().IsOpen());
    clsVunkeCfg::instancia().AdoPosto().Close();

    escreveCfg("Sala\r\nEsplanada\r\n");
    conduz = [&](FrmUsrAcesso& f2) {
        kvtest::entra(f2, "DEMO", "1234");
        ASSERT_TRUE(f2.quadroConfiguracaoVisivel());
        EXPECT_EQ(f2.obMenu->BotaoTexto(0), "Sala");
        EXPECT_EQ(f2.obMenu->BotaoTexto(1), "Esplanada");
        EXPECT_TRUE(f2.UserValido);
        clica(f2.Bottao[5]); // "Sair": back to the list, still logged in
        EXPECT_FALSE(f2.quadroConfiguracaoVisivel());
        EXPECT_TRUE(f2.UserValido);
        clica(f2.BtGrelhas[3]);
    };
    f.OpenForm(nullptr, true);
    EXPECT_FALSE(f.UserValido);
    EXPECT_FALSE(clsVunkeCfg::instancia().AdoPosto().IsOpen());
    v.Reset();
}

KV_ON_BOTH_ENGINES(LoginEcra);

// The change screen only checks what was typed.
TEST(frmAlteraSenha, ChecksTheEntry)
{
    const struct {
        const char* senha;
        const char* conf;
        const char* mensagem; // nullptr: accepted
        const char* nova;
    } casos[] = {
        {"   ", "   ", "Senha inválida! Não pode definir um senha vazia.", nullptr},
        {"", "", "Senha inválida! Não pode definir um senha vazia.", nullptr},
        {"abc", "abd", "A senha e a confirmação tem de ser iguais.", nullptr},
        {" Abc ", "aBC", nullptr, "Abc"},
        {"x1", "  X1", nullptr, "x1"},
    };
    for (const auto& c : casos) {
        kvtest::dialogs().clear();
        frmAlteraSenha a;
        a.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return a.Teclado->isVisible(); }, 3000));
        EXPECT_TRUE(a.EcrTxt[0]->hasFocus() || !QApplication::focusWidget());
        a.EcrTxt[0]->setText(c.senha);
        a.EcrTxt[1]->setText(c.conf);
        clica(a.BotaoOK);
        if (c.mensagem) {
            EXPECT_EQ(kvtest::dialogs().messages(), QStringList({QString::fromUtf8(c.mensagem)})) << c.senha;
            EXPECT_EQ(kvtest::dialogs().calls.at(0).style, 48);
            EXPECT_FALSE(a.bOk);
            EXPECT_TRUE(a.isVisible());
            EXPECT_EQ(a.EcrTxt[0]->text(), c.senha); // the fields stay as typed
        } else {
            EXPECT_TRUE(kvtest::dialogs().calls.empty());
            EXPECT_TRUE(a.bOk);
            EXPECT_EQ(a.SenhaNova, c.nova);
            EXPECT_FALSE(a.isVisible());
        }
    }
    // Escape on the keyboard and its hide key leave without a result.
    frmAlteraSenha a;
    a.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.Teclado->isVisible(); }, 3000));
    a.EcrTxt[0]->setText("abc");
    emit a.Teclado->OnKeyDown(27, 0);
    EXPECT_FALSE(a.bOk);
    EXPECT_FALSE(a.isVisible());
}

} // namespace
