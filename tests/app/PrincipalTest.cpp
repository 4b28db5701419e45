#include "fiscal/CadeiaSerie.h"
#include "fiscal/RegistoEmpresa.h"
#include "base/RegistoUtilizador.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "app/ChavesDemo.h"
#include "app/InstanciaPrograma.h"
#include "app/Principal.h"
#include "app/frmLogin.h"
#include "app/frmSplash.h"
#include "app/frmVerLoad.h"
#include "config/ConfigBase.h"
#include "config/PostoDemo.h"
#include "config/RegistoBackup.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/cls2004MotorSQL.h"
#include "base/DefinicoesAssinatura.h"
#include "pos/clsSessao.h"
#include "users/EntradaUtilizador.h"
#include "crypto/SenhaGuardada.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"
#include "support/RelogioTeste.h"
#include "support/RecordingServices.h"
#include "users/cls2004UserFact.h"
#include "users/ui/ConduzLogin.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include "config/Cls2004Empresa.h"
#include "documents/Cls2004Numeracao.h"
#include "listings/runtime/EcrasListagem.h"
#include "listings/ui/frm06VerListagem.h"
#include "pos/ui/frmRecolha.h"
#include "print/ClsImprimir.h"
#include "print/RotinasImpressao.h"
#include "print/clsImpCC.h"
#include "documents/TextoQRCode.h"
#include "support/Feito.h"
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using kvtest::clica;
using namespace DV2004RotinasBase;

namespace {

// A sale point folder on a fresh demo company of the test's engine, with its own signing
// keys, and the start routine run on it with windows driven by the test.
class Arranque : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(true);
        EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(NomeAplicacaoRegisto(), "ACESSO", "AUTOMATICO", "demo, SUPER")));
        Valores().Reset();
        sessao().Limpar();
        users::userFact().CODIGO.clear();
        kvtest::dialogs().clear();
        pasta = QDir(folder()).filePath("posto");
        ASSERT_TRUE(QDir().mkpath(pasta));
        QFile f(pasta + "/InstDV.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(connectionString().toUtf8() + "\r\n");
        f.close();
        ASSERT_TRUE(PostoDemo::EscreverConfiguracaoDemo(pasta));
        ASSERT_TRUE(kvtest::feito(ChavesDemo::Criar(pasta)));

        ecras.splash = true;
        ecras.info = [this](const QString& t) { info << t; };
        ecras.erro = [this](const QString& t) { erros << t; };
        kvtest::servicos().janela = [this](QObject& o) {
            auto& d = static_cast<QDialog&>(o);
            janelas << d.metaObject()->className();
            if (auto* l = qobject_cast<frmLogin*>(&d); l && antesDasVerificacoes) antesDasVerificacoes();
            d.show();
            if (auto* l = qobject_cast<frmLogin*>(&d)) {
                (void)QTest::qWaitFor([&] { return !d.isVisible() || l->Parado(); }, 20000);
                mensagemVerificacao = l->lbMensErro->text();
                backupVisivel = l->CmdBackup->isVisible();
                if (backupVisivel && continuar) {
                    clica(l->CmdContinuar); // the checks go on without the backup
                    (void)QTest::qWaitFor([&] { return !d.isVisible() || l->Parado(); }, 20000);
                } else if (backupVisivel && copias-- > 0) {
                    clica(l->CmdBackup); // the checks run again after a good backup
                    (void)QTest::qWaitFor([&] { return !d.isVisible() || l->Parado(); }, 20000);
                    mensagemVerificacao = l->lbMensErro->text();
                }
                if (d.isVisible()) clica(l->cmdCancel);
            } else if (auto* u = qobject_cast<FrmUsrAcesso*>(&d)) {
                if (conduz) conduz(*u);
                (void)QTest::qWaitFor([&] { return !d.isVisible(); }, 5000);
            } else if (auto* b = qobject_cast<frmVerLoad*>(&d)) {
                clica(b->Botao);
            }
            if (d.isVisible()) d.hide();
            return d.result();
        };
    }
    void TearDown() override
    {
        Valores().Reset();
        DbTest::TearDown();
    }
    int corre(const QString& linha) { return Principal::Main(pasta, linha, ecras); }

    QString pasta;
    Principal::Ecras ecras;
    std::function<void(FrmUsrAcesso&)> conduz;
    QStringList janelas, info, erros;
    QString mensagemVerificacao;
    bool backupVisivel = false;
    int copias = 0; // how many times the backup button is pressed
    bool continuar = false; // "Continuar" at the backup reminder
    std::function<void()> antesDasVerificacoes; // when the checks' window is made, before it shows
};

TEST_P(Arranque, DemoOperatorLogsInOnTheTouchLoginScreen)
{
    conduz = [&](FrmUsrAcesso& f) {
        ASSERT_TRUE(kvtest::esperaListas(f));
        EXPECT_EQ(f.BtGrelhas[3]->Caption(), "Terminar Programa");
        ASSERT_TRUE(kvtest::adicionaUtilizador(f, "DEMO"));
        ASSERT_TRUE(kvtest::escolheSessao(f, "DEMO"));
        ASSERT_TRUE(kvtest::tecla(f.Teclado, "4321"));
        clica(f.Bottao[0]);
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"Senha ou utilizador inválido"}));
        EXPECT_TRUE(f.quadroSenhaVisivel());
        ASSERT_TRUE(kvtest::tecla(f.Teclado, "1234"));
        clica(f.Bottao[0]);
    };
    EXPECT_EQ(corre(""), Principal::Ok) << erros.join("\n").toStdString() << mensagemVerificacao.toStdString();
    EXPECT_EQ(janelas, QStringList({"frmLogin", "FrmUsrAcesso"}));
    EXPECT_EQ(users::userFact().CODIGO, "DEMO");
    EXPECT_EQ(sessao().CodigoActivo(), "DEMO");
    const clsPostoVenda& posto = clsVunkeCfg::instancia().CfgPosto();
    EXPECT_EQ(posto.IndiceConfig(), -1);
    EXPECT_EQ(posto.NomeConfig(), "CONFIGURAÇÃO BASE");
    EXPECT_TRUE(info.join('\n').contains("O ecrã de vendas ainda não está disponível"));
    EXPECT_EQ(Valores().TempoLigacao, 45);
    EXPECT_EQ(Valores().TempoComando, 45);
    EXPECT_EQ(Valores().IdAplicacao, 14);
    EXPECT_EQ(Valores().IdiomaPrograma, "PT");
    EXPECT_FALSE(clsVunkeCfg::instancia().AdoPosto().IsOpen());
    for (const QString& t : info + erros) EXPECT_FALSE(t.contains("1234")) << t.toStdString();
}

// Station settings that are there but do not read: after the login the operator is told
// which file it is, and no sale screen opens on the defaults.
TEST_P(Arranque, UnreadableStationSettingsAreNamedInPlaceOfTheSaleScreen)
{
    const QString cfg = QDir(pasta).filePath("CFGPOSTO.txt");
    ASSERT_TRUE(QFile::remove(cfg));
    ASSERT_TRUE(QDir().mkpath(cfg)); // a folder where the file should be
    bool ecraVenda = false;
    QString fim;
    ecras.ecraVenda = [&] { return ecraVenda = true, 0; };
    ecras.fim = [&](const QString& t) { fim = t; };
    EXPECT_EQ(corre("U:[DEMO]"), Principal::ErroVerificacao) << erros.join('\n').toStdString();
    EXPECT_FALSE(ecraVenda);
    EXPECT_TRUE(fim.startsWith("As definições do posto de venda não foram lidas: " + cfg)) << fim.toStdString();
    EXPECT_FALSE((info + erros + QStringList{fim}).join('\n').contains("não está disponível"));
    EXPECT_FALSE(clsVunkeCfg::instancia().AdoPosto().IsOpen());
}

TEST_P(Arranque, NoValidUserEndsTheStartWithTheConnectionClosed)
{
    conduz = [&](FrmUsrAcesso& f) {
        kvtest::entra(f, "SUPER", "1234");
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"Senha ou utilizador inválido"}));
        clica(f.Bottao[3]); // back to the list
        EXPECT_FALSE(f.quadroSenhaVisivel());
        clica(f.BtGrelhas[3]); // "Terminar Programa"
    };
    EXPECT_EQ(corre(""), Principal::ErroUtilizador);
    EXPECT_EQ(users::userFact().CODIGO, "");
    EXPECT_FALSE(clsVunkeCfg::instancia().AdoPosto().IsOpen());
}

// By the time the sale screen opens, every screen the lower layers reach through a hook is
// installed: none of their "not available" answers can show in the program.
TEST_P(Arranque, TheSaleScreenFindsEveryHookInstalled)
{
    bool visto = false;
    ecras.ecraVenda = [&] {
        visto = true;
        EXPECT_TRUE(imprimir().MostraRelatorio);
        EXPECT_TRUE(imprimir().MostraPdf);
        EXPECT_TRUE(impCC().MostraRelatorio);
        EXPECT_TRUE(impCC().MostraPdf);
        EXPECT_TRUE(frm06VerListagem::DialogoImprimir);
        EXPECT_TRUE(frmRecolha::FabricaEntradaProducao());
        EXPECT_TRUE(frmRecolha::FabricaConclusaoProducao());
        using listagens::EcraListagem;
        for (EcraListagem e : {EcraListagem::Grelha, EcraListagem::GrelhaIsolada, EcraListagem::Previsao, EcraListagem::PrevisaoIsolada,
                               EcraListagem::Ficheiro, EcraListagem::Comando, EcraListagem::Texto, EcraListagem::ImpressaoDirecta})
            EXPECT_TRUE(listagens::EcraListagemRegistado(e)) << int(e);
        // A "LIS<n>" print model reaches the listing launcher, which answers for the number.
        kvtest::dialogs().clear();
        impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoListagem(Cls2004Numeracao(), QStringLiteral("1 = 0"), QStringLiteral("LIS9999"), {}, 0));
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Mapa/Listagem Nº 9999 não existe no sistema."});
        return 0;
    };
    EXPECT_EQ(corre("U:[DEMO]"), Principal::Ok) << erros.join('\n').toStdString();
    EXPECT_TRUE(visto);
}

TEST_P(Arranque, CommandLineUserLogsInWithoutTheScreen)
{
    EXPECT_EQ(corre("x u:[demo]prod"), Principal::Ok) << erros.join('\n').toStdString();
    EXPECT_EQ(janelas, QStringList({"frmLogin"}));
    EXPECT_EQ(users::userFact().CODIGO, "DEMO"); // the row's code
    EXPECT_EQ(Valores().CodigoUtilizadorAuto, "demo");
    EXPECT_FALSE(Valores().ModoProducao);
    EXPECT_EQ(sessao().CodigoActivo(), "DEMO");
    // The session holds what the row's password is checked against: on PostgreSQL its salt
    // alone (no sale point reads the hash), which with DEMO's password gives the stored hash.
    const QString naSessao = sessao().SenhaUser(1);
    EXPECT_TRUE(EntradaUtilizador::ConfereSenha(naSessao, "1234")
                || crypto::SenhaGuardada::Refaz(naSessao, "1234") == cnDono().Scalar("SELECT PasswordUsr FROM Users WHERE CodUsr = 'DEMO'").toString())
        << naSessao.toStdString();
    // The signed tickets end with the certification phrase, not with blanks.
    EXPECT_EQ(config::empresa().CertificadoMapa(), "Processado por programa certificado n.º" + CertificadoAT() + "/AT");

    // AUTO first shows the start button, which must be pressed.
    sessao().Limpar();
    janelas.clear();
    EXPECT_EQ(corre("auto U:[SUPER]"), Principal::Ok);
    EXPECT_EQ(janelas, QStringList({"frmVerLoad", "frmLogin"}));
    EXPECT_TRUE(users::userFact().Supervisor);

    // A running wait of failed logins holds without the screen too, saying how long.
    {
        kvtest::RelogioTeste relogio;
        ASSERT_EQ(cnDono().Execute("UPDATE Users SET FalhasUsr = 9, EsperaUsr = ? WHERE CodUsr = 'SUPER'",
                               {double(relogio.agora()) / 1000.0 + 64}),
                  1);
        kvtest::dialogs().clear();
        EXPECT_EQ(corre("U:[SUPER]"), Principal::ErroUtilizador);
        EXPECT_EQ(kvtest::dialogs().messages(),
                  QStringList({"Demasiadas tentativas falhadas.\nAguarde 64 segundos antes de tentar de novo."}));
        relogio.avanca(64000);
        // On PostgreSQL the server's own clock decides the wait: the row's wait moved back as far.
        if (engine() == db::Engine::PostgreSQL) {
            ASSERT_EQ(cnDono().Execute("UPDATE Users SET EsperaUsr = EsperaUsr - 64 WHERE CodUsr = 'SUPER'"), 1);
        }
        sessao().Limpar();
        EXPECT_EQ(corre("U:[SUPER]"), Principal::Ok);
    }

    // Unknown user, or one without the login right: the message, and the start ends.
    for (const char* linha : {"U:[NINGUEM]", "U:[ DEMO]"}) {
        kvtest::dialogs().clear();
        EXPECT_EQ(corre(linha), Principal::ErroUtilizador) << linha;
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"UTILIZADOR INVÁLIDO"})) << linha;
    }
    kvtest::dialogs().clear();
    ASSERT_EQ(cnDono().Execute("UPDATE Users SET Permissoes = " + cn().motor().Substr("Permissoes", "1", "312")
                           + " || '0' || " + cn().motor().Substr("Permissoes", "314", "700") + " WHERE CodUsr = 'DEMO'"),
              1);
    EXPECT_EQ(corre("U:[DEMO]"), Principal::ErroUtilizador);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"UTILIZADOR INVÁLIDO"}));

    // A code this workstation does not list cannot enter without the login screen.
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(NomeAplicacaoRegisto(), "ACESSO", "AUTOMATICO", "DEMO")));
    kvtest::dialogs().clear();
    EXPECT_EQ(corre("U:[SUPER]"), Principal::ErroUtilizador);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"UTILIZADOR INVÁLIDO"}));
    EXPECT_FALSE(clsVunkeCfg::instancia().AdoPosto().IsOpen());
}

TEST_P(Arranque, ProductionAndSigningTestSwitches)
{
    // A production terminal keeps its settings under its own application id.
    Valores().IdAplicacao = 24;
    ASSERT_TRUE(kvtest::feito(ChavesDemo::Criar(pasta)));
    Valores().IdAplicacao = 14;
    conduz = [&](FrmUsrAcesso& f) { kvtest::entra(f, "DEMO", "1234"); };
    EXPECT_EQ(corre("reprodução FteTeste"), Principal::Ok) << erros.join('\n').toStdString();
    EXPECT_TRUE(Valores().ModoProducao);
    EXPECT_EQ(Valores().IdAplicacao, 24);
    EXPECT_TRUE(Valores().ModoTesteFTE);
    EXPECT_EQ(users::userFact().CODIGO, "DEMO");
}

TEST_P(Arranque, OlderDatabaseIsRefusedAtTheChecks)
{
    exec("ALTER TABLE TipoDocAT RENAME COLUMN Ordem TO OrdemAntiga");
    EXPECT_EQ(corre(""), Principal::ErroVerificacao);
    EXPECT_EQ(mensagemVerificacao, "Tem actualizar base de Dados no BackOffice");
    EXPECT_EQ(janelas, QStringList({"frmLogin"}));
    EXPECT_FALSE(clsVunkeCfg::instancia().AdoPosto().IsOpen());
}

// The login screen is drawn before the checks run, and takes no touch: it opens for the
// operator only once they have passed, and a check that refuses ends the start before it ever
// does, leaving nothing on the screen.
TEST_P(Arranque, TheLoginIsDrawnFirstAndOpensOnlyAfterTheChecks)
{
    const auto loginNoEcra = []() -> FrmUsrAcesso* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<FrmUsrAcesso*>(w); l && l->isVisible()) return l;
        return nullptr;
    };
    QStringList vistos;
    antesDasVerificacoes = [&] {
        const FrmUsrAcesso* l = loginNoEcra();
        vistos << (!l ? "sem login" : l->isEnabled() ? "activo" : "inerte");
    };
    conduz = [&](FrmUsrAcesso& f) {
        vistos << (f.isEnabled() ? "aberto" : "fechado");
        clica(f.BtGrelhas[3]); // "Terminar Programa"
    };
    EXPECT_EQ(corre(""), Principal::ErroUtilizador);
    EXPECT_EQ(vistos, QStringList({"inerte", "aberto"}));

    vistos.clear();
    janelas.clear();
    exec("ALTER TABLE TipoDocAT RENAME COLUMN Ordem TO OrdemAntiga");
    EXPECT_EQ(corre(""), Principal::ErroVerificacao);
    EXPECT_EQ(mensagemVerificacao, "Tem actualizar base de Dados no BackOffice");
    EXPECT_EQ(vistos, QStringList({"inerte"}));
    EXPECT_EQ(janelas, QStringList({"frmLogin"}));
    EXPECT_EQ(loginNoEcra(), nullptr);
}

// Company settings the checks cannot read end the start in their own words: a parameter row
// the load cannot take (it was told and the start went on with the settings half read), and a
// company row not there.
TEST_P(Arranque, UnreadableCompanySettingsEndTheChecks)
{
    exec("DELETE FROM ConfigParam WHERE FieldCFG = 'BARTAM'");
    exec("INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('BARTAM', '40000', '2026-01-01', 'ADMIN')");
    EXPECT_EQ(corre(""), Principal::ErroVerificacao);
    EXPECT_EQ(mensagemVerificacao, "ERRO AO LER DADOS DA CONFIGURAÇÃO BASE");
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"IDENTIFICAR/CONTROLAR TIPO DE BD"});
    EXPECT_EQ(janelas, QStringList({"frmLogin"}));
    EXPECT_FALSE(clsVunkeCfg::instancia().AdoPosto().IsOpen());

    exec("DELETE FROM ConfigParam WHERE FieldCFG = 'BARTAM'");
    execDono("DELETE FROM Config WHERE Id = 2");
    kvtest::dialogs().clear();
    EXPECT_EQ(corre(""), Principal::ErroVerificacao);
    EXPECT_EQ(mensagemVerificacao, "Os dados da empresa não foram encontrados na base de dados.");
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
}

TEST_P(Arranque, OldBackupIsRemindedWithTheBackupButton)
{
    exec("INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('AT_51', '1', '2026-01-01', 'ADMIN')");
    exec("UPDATE ConfigParam SET ValueCFG = '0' WHERE FieldCFG = 'BACKS'");
    EXPECT_EQ(corre(""), Principal::ErroVerificacao);
    EXPECT_EQ(mensagemVerificacao, "Copia de segurança expirou! Efectue cópia de segurança.");
    EXPECT_TRUE(backupVisivel);

    // A backup run from the button that goes well starts the checks again; with a recent
    // backup and three days allowed they pass.
    exec("UPDATE ConfigParam SET ValueCFG = '3' WHERE FieldCFG = 'BACKS'");
    copias = 1;
    int vezes = 0;
    kvtest::servicos().ecra = [&](const QString& ecra, QObject*) {
        EXPECT_EQ(ecra, "frmCopia");
        ++vezes;
        const QString nome = engine() == db::Engine::SQLite ? QFileInfo(cn().params().file).completeBaseName()
                                                            : cn().params().database;
        EXPECT_TRUE(kvtest::feito(config::RegistarBackup(cn(), nome, "copia.bak", QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"),
                                                         "DISCO", pasta, "DEMO")));
        return true;
    };
    EXPECT_EQ(corre("U:[DEMO]"), Principal::Ok) << mensagemVerificacao.toStdString();
    EXPECT_EQ(vezes, 1);
}

// The reminder never locks the shop out: "Continuar" goes on to the login without a backup.
TEST_P(Arranque, OldBackupReminderLetsTheShopGoOn)
{
    exec("INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('AT_51', '1', '2026-01-01', 'ADMIN')");
    continuar = true;
    EXPECT_EQ(corre("U:[DEMO]"), Principal::Ok) << mensagemVerificacao.toStdString();
    EXPECT_EQ(mensagemVerificacao, "Copia de segurança expirou! Efectue cópia de segurança.");
    EXPECT_TRUE(backupVisivel);
    EXPECT_EQ(users::userFact().CODIGO, "DEMO");
}

// The key file's place holds something that is not a key; the stored pass phrase is another.
void naoEChave(const QString& chave)
{
    QFile f(chave);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("-----BEGIN ENCRYPTED PRIVATE KEY-----\nlixo\n-----END ENCRYPTED PRIVATE KEY-----\n");
}
void outraFrase() { EXPECT_TRUE(kvtest::feito(DefinicoesAssinatura::Guardar(CifraSenhaLigacao("OutraFrase99"), DefinicoesAssinatura::CodigoChave()))); }

// Key files and pass phrase that do not serve: a clear message at the checks, no crash.
TEST_P(Arranque, SigningKeyProblemsStopTheChecks)
{
    const QString chave = pasta + "/mykeyEnc.pem";
    const struct {
        const char* nome;
        std::function<void()> estraga;
    } casos[] = {
        {"no private key", [&] { QFile::remove(chave); }},
        {"not a key", [&] { naoEChave(chave); }},
        {"wrong pass phrase", outraFrase},
        {"no pass phrase", [&] { EXPECT_TRUE(kvtest::feito(DefinicoesAssinatura::Guardar(QString(), DefinicoesAssinatura::CodigoChave()))); }},
        {"key of another pair", [&] { EXPECT_TRUE(kvtest::feito(DefinicoesAssinatura::Guardar(RegistoUtilizador::GetSetting(NomeAplicacaoRegisto(), "ASSINATURA", "FRASE"), 12345))); }},
    };
    for (const auto& c : casos) {
        ASSERT_TRUE(kvtest::feito(ChavesDemo::Criar(pasta)));
        c.estraga();
        janelas.clear();
        mensagemVerificacao.clear();
        EXPECT_EQ(corre(""), Principal::ErroVerificacao) << c.nome;
        EXPECT_FALSE(mensagemVerificacao.trimmed().isEmpty()) << c.nome;
        EXPECT_EQ(janelas, QStringList({"frmLogin"})) << c.nome;
    }
    // Good keys again: the checks pass.
    ASSERT_TRUE(kvtest::feito(ChavesDemo::Criar(pasta)));
    EXPECT_TRUE(ChavesDemo::Validas(pasta));
    EXPECT_EQ(corre("U:[DEMO]"), Principal::Ok) << mensagemVerificacao.toStdString();
}

// The signing key is read ahead, on another core while the database is checked: a key file
// or pass phrase changed after that reading still stops the checks, with the message a start
// that had it so from the beginning gets, and no login.
TEST_P(Arranque, AKeyChangedAfterItWasReadAheadStillStopsTheChecks)
{
    const QString chave = pasta + "/mykeyEnc.pem";
    const struct {
        const char* nome;
        std::function<void()> estraga;
    } casos[] = {
        {"not a key", [&] { naoEChave(chave); }},
        {"wrong pass phrase", outraFrase},
    };
    for (const auto& c : casos) {
        ASSERT_TRUE(kvtest::feito(ChavesDemo::Criar(pasta)));
        // The same key both times: the engine's detail of a failure depends on the key's bytes.
        QFile f(chave);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        const QString frase = DefinicoesAssinatura::Frase(pasta);
        const quint32 codigo = DefinicoesAssinatura::CodigoChave(pasta);
        c.estraga();
        EXPECT_EQ(corre(""), Principal::ErroVerificacao) << c.nome;
        const QString deInicio = mensagemVerificacao;
        EXPECT_FALSE(deInicio.trimmed().isEmpty()) << c.nome;

        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_TRUE(kvtest::feito(DefinicoesAssinatura::GuardarFrase(frase, codigo, pasta)));
        ASSERT_TRUE(ChavesDemo::Validas(pasta)) << c.nome;
        janelas.clear();
        mensagemVerificacao.clear();
        antesDasVerificacoes = c.estraga;
        EXPECT_EQ(corre(""), Principal::ErroVerificacao) << c.nome;
        antesDasVerificacoes = nullptr;
        EXPECT_EQ(mensagemVerificacao.toStdString(), deInicio.toStdString()) << c.nome;
        EXPECT_EQ(janelas, QStringList({"frmLogin"})) << c.nome;
    }
}

// Each open costs the engine a read of the whole schema (a server, a new session): the start
// opens two connections of the company up to the sale screen, by the touch login and by the
// command line, and one of its register of issued numbers where it has one:
//  1. the connection test's, read-only: the database is checked through it before anything
//     writes (a read-write SQLite open already switches the file's journal);
//  2. the sale point's: the structure completed, the start-up checks, the company
//     configuration, the login and then the sale screen;
//  3. the register's, kept for the sales (SQLite: its file beside the company's, made once by
//     the first start; a PostgreSQL company copied from a template here has none).
TEST_P(Arranque, TheStartOpensTwoConnectionsUpToTheSaleScreen)
{
    const int registo = engine() == db::Engine::SQLite ? 1 : 0;
    if (registo) { ASSERT_EQ(CadeiaSerie::preparaRegistoEmpresa(cnDono()).texto(), QString()); }
    for (const QString linha : {"", "U:[DEMO]"}) {
        // As a start of a process of its own: no register held open from the last one.
        RegistoEmpresa::esquece();
        conduz = [&](FrmUsrAcesso& f) { kvtest::entra(f, "DEMO", "1234"); };
        int abertas = -1;
        bool aberta = false;
        const int antes = db::Connection::Aberturas();
        ecras.ecraVenda = [&] {
            abertas = db::Connection::Aberturas() - antes;
            aberta = clsVunkeCfg::instancia().AdoPosto().IsOpen();
            return 0;
        };
        EXPECT_EQ(corre(linha), Principal::Ok) << linha.toStdString() << erros.join('\n').toStdString();
        EXPECT_EQ(abertas, 2 + registo) << linha.toStdString();
        EXPECT_TRUE(aberta) << linha.toStdString();
        EXPECT_FALSE(clsVunkeCfg::instancia().AdoPosto().IsOpen()) << linha.toStdString();
        sessao().Limpar();
    }
}

// A row of the register that does not verify stops nothing: the start tells it in a notice
// under the register's heading (shown in its text too: a kiosk has no title bar), never in the
// error box of a failure.
TEST_P(Arranque, ARegistersForgedRowIsToldInANotice)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "a PostgreSQL company copied from a template here has no register";
    ASSERT_EQ(CadeiaSerie::preparaRegistoEmpresa(cnDono()).texto(), QString());
    const QString marca = cnDono().Scalar(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).toString().trimmed();
    const qint64 tipo = cnDono().Scalar(QStringLiteral("SELECT MIN(IdTipoDoc) FROM TipoDocumento WHERE CodTipoDoc = 'FS' AND SerieTipoDoc = 'A'")).toLongLong();
    ASSERT_GT(tipo, 0);
    {
        const auto reg = RegistoEmpresa::abre(cnDono(), marca);
        ASSERT_TRUE(reg && *reg) << reg.resultado().texto().toStdString();
        ASSERT_GE((*reg)->Execute(QStringLiteral("INSERT INTO RegistoNumeros ( Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo, Assinatura, "
                                                 "Texto ) VALUES ( ?, ?, 'FS A', 1, '2024-05-02', '1', 'forjado', 'forjada', 'QUFB', "
                                                 "'2024-05-02;2024-05-02T10:00:00;FS A/1;1.00;' )"),
                                  {marca, tipo}),
                  0)
            << (*reg)->lastError().toStdString();
    }
    RegistoEmpresa::esquece();
    CadeiaSerie::esquece();
    conduz = [&](FrmUsrAcesso& f) { kvtest::entra(f, "DEMO", "1234"); };
    ecras.ecraVenda = [] { return 0; };
    kvtest::dialogs().clear();
    EXPECT_EQ(corre(""), Principal::Ok) << erros.join('\n').toStdString();
    int notas = 0;
    for (const kvtest::RecordingDialogs::Call& c : kvtest::dialogs().calls) {
        const QString tudo = c.message + u'\n' + c.description;
        EXPECT_FALSE(c.kind == u"error" && tudo.contains("REGISTO DOS NÚMEROS")) << tudo.toStdString();
        if (c.kind == u"info" && c.title == u"REGISTO DOS NÚMEROS EMITIDOS" && c.message.startsWith("REGISTO DOS NÚMEROS EMITIDOS\n")
            && c.message.contains("tem uma linha de FS A/1 que não confere com a assinatura da empresa"))
            ++notas;
    }
    EXPECT_EQ(notas, 1) << kvtest::dialogs().messages().join('|').toStdString();
    sessao().Limpar();
}

KV_ON_BOTH_ENGINES(Arranque);

// A second start on the same sale point asks the running one to come forward and ends.
TEST(Instancia, SecondStartActivatesTheFirst)
{
    QTemporaryDir dir;
    Valores().Reset();
    auto& inst = InstanciaPrograma::instancia();
    inst.Libertar();
    inst.setPasta(dir.path());
    // The "running instance": it holds the folder's lock and listens under the name this
    // sale point uses.
    const int lock = ::open(QFile::encodeName(inst.FicheiroBloqueio()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(inst.OutraEmExecucao());
    EXPECT_FALSE(inst.Registar()); // a later instance does not listen
    QLocalServer outra;
    QLocalServer::removeServer(inst.NomeServidor());
    ASSERT_TRUE(outra.listen(inst.NomeServidor()));
    QByteArray recebido;
    QObject::connect(&outra, &QLocalServer::newConnection, [&] {
        QLocalSocket* c = outra.nextPendingConnection();
        QObject::connect(c, &QLocalSocket::readyRead, [&, c] {
            recebido += c->readAll();
            c->disconnectFromServer();
        });
    });
    const QString app = NomeAplicacaoRegisto();
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(app, "Windows", "Activa", "0")));
    EXPECT_TRUE(PodeAbrirInstancia()); // the rule is off
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(app, "Windows", "Activa", "1")));
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(app, "Windows", "Maximo", "2")));
    EXPECT_TRUE(PodeAbrirInstancia());
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(app, "Windows", "Maximo", "1")));
    EXPECT_FALSE(PodeAbrirInstancia());

    Principal::Ecras e;
    QStringList info;
    e.info = [&](const QString& t) { info << t; };
    e.splash = false;
    int codigo = -1;
    QTimer::singleShot(0, [&] { codigo = Principal::Main(dir.path(), "", e); });
    (void)QTest::qWaitFor([&] { return codigo >= 0 && recebido.contains("ACTIVAR"); }, 5000);
    EXPECT_EQ(codigo, Principal::Instancia);
    EXPECT_TRUE(recebido.startsWith("ACTIVAR"));

    // A number the rule cannot hold refuses with its message.
    kvtest::dialogs().clear();
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(app, "Windows", "Maximo", "99999")));
    EXPECT_FALSE(PodeAbrirInstancia());
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_TRUE(kvtest::dialogs().calls[0].message.contains("CONTROLO DE JANELAS"));
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::DeleteSetting(app, "Windows")));
    ::close(lock);
    inst.Libertar();
    // Alone now: this one takes the lock and listens in the private runtime folder.
    EXPECT_FALSE(inst.OutraEmExecucao());
    ASSERT_TRUE(inst.Registar());
    EXPECT_TRUE(QFileInfo::exists(inst.NomeServidor()));
    EXPECT_FALSE(inst.NomeServidor().startsWith(QDir::tempPath() + "/kravelo"));
    inst.Libertar();
    EXPECT_FALSE(QFileInfo::exists(inst.NomeServidor()));
}

// The first instance answers a later start's request, from this user alone, and only that
// request: another text, or a start that connects and says nothing, brings nothing forward.
TEST(Instancia, FirstInstanceComesForwardOnlyWhenAsked)
{
    QTemporaryDir dir;
    auto& inst = InstanciaPrograma::instancia();
    inst.Libertar();
    inst.setPasta(dir.path());
    int activada = 0;
    inst.AoActivar = [&] { ++activada; };
    ASSERT_TRUE(inst.Registar());
    EXPECT_EQ(QFileInfo(inst.NomeServidor()).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    const auto pede = [&](const QByteArray& texto) {
        QLocalSocket c;
        c.connectToServer(inst.NomeServidor());
        ASSERT_TRUE(c.waitForConnected(1000));
        if (texto.isEmpty()) return; // connects and goes without a word
        c.write(texto);
        c.flush();
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.state() == QLocalSocket::UnconnectedState; }, 3000)) << "the instance did not close";
    };
    pede("OUTRA\n");
    pede(QByteArray());
    EXPECT_EQ(activada, 0); // "OUTRA" was read (the instance closed after it)
    pede("ACTIVAR\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return activada > 0; }, 3000));
    EXPECT_EQ(activada, 1);
    inst.AoActivar = nullptr;
    inst.Libertar();
    EXPECT_FALSE(QFileInfo::exists(inst.NomeServidor()));
}

TEST(Instancia, MissingComponentsEndTheStartFirst)
{
    Principal::Ecras e;
    QStringList erros;
    e.verificaComponentes = [] { return false; };
    e.erro = [&](const QString& t) { erros << t; };
    EXPECT_EQ(Principal::Main("/nao/existe", "AUTO", e), Principal::ErroComponentes);
    EXPECT_TRUE(kvtest::servicos().calls.isEmpty()); // not even the start button
    EXPECT_EQ(erros.size(), 1);
}

TEST(Instancia, StartRefusesWithoutTheProgramsServices)
{
    base::instalaServicos(nullptr);
    Principal::Ecras e;
    QStringList erros;
    e.erro = [&](const QString& t) { erros << t; };
    const int r = Principal::Main("/nao/existe", "", e);
    bool lanca = false;
    try {
        base::servicos();
    } catch (const std::logic_error&) {
        lanca = true;
    }
    base::instalaServicos(&kvtest::servicos());
    EXPECT_EQ(r, Principal::ErroServicos);
    EXPECT_EQ(erros, QStringList{"Os serviços do programa não estão instalados."});
    EXPECT_TRUE(lanca);
}

TEST(frmSplash, VersionText)
{
    EXPECT_EQ(frmSplash::TextoVersao(5, 1, 3), QStringLiteral("GESTÃO DORVAMELIX  5.1.03 KV"));
    frmSplash s;
    EXPECT_TRUE(s.lblVersion->text().startsWith(QStringLiteral("GESTÃO DORVAMELIX  ")));
}

TEST(frmVerLoad, StartButtonAndReceiverWindow)
{
    frmVerLoad inicio;
    inicio.show();
    EXPECT_EQ(inicio.windowTitle(), "");
    EXPECT_TRUE(inicio.Timer1->isActive() == false);
    inicio.close(); // only the button leads on
    EXPECT_TRUE(inicio.isVisible());
    QTest::keyClick(&inicio, Qt::Key_Escape);
    EXPECT_TRUE(inicio.isVisible());
    clica(inicio.Botao);
    EXPECT_FALSE(inicio.isVisible());

    QWidget dono;
    frmVerLoad receptor(&dono);
    receptor.show();
    EXPECT_EQ(receptor.windowTitle(), " Processar Mensagens ...");
    EXPECT_EQ(receptor.Timer1->interval(), 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !receptor.Timer1->isActive(); }, 30000)) << "its first tick came";
    // With a notification area it retires there; without one it stays on screen.
    EXPECT_EQ(receptor.isVisible(), !receptor.IconeActivo());
    receptor.IconeClicado();
    EXPECT_TRUE(receptor.isVisible());
    EXPECT_EQ(receptor.Timer1->interval(), 15000);
    EXPECT_TRUE(receptor.Timer1->isActive());
    clica(receptor.Botao);
    EXPECT_FALSE(receptor.IconeActivo());
    EXPECT_FALSE(receptor.isVisible());
    EXPECT_TRUE(dono.isVisible());
}

} // namespace
