// The one runner of the outside tools: a limit, the exit code and standard error read, the
// wait shown with its Cancelar, and every failure named in Portuguese.
#include "base/ExecutaEEspera.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>

namespace {

class ExecutaEEsperaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        kvtest::dialogs().clear();
        kvtest::servicos().clear();
        ferramenta("bem", "exit 0");
        ferramenta("falha", "echo 'a preparar' >&2\necho 'chave de acesso em falta' >&2\nexit 3");
        // Sleeps for ever in a child of its own, as a tool waiting on a silent server does.
        ferramenta("pendura", "sleep 1000 &\necho $! > \"$0.filho\"\nwait");
    }
    void TearDown() override { kvtest::servicos().clear(); }
    void ferramenta(const QString& nome, const QByteArray& corpo)
    {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + corpo + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString f(const QString& nome) const { return pasta.filePath(nome); }
    QTemporaryDir pasta;
};

} // namespace

TEST_F(ExecutaEEsperaTest, EachEndOfAToolIsNamed)
{
    const struct {
        const char* caso;
        QString linha;
        int limite;
        bool ok;
        const char* mensagem;
        const char* descricao;
    } casos[] = {
        {"success", DV2004RotinasBase::ArgumentoLinha(f("bem")) + " a b", 10, true, "", ""},
        {"exit code and standard error", f("falha"), 10, false,
         "EXECUÇÃO DE PROGRAMA EXTERNO: falha falhou com o código 3: chave de acesso em falta",
         "a preparar\nchave de acesso em falta"},
        {"a hanging tool stops at the limit", f("pendura"), 2, false,
         "EXECUÇÃO DE PROGRAMA EXTERNO: pendura não terminou em 2 segundos e foi interrompido", ""},
        {"a tool that is not there", f("nao-existe.exe"), 10, false, "EXECUÇÃO DE PROGRAMA EXTERNO: não foi possível iniciar nao-existe", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        kvtest::dialogs().clear();
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(DV2004RotinasBase::ExecutaEEspera(c.linha, c.limite), c.ok);
        EXPECT_LT(t.elapsed(), (c.limite + 8) * 1000);
        if (c.ok) {
            EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'|').toStdString();
            continue;
        }
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
        EXPECT_TRUE(kvtest::dialogs().calls[0].message.startsWith(QString::fromUtf8(c.mensagem)))
            << kvtest::dialogs().calls[0].message.toStdString();
        if (*c.descricao) EXPECT_EQ(kvtest::dialogs().calls[0].description, QString::fromUtf8(c.descricao));
    }
    // What the hanging tool started was stopped with it.
    QFile filho(f("pendura.filho"));
    ASSERT_TRUE(filho.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(filho.readAll().trimmed().toInt());
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 50 && ::kill(pid, 0) == 0; ++i) ::usleep(100000);
    EXPECT_NE(::kill(pid, 0), 0) << "the tool's child still runs";
}

// The wait is shown with its limit; the operator's Cancelar stops the tool at once.
TEST_F(ExecutaEEsperaTest, CancelStopsTheToolAndSaysSo)
{
    kvtest::servicos().cancelaEspera = [](const QString&, qint64 ms) { return ms >= 300; };
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(DV2004RotinasBase::ExecutaEEspera(f("pendura"), 60));
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_EQ(kvtest::servicos().esperas, QStringList{"A aguardar pendura... 60000"});
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"EXECUÇÃO DE PROGRAMA EXTERNO: pendura foi interrompido pelo operador"});
}

// The runner without messages: the exit code, or -1 with the reason.
TEST_F(ExecutaEEsperaTest, CommandGivesTheExitCodeOrTheReason)
{
    QString erro;
    EXPECT_EQ(DV2004RotinasBase::ExecutaComando(f("falha"), {}, &erro), 3);
    EXPECT_EQ(DV2004RotinasBase::ExecutaComando(f("bem"), {}, &erro), 0);
    EXPECT_EQ(DV2004RotinasBase::ExecutaComando(f("pendura"), {}, &erro, 1), -1);
    EXPECT_EQ(erro, "pendura não terminou em 1 segundo e foi interrompido");
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}
