#include "base/ValoresPrograma.h"
#include "base/ExecutaEEspera.h"
#include "config/ConfigBase.h"
#include "exchange/mail/ClsEnviaEmail.h"
#include "exchange/mail/TolvCorreio.h"
#include "exchange/ServidorSMTP.h"
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "support/Feito.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <thread>
#include <atomic>
#include <mutex>
#include <QFileInfo>

namespace {

struct Repoe {
    DV2004RotinasBase::ValoresPrograma valores = DV2004RotinasBase::Valores();
    config::ConfigBase& c = config::configBase();
    QString smtp = c.EmailSMTP, nome = c.EmailNome, login = c.EmailLogin, senha = c.EmailSenha;
    bool ssl = c.EmailSSL, semTLS = c.EmailSemTLS;
    qint16 tipo = c.EmailTipo;
    ~Repoe()
    {
        DV2004RotinasBase::Valores() = valores;
        c.EmailSMTP = smtp, c.EmailNome = nome, c.EmailLogin = login, c.EmailSenha = senha, c.EmailSSL = ssl, c.EmailSemTLS = semTLS, c.EmailTipo = tipo;
    }
};

QByteArray anexoBinario()
{
    QByteArray b;
    for (int i = 0; i < 3000; ++i) b += char(i * 7 % 256);
    return b;
}

} // namespace

class EnviaEmailTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase();
        DV2004RotinasBase::Valores().PastaPrograma = pasta.path();
        ASSERT_TRUE(servidor.inicia("loja@kravelo.test", "s3gr3do!"));
        auto& c = config::configBase();
        c.EmailSMTP = servidor.endereco();
        c.EmailNome = "Loja Teste";
        c.EmailLogin = "loja@kravelo.test";
        c.EmailSenha = "s3gr3do!";
        c.EmailSSL = false;
        c.EmailSemTLS = true; // the loopback test server is a local relay without TLS
        c.EmailTipo = 0;
        escreve("msg.txt", "Bom dia,\r\nsegue o documento.\r\n");
        escreve("FT 1.pdf", anexoBinario());
        envio.AdoCn = &cn();
    }
    void escreve(const QString& nome, const QByteArray& b)
    {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    // The outside mail tool of this build, beside the program's files as it is installed.
    void instalaFerramenta()
    {
        const QString origem = QCoreApplication::applicationDirPath() + "/../src/TolvCorreio";
        ASSERT_TRUE(QFile::copy(origem, pasta.filePath("TolvCorreio"))) << origem.toStdString();
    }
    // A stand-in mail tool that runs the given shell line.
    void ferramentaFalsa(const QByteArray& linha)
    {
        QFile t(f("TolvCorreio"));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("#!/bin/sh\n" + linha + "\n");
        t.close();
        t.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString f(const QString& nome) const { return pasta.filePath(nome); }
    QString registo(int tipo, int id)
    {
        const auto rs = cn().Query("SELECT DocEmail, DtHrEmail, ToEmail FROM DocumentoSign WHERE IdDoc = ? AND Tipo = ?", {id, tipo});
        if (rs.Eof()) return "<none>";
        return rs.Text("DocEmail") + "|" + rs.Text("DtHrEmail") + "|" + rs.Text("ToEmail");
    }

    Repoe repoe;
    QTemporaryDir pasta;
    kvtest::ServidorSMTP servidor;
    ClsEnviaEmail envio;
};

// The program's own route: recipients of the three kinds, an HTML body with its line
// breaks, the attachment byte for byte, and the record of a document's e-mails.
TEST_P(EnviaEmailTest, ProgramRouteDeliversAndRecordsEachSend)
{
    ASSERT_TRUE(kvtest::feito(envio.EnviarMensagem("cliente@exemplo.pt", "copia@exemplo.pt", "oculta@exemplo.pt",
                                                   "Fatura FT 1 d'O Chico", f("msg.txt"), f("FT 1.pdf"), 0, 5)));
    const QJsonObject m = servidor.mensagem(1);
    EXPECT_TRUE(m["auth"].toBool());
    EXPECT_EQ(m["subject"].toString(), "Fatura FT 1 d'O Chico");
    EXPECT_EQ(m["to"].toString(), "cliente@exemplo.pt");
    EXPECT_EQ(m["cc"].toString(), "copia@exemplo.pt");
    EXPECT_EQ(m["bcc"].toString(), "");
    EXPECT_EQ(m["rcpt"].toVariant().toStringList(), QStringList({"cliente@exemplo.pt", "copia@exemplo.pt", "oculta@exemplo.pt"}));
    EXPECT_TRUE(m["fromHeader"].toString().contains("Loja Teste"));
    EXPECT_EQ(m["body"].toString().trimmed(), "Bom dia,<BR>segue o documento.<BR>");
    const QJsonArray a = m["attachments"].toArray();
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a[0]["name"].toString(), "FT 1.pdf");
    EXPECT_EQ(QByteArray::fromBase64(a[0]["data"].toString().toLatin1()), anexoBinario());

    const QString r1 = registo(0, 5);
    EXPECT_TRUE(r1.startsWith("1|")) << r1.toStdString();
    EXPECT_EQ(r1.section('|', 1, 1).size(), 19);

    // The second send updates the row: date alone, recipients cut to 60 characters.
    const QString muitos = "um@exemplo.pt; dois@exemplo.pt; tres@exemplo.pt; quatro@exemplo.pt";
    ASSERT_TRUE(kvtest::feito(envio.EnviarMensagem(muitos, "", "", "Segunda", f("msg.txt"), "", 0, 5)));
    EXPECT_EQ(servidor.mensagem(2)["rcpt"].toArray().size(), 4);
    EXPECT_EQ(servidor.mensagem(2)["attachments"].toArray().size(), 0);
    const QString r2 = registo(0, 5);
    EXPECT_EQ(r2.section('|', 0, 0), "2");
    EXPECT_EQ(r2.section('|', 1, 1).size(), 10);
    EXPECT_EQ(r2.section('|', 2), muitos.left(60));

    // A message of no document records nothing.
    ASSERT_TRUE(kvtest::feito(envio.EnviarMensagem("x@exemplo.pt", "", "", "Aviso", f("msg.txt"), "", -1, 0)));
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM DocumentoSign").toInt(), 1);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// A failed send says why, in Portuguese, and records nothing; nothing is shown from below the screen.
TEST_P(EnviaEmailTest, ProgramRouteFailureIsToldAndRecordsNothing)
{
    config::configBase().EmailSenha = "errada";
    const platform::Resultado r = envio.EnviarMensagem("cliente@exemplo.pt", "", "", "A", f("msg.txt"), "", 0, 5);
    EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
    EXPECT_TRUE(r.texto().startsWith("Falhou o envio do email: "));
    // In Portuguese only: what failed and what to do.
    EXPECT_TRUE(r.texto().contains(
        QStringLiteral("Utilizador ou palavra-passe recusados pelo servidor: a mensagem não foi enviada; verifique a conta configurada e repita.")))
        << r.texto().toStdString();
    EXPECT_FALSE(r.paraRegisto().contains("errada"));
    EXPECT_EQ(registo(0, 5), "<none>");

    config::configBase().EmailSenha = "s3gr3do!";
    const platform::Resultado semFicheiro = envio.EnviarMensagem("cliente@exemplo.pt", "", "", "A", f("nao-existe.txt"), "", 0, 5);
    EXPECT_EQ(semFicheiro.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(semFicheiro.texto().startsWith("Falhou o envio do email: ")) << semFicheiro.texto().toStdString();
    EXPECT_EQ(servidor.recebidas(), 0);

    // A login without this sale point's password is refused before anything goes.
    config::configBase().EmailSenha.clear();
    for (qint16 tipo : {0, 1}) {
        config::configBase().EmailTipo = tipo;
        if (tipo == 1) instalaFerramenta();
        EXPECT_EQ(kvtest::recusa(envio.EnviarMensagem("cliente@exemplo.pt", "", "", "A", f("msg.txt"), "", 0, 5)),
                  "Falhou o envio do email: a senha do servidor de correio não está guardada neste posto. Escreva-a em Configurar Empresa.");
    }
    EXPECT_EQ(servidor.recebidas(), 0);
    EXPECT_EQ(registo(0, 5), "<none>");
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('\n').toStdString();
}

// The outside tool gets the whole message on its line, sends it and removes the marker;
// a marker still there afterwards means the send failed.
TEST_P(EnviaEmailTest, ToolRouteSendsRemovesMarkerAndRecords)
{
    instalaFerramenta();
    config::configBase().EmailTipo = 1;
    escreve("guia.pdf", "GUIA");
    ASSERT_TRUE(kvtest::feito(envio.EnviarMensagemSMTP("cliente@exemplo.pt", "", "bcc@exemplo.pt", "Guia \"GT 3\"", f("msg.txt"),
                                                       f("FT 1.pdf"), f("guia.pdf"), 1, 9)));
    const QJsonObject m = servidor.mensagem(1);
    EXPECT_TRUE(m["auth"].toBool());
    EXPECT_EQ(m["subject"].toString(), "Guia 'GT 3'");
    EXPECT_EQ(m["rcpt"].toVariant().toStringList(), QStringList({"cliente@exemplo.pt", "bcc@exemplo.pt"}));
    const QJsonArray a = m["attachments"].toArray();
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(QByteArray::fromBase64(a[0]["data"].toString().toLatin1()), anexoBinario());
    EXPECT_EQ(a[1]["name"].toString(), "guia.pdf");
    EXPECT_FALSE(QFile::exists(f("T1_D9.txt")));
    EXPECT_TRUE(registo(1, 9).startsWith("1|"));

    // Through EnviarMensagem, on a server that refuses the login: the tool fails, told once with
    // its words; the marker is removed and nothing is recorded.
    config::configBase().EmailSenha = "errada";
    kvtest::dialogs().clear();
    const platform::Resultado recusado = envio.EnviarMensagem("cliente@exemplo.pt", "", "", "B", f("msg.txt"), "", 1, 10);
    EXPECT_EQ(recusado.tipo(), platform::Falha::Motor) << recusado.paraRegisto().toStdString();
    EXPECT_TRUE(recusado.texto().startsWith("EXECUÇÃO DE PROGRAMA EXTERNO: TolvCorreio falhou com o código 1"))
        << recusado.texto().toStdString();
    EXPECT_FALSE(QFile::exists(f("T1_D10.txt")));
    EXPECT_EQ(registo(1, 10), "<none>");

    // No document, no marker: the tool's exit code tells.
    const platform::Resultado semDoc = envio.EnviarMensagem("cliente@exemplo.pt", "", "", "C", f("msg.txt"), "", -1, 10);
    EXPECT_TRUE(semDoc.texto().startsWith("EXECUÇÃO DE PROGRAMA EXTERNO: TolvCorreio falhou com o código 1: "))
        << semDoc.texto().toStdString();
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('\n').toStdString();
    EXPECT_EQ(servidor.recebidas(), 1);
}

// A tool that ends well but leaves a document's marker did not send: never recorded as sent.
TEST_P(EnviaEmailTest, ToolThatLeavesTheMarkerIsNotRecordedAsSent)
{
    ferramentaFalsa("exit 0");
    const platform::Resultado r = envio.EnviarMensagemSMTP("a@exemplo.pt", "", "", "A", f("msg.txt"), "", "", 0, 4);
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_EQ(r.texto(), "Falhou o envio do email...");
    EXPECT_FALSE(QFile::exists(f("T0_D4.txt")));
    EXPECT_EQ(registo(0, 4), "<none>");
    // A message of no document: the tool's code 0 is its word that it went.
    EXPECT_TRUE(kvtest::feito(envio.EnviarMensagemSMTP("a@exemplo.pt", "", "", "A", f("msg.txt"), "", "", -1, 0)));
}

// A password the tool cannot be handed (blanks alone encipher to nothing) stops the send:
// an empty password file would send without it. The tool takes no empty one-time text's code.
TEST_P(EnviaEmailTest, PasswordThatCannotBeHandedOverStopsTheSend)
{
    instalaFerramenta();
    config::configBase().EmailTipo = 1;
    config::configBase().EmailSenha = "   ";
    kvtest::dialogs().clear();
    EXPECT_EQ(kvtest::recusa(envio.EnviarMensagemSMTP("cliente@exemplo.pt", "", "", "A", f("msg.txt"), "", "", 0, 6)),
              "Falhou o envio do email... Texto a encriptar vazio");
    EXPECT_EQ(servidor.recebidas(), 0);
    EXPECT_FALSE(ClsEnviaEmail::SenhaParaFerramenta("01-02-2024123410:11:12"));

    const platform::Resultado semCodigo = TolvCorreio::Executa({QString(), QStringLiteral("-000000"), "/MSG:" + f("msg.txt")}, pasta.path());
    EXPECT_EQ(semCodigo.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semCodigo.texto(), "Código de utilização inválido");
}

// While the tool sends, every process's command line on the machine is read over and over:
// neither the password nor its enciphered form is ever on one; the file that hands it over
// is its owner's alone and gone once the tool has run; the sender's name arrives whole.
TEST_P(EnviaEmailTest, ThePasswordIsOnNoCommandLineWhileMailGoesOut)
{
    instalaFerramenta();
    config::configBase().EmailNome = "Loja Exemplo Lda";
    const QByteArray pasta = QFile::encodeName(DV2004RotinasBase::PastaPrograma());
    std::atomic<bool> fim{false};
    std::atomic<int> vistas{0};
    QStringList achados, modos, ficheirosSenha;
    std::mutex m;
    std::thread leitor([&] {
        while (!fim) {
            for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile c("/proc/" + pid + "/cmdline");
                if (!c.open(QIODevice::ReadOnly)) continue;
                const QByteArray linha = c.readAll();
                // This test's own tool only: another test's may run beside it.
                if (!linha.contains("TolvCorreio") || !linha.contains(pasta)) continue;
                ++vistas;
                const QStringList partes = QString::fromUtf8(linha).split(QChar(0));
                std::lock_guard<std::mutex> g(m);
                if (linha.contains("s3gr3do!") || linha.contains("/PWD:")) achados << QString::fromUtf8(linha);
                for (const QString& p : partes) {
                    if (!p.startsWith("/PWDFILE:")) continue;
                    ficheirosSenha << p.mid(9);
                    const QFileInfo fi(p.mid(9));
                    if (fi.exists()) modos << QString::number(int(fi.permissions()), 16);
                }
                // Seen: the server may answer and the tool end.
                servidor.solta();
            }
        }
    });
    // The tool is held at its message until the scan has seen it, however slow the machine.
    servidor.segura();
    const platform::Resultado ok = envio.EnviarMensagemSMTP("cliente@exemplo.pt", "", "", "Fatura", f("msg.txt"), "", "", 0, 11);
    fim = true;
    leitor.join();
    ASSERT_TRUE(kvtest::feito(ok));
    EXPECT_GT(vistas.load(), 0) << "the tool's command line was never caught";
    EXPECT_TRUE(achados.isEmpty()) << achados.join('\n').toStdString();
    ASSERT_FALSE(ficheirosSenha.isEmpty());
    for (const QString& modo : modos)
        EXPECT_EQ(modo.toInt(nullptr, 16) & int(QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther), 0)
            << modo.toStdString();
    for (const QString& p : ficheirosSenha) EXPECT_FALSE(QFile::exists(p)) << p.toStdString();
    const QJsonObject msg = servidor.mensagem(1);
    EXPECT_TRUE(msg["auth"].toBool());
    EXPECT_TRUE(msg["fromHeader"].toString().contains("Loja Exemplo Lda")) << msg["fromHeader"].toString().toStdString();
}

// A mail tool that hangs is stopped at its limit, or at once by the operator's Cancelar;
// the send is a failure and records nothing.
TEST_P(EnviaEmailTest, HangingToolIsCancelledAndRecordsNothing)
{
    ferramentaFalsa("exec sleep 1000");
    kvtest::servicos().cancelaEspera = [](const QString& texto, qint64 ms) { return texto == "A aguardar TolvCorreio..." && ms >= 200; };
    const platform::Resultado r = envio.EnviarMensagemSMTP("a@exemplo.pt", "", "", "A", f("msg.txt"), "", "", 0, 4);
    kvtest::servicos().cancelaEspera = nullptr;
    EXPECT_EQ(r.tipo(), platform::Falha::Cancelada);
    EXPECT_EQ(r.texto().toStdString(), "EXECUÇÃO DE PROGRAMA EXTERNO: TolvCorreio foi interrompido pelo operador");
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    EXPECT_FALSE(QFile::exists(f("T0_D4.txt")));
    EXPECT_EQ(registo(0, 4), "<none>");
}

TEST_P(EnviaEmailTest, ToolMissingStartsNothing)
{
    const platform::Resultado r = envio.EnviarMensagemSMTP("a@exemplo.pt", "", "", "A", f("msg.txt"), "", "", 0, 3);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.texto(), "Mensagem não enviada: Ficheiro TolvCorreio.exe não existe na pasta da aplicação");
    EXPECT_FALSE(QFile::exists(f("T0_D3.txt")));
}

TEST_P(EnviaEmailTest, ToolCommandLine)
{
    auto& c = config::configBase();
    const QString unico = "01-02-20241234" "09:05:07";
    c.EmailSemTLS = false;
    QString l = ClsEnviaEmail::LinhaComando(unico, "a@x.pt", "", "", "S", "/m.txt", "", "", -1, 0);
    EXPECT_FALSE(l.contains(" /SSL:S"));
    EXPECT_FALSE(l.contains(" /SEMTLS:S"));
    EXPECT_FALSE(l.contains(" /CC:"));
    EXPECT_FALSE(l.contains(" /BCC:"));
    EXPECT_FALSE(l.contains(" /FILE:"));
    EXPECT_FALSE(l.contains(" /TAB:"));
    EXPECT_FALSE(l.contains("s3gr3do!"));
    EXPECT_FALSE(l.contains("/PWD"));
    // The sender's name between quotes: the tool gets it whole, blanks and all.
    EXPECT_TRUE(l.contains(" /HOST:" + c.EmailSMTP + " /NAME:\"Loja Teste\" /USER:loja@kravelo.test /V:S")) << l.toStdString();
    EXPECT_TRUE(l.endsWith(" /V:S /SUBJECT:\"S\" /HTML:S /TO:\"a@x.pt\" /MSG:\"/m.txt\"")) << l.toStdString();
    EXPECT_TRUE(DV2004RotinasBase::PartesLinhaComando(l).contains("/NAME:Loja Teste"));
    c.EmailSSL = true;
    l = ClsEnviaEmail::LinhaComando(unico, "a@x.pt", "c@x.pt", "b@x.pt", "S", "/m.txt", "/1.pdf", "/2.pdf", 0, 12, "/tmp/s f");
    EXPECT_TRUE(l.contains(" /USER:loja@kravelo.test /PWDFILE:\"/tmp/s f\" /V:S")) << l.toStdString();
    EXPECT_FALSE(l.contains("s3gr3do!"));
    const auto cifrada = ClsEnviaEmail::SenhaParaFerramenta(unico);
    ASSERT_TRUE(cifrada);
    EXPECT_FALSE(l.contains(*cifrada));
    EXPECT_TRUE(l.contains(" /BCC:\"b@x.pt\" /SUBJECT:\"S\" /HTML:S /SSL:S /CC:\"c@x.pt\" /FILE:\"/1.pdf\" /FILE:\"/2.pdf\""));
    EXPECT_TRUE(l.endsWith(" /TAB:\"0\" /DOCID:\"12\"")) << l.toStdString();
    // A local relay without TLS chosen on the screen reaches the tool too.
    c.EmailSSL = false;
    c.EmailSemTLS = true;
    l = ClsEnviaEmail::LinhaComando(unico, "a@x.pt", "", "", "S", "/m.txt", "", "", -1, 0);
    EXPECT_TRUE(l.contains(" /HTML:S /SEMTLS:S /TO:")) << l.toStdString();
    const QStringList p = DV2004RotinasBase::PartesLinhaComando(l);
    EXPECT_EQ(p[1], unico);
    EXPECT_EQ(p[2].size(), 10);
}

// Each statement of the record failed in turn leaves DocumentoSign as it was.
TEST_P(EnviaEmailTest, RecordFailureAtAnyStatementLeavesNothing)
{
    exec("INSERT INTO DocumentoSign (IdDoc, Tipo, DocSign, DocEmail, DtHrEmail, ToEmail) VALUES (7, 0, 0, 1, '2024-01-01 10:00:00', 'a@x.pt')");
    kvtest::CadaFalha falhas(cn());
    falhas.tabelas = {"DocumentoSign"};
    falhas.ignoradas = {"IdDocSign", "DtHrEmail"};
    falhas.escrita = [&] {
        ClsEnviaEmail e;
        e.AdoCn = &cn();
        const platform::Resultado r = e.EnviarMensagemSQL("b@exemplo.pt", "", "", "R", f("msg.txt"), "", 0, 7);
        if (!r) {
            EXPECT_TRUE(r.texto().startsWith("Registar email:")) << r.paraRegisto().toStdString();
            EXPECT_NE(r.tipo(), platform::Falha::Recusada) << "the engine's failure, not a refusal";
        }
        return r.ok();
    };
    falhas.repor = [&] { exec("UPDATE DocumentoSign SET DocEmail = 1, DtHrEmail = '2024-01-01 10:00:00', ToEmail = 'a@x.pt'"); };
    EXPECT_GT(falhas.corre(), 0);
    falhas.escrita = [&] {
        ClsEnviaEmail e;
        e.AdoCn = &cn();
        return e.EnviarMensagemSQL("b@exemplo.pt", "", "", "R", f("msg.txt"), "", 1, 8).ok();
    };
    falhas.repor = [&] { exec("DELETE FROM DocumentoSign WHERE Tipo = 1"); };
    EXPECT_GT(falhas.corre(), 0);
}

// A record whose commit went unanswered is told as uncertain, not as a plain failure: the
// operator looks before sending again.
TEST_P(EnviaEmailTest, RecordWhoseCommitGoesUnansweredIsUncertain)
{
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString())) << outra.lastError().toStdString();
    ClsEnviaEmail e;
    e.AdoCn = &outra;
    db::FaultInjection::loseMatching("^COMMIT", true, &outra);
    const platform::Resultado r = e.RegistarEnvioEmail(0, 9, "a@exemplo.pt");
    const bool perdeu = db::FaultInjection::fired();
    db::FaultInjection::clear();
    ASSERT_TRUE(perdeu);
    EXPECT_EQ(r.tipo(), platform::Falha::Incerta) << r.paraRegisto().toStdString();
    EXPECT_TRUE(r.texto().startsWith("Registar email:")) << r.texto().toStdString();
    EXPECT_TRUE(registo(0, 9).startsWith("1|")) << "the commit ran";
}

// Two sale points record the first e-mail of one document at once: the second waits for the
// first, finds its row, and counts on it; both sends are counted, neither is refused.
TEST_P(EnviaEmailTest, TwoSalePointsRecordingTheFirstEmailBothCount)
{
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString())) << outra.lastError().toStdString();
    outra.Query("SELECT * FROM DocumentoSign WHERE 1 = 0");
    auto t = std::make_unique<db::Transaccao>(cn());
    ASSERT_TRUE(kvtest::feito(envio.RegistarEnvioEmail(0, 9, "a@exemplo.pt")));
    platform::Resultado ok = platform::Resultado::falha(platform::Falha::Motor, "not run");
    std::atomic<bool> comecou{false};
    std::thread posto([&] {
        comecou = true;
        ClsEnviaEmail e;
        e.AdoCn = &outra;
        ok = e.RegistarEnvioEmail(0, 9, "b@exemplo.pt");
    });
    while (!comecou) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(t->Commit());
    t.reset();
    posto.join();
    EXPECT_TRUE(kvtest::feito(ok));
    EXPECT_TRUE(registo(0, 9).startsWith("2|")) << registo(0, 9).toStdString();
    EXPECT_TRUE(registo(0, 9).endsWith("|b@exemplo.pt")) << registo(0, 9).toStdString();
}

KV_ON_BOTH_ENGINES(EnviaEmailTest);
