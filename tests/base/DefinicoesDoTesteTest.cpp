// A test process keeps its per-user settings in a folder of its own: the folder the caller
// named (KRAVELO_SETTINGS_DIR, a user's real one) is neither read nor written, and no sale
// point folder comes from him (KRAVELO_POSTO); a process a test starts for itself shares the
// folder its parent gave it.
#include "base/RegistoUtilizador.h"
#include "support/Filho.h"
#include "support/Feito.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

KV_FILHO(DefinicoesDoTesteFilho, Grava)
{
    const QString lida = RegistoUtilizador::GetSetting(QStringLiteral("Kravelo"), QStringLiteral("TESTE"), QStringLiteral("CHAVE"));
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(QStringLiteral("Kravelo"), QStringLiteral("TESTE"), QStringLiteral("CHAVE"), QStringLiteral("do filho"))));
    std::printf("lida=[%s] posto=[%s]\n", qPrintable(lida), qPrintable(qEnvironmentVariable("KRAVELO_POSTO")));
    std::fflush(stdout);
}

namespace {

// Every file of the folder with its bytes.
QMap<QString, QByteArray> defTesteConteudo(const QString& pasta)
{
    QMap<QString, QByteArray> r;
    for (QDirIterator it(pasta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        r.insert(QDir(pasta).relativeFilePath(f.fileName()), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
    }
    return r;
}

} // namespace

TEST(DefinicoesDoTeste, WhoseFolderTheChildGetsAndWhatItWritesThere)
{
    const struct {
        const char* caso;
        bool deUmTeste; // started by a test process (its marker left), or by a caller
        bool escritaNaPasta;
    } casos[] = {{"started by the caller", false, false}, {"started by a test for itself", true, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir pasta;
        const QByteArray antes = "[TESTE]\nCHAVE=do utilizador\n";
        {
            QFile f(pasta.filePath(QStringLiteral("Kravelo.ini")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(antes);
        }
        const auto conteudoAntes = defTesteConteudo(pasta.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KRAVELO_SETTINGS_DIR"), pasta.path());
        env.insert(QStringLiteral("KRAVELO_POSTO"), pasta.filePath(QStringLiteral("posto")));
        if (!c.deUmTeste) env.remove(QStringLiteral("KRAVELO_TEST_PAI"));
        QProcess p;
        kvtest::iniciaFilho(p, "DefinicoesDoTesteFilho", env);
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString saida = QString::fromLocal8Bit(p.readAll());
        ASSERT_EQ(p.exitCode(), 0) << saida.toStdString();
        EXPECT_TRUE(saida.contains(QStringLiteral("posto=[]"))) << saida.toStdString();
        if (c.escritaNaPasta) {
            EXPECT_TRUE(saida.contains(QStringLiteral("lida=[do utilizador]"))) << saida.toStdString();
            EXPECT_TRUE(defTesteConteudo(pasta.path()).value(QStringLiteral("Kravelo.ini")).contains("do filho"));
        } else {
            EXPECT_TRUE(saida.contains(QStringLiteral("lida=[]"))) << saida.toStdString();
            EXPECT_EQ(defTesteConteudo(pasta.path()), conteudoAntes);
        }
    }
}
