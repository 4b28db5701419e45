#include "base/ExecutaEEspera.h"
#include "base/LigacaoFerramenta.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "ui/frm2004Erro.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"
#include "support/DbTest.h"
#include "support/Filho.h"
#include "support/PastaTestes.h"
#include "app/CorrePrograma.h"

#include <gtest/gtest.h>
#include <QSet>
#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

namespace {

using kvtest::corre;
using kvtest::escreve;
using kvtest::Saida;

// A file's bytes; empty when it cannot be read.
QByteArray bytes(const QString& f)
{
    QFile x(f);
    return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
}

} // namespace

TEST(frm2004Erro, TitleCaptionAndHelpFile)
{
    EXPECT_EQ(frm2004Erro::TituloVersao("Kravelo", 5, 1, 3), QStringLiteral("Kravelo - Versão 5.1.03"));
    EXPECT_EQ(frm2004Erro::TituloVersao("X", 1, 12, 45), QStringLiteral("X - Versão 1.12.45"));
    auto& v = DV2004RotinasBase::Valores();
    v.Reset();
    DV2004RotinasBase::DefineAjudas("/opt/loja");
    frm2004Erro f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Comunicação com a  Base de Dados"));
    EXPECT_TRUE(f.lblTitle->text().startsWith("Kravelo - Versão "));
    EXPECT_EQ(f.lblTexto->text(),
              QStringLiteral("A base de dados da empresa não foi encontrada, não abriu ou está em uso exclusivo."));
    EXPECT_EQ(v.AjudaActual, "/opt/loja/helpVunkeDV");
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&f, &activate);
    EXPECT_EQ(v.AjudaActual, "/opt/loja/DVGeralHelp.chm");
    v.Reset();
}

// Every bad start ends with a clear message and a non-zero exit, never a crash, and the
// password appears nowhere.
// --help (and -h) prints how the program is started and ends there: no sale point is opened
// or made, whatever other options follow.
TEST(Programa, HelpPrintsTheUsageAndEnds)
{
    QTemporaryDir dir;
    const QString posto = dir.filePath("posto");
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"-h", "--create-demo", posto}}) {
        const kvtest::Saida s = kvtest::corre(args, dir.filePath("cfg"), posto);
        EXPECT_FALSE(s.crashed) << args.join(' ').toStdString();
        EXPECT_EQ(s.code, 0) << s.err.toStdString();
        EXPECT_TRUE(s.out.startsWith(QStringLiteral("Utilização: kravelo"))) << s.out.toStdString();
        for (const char* opcao : {"--nova-empresa", "--create-demo", "--novo-posto", "--posto", "--help", "U:[<código>]", " AUTO ", " PROD ",
                                  " FTETESTE ", "--verificar-assinaturas [--posto <pasta>]"})
            EXPECT_TRUE(s.out.contains(QString::fromUtf8(opcao))) << opcao;
        EXPECT_FALSE(s.out.contains(QStringLiteral("<nome do posto>"))) << "a word the program does not read";
        EXPECT_FALSE(QFileInfo::exists(posto)) << "no sale point made";
    }
}

// --help and the README say the same: every switch the README gives the program is in the
// usage, and the owner's file is optional where the README says SQLite needs none.
TEST(Programa, HelpNamesEverySwitchTheReadmeGives)
{
    QFile readme(QDir(kvtest::pastaTestes()).filePath(QStringLiteral("../README.md")));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(readme.readAll());
    QTemporaryDir dir;
    const kvtest::Saida s = kvtest::corre({QStringLiteral("--help")}, dir.filePath("cfg"), dir.filePath("posto"));
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    // The other programs' switches the README quotes (pg_dump's, the debugger's).
    const QSet<QString> deOutros{QStringLiteral("--exclude-schema"), QStringLiteral("--single-transaction"), QStringLiteral("--no-privileges"),
                                 QStringLiteral("--no-owner"), QStringLiteral("--format"), QStringLiteral("--clean"), QStringLiteral("--args")};
    static const QRegularExpression opcao(QStringLiteral("--[a-z][a-z-]+"));
    QStringList faltam;
    for (auto m = opcao.globalMatch(texto); m.hasNext();) {
        const QString o = m.next().captured();
        if (!deOutros.contains(o) && !s.out.contains(o) && !faltam.contains(o)) faltam << o;
    }
    EXPECT_TRUE(faltam.isEmpty()) << faltam.join(u' ').toStdString() << "\n" << s.out.toStdString();
    // And the other way: every switch of the usage is in the README.
    QStringList foraDoReadme;
    for (auto m = opcao.globalMatch(s.out); m.hasNext();) {
        const QString o = m.next().captured();
        if (!QRegularExpression(QRegularExpression::escape(o) + QStringLiteral("(?![a-z-])")).match(texto).hasMatch()) foraDoReadme << o;
    }
    EXPECT_TRUE(foraDoReadme.isEmpty()) << foraDoReadme.join(u' ').toStdString();
    for (const QString& linha : s.out.split(u'\n'))
        for (const char* comando : {"--copia <", "--repor <", "--levantar-espera <", "--create-demo <"})
            if (linha.trimmed().startsWith(QLatin1String(comando))) {
                EXPECT_TRUE(linha.contains(QStringLiteral("[--dono <ficheiro>]"))) << linha.toStdString();
            }
}

// The shop's staff and tables given wrong on the command line: each said, with the way on,
// and nothing made (no folder, no company file).
TEST(Programa, BadStaffOrTablesMakeNothing)
{
    QTemporaryDir dir;
    const QString posto = dir.filePath("loja");
    const QStringList base{"--nova-empresa", posto, "--nome", "Loja", "--nif", "503504564", "--serie", "FS=AAJFJ4VH"};
    const struct {
        QStringList mais;
        const char* entrada;
        const char* dito;
    } casos[] = {
        {{"--operador", "ANA"}, nullptr, "--operador espera <código>,<nome>"},
        {{"--mesas", "0"}, nullptr, "--mesas espera de 1 a 999 mesas"},
        {{"--mesas", "1,1"}, nullptr, "A mesa 1 foi dada duas vezes."},
        {{"--operador", "admin,Outro"}, nullptr, "O código de operador ADMIN já existe"},
        {{"--operador", "ANA,Ana Silva"}, "4321\n", "Falta a senha do operador ANA"},
        {{"--operador", "ANA,Ana Silva"}, "4321\n12\n", "A senha do operador ANA deve ter pelo menos 4 caracteres."},
    };
    for (const auto& c : casos) {
        const QByteArray entrada = c.entrada ? QByteArray(c.entrada) : QByteArray();
        const kvtest::Saida s = kvtest::corre(base + c.mais, dir.filePath("cfg"), {}, 60000, {}, &entrada);
        EXPECT_EQ(s.code, 64) << c.dito << ": " << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.dito))) << s.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(posto)) << c.dito;
    }
    // Later staff or tables need one of them.
    const kvtest::Saida s = kvtest::corre({"--acrescentar", posto}, dir.filePath("cfg"));
    EXPECT_EQ(s.code, 64);
    EXPECT_TRUE(s.err.contains(QStringLiteral("--acrescentar precisa de --operador"))) << s.err.toStdString();
}

// A shop's company made with one series' code: the command names the way to give the others
// theirs, and that way works (a second time for the same type is refused).
TEST(Programa, CodigoDaSerieEmFaltaPeloComandoQueONomeia)
{
    QTemporaryDir dir;
    const QString posto = dir.filePath("loja");
    const QByteArray senha("4321\n");
    const kvtest::Saida feita = kvtest::corre({"--nova-empresa", posto, "--nome", "Loja", "--nif", "503504564", "--serie", "FS=AAJFJ4VH"},
                                              dir.filePath("cfg"), {}, 60000, {}, &senha);
    ASSERT_EQ(feita.code, 0) << feita.err.toStdString();
    EXPECT_TRUE(feita.out.contains(QStringLiteral("kravelo --acrescentar %1 --serie <tipo>=<código>").arg(QDir(posto).absolutePath())))
        << feita.out.toStdString();
    const kvtest::Saida gr = kvtest::corre({"--acrescentar", posto, "--serie", "GR=CCJFJ4VH"}, dir.filePath("cfg"));
    EXPECT_EQ(gr.code, 0) << gr.err.toStdString();
    EXPECT_TRUE(gr.out.contains(QStringLiteral("série GR A com o código de validação CCJFJ4VH"))) << gr.out.toStdString();
    const kvtest::Saida outra = kvtest::corre({"--acrescentar", posto, "--serie", "GR=DDJFJ4VH"}, dir.filePath("cfg"));
    EXPECT_EQ(outra.code, 64);
    EXPECT_TRUE(outra.err.contains(QStringLiteral("já tem código de validação"))) << outra.err.toStdString();
}

TEST(Programa, BadConnectionFilesEndCleanly)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath("cfg");
    const QString posto = dir.filePath("posto");
    QDir().mkpath(posto);
    const QString inst = posto + "/InstDV.txt";
    QFile f(dir.filePath("lixo.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'z'));
    f.close();

    const struct {
        const char* name;
        QByteArray line; // nullptr: no file
        int code;
        const char* must;
    } casos[] = {
        {"no file", QByteArray(), 2, "InstDV.txt"},
        {"empty file", QByteArray(""), 2, "InstDV.txt"},
        {"blank first line", QByteArray("   \r\nProvider=SQLite;Data Source=x.db\r\n"), 2, "InstDV.txt"},
        {"unknown provider", QByteArray("Provider=Oracle;SERVER=h;UID=u;PWD=Segredo#991"), 3, "Ligação à base de dados: Provider=Oracle;SERVER=h;UID=u;PWD=********"},
        {"missing sqlite file", ("Provider=SQLite;Data Source=" + dir.filePath("nada.db")).toUtf8(), 3, "nada.db"},
        {"not a database", ("Provider=SQLite;Data Source=" + f.fileName() + ";PWD=Segredo#991").toUtf8(), 3, "lixo.db"},
        {"unreachable server", QByteArray("Provider=PostgreSQL;SERVER=127.0.0.1;PORT=1;DATABASE=x;UID=u;PWD=Segredo#991;Connect Timeout=2"), 3, "PWD=********"},
        {"enciphered value that opens under no cipher", QByteArray("Provider=PostgreSQL;SERVER=127.0.0.1;PORT=1;UID=u;PWD=[DV]Segredo#991"), 3, "Ligação à base de dados: "},
    };
    for (const auto& c : casos) {
        QFile::remove(inst);
        if (!c.line.isNull()) escreve(inst, c.line);
        const Saida s = corre({"--posto", posto}, settings);
        EXPECT_FALSE(s.crashed) << c.name;
        EXPECT_EQ(s.code, c.code) << c.name << "\n" << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.must))) << c.name << "\n" << s.err.toStdString();
        EXPECT_FALSE((s.out + s.err).contains("Segredo#991")) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nada.db")));

    const Saida semPasta = corre({"--posto", dir.filePath("nao-existe")}, settings);
    EXPECT_EQ(semPasta.code, 2);
    EXPECT_FALSE(semPasta.err.isEmpty());
    const Saida semValor = corre({"--posto"}, settings);
    EXPECT_EQ(semValor.code, 64);
}

TEST(Programa, WrongServerPasswordIsNeverShown)
{
    KV_POSTGRES_ADMIN(admin);
    QTemporaryDir dir;
    const QString pwd = db::parseConnectionString(admin).password;
    const QString user = db::parseConnectionString(admin).user;
    // The test server trusts local logins: the refusal comes from an unknown role.
    QString cs = admin;
    cs.replace("PWD=" + pwd, "PWD=Errada#Senha55", Qt::CaseInsensitive);
    cs.replace("UID=" + user, "UID=ninguem_kv", Qt::CaseInsensitive);
    escreve(dir.filePath("InstDV.txt"), cs.toUtf8() + "\r\n");
    const Saida s = corre({}, dir.filePath("cfg"), dir.path());
    EXPECT_EQ(s.code, 3) << s.err.toStdString();
    EXPECT_FALSE((s.out + s.err).contains("Errada#Senha55"));
    EXPECT_TRUE(s.err.contains("PWD=********"));

    // The right password, enciphered in the file, opens the server.
    qputenv("KRAVELO_SETTINGS_DIR", dir.filePath("cfg-test").toLocal8Bit());
    cs = admin;
    cs.replace("PWD=" + pwd, "PWD=" + DV2004RotinasBase::CifraSenhaLigacao(pwd), Qt::CaseInsensitive);
    escreve(dir.filePath("InstDV.txt"), cs.toUtf8() + "\r\n");
    // The connection opens; the server's own database is no company, so the checks refuse.
    const Saida ok = corre({"PROD"}, dir.filePath("cfg"), dir.path());
    EXPECT_TRUE(ok.out.contains(QStringLiteral("LIGAÇÃO ESTABELECIDA C/ SUCESSO"))) << ok.err.toStdString();
    EXPECT_EQ(ok.code, 5) << ok.err.toStdString();
    EXPECT_FALSE((ok.out + ok.err).contains("PWD=" + pwd));
}

TEST(Programa, DemoCompanyIsCreatedAndOpens)
{
    QTemporaryDir dir;
    const QString demo = dir.filePath("demo");
    const Saida criar = corre({"--create-demo", demo}, dir.filePath("cfg"));
    ASSERT_EQ(criar.code, 0) << criar.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(demo + "/kravelo.db"));
    EXPECT_EQ(DV2004RotinasBase::LerLigacaoInstalacao(demo), "Provider=SQLite;Data Source=" + QDir(demo).absolutePath() + "/kravelo.db");
    // Without a screen the start button is passed and the operator comes from the command line.
    const Saida s = corre({"--posto", demo, "u:[demo]", "auto"}, dir.filePath("cfg"));
    EXPECT_EQ(s.code, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("LIGAÇÃO ESTABELECIDA C/ SUCESSO")));
    EXPECT_TRUE(s.out.contains(QStringLiteral("Utilizador DEMO em sessão")));
    EXPECT_TRUE(QFileInfo::exists(demo + "/mykeyEnc.pem"));
    EXPECT_TRUE(QFileInfo::exists(demo + "/CFGPOSTO.txt"));
    // The demo never powers off the machine it runs on: its shut-down command is empty.
    const QStringList ini = QDir(dir.filePath("cfg")).entryList({"APP_DV_*.ini"});
    ASSERT_EQ(ini.size(), 1) << ini.join(' ').toStdString();
    EXPECT_EQ(QSettings(QDir(dir.filePath("cfg")).filePath(ini[0]), QSettings::IniFormat).value("DESLIGAR/Desligar", "?").toString(), "");
    // No operator on the command line and no screen for the login: a clear refusal.
    const Saida semUtilizador = corre({"--posto", demo}, dir.filePath("cfg"));
    EXPECT_EQ(semUtilizador.code, 6);
    EXPECT_TRUE(semUtilizador.err.contains("U:[")) << semUtilizador.err.toStdString();
    // A second run keeps what is there.
    const Saida outra = corre({"--create-demo", demo}, dir.filePath("cfg"));
    EXPECT_EQ(outra.code, 0);
    // A relative file name is taken from the sale point folder, wherever the program starts.
    escreve(demo + "/InstDV.txt", "Provider=SQLite;Data Source=kravelo.db\r\n");
    const Saida relativo = corre({"--posto", demo, "U:[DEMO]"}, dir.filePath("cfg"));
    EXPECT_EQ(relativo.code, 0) << relativo.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("kravelo.db")));

    // A second sale point's folder whose connection file names that company file: its
    // station files are made, no company of its own, and the shared file is kept as it was.
    const QString outro = dir.filePath("posto2");
    QDir().mkpath(outro);
    escreve(outro + "/InstDV.txt", "Provider=SQLite;Data Source=" + QFile::encodeName(demo) + "/kravelo.db\r\n");
    const qint64 tamanho = QFileInfo(demo + "/kravelo.db").size();
    const QDateTime mudado = QFileInfo(demo + "/kravelo.db").lastModified();
    const Saida segundo = corre({"--create-demo", outro}, dir.filePath("cfg2"));
    ASSERT_EQ(segundo.code, 0) << segundo.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(outro + "/CFGPOSTO.txt"));
    EXPECT_FALSE(QFileInfo::exists(outro + "/kravelo.db"));
    EXPECT_EQ(QFileInfo(demo + "/kravelo.db").size(), tamanho);
    EXPECT_EQ(QFileInfo(demo + "/kravelo.db").lastModified(), mudado);
    // Named but missing (relative to the folder): the demo company is made there.
    escreve(outro + "/InstDV.txt", "Provider=SQLite;Data Source=empresa.db\r\n");
    const Saida novo = corre({"--create-demo", outro}, dir.filePath("cfg2"));
    ASSERT_EQ(novo.code, 0) << novo.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(outro + "/empresa.db"));
    EXPECT_FALSE(QFileInfo::exists(outro + "/kravelo.db"));
}

// A further sale point given the first one's keys never makes a pair of its own: without the
// pass phrase, or with it but without the machine secret it is kept under, the demo's set-up
// stops naming what is missing and the keys stay as they were; with both it goes on.
TEST(Programa, AGivenKeyPairIsNeverReplaced)
{
    QTemporaryDir dir;
    const QString primeiro = dir.filePath("posto1");
    const Saida demo = corre({"--create-demo", primeiro}, dir.filePath("cfg1"));
    ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
    const QByteArray privada = bytes(primeiro + "/mykeyEnc.pem"), publica = bytes(primeiro + "/mykeyPU.pem");
    ASSERT_FALSE(privada.isEmpty());

    const QString segundo = dir.filePath("posto2");
    QDir().mkpath(segundo);
    escreve(segundo + "/InstDV.txt", "Provider=SQLite;Data Source=" + QFile::encodeName(primeiro) + "/kravelo.db\r\n");
    for (const char* f : {"mykeyEnc.pem", "mykeyPU.pem"}) ASSERT_TRUE(QFile::copy(primeiro + "/" + f, segundo + "/" + f));
    const auto inalteradas = [&] { return bytes(segundo + "/mykeyEnc.pem") == privada && bytes(segundo + "/mykeyPU.pem") == publica; };

    // Its own settings folder, without the pass phrase.
    const Saida semFrase = corre({"--create-demo", segundo}, dir.filePath("cfg2"));
    EXPECT_NE(semFrase.code, 0);
    EXPECT_TRUE(semFrase.err.contains("não são substituídas")) << semFrase.err.toStdString();
    EXPECT_TRUE(inalteradas());

    // The first one's settings copied without the machine secret: the file is named.
    const QString cfg3 = dir.filePath("cfg3");
    QDir().mkpath(cfg3);
    for (const QString& f : QDir(dir.filePath("cfg1")).entryList({"APP_DV_*.ini"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(dir.filePath("cfg1") + "/" + f, cfg3 + "/" + f));
    const Saida semSegredo = corre({"--create-demo", segundo}, cfg3);
    EXPECT_NE(semSegredo.code, 0);
    EXPECT_TRUE(semSegredo.err.contains("segredo-maquina.key")) << semSegredo.err.toStdString();
    EXPECT_FALSE(semSegredo.err.contains("empty password")) << semSegredo.err.toStdString();
    EXPECT_TRUE(inalteradas());
    // A normal start with that copy names the same file, not the key's "empty password".
    const Saida arranque = corre({"--posto", segundo, "U:[DEMO]"}, cfg3);
    EXPECT_NE(arranque.code, 0);
    EXPECT_TRUE((arranque.out + arranque.err).contains("segredo-maquina.key")) << (arranque.out + arranque.err).toStdString();

    // With the secret too, the keys serve and are kept.
    ASSERT_TRUE(QFile::copy(dir.filePath("cfg1") + "/segredo-maquina.key", cfg3 + "/segredo-maquina.key"));
    const Saida completo = corre({"--create-demo", segundo}, cfg3);
    EXPECT_EQ(completo.code, 0) << completo.err.toStdString();
    EXPECT_TRUE(inalteradas());
}

// The new folder's own station files stand: only those it lacks come from the first one's.
TEST(Programa, NovoPostoNaoEscreveSobreOsFicheirosDaPastaNova)
{
    QTemporaryDir dir;
    const QString primeiro = dir.filePath("posto1"), segundo = dir.filePath("posto2");
    const Saida demo = corre({"--create-demo", primeiro}, dir.filePath("cfg1"));
    ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
    QDir().mkpath(segundo);
    QStringList proprios;
    for (const QFileInfo& f : QDir(primeiro).entryInfoList({"CFG*.txt"}, QDir::Files))
        if (f.fileName().compare("CFGPOSTO.txt", Qt::CaseInsensitive) != 0) proprios << f.fileName();
    ASSERT_GE(proprios.size(), 2);
    const QString seu = proprios.takeFirst();
    {
        QFile f(segundo + "/" + seu);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("GRUPO;;P99;Da pasta nova;0;0;0;1\r\n");
    }
    const Saida s = corre({"--novo-posto", segundo, "--de", primeiro, "--definicoes-de", dir.filePath("cfg1")}, dir.filePath("cfg2"));
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    EXPECT_EQ(bytes(segundo + "/" + seu), QByteArray("GRUPO;;P99;Da pasta nova;0;0;0;1\r\n")) << seu.toStdString();
    for (const QString& f : proprios) EXPECT_EQ(bytes(segundo + "/" + f), bytes(primeiro + "/" + f)) << f.toStdString();
}

// One command makes a further sale point of an existing company from the first one's folder
// and a copy of its settings (as from another machine: another settings folder and secret):
// the keys copied, not made, the pass phrase kept under the new machine's secret, the company
// kept; a folder that already has keys is refused, and nothing of it changes.
TEST(Programa, AFurtherSalePointIsMadeByOneCommandWithTheFirstOnesKeys)
{
    QTemporaryDir dir;
    const QString primeiro = dir.filePath("posto1"), segundo = dir.filePath("posto2");
    const Saida demo = corre({"--create-demo", primeiro}, dir.filePath("cfg1"));
    ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
    const Saida s = corre({"--novo-posto", segundo, "--de", primeiro, "--definicoes-de", dir.filePath("cfg1")}, dir.filePath("cfg2"));
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    // It says what is still this sale point's own to set, never that a demo company was made.
    EXPECT_FALSE(s.out.contains(QStringLiteral("Empresa de demonstração"))) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Posto de venda em ") + QDir(segundo).absolutePath())) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Um código de posto seu em ") + QDir(segundo).absolutePath() + QStringLiteral("/CFGPOSTO.txt (COD_S="))) << s.out.toStdString();
    // A till of its own, made in the company and named in its settings; the steps in order.
    EXPECT_TRUE(bytes(segundo + "/CFGPOSTO.txt").contains("CAIXA=CX2")) << bytes(segundo + "/CFGPOSTO.txt").toStdString();
    EXPECT_TRUE(bytes(primeiro + "/CFGPOSTO.txt").contains("CAIXA=CX1"));
    {
        db::Connection cn;
        ASSERT_TRUE(cn.Open("Provider=SQLite;Data Source=" + primeiro + "/kravelo.db")) << cn.lastError().toStdString();
        EXPECT_EQ(cn.Scalar("SELECT DescContaB FROM Contabanco WHERE CodContaB = 'CX2'").toString(), "Caixa 2");
    }
    const qsizetype caixa = s.out.indexOf(QStringLiteral("A caixa do posto: CX2")), serie = s.out.indexOf(QStringLiteral("ATCUD")),
                    nome = s.out.indexOf(QStringLiteral("Um código de posto seu"));
    EXPECT_TRUE(caixa > 0 && serie > caixa && nome > serie) << s.out.toStdString();
    for (const char* f : {"mykeyEnc.pem", "mykeyPU.pem", "InstDV.txt"})
        EXPECT_EQ(bytes(segundo + "/" + f), bytes(primeiro + "/" + f)) << f;
    EXPECT_TRUE(QFileInfo::exists(segundo + "/CFGPOSTO.txt"));
    EXPECT_FALSE(QFileInfo::exists(segundo + "/kravelo.db")) << "no company of its own";
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("cfg2") + "/segredo-maquina.key"));
    EXPECT_NE(bytes(dir.filePath("cfg2") + "/segredo-maquina.key"), bytes(dir.filePath("cfg1") + "/segredo-maquina.key"));
    // The new sale point starts and signs with the one key pair.
    const Saida arranque = corre({"--posto", segundo, "U:[DEMO]"}, dir.filePath("cfg2"));
    EXPECT_EQ(arranque.code, 0) << (arranque.out + arranque.err).toStdString();
    // Run again over it: refused, the keys as they were.
    const QByteArray chave = bytes(segundo + "/mykeyEnc.pem");
    const Saida outra = corre({"--novo-posto", segundo, "--de", primeiro, "--definicoes-de", dir.filePath("cfg1")}, dir.filePath("cfg2"));
    EXPECT_NE(outra.code, 0);
    EXPECT_TRUE(outra.err.contains("não é substituído")) << outra.err.toStdString();
    EXPECT_EQ(bytes(segundo + "/mykeyEnc.pem"), chave);
    // The first one's settings without their secret: the file is named.
    const QString semSegredo = dir.filePath("cfg1-copia");
    QDir().mkpath(semSegredo);
    for (const QString& f : QDir(dir.filePath("cfg1")).entryList({"APP_DV_*.ini"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(dir.filePath("cfg1") + "/" + f, semSegredo + "/" + f));
    const Saida terceiro = corre({"--novo-posto", dir.filePath("posto3"), "--de", primeiro, "--definicoes-de", semSegredo}, dir.filePath("cfg3"));
    EXPECT_NE(terceiro.code, 0);
    EXPECT_TRUE(terceiro.err.contains("segredo-maquina.key")) << terceiro.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("posto3") + "/mykeyEnc.pem"));
    // A series type given without its code, or an unknown type: refused before anything is made.
    for (const char* serie : {"FS=", "XX=AB12CD34", "RE=AB12CD34"}) {
        const Saida dada = corre({"--novo-posto", dir.filePath("posto4"), "--de", primeiro, "--serie", serie}, dir.filePath("cfg4"));
        EXPECT_EQ(dada.code, 64) << serie;
        EXPECT_TRUE(dada.err.contains(QStringLiteral("Nada foi criado"))) << dada.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("posto4"))) << serie;
    }
    // Given its code, the type's own series is made beside the first one's and named.
    const Saida comSerie = corre({"--novo-posto", dir.filePath("posto4"), "--de", primeiro, "--definicoes-de", dir.filePath("cfg1"), "--serie", "fs=ab12cd34"}, dir.filePath("cfg4"));
    ASSERT_EQ(comSerie.code, 0) << comSerie.err.toStdString();
    EXPECT_TRUE(comSerie.out.contains(QStringLiteral("As séries do posto: FS B (AB12CD34)"))) << comSerie.out.toStdString();
    EXPECT_TRUE(bytes(dir.filePath("posto4") + "/CFGPOSTO.txt").contains("SERIE=B"));
    // A folder with settings of its own: its series written into them, every other line as it was.
    const QString quinto = dir.filePath("posto5");
    QDir().mkpath(quinto);
    const QByteArray proprias = bytes(primeiro + "/CFGPOSTO.txt") + "XPTO=caf\xe9\r\n";
    {
        QFile f(quinto + "/CFGPOSTO.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(proprias);
    }
    const Saida naSua = corre({"--novo-posto", quinto, "--de", primeiro, "--definicoes-de", dir.filePath("cfg1"), "--serie", "FS=CD34EF56"}, dir.filePath("cfg5"));
    ASSERT_EQ(naSua.code, 0) << naSua.err.toStdString();
    EXPECT_TRUE(naSua.out.contains(QStringLiteral("As séries do posto: FS C (CD34EF56)"))) << naSua.out.toStdString();
    EXPECT_TRUE(naSua.out.contains(QStringLiteral("escrito agora no ficheiro que a pasta já tinha"))) << naSua.out.toStdString();
    // The line the program writes empty, given the series where it stands.
    ASSERT_TRUE(proprias.contains("\r\nSERIE=\r\n"));
    EXPECT_EQ(bytes(quinto + "/CFGPOSTO.txt"), QByteArray(proprias).replace("\r\nSERIE=\r\n", "\r\nSERIE=C\r\n"));
}

// A further sale point takes the first one's station files (its settings but its till and
// series, its key lists and list files), so it sells what the first one sells.
TEST(Programa, AFurtherSalePointTakesTheFirstOnesStationFiles)
{
    QTemporaryDir dir;
    const QString primeiro = dir.filePath("posto1"), segundo = dir.filePath("posto2");
    ASSERT_EQ(corre({"--create-demo", primeiro}, dir.filePath("cfg1")).code, 0);
    // The first one's own: a product filter, a key more, a series of its own.
    escreve(primeiro + "/CFGLTX.txt", "GRUPO=1\r\n");
    escreve(primeiro + "/CFGTX.Txt", bytes(primeiro + "/CFGTX.Txt") + "Bolos               BOL001              Bolo                  00 00\r\n");
    QByteArray cfg = bytes(primeiro + "/CFGPOSTO.txt");
    ASSERT_TRUE(cfg.contains("\r\nSERIE=\r\n"));
    escreve(primeiro + "/CFGPOSTO.txt", cfg.replace("\r\nSERIE=\r\n", "\r\nSERIE=B\r\n"));
    const Saida s = corre({"--novo-posto", segundo, "--de", primeiro, "--definicoes-de", dir.filePath("cfg1")}, dir.filePath("cfg2"));
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    for (const char* f : {"CFGLTX.txt", "CFGTX.Txt", "CFGME.Txt"}) EXPECT_EQ(bytes(segundo + "/" + f), bytes(primeiro + "/" + f)) << f;
    const auto semCaixaNemSerie = [](QByteArray b) {
        QList<QByteArray> l = b.split('\n');
        l.removeIf([](const QByteArray& x) { return x.startsWith("CAIXA=") || x.startsWith("SERIE="); });
        return l;
    };
    const QByteArray novo = bytes(segundo + "/CFGPOSTO.txt");
    EXPECT_TRUE(novo.contains("\r\nCAIXA=CX2\r\n") && novo.contains("\r\nSERIE=\r\n")) << novo.toStdString();
    EXPECT_EQ(semCaixaNemSerie(novo), semCaixaNemSerie(bytes(primeiro + "/CFGPOSTO.txt")));
}

namespace {
// A sale point's folder on the test's server database, and the owner's file the installer
// keeps outside it.
class ProgramaServidor : public kvtest::DbTest {
protected:
    // A sale point's folder on the test's database, its company made by the owner's
    // --create-demo (the owner's file beside the folder).
    void criaPosto()
    {
        posto = tmp.filePath("posto"), cfg = tmp.filePath("cfg"), dono = tmp.filePath("dono.txt");
        QDir().mkpath(posto);
        escreve(posto + "/InstDV.txt", connectionString().toUtf8() + "\r\n");
        d = db::parseConnectionString(connectionStringDono());
        escreve(dono, QStringLiteral("UID=%1;PWD=%2\r\n").arg(d.user, d.password).toUtf8());
        QFile::setPermissions(dono, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(corre({"--create-demo", posto, "--dono", dono}, cfg).code, 0);
    }
    QTemporaryDir tmp;
    QString posto, cfg, dono;
    db::ConnectionParams d;
};
} // namespace

// The installer's commands on PostgreSQL: the sale point's login makes no company and brings
// no structure up, and says who must; given the owner's file, --create-demo makes the
// company and --actualizar brings it up and gives the sale point's login its rights. The
// owner's login is never written into the sale point's folder.
TEST_P(ProgramaServidor, TheOwnerMakesAndUpgradesTheCompanyTheSalePointOnlyUsesIt)
{
    QTemporaryDir dir;
    const QString posto = dir.filePath("posto"), cfg = dir.filePath("cfg"), dono = dir.filePath("dono.txt");
    QDir().mkpath(posto);
    escreve(posto + "/InstDV.txt", connectionString().toUtf8() + "\r\n");
    const db::ConnectionParams d = db::parseConnectionString(connectionStringDono());
    escreve(dono, QStringLiteral("UID=%1;PWD=%2\r\n").arg(d.user, d.password).toUtf8());
    QFile::setPermissions(dono, QFile::ReadOwner | QFile::WriteOwner);

    const Saida sem = corre({"--create-demo", posto}, cfg);
    EXPECT_EQ(sem.code, 4) << sem.err.toStdString();
    EXPECT_TRUE(sem.err.contains(QStringLiteral("tem de ser actualizada pelo seu dono"))) << sem.err.toStdString();
    const Saida com = corre({"--create-demo", posto, "--dono", dono}, cfg);
    ASSERT_EQ(com.code, 0) << com.err.toStdString();
    EXPECT_GT(cn().Scalar("SELECT COUNT(*) FROM Users").toInt(), 0) << cn().lastError().toStdString();
    // The owner's record: the first sale point's login is its till's.
    const auto caixaDe = [&](const QString& quem) {
        return cnDono().Scalar("SELECT B.CodContaB FROM PostoLogin AS P INNER JOIN Contabanco AS B ON B.IdContaB = P.IdCaixaPosto WHERE P.LoginPosto = ?", {quem}).toString();
    };
    // The licence's country recorded where the server judges a series' first number (Portuguese: with its text).
    const auto comTexto = [&] { return cnDono().Scalar(QStringLiteral("SELECT kv_empresa_com_texto()")); };
    EXPECT_TRUE(comTexto().toBool()) << cnDono().lastError().toStdString();
    const QString primeiraCaixa = caixaDe(db::parseConnectionString(connectionString()).user);
    EXPECT_FALSE(primeiraCaixa.isEmpty()) << cnDono().lastError().toStdString();
    for (const QString& f : QDir(posto).entryList(QDir::Files))
        EXPECT_FALSE(QFile(posto + u'/' + f).open(QIODevice::ReadOnly) && QFile(posto + u'/' + f).readAll().contains(d.password.toUtf8()))
            << f.toStdString();

    // An older structure, of a company with no record of its licence yet: the sale point's start
    // refuses, saying what to run.
    ASSERT_GE(cnDono().Execute("UPDATE EstruturaBD SET Assinatura = 'anterior'"), 0) << cnDono().lastError().toStdString();
    ASSERT_GE(cnDono().Execute("CREATE OR REPLACE FUNCTION kv_empresa_com_texto() RETURNS boolean LANGUAGE sql IMMUTABLE AS 'SELECT NULL::boolean'"), 0)
        << cnDono().lastError().toStdString();
    const Saida arranque = corre({"--posto", posto, "u:[demo]", "auto"}, cfg);
    EXPECT_NE(arranque.code, 0);
    EXPECT_TRUE((arranque.out + arranque.err).contains(QStringLiteral("kravelo --actualizar"))) << arranque.err.toStdString();
    const Saida semDono = corre({"--actualizar", posto}, cfg);
    EXPECT_EQ(semDono.code, 64);
    const Saida actualiza = corre({"--actualizar", posto, "--dono", dono}, cfg);
    ASSERT_EQ(actualiza.code, 0) << actualiza.err.toStdString();
    EXPECT_TRUE(actualiza.out.contains(QStringLiteral("tem os direitos de um posto de venda"))) << actualiza.out.toStdString();
    EXPECT_NE(cn().Scalar("SELECT Assinatura FROM EstruturaBD").toString(), QStringLiteral("anterior"));
    EXPECT_TRUE(comTexto().toBool()) << cnDono().lastError().toStdString();
    const Saida depois = corre({"--posto", posto, "u:[demo]", "auto"}, cfg);
    EXPECT_EQ(depois.code, 0) << depois.err.toStdString();

    // A further sale point of this company: it says the login is the first one's and how to
    // give it its own, never that a demo company was made; and it starts.
    const QString segundo = dir.filePath("posto2");
    const Saida novo = corre({"--novo-posto", segundo, "--de", posto}, cfg);
    ASSERT_EQ(novo.code, 0) << novo.err.toStdString();
    EXPECT_FALSE(novo.out.contains(QStringLiteral("Empresa de demonstração"))) << novo.out.toStdString();
    const QString login = db::parseConnectionString(connectionString()).user;
    EXPECT_TRUE(novo.out.contains(QStringLiteral("usa o utilizador %1 do primeiro posto").arg(login))
                && novo.out.contains(QStringLiteral("mude UID e PWD")))
        << novo.out.toStdString();
    const Saida segundoArranque = corre({"--posto", segundo, "u:[demo]", "auto"}, cfg);
    EXPECT_EQ(segundoArranque.code, 0) << segundoArranque.err.toStdString();

    // With the owner's file, a login of its own with the company's sale rights, on which it
    // starts; an owner the server lets make no login is told the superuser's command.
    const QString terceiro = dir.filePath("posto3");
    const Saida proprio = corre({"--novo-posto", terceiro, "--de", posto, "--dono", dono}, cfg);
    ASSERT_EQ(proprio.code, 0) << proprio.err.toStdString();
    const QRegularExpressionMatch feito = QRegularExpression(QStringLiteral("O utilizador de posto (\\S+), só deste posto")).match(proprio.out);
    if (!feito.hasMatch()) {
        EXPECT_TRUE(proprio.out.contains(QStringLiteral("O utilizador do posto não foi criado")) && proprio.out.contains(QStringLiteral("CREATE ROLE")))
            << proprio.out.toStdString();
        return;
    }
    const QString novoLogin = feito.captured(1);
    EXPECT_NE(novoLogin, login);
    QFile inst(terceiro + QStringLiteral("/InstDV.txt"));
    ASSERT_TRUE(inst.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(inst.readAll()).contains(QStringLiteral("UID=") + novoLogin));
    // Recorded as its own till's, never the first one's.
    const QString terceiraCaixa = caixaDe(novoLogin);
    EXPECT_FALSE(terceiraCaixa.isEmpty());
    EXPECT_NE(terceiraCaixa, primeiraCaixa);
    const Saida terceiroArranque = corre({"--posto", terceiro, "u:[demo]", "auto"}, cfg);
    EXPECT_EQ(terceiroArranque.code, 0) << terceiroArranque.err.toStdString();
    // Logins are the server's, shared by the tests running at once.
    EXPECT_GE(cnDono().Execute(QStringLiteral("DROP ROLE ") + novoLogin), 0) << cnDono().lastError().toStdString();
}

// The owner's upgrade run from a folder whose key pair is another's (another machine's): the
// server goes on verifying with the key the company registered, and the owner is told so; from
// the company's own folder nothing is said.
TEST_P(ProgramaServidor, AnUpgradeFromAFolderWithAnotherKeyKeepsTheCompanysKeyAndSaysSo)
{
    criaPosto();
    if (HasFatalFailure()) return;
    const auto modulo = [&] { return cnDono().Scalar(QStringLiteral("SELECT modulo::text FROM kv_chave_empresa()")).toString(); };
    const QString registada = modulo();
    ASSERT_FALSE(registada.isEmpty()) << cnDono().lastError().toStdString();
    const QString outro = tmp.filePath("outro");
    QDir().mkpath(outro);
    escreve(outro + "/InstDV.txt", connectionString().toUtf8() + "\r\n");
    for (const QStringList& a : {QStringList{"genrsa", "-out", "chave.pem", "2048"}, QStringList{"rsa", "-in", "chave.pem", "-pubout", "-out", "mykeyPU.pem"}}) {
        QProcess p;
        p.setWorkingDirectory(outro);
        p.start(QStringLiteral("openssl"), a);
        ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
    }
    const Saida outra = corre({"--actualizar", outro, "--dono", dono}, cfg);
    EXPECT_NE(outra.code, 0);
    EXPECT_TRUE(outra.err.contains(QStringLiteral("A chave pública deste computador (mykeyPU.pem) não é a que a empresa registou"))) << outra.err.toStdString();
    EXPECT_EQ(modulo(), registada);
    const Saida propria = corre({"--actualizar", posto, "--dono", dono}, cfg);
    EXPECT_EQ(propria.code, 0) << propria.err.toStdString();
    EXPECT_EQ(modulo(), registada);
}

// The owner lifts any operator's wait from the command line (no second supervisor needed):
// only with the owner's login; the sale point's own is refused by the server.
TEST_P(ProgramaServidor, TheOwnerLiftsAnOperatorsWaitFromTheCommandLine)
{
    criaPosto();
    if (HasFatalFailure()) return;
    ASSERT_EQ(cnDono().Execute("UPDATE Users SET FalhasUsr = 9, EsperaUsr = 4102444800 WHERE CodUsr = 'DEMO'"), 1);

    const Saida semDono = corre({"--levantar-espera", "DEMO", "--posto", posto}, cfg);
    EXPECT_EQ(semDono.code, 64);
    EXPECT_TRUE(semDono.err.contains("precisa de --dono")) << semDono.err.toStdString();
    const Saida desconhecido = corre({"--levantar-espera", "NINGUEM", "--posto", posto, "--dono", dono}, cfg);
    EXPECT_NE(desconhecido.code, 0);
    EXPECT_TRUE(desconhecido.err.contains("utilizador desconhecido")) << desconhecido.err.toStdString();
    const Saida levanta = corre({"--levantar-espera", "demo", "--posto", posto, "--dono", dono}, cfg);
    ASSERT_EQ(levanta.code, 0) << levanta.err.toStdString();
    EXPECT_TRUE(levanta.out.contains("Espera de demo levantada.")) << levanta.out.toStdString();
    EXPECT_EQ(cn().Scalar("SELECT FalhasUsr FROM Users WHERE CodUsr = 'DEMO'").toInt(), 0);
    EXPECT_EQ(cn().Scalar("SELECT EsperaUsr FROM Users WHERE CodUsr = 'DEMO'").toDouble(), 0.0);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM InfoBase WHERE LocalST = 15 AND EstadoST = 8 AND ObsST LIKE '%linha de comandos%'").toInt(), 1);
    // DEMO logs in at once.
    const Saida entra = corre({"--posto", posto, "U:[DEMO]"}, cfg);
    EXPECT_EQ(entra.code, 0) << entra.err.toStdString();
    // The whole chain checked from the command line, with the sale point's own login.
    const Saida verifica = corre({"--verificar-assinaturas", "--posto", posto}, cfg);
    EXPECT_EQ(verifica.code, 0) << verifica.err.toStdString();
    EXPECT_TRUE(verifica.out.contains("todas as assinaturas conferem")) << verifica.out.toStdString();
}

// The owner's connection file is taken only when no one else may read it and it lies outside
// every sale point's folder: else refused, saying why, and nothing done.
TEST_P(ProgramaServidor, TheOwnersFileIsRefusedWhereOthersMayReadIt)
{
    criaPosto();
    if (HasFatalFailure()) return;
    ASSERT_EQ(cnDono().Execute("UPDATE Users SET FalhasUsr = 9, EsperaUsr = 4102444800 WHERE CodUsr = 'DEMO'"), 1);
    const QString noPosto = posto + "/dados/dono.txt", legivel = tmp.filePath("dono-legivel.txt");
    ASSERT_TRUE(QDir().mkpath(posto + "/dados"));
    ASSERT_TRUE(QFile::copy(dono, noPosto) && QFile::copy(dono, legivel));
    QFile::setPermissions(noPosto, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(legivel, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const struct {
        const char* nome;
        QString ficheiro;
        const char* razao;
    } casos[] = {{"readable by others", legivel, "pode ser lido por outros utilizadores"},
                 {"in a sale point's folder", noPosto, "está na pasta de um posto de venda"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Saida s = corre({"--levantar-espera", "DEMO", "--posto", posto, "--dono", c.ficheiro}, cfg);
        EXPECT_NE(s.code, 0);
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.razao))) << s.err.toStdString();
    }
    EXPECT_EQ(cn().Scalar("SELECT FalhasUsr FROM Users WHERE CodUsr = 'DEMO'").toInt(), 9);
    // The owner's backup asks for the file too; a sale point's login makes none.
    const QString copia = tmp.filePath("loja.BAK");
    const Saida semDono = corre({"--copia", copia, "--posto", posto}, cfg);
    EXPECT_EQ(semDono.code, 64);
    EXPECT_TRUE(semDono.err.contains("--copia precisa de --dono")) << semDono.err.toStdString();
    EXPECT_FALSE(QFile::exists(copia));
}

namespace {
constexpr char kCorridaMorta[] = "KV_TESTE_CORRIDA_MORTA";
} // namespace

// Played in a process of its own for the test below: a sale point's run of a tool with its
// run login, the tool holding the login's one connection until it is killed.
KV_FILHO(CorridaMorta, UmaFerramentaComOAcessoDaCorrida)
{
    const QStringList pedido = QString::fromLocal8Bit(qgetenv(kCorridaMorta)).split(u'\n');
    ASSERT_EQ(pedido.size(), 2);
    auto& v = DV2004RotinasBase::Valores();
    v.PastaPrograma = pedido[0];
    v.LigacaoPrincipal = DV2004RotinasBase::LerLigacaoInstalacao(pedido[0]);
    DV2004RotinasBase::LigacaoFerramenta acesso(DV2004RotinasBase::LigacaoFerramenta::Papel::Leitura, 600);
    const platform::Resultado aberto = acesso.abre();
    ASSERT_TRUE(aberto) << aberto.paraRegisto().toStdString();
    const db::ConnectionParams p = db::parseConnectionString(DV2004RotinasBase::DescodificaSenhaLigacao(v.LigacaoPrincipal));
    DV2004RotinasBase::PedidoFerramenta t;
    t.programa = QStringLiteral("/bin/sh");
    t.argumentos = {QStringLiteral("-c"),
                    QStringLiteral("echo $$ > \"$0\"; exec psql -X -q -w -h \"$1\" -p \"$2\" -U \"$3\" -d \"$4\" -c 'SELECT pg_sleep(600)'"),
                    pedido[1], p.host, QString::number(p.port), acesso.utilizador(), p.database};
    t.ambiente << QStringLiteral("PGPASSWORD=") + acesso.senha();
    t.limiteSegundos = 600;
    DV2004RotinasBase::ExecutaFerramenta(t);
}

// A program killed (kill -9) while a tool runs on its run login: the tool dies with it, and
// the sale point's next start drops the login with its sessions (the tool's backend may sleep
// on).
TEST_P(ProgramaServidor, AProgramKilledMidRunLeavesNoToolNorLoginAfterItsNextStart)
{
    criaPosto();
    if (HasFatalFailure()) return;

    const QString ficheiroPid = tmp.filePath("ferramenta.pid");
    QProcess programa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kCorridaMorta), QFileInfo(posto).canonicalFilePath() + u'\n' + ficheiroPid);
    kvtest::iniciaFilho(programa, "CorridaMorta", env);
    ASSERT_TRUE(programa.waitForStarted(30000));
    const QString prefixo = db::papeisEmpresa(d.database).corrida;
    const QString sqlCorrida = QStringLiteral("SELECT rolname FROM pg_roles WHERE left(rolname, %1) = '%2'").arg(prefixo.size()).arg(prefixo);
    // The tool holding its login, which takes no other connection (a minute at most).
    QString corrida;
    qint64 pid = 0;
    QElapsedTimer espera;
    espera.start();
    while (espera.elapsed() < 60000) {
        QFile f(ficheiroPid);
        if (f.open(QIODevice::ReadOnly)) pid = f.readAll().trimmed().toLongLong();
        corrida = cnDono().Scalar(sqlCorrida).toString();
        if (pid > 0 && !corrida.isEmpty()
            && cnDono().Scalar("SELECT 1 FROM pg_stat_activity a JOIN pg_roles r ON r.rolname = a.usename WHERE a.usename = ? AND NOT r.rolcanlogin",
                               {corrida}).isValid())
            break;
        QThread::msleep(50);
    }
    ASSERT_GT(pid, 0) << "the tool never ran";
    ASSERT_FALSE(corrida.isEmpty());
    ASSERT_FALSE(cnDono().Scalar("SELECT rolcanlogin FROM pg_roles WHERE rolname = ?", {corrida}).toBool()) << "its tool never seen holding it";
    ::kill(pid_t(programa.processId()), SIGKILL);
    programa.waitForFinished(30000);
    // The tool gone (or a zombie no one has reaped yet), a minute at most.
    EXPECT_TRUE(kvtest::esperaFimDoProcesso(pid, 60000)) << "the tool " << pid << " outlived the program";
    if (kvtest::processoVivo(pid)) ::kill(pid_t(pid), SIGKILL);
    EXPECT_EQ(cnDono().Scalar(sqlCorrida).toString(), corrida) << "left behind until the next start";

    const Saida proximo = corre({"--posto", posto, "U:[DEMO]"}, cfg);
    EXPECT_EQ(proximo.code, 0) << proximo.err.toStdString();
    EXPECT_FALSE(cnDono().Scalar(sqlCorrida).isValid());
    EXPECT_FALSE(cnDono().Scalar("SELECT 1 FROM pg_stat_activity WHERE usename = ?", {corrida}).isValid());
}

// SQLite has no roles: the server's case alone.
INSTANTIATE_TEST_SUITE_P(Engines, ProgramaServidor, ::testing::Values(db::Engine::PostgreSQL), ::kvtest::EngineParamName());

// Two demo folders made one after the other under one user (one settings folder): each keeps
// its own pass phrase, so each still starts and signs. An older version's single phrase, shared
// by every folder of the user, is taken by the folder whose key it opens, once, saying so; the
// other folder does not take it for its own.
// The owner's backup command on SQLite: the backup checked and sealed beside it, recorded as
// the screen's is, its outcome in the exit status; the restore takes it back by its seal, and
// refuses it once a byte of it changed.
TEST(Programa, TheOwnersBackupCommandMakesASealedBackupTheRestoreTakes)
{
    QTemporaryDir dir;
    const QString posto = dir.filePath("posto"), bak = dir.filePath("copias/loja.BAK");
    ASSERT_EQ(corre({"--create-demo", posto}, dir.filePath("cfg")).code, 0);
    const Saida feita = corre({"--copia", bak, "--posto", posto}, dir.filePath("cfg"));
    ASSERT_EQ(feita.code, 0) << feita.err.toStdString();
    EXPECT_TRUE(feita.out.contains(QStringLiteral("Cópia de segurança criada: ") + bak)) << feita.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(bak + ".selo"));
    EXPECT_TRUE(QFileInfo::exists(posto + "/kravelo.db.segredo"));
    EXPECT_EQ(QFileInfo(posto + "/kravelo.db.segredo").permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions{});
    {
        db::Connection cn;
        ASSERT_TRUE(cn.Open("Provider=SQLite;Data Source=" + posto + "/kravelo.db")) << cn.lastError().toStdString();
        EXPECT_EQ(cn.Scalar("SELECT COUNT(*) FROM RegistoBackup WHERE NomeBackup = 'loja.BAK'").toInt(), 1) << cn.lastError().toStdString();
    }
    const Saida aceite = corre({"--repor", bak, "--posto", posto}, dir.filePath("cfg"));
    EXPECT_EQ(aceite.code, 5);
    EXPECT_TRUE(aceite.err.contains("--confirmo ")) << aceite.err.toStdString();
    // One byte changed: no seal confirms it, no code is handed out.
    {
        QFile f(bak);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() - 10);
        f.write("x");
    }
    const Saida recusa = corre({"--repor", bak, "--posto", posto}, dir.filePath("cfg"));
    EXPECT_EQ(recusa.code, 5);
    EXPECT_TRUE(recusa.err.contains("o selo da cópia não confere") && !recusa.err.contains("--confirmo ")) << recusa.err.toStdString();
    // What the command refuses, with its status.
    const struct {
        QStringList args;
        int codigo;
    } erros[] = {
        {{"--copia", dir.filePath("x.BAK"), "--posto", dir.filePath("nada")}, 2},
        {{"--copia"}, 64},
        {{"--copia", posto, "--posto", posto}, 6},
        {{"--de-fora", "--posto", posto}, 64},
    };
    for (const auto& e : erros) {
        const Saida s = corre(e.args, dir.filePath("cfg"));
        EXPECT_EQ(s.code, e.codigo) << e.args.join(u' ').toStdString() << ": " << s.err.toStdString();
    }
}

TEST(Programa, TwoDemoFoldersUnderOneUserEachKeepTheirOwnPassPhrase)
{
    QTemporaryDir dir;
    const QString cfg = dir.filePath("cfg"), primeiro = dir.filePath("posto1"), segundo = dir.filePath("posto2");
    for (const QString& p : {primeiro, segundo}) {
        const Saida s = corre({"--create-demo", p}, cfg);
        ASSERT_EQ(s.code, 0) << s.err.toStdString();
    }
    for (const QString& p : {primeiro, segundo}) {
        const Saida s = corre({"--posto", p, "u:[demo]", "auto"}, cfg);
        EXPECT_EQ(s.code, 0) << p.toStdString() << ": " << (s.out + s.err).toStdString();
        EXPECT_FALSE((s.out + s.err).contains("wrong password")) << (s.out + s.err).toStdString();
    }

    // As an older version left it: one phrase under "FRASE", the first folder's.
    const QStringList ini = QDir(cfg).entryList({"APP_DV_*.ini"});
    ASSERT_EQ(ini.size(), 1) << ini.join(' ').toStdString();
    // The settings name no folder: a sale point folder copied elsewhere (put back from a
    // backup on another disk) still starts and signs with its own phrase.
    EXPECT_FALSE(bytes(QDir(cfg).filePath(ini[0])).contains(QFile::encodeName(QDir(primeiro).absolutePath())));
    const QString copia = dir.filePath("copia");
    ASSERT_EQ(QProcess::execute("cp", {"-a", primeiro, copia}), 0);
    {
        const Saida s = corre({"--posto", copia, "u:[demo]", "auto"}, cfg);
        EXPECT_EQ(s.code, 0) << (s.out + s.err).toStdString();
        EXPECT_FALSE(s.err.contains("passaram a ser só do posto")) << s.err.toStdString();
    }
    {
        QSettings s(QDir(cfg).filePath(ini[0]), QSettings::IniFormat);
        // The first folder's own values, found by its signing key.
        const QByteArray pub = bytes(primeiro + "/mykeyPU.pem").replace('\r', QByteArray()).trimmed();
        const QString marca = QString::fromLatin1(QCryptographicHash::hash(pub, QCryptographicHash::Sha256).toHex().left(16));
        const QString frase = s.value("ASSINATURA/FRASE_" + marca).toString(), codigo = s.value("ASSINATURA/CODIGO_" + marca).toString();
        ASSERT_FALSE(frase.isEmpty());
        s.remove("ASSINATURA");
        s.setValue("ASSINATURA/FRASE", frase);
        s.setValue("ASSINATURA/CODIGO", codigo);
        s.sync();
    }
    const Saida outro = corre({"--posto", segundo, "u:[demo]", "auto"}, cfg);
    EXPECT_NE(outro.code, 0) << "the second folder took the first one's phrase";
    const Saida dividido = corre({"--posto", primeiro, "u:[demo]", "auto"}, cfg);
    EXPECT_EQ(dividido.code, 0) << (dividido.out + dividido.err).toStdString();
    EXPECT_TRUE(dividido.err.contains("passaram a ser só do posto da pasta " + QDir(primeiro).absolutePath())) << dividido.err.toStdString();
    const Saida depois = corre({"--posto", primeiro, "u:[demo]", "auto"}, cfg);
    EXPECT_EQ(depois.code, 0) << (depois.out + depois.err).toStdString();
    EXPECT_FALSE(depois.err.contains("passaram a ser só do posto")) << "split once";
}
