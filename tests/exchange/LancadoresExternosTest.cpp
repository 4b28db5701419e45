#include "base/LigacaoFerramenta.h"
#include "base/RotinasDialogos.h"
#include "support/Feito.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "exchange/EmailDocumento.h"
#include "exchange/LancadoresExternos.h"
#include "users/cls2004UserFact.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

namespace {
// A run login of the company's own (its name made from the company's database).
bool ehLoginDeCorrida(const QString& nome)
{
    static const QRegularExpression forma(QStringLiteral("^kv_[a-z0-9_]+_corrida_[0-9a-f]{24}$"));
    return forma.match(nome).hasMatch();
}

// A stand-in tool: writes its arguments, one per line, to <name>.args in its folder.
void standIn(const QString& folder, const QString& name)
{
    QFile f(folder + u'/' + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList argsOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList l = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// A launcher's answer as the screens tell it; true when it was done.
bool naTela(const DV2004RotinasBase::Execucao& e)
{
    DV2004RotinasBase::MostraExecucao(e);
    return e.ok();
}
// The signer's the same way: the signed PDF's path, "" when it was not signed.
QString assinaNaTela(const QString& origem, int tipoDocumento, long idDocumento)
{
    const Brel2004Rotinas::AssinaturaPdf a = Brel2004Rotinas::AssinaPDF(origem, tipoDocumento, idDocumento);
    DV2004RotinasBase::MostraExecucao(a.falha());
    return a.assinado ? *a.assinado : QString();
}

struct ProgramScope {
    DV2004RotinasBase::ValoresPrograma saved = DV2004RotinasBase::Valores();
    ~ProgramScope() { DV2004RotinasBase::Valores() = saved; }
};
} // namespace

class LancadoresTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase();
        auto& v = DV2004RotinasBase::Valores();
        v.PastaPrograma = dir.path();
        // The test's own database: on PostgreSQL each run gets a login of its own there.
        v.LigacaoPrincipal = connectionString();
        v.TempoComando = 45;
        config::empresa().AppEmpNCtr = "PT 500 000.000";
        QDir().mkpath(dir.path() + "/Assinados");
        config::configBase().FTE = std::make_shared<PastaAssinados>(dir.path() + "/Assinados");
    }
    void TearDown() override
    {
        config::configBase().FTE = fteAntes;
        kvtest::DbTest::TearDown();
    }
    std::shared_ptr<config::FTEletronica> fteAntes = config::configBase().FTE;
    // The signing settings with the folder the shop chose for the signed files.
    struct PastaAssinados : config::FTEletronica {
        explicit PastaAssinados(QString p) : pasta(std::move(p)) {}
        QString PastaDestino() const override { return pasta; }
        QString pasta;
    };
    QTemporaryDir dir;
    ProgramScope scope;
};

TEST_P(LancadoresTest, TaxFreeCommandLineAndSupportColumns)
{
    standIn(dir.path(), "TolvIsencao");
    exec("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, SAFTTipoDoc) VALUES (1, 'FT', 1)");
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, SAFT_TxtNo) VALUES (7, 1, ' FT A/15 ')");
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc) VALUES (8, 1)");
    // The company's card as the program read it: the support columns are copied from it.
    exec(QStringLiteral("INSERT INTO Config (Id, NomeEmpresa, NumCtrEmpresa) VALUES (2, '%1', '%2')")
             .arg(QString(config::empresa().AppEmpresa).replace(u'\'', QStringLiteral("''")), config::empresa().AppEmpNCtr));
    config::configBase().eTaxFreeNIF = "123";
    config::configBase().eTaxFreePasta = "";
    EXPECT_EQ(Brel2004Rotinas::NomeFicheiroTaxFree(7, cn()), "FT_A15");

    naTela(Brel2004Rotinas::ExecutaTaxFree(7, cn()));
    const QStringList a = argsOf(dir.path() + "/TolvIsencao.args");
    ASSERT_EQ(a.size(), 10) << a.join('|').toStdString();
    EXPECT_EQ(a[0], "v1B.XML.TAXF1");
    EXPECT_TRUE(a[4].startsWith("[DV]"));
    if (engine() == db::Engine::PostgreSQL) {
        // The run's own login: never the sale point's name nor password.
        EXPECT_EQ(a.mid(1, 2), QStringList({cn().params().host, cn().params().database}));
        EXPECT_TRUE(ehLoginDeCorrida(a[3])) << a[3].toStdString();
        EXPECT_FALSE(a.join(' ').contains(cn().params().password));
        EXPECT_EQ(DV2004RotinasBase::DecifraSenhaLigacao(a[4]).size(), 64);
    }
    EXPECT_EQ(a.mid(5), QStringList({"45", "7", "FT_A15", "NIF123", "P:"}));
    EXPECT_EQ(cn().Scalar("SELECT NIF FROM Config WHERE Id = 2").toString(), "PT 500 000.000");

    kvtest::dialogs().clear();
    EXPECT_FALSE(naTela(Brel2004Rotinas::ExecutaTaxFree(8, cn())));
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Não foi possível geral o nome para o ficheiro eTaxFree...");
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, "info");
    EXPECT_EQ(kvtest::dialogs().calls[0].style, 64); // kind 1, information
}

// Support columns that cannot be written stop the send before the tool, told in the error
// dialog as before with the engine's words in the log.
TEST_P(LancadoresTest, TaxFreeStopsWhenTheSupportColumnsFail)
{
    standIn(dir.path(), "TolvIsencao");
    exec("DROP TABLE Config");
    kvtest::dialogs().clear();
    const platform::Resultado r = Brel2004Rotinas::GeraCamposApoioEnvio(cn());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_EQ(r.texto(), "FALHA AO GERAR CAMPO DE APOIO PARA ENVIO DE DADOS");
    EXPECT_FALSE(r.textoMotor().isEmpty());
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    naTela(Brel2004Rotinas::ExecutaTaxFree(7, cn()));
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "FALHA AO GERAR CAMPO DE APOIO PARA ENVIO DE DADOS");
    EXPECT_EQ(kvtest::dialogs().calls[0].description, r.textoMotor());
    EXPECT_FALSE(QFile::exists(dir.path() + "/TolvIsencao.args"));
}

// A variable of the environment for the life of the object.
struct Ambiente {
    const char* nome;
    Ambiente(const char* n, const QString& valor) : nome(n) { qputenv(n, valor.toLocal8Bit()); }
    ~Ambiente() { qunsetenv(nome); }
};

// Whatever opens to the password: the argument itself, or what "[DV]" + cipher deciphers to.
bool abrePara(const QStringList& argumentos, const QString& senha)
{
    return std::any_of(argumentos.begin(), argumentos.end(), [&](const QString& a) {
        return a.contains(senha) || (a.startsWith("[DV]") && DV2004RotinasBase::DecifraSenhaLigacao(a) == senha);
    });
}

TEST_P(LancadoresTest, TransportDocumentAndPdfSigning)
{
    // The sender is the echoing stand-in: its arguments and its standard input come back.
    ASSERT_TRUE(QFile::link(KV_ECO_ARGUMENTOS, dir.path() + "/TolvEnvio"));
    const Ambiente saida("KV_ECO_SAIDA", dir.path() + "/TolvEnvio.args");
    const Ambiente entrada("KV_ECO_ENTRADA", dir.path() + "/TolvEnvio.entrada");
    config::configBase().At_User = "500000000/1";
    config::configBase().At_Senha = "senha AT ç";
    users::userFact().CODIGO = "OP1";
    naTela(Brel2004Rotinas::EnviaGuiaAT(77));
    EXPECT_TRUE(QFile::exists(dir.path() + "/EVWS_77.txt"));
    const QStringList g = argsOf(dir.path() + "/TolvEnvio.args");
    ASSERT_EQ(g.size(), 13) << g.join('|').toStdString();
    EXPECT_EQ(g[6], "PT500000.000");
    EXPECT_EQ(g.mid(7, 4), QStringList({"0", "77", "500000000/1", "[DV]"}));
    EXPECT_FALSE(abrePara(g, "senha AT ç"));
    EXPECT_EQ(g.mid(11), QStringList({"OP1", "0"}));
    QFile recebida(dir.path() + "/TolvEnvio.entrada");
    ASSERT_TRUE(recebida.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(recebida.readAll()), "senha AT ç\n");

    QDir().mkpath(dir.path() + "/Assinar");
    standIn(dir.path() + "/Assinar", "TolvAssina");
    DV2004RotinasBase::Valores().ModoTesteFTE = true;
    const QString assinado = assinaNaTela("/docs/Fatura 12.pdf", 0, 5);
    EXPECT_TRUE(assinado.endsWith("/Fatura 12_Assinado.pdf")) << assinado.toStdString();
    const QStringList p = argsOf(dir.path() + "/Assinar/TolvAssina.args");
    ASSERT_EQ(p.size(), 13) << p.join('|').toStdString();
    EXPECT_EQ(p.mid(6), QStringList({"PT500000000", "S", "PDF", "/docs/Fatura 12.pdf", assinado, "0", "5"}));

    EXPECT_EQ(assinado, dir.path() + "/Assinados/Fatura 12_Assinado.pdf");

    // What keeps a PDF from being signed, each in the box it was always told in: a name too
    // long or too short refused before the signer runs.
    const struct {
        QString origem;
        const char* kind;
        int numeroOuEstilo; // the error dialog's number, the information dialog's style (kind 4: 16, stop)
        const char* mensagem;
        const char* descricao;
    } recusas[] = {
        {"/d/" + QString(600, u'x') + ".pdf", "info", 16, "Nome do documento assinado excede os 500 carateres, verifique configurações...", ""},
        {"a.p", "error", 5, "Não foi possível abrir TolvAssinaPdf.exe", "Invalid procedure call or argument"},
    };
    for (const auto& c : recusas) {
        SCOPED_TRACE(c.mensagem);
        QFile::remove(dir.path() + "/Assinar/TolvAssina.args");
        const Brel2004Rotinas::AssinaturaPdf a = Brel2004Rotinas::AssinaPDF(c.origem, 0, 5);
        ASSERT_FALSE(a.assinado);
        EXPECT_EQ(a.assinado.resultado().tipo(), platform::Falha::Recusada);
        kvtest::dialogs().clear();
        DV2004RotinasBase::MostraExecucao(a.falha());
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
        const auto& caixa = kvtest::dialogs().calls[0];
        EXPECT_EQ(caixa.kind, c.kind);
        EXPECT_EQ(caixa.message, QString::fromUtf8(c.mensagem));
        if (caixa.kind == "info") {
            EXPECT_EQ(caixa.style, c.numeroOuEstilo);
            EXPECT_EQ(caixa.title, "Dorvamelix");
        } else {
            EXPECT_EQ(caixa.number, c.numeroOuEstilo);
            EXPECT_EQ(caixa.description, QString::fromUtf8(c.descricao));
        }
        EXPECT_FALSE(QFile::exists(dir.path() + "/Assinar/TolvAssina.args"));
    }

    // No folder chosen, or one that is not there: refused, saying so, and the signer not run.
    for (const QString& pasta : {QString(), dir.path() + "/nao-ha"}) {
        QFile::remove(dir.path() + "/Assinar/TolvAssina.args");
        config::configBase().FTE = std::make_shared<PastaAssinados>(pasta);
        kvtest::dialogs().clear();
        EXPECT_TRUE(assinaNaTela("/docs/Fatura 12.pdf", 0, 5).isEmpty());
        EXPECT_TRUE(kvtest::dialogs().messages().join(' ').contains("Documento não assinado: a pasta de destino dos documentos assinados"))
            << kvtest::dialogs().messages().join(' ').toStdString();
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
        EXPECT_EQ(kvtest::dialogs().calls[0].kind, "info");
        EXPECT_EQ(kvtest::dialogs().calls[0].style, 16); // kind 4, stop
        EXPECT_FALSE(QFile::exists(dir.path() + "/Assinar/TolvAssina.args"));
    }
}

// The tools read their arguments by position: whatever is empty keeps its place, and on
// SQLite the database argument is the file.
TEST_P(LancadoresTest, EveryArgumentKeepsItsPosition)
{
    standIn(dir.path(), "TolvIsencao");
    standIn(dir.path(), "TolvEnvio");
    QDir().mkpath(dir.path() + "/Assinar");
    standIn(dir.path() + "/Assinar", "TolvAssina");
    exec("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, SAFTTipoDoc) VALUES (1, 'FT', 1)");
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, SAFT_TxtNo) VALUES (7, 1, 'FT A/15')");
    auto& c = config::configBase();
    c.eTaxFreeNIF = "123";
    c.eTaxFreePasta = "";
    c.At_User = "";
    c.At_Senha = "";
    users::userFact().CODIGO = "";
    const QString ficheiro = dir.path() + "/Dados Loja/loja.db";

    struct Caso {
        const char* nome;
        QString ligacao;
        QStringList cabeca; // server, database, user
        QString senha;      // "" when none
    };
    std::vector<Caso> casos{{"SQLite without password", "Provider=SQLite;Data Source=" + ficheiro, {"", ficheiro, ""}, ""}};
    // On PostgreSQL the run's own login, never the sale point's (its name and password below).
    const db::ConnectionParams pg = cn().params();
    if (engine() == db::Engine::PostgreSQL) casos.push_back({"PostgreSQL", connectionString(), {pg.host, pg.database, "kv_corrida_"}, "*"});
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        DV2004RotinasBase::Valores().LigacaoPrincipal = k.ligacao;
        naTela(Brel2004Rotinas::ExecutaTaxFree(7, cn()));
        naTela(Brel2004Rotinas::EnviaGuiaAT(77));
        const QString assinado = assinaNaTela("/docs/a.pdf", 0, 5);
        ASSERT_FALSE(assinado.isEmpty());
        const struct {
            QString ficheiroArgs;
            QString trabalho;
            QStringList resto; // after the time-out
        } ferramentas[] = {
            {"/TolvIsencao.args", "v1B.XML.TAXF1", {"7", "FT_A15", "NIF123", "P:"}},
            {"/TolvEnvio.args", "v21.WSGT.AT", {"PT500000.000", "0", "77", "", "[DV]", "", "0"}},
            {"/Assinar/TolvAssina.args", "v1A.DIGITAL.SIGN", {"PT500000000", "N", "PDF", "/docs/a.pdf", assinado, "0", "5"}},
        };
        for (const auto& f : ferramentas) {
            SCOPED_TRACE(f.trabalho.toStdString());
            const QStringList a = argsOf(dir.path() + f.ficheiroArgs);
            ASSERT_EQ(a.size(), 6 + f.resto.size()) << a.join('|').toStdString();
            EXPECT_EQ(a[0], f.trabalho);
            EXPECT_EQ(a.mid(1, 2), k.cabeca.mid(0, 2));
            if (k.senha.isEmpty()) {
                EXPECT_EQ(a[3], k.cabeca[2]);
                EXPECT_EQ(a[4], "[DV]");
            } else {
                EXPECT_TRUE(ehLoginDeCorrida(a[3])) << a[3].toStdString();
                const QString senha = DV2004RotinasBase::DecifraSenhaLigacao(a[4]);
                EXPECT_EQ(senha.size(), 64);
                EXPECT_NE(senha, pg.password);
            }
            EXPECT_EQ(a[5], "45");
            EXPECT_EQ(a.mid(6), f.resto);
        }
    }
}

namespace {
// A stand-in tool that stays running: its standard input into <name>.entrada, its command line
// as another local user reads it from /proc/<pid>/cmdline into <name>.cmdline, then it waits for <name>.fim (a minute at most).
void standInQueEspera(const QString& folder, const QString& name)
{
    QFile f(folder + u'/' + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\ncat > \"$0.entrada\"\ncat /proc/$$/cmdline > \"$0.tmp\" && mv \"$0.tmp\" \"$0.cmdline\"\n"
            "n=0; while [ ! -e \"$0.fim\" ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// psql as user/password on the test's database: its exit code (0: the statement ran).
int psqlComo(const db::ConnectionParams& p, const QString& utilizador, const QString& senha, const QString& sql, QString* erro)
{
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), senha);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    psql.setProcessEnvironment(env);
    psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-w"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                        QStringLiteral("-h"), p.host, QStringLiteral("-p"), QString::number(p.port), QStringLiteral("-U"), utilizador,
                                        QStringLiteral("-d"), p.database, QStringLiteral("-c"), sql});
    if (!psql.waitForFinished(30000)) return -1;
    if (erro) *erro = QString::fromUtf8(psql.readAllStandardError()).trimmed();
    return psql.exitStatus() == QProcess::NormalExit ? psql.exitCode() : -1;
}
} // namespace

// What another local user reads of a running tool's command line: a login of the run's own,
// which reads (the PDF signer) or reads and writes only the tax authority's answers (the
// transport-document sender), and opens nothing once the run has ended; the tax authority's
// password is never there, on either engine: the sender gets it on its input.
TEST_P(LancadoresTest, AToolsCommandLineOpensOnlyWhatTheToolNeedsAndNothingAfterItsRun)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    config::configBase().At_User = "500000000/1";
    config::configBase().At_Senha = "senhaAT-secreta";
    QDir().mkpath(dir.path() + "/Assinar");
    standInQueEspera(dir.path() + "/Assinar", "TolvAssina");
    standInQueEspera(dir.path(), "TolvEnvio");
    exec("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, SAFTTipoDoc) VALUES (1, 'FT', 1)");
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, SAFT_TxtNo) VALUES (7, 1, 'FT A/15')");
    const db::ConnectionParams p = cn().params();
    struct Caso {
        const char* nome;
        QString ferramenta;
        std::function<void()> corre;
        std::vector<std::pair<QString, bool>> sql; // statement, may it run
    };
    const std::vector<std::pair<QString, bool>> leituras{{"SELECT COUNT(*) FROM Documento", true},
                                                         {"UPDATE Documento SET ObsDoc = 'x' WHERE IdDocumento = 7", false},
                                                         {"INSERT INTO Familia (CodFamilia) VALUES ('FORA')", false},
                                                         {"DELETE FROM Documento", false},
                                                         {"TRUNCATE DocumentoEnvioE", false},
                                                         {"CREATE TABLE kv_trabalho.Z_FORA (n integer)", false},
                                                         {"SELECT kv_ferramenta_abre('envio', 60)", false}};
    std::vector<std::pair<QString, bool>> envios = leituras;
    envios.push_back({"INSERT INTO DocumentoEnvioE (IdDocumento, Resposta) VALUES (7, 1)", true});
    const std::vector<Caso> casos{
        {"PDF signer", dir.path() + "/Assinar/TolvAssina", [] { assinaNaTela("/docs/a.pdf", 0, 7); }, leituras},
        {"transport-document sender", dir.path() + "/TolvEnvio", [] { naTela(Brel2004Rotinas::EnviaGuiaAT(7)); }, envios},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const bool envio = c.ferramenta.endsWith("TolvEnvio");
        // SQLite: the tools get the file and no login; only the sender has a password to keep.
        if (!pg && !envio) continue;
        QStringList linha;
        std::vector<std::pair<QString, int>> vistos;
        int outroDurante = 0, outroDepois = 0;
        bool fechada = false;
        // While the tool runs: the tool connects with its command line's login (played here),
        // and what that opens; another local user who read the same line gets nothing, while
        // the tool holds it nor after it let it go.
        std::thread leitor([&] {
            QElapsedTimer t;
            t.start();
            while (!QFile::exists(c.ferramenta + ".cmdline") && t.elapsed() < 60000) QThread::msleep(20);
            QFile f(c.ferramenta + ".cmdline");
            if (f.open(QIODevice::ReadOnly)) linha = QString::fromUtf8(f.readAll()).split(QChar(0));
            if (pg && linha.size() > 6) {
                const QString senha = DV2004RotinasBase::DecifraSenhaLigacao(linha[6]);
                db::Connection ferramenta;
                if (ferramenta.Open(QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5")
                                        .arg(p.host)
                                        .arg(p.port)
                                        .arg(p.database, linha[5], senha))) {
                    // The sale point sees its tool holding the login, which then takes no other.
                    while (ferramenta.Scalar("SELECT rolcanlogin FROM pg_roles WHERE rolname = current_user").toBool() && t.elapsed() < 60000)
                        QThread::msleep(20);
                    fechada = !ferramenta.Scalar("SELECT rolcanlogin FROM pg_roles WHERE rolname = current_user").toBool();
                    outroDurante = psqlComo(p, linha[5], senha, "SELECT 1", nullptr);
                    for (const auto& [sql, pode] : c.sql) vistos.push_back({sql, ferramenta.Execute(sql) >= 0 ? 0 : 1});
                    ferramenta.Close();
                    outroDepois = psqlComo(p, linha[5], senha, "SELECT 1", nullptr);
                }
            }
            QFile fim(c.ferramenta + ".fim");
            fim.open(QIODevice::WriteOnly);
        });
        c.corre();
        leitor.join();
        QFile::remove(c.ferramenta + ".fim");
        QFile::remove(c.ferramenta + ".cmdline");
        // /bin/sh, the tool, the job, the server, the database, the login, its password.
        ASSERT_GT(linha.size(), 6) << linha.join('|').toStdString();
        QFile recebida(c.ferramenta + ".entrada");
        ASSERT_TRUE(recebida.open(QIODevice::ReadOnly));
        EXPECT_EQ(recebida.readAll(), envio ? QByteArray("senhaAT-secreta\n") : QByteArray());
        EXPECT_FALSE(abrePara(linha, "senhaAT-secreta")) << linha.join('|').toStdString();
        if (envio) {
            // /bin/sh, the tool, ..., the tax authority's user, the empty place of its password.
            ASSERT_GT(linha.size(), 12) << linha.join('|').toStdString();
            EXPECT_EQ(linha.mid(11, 2), QStringList({"500000000/1", "[DV]"}));
        }
        if (!pg) continue;
        EXPECT_TRUE(ehLoginDeCorrida(linha[5])) << linha[5].toStdString();
        EXPECT_NE(linha[5], p.user);
        const QString senha = DV2004RotinasBase::DecifraSenhaLigacao(linha[6]);
        EXPECT_NE(senha, p.password);
        ASSERT_EQ(vistos.size(), c.sql.size());
        for (size_t i = 0; i < vistos.size(); ++i)
            EXPECT_EQ(vistos[i].second == 0, c.sql[i].second) << vistos[i].first.toStdString();
        EXPECT_TRUE(fechada) << "the login still takes connections while its tool holds one";
        EXPECT_NE(outroDurante, 0);
        EXPECT_NE(outroDepois, 0);
        // After the run the same command line opens nothing.
        QString erro;
        EXPECT_NE(psqlComo(p, linha[5], senha, "SELECT 1", &erro), 0);
        EXPECT_FALSE(cn().Scalar("SELECT 1 FROM pg_roles WHERE rolname = ?", {linha[5]}).isValid());
    }
}

// A run's login the server cannot make stops the tool: the server's failure with its words
// apart, and no login is left as the run's. SQLite has nothing to make.
TEST_P(LancadoresTest, ALoginThatCannotBeMadeIsTheServersFailure)
{
    db::ConnectionParams p = cn().params();
    if (engine() == db::Engine::PostgreSQL) p.database = QStringLiteral("kv_nao_existe_base");
    DV2004RotinasBase::LigacaoFerramenta acesso(DV2004RotinasBase::LigacaoFerramenta::Papel::Leitura, 60, p);
    const platform::Resultado aberto = acesso.abre();
    EXPECT_EQ(DV2004RotinasBase::LigacaoFerramenta::corrente(), nullptr);
    if (engine() != db::Engine::PostgreSQL) {
        EXPECT_TRUE(aberto) << aberto.paraRegisto().toStdString();
        return;
    }
    EXPECT_EQ(aberto.tipo(), platform::Falha::Motor);
    EXPECT_EQ(aberto.texto(), "Não foi possível preparar o acesso da ferramenta à base de dados (leitura)");
    EXPECT_TRUE(aberto.textoMotor().contains("kv_nao_existe_base")) << aberto.textoMotor().toStdString();
}

// A tool that never takes its run's connection (someone else may hold it, or it would be
// free to anyone who read the command line) is ended at the limit, saying so, and its login
// dropped.
TEST_P(LancadoresTest, AToolThatNeverTakesItsConnectionIsEnded)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite: the tools get the file";
    QDir().mkpath(dir.path() + "/Assinar");
    standInQueEspera(dir.path() + "/Assinar", "TolvAssina");
    DV2004RotinasBase::LigacaoFerramenta::DefineSegundosLigacao(2);
    const auto repoe = qScopeGuard([] { DV2004RotinasBase::LigacaoFerramenta::DefineSegundosLigacao(0); });
    kvtest::dialogs().clear();
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(assinaNaTela("/docs/a.pdf", 0, 7).isEmpty());
    EXPECT_LT(t.elapsed(), 50000) << "ended at its connection's limit, not the tool's";
    EXPECT_EQ(kvtest::dialogs().messages(),
              QStringList({"EXECUÇÃO DE PROGRAMA EXTERNO: TolvAssina não se ligou à base de dados em 2 segundos com o acesso desta execução: "
                           "foi interrompido e o acesso apagado"}));
    QFile f(dir.path() + "/Assinar/TolvAssina.cmdline");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linha = QString::fromUtf8(f.readAll()).split(QChar(0));
    ASSERT_GT(linha.size(), 6);
    EXPECT_FALSE(cn().Scalar("SELECT 1 FROM pg_roles WHERE rolname = ?", {linha[5]}).isValid());
}

TEST_P(LancadoresTest, MissingToolIsReported)
{
    kvtest::dialogs().clear();
    // A signer that cannot be started signs nothing: the caller must not count the PDF signed.
    EXPECT_TRUE(assinaNaTela("/docs/a.pdf", 1, 9).isEmpty());
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    EXPECT_TRUE(kvtest::dialogs().calls[0].message.startsWith("EXECUÇÃO DE PROGRAMA EXTERNO: "));
    kvtest::dialogs().clear();
    const platform::Resultado semFerramenta = DV2004RotinasBase::EnviaEmailSMTP("s", "m", "", "a@b.pt", "", "");
    EXPECT_EQ(semFerramenta.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semFerramenta.texto(), "Mensagem não enviada: Ficheiro TolvCorreio.exe não existe na pasta da aplicação");
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// A tool that ends with an error code is a failure named with what it wrote, never a success.
TEST_P(LancadoresTest, FailingToolIsReportedNotSigned)
{
    const auto falha = [](const QString& ficheiro) {
        QFile f(ficheiro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho 'certificado expirado' >&2\nexit 2\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    QDir().mkpath(dir.path() + "/Assinar");
    falha(dir.path() + "/Assinar/TolvAssina");
    falha(dir.path() + "/TolvEnvio");
    kvtest::dialogs().clear();
    EXPECT_TRUE(assinaNaTela("/docs/a.pdf", 1, 9).isEmpty());
    EXPECT_FALSE(naTela(Brel2004Rotinas::EnviaGuiaAT(78)));
    EXPECT_EQ(kvtest::dialogs().messages(),
              QStringList({"EXECUÇÃO DE PROGRAMA EXTERNO: TolvAssina falhou com o código 2: certificado expirado",
                           "EXECUÇÃO DE PROGRAMA EXTERNO: TolvEnvio falhou com o código 2: certificado expirado"}));
    // The tool's exit code is the dialog's number and what it wrote its description, as always.
    for (const auto& c : kvtest::dialogs().calls) {
        EXPECT_EQ(c.number, 2);
        EXPECT_EQ(c.description, "certificado expirado");
    }
    // The mail tool's failure is answered with the same text, its standard error apart.
    falha(dir.path() + "/TolvCorreio");
    kvtest::dialogs().clear();
    const platform::Resultado correio = DV2004RotinasBase::EnviaEmailSMTP("s", "m", "", "a@b.pt", "", "");
    EXPECT_EQ(correio.tipo(), platform::Falha::Motor);
    EXPECT_EQ(correio.texto().toStdString(), "EXECUÇÃO DE PROGRAMA EXTERNO: TolvCorreio falhou com o código 2: certificado expirado");
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

TEST_P(LancadoresTest, EmailTextsFromTemplates)
{
    config::configBase().VendasFormato = "#,##0.00";
    exec("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, SAFTTipoDoc, AssEmailTipoDoc, MsgEmailTipoDoc, CcEmailTipoDoc) "
         "VALUES (1, 'FT', 1, ' Fatura ![NT] de ![DE] ', 'N6=![N6] N8=![N8] EC=![EC] TT=![TT] ![nt]', 'cc@x.pt')");
    exec("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, SAFTTipoDoc) VALUES (2, 'NE', 31)");
    exec("INSERT INTO Fornecedor (IdEntidade, CodEntidade) VALUES (3, 'F001')");
    // Open and unsigned in series that sign: the owner's doing (no company login stores one).
    execDono("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, TotDoc, IdEntidade, TipoDestDocumento) "
             "VALUES (1, 1, 42, 'FT A/15', '2024-03-05', 1234.5, 3, 2)");
    execDono("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento) VALUES (2, 2, 1234567)");
    Brel2004Rotinas::EmailDocumento e;
    ASSERT_TRUE(kvtest::feito(Brel2004Rotinas::PreparaEmailDocumento(cn(), 0, 1), e));
    EXPECT_EQ(e.assunto, "Fatura FT A/15 de 05/03/2024");
    EXPECT_EQ(e.mensagem, "N6=000042 N8=00000042 EC=F001 TT=1.234,50 ![nt]");
    EXPECT_EQ(e.cc, "cc@x.pt");
    ASSERT_TRUE(kvtest::feito(Brel2004Rotinas::PreparaEmailDocumento(cn(), 0, 2), e));
    EXPECT_EQ(e.assunto, "");
    EXPECT_EQ(kvtest::recusa(Brel2004Rotinas::PreparaEmailDocumento(cn(), 0, 99).resultado()), "Documento não encontrado");

    auto& c = config::configBase();
    c.EmailSMTP = "smtp.x";
    c.EmailNome = "Loja";
    c.EmailLogin = "u";
    c.EmailSenha = "pw";
    c.EmailBCC = "";
    c.EmailSSL = false;
    const QString linha = DV2004RotinasBase::LinhaComandoEmailSMTP("01-02-2024123410:11:12", "Assunto", "/tmp/m.txt", "", "a@b.pt", "", "bcc@x");
    EXPECT_FALSE(linha.contains("/BCC:"));
    EXPECT_FALSE(linha.contains("/SSL:S"));
    EXPECT_FALSE(linha.contains("/CC:"));
    EXPECT_FALSE(linha.contains("/FILE:"));
    EXPECT_TRUE(linha.endsWith(" /HTML:S /TO:\"a@b.pt\" /MSG:\"/tmp/m.txt\""));
    c.EmailBCC = "empresa@x";
    c.EmailSSL = true;
    EXPECT_TRUE(DV2004RotinasBase::LinhaComandoEmailSMTP("t", "A", "m", "f.pdf", "a", "c", "").contains(" /BCC:\"\" /SUBJECT:\"A\" /HTML:S /SSL:S /CC:\"c\" /FILE:\"f.pdf\""));
    const QString unico = DV2004RotinasBase::TextoUnicoEmail(QDateTime(QDate(2024, 2, 1), QTime(9, 5, 7)));
    EXPECT_EQ(unico.size(), 22);
    EXPECT_TRUE(unico.startsWith("02-01-2024"));
    EXPECT_TRUE(unico.endsWith("09:05:07"));
}

KV_ON_BOTH_ENGINES(LancadoresTest);
