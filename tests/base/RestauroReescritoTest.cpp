// A sealed backup rewritten in place by another process while it is restored: the restore
// reads the backup once, checks the seal over those bytes and takes only them, so the changed
// row never reaches the company, whatever moment the rewrite hits. Each try is either refused
// (the seal fails on what it read) or brings the backup as it was sealed, and the run goes on
// until tries have met the rewrite.
#include "base/CopiaSeguranca.h"
#include "db/Recordset.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/Filho.h"
#include "journeys/ReescreveNoSitio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <iostream>

using namespace CopiaSeguranca;

namespace {

class RestauroReescritoTest : public kvtest::DbTest {
protected:
    RestauroReescritoTest() { ligaComoDono = true; }
};

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_P(RestauroReescritoTest, TheRowWrittenIntoTheBackupAfterItsSealIsCheckedNeverComesIn)
{
    createCompanyDatabase();
    exec("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('ALVO', 'selada')");
    QTemporaryDir dir;
    const QString bak = dir.filePath("copia.bak"), boa = dir.filePath("boa.bak"), ma = dir.filePath("ma.bak");
    ASSERT_TRUE(kvtest::feito(CopiaBaseDados(connectionString(), bak)));
    ASSERT_TRUE(QFile::copy(bak, boa));
    // The doctored backup: a whole backup of the company with the row changed.
    exec("UPDATE Produto SET DescProduto = 'mudada' WHERE RefProduto = 'ALVO'");
    ASSERT_TRUE(kvtest::feito(CopiaBaseDados(connectionString(), ma)));
    exec("UPDATE Produto SET DescProduto = 'viva' WHERE RefProduto = 'ALVO'");
    ASSERT_NE(le(boa), le(ma));

    QProcess reescreve;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KRAVELO_REESCRITA", bak + u'|' + boa + u'|' + ma);
    kvtest::iniciaFilho(reescreve, "ReescreveCopia", env);
    ASSERT_TRUE(reescreve.waitForStarted());
    QByteArray dito;
    ASSERT_TRUE(kvtest::esperaPor(reescreve, dito, "a reescrever", 60000)) << dito.toStdString();

    // As the screen and the owner's command restore: the analysis the supervisor is asked
    // about, then the restore of that analysis. Tried until enough tries provably met the
    // rewrite (the seal failed on the bytes they read): a run whose every try read the backup
    // whole between two turns would pass whatever the restore checks.
    constexpr int kEncontros = 5, kMinimo = 20, kMaximo = 400;
    const QString seloFalha = QStringLiteral("o selo da cópia não confere");
    int repostas = 0, encontros = 0, tentativas = 0;
    for (; tentativas < kMaximo && (tentativas < kMinimo || encontros < kEncontros); ++tentativas) {
        SCOPED_TRACE(tentativas);
        const platform::ResultadoDe<Reposicao> analise = AnalisaReposicao(bak, connectionString());
        if (analise) {
            QString erro;
            if (kvtest::guardaFalha(RestauraBaseDados(bak, connectionString(), &*analise), erro)) ++repostas;
            else {
                EXPECT_TRUE(erro.contains("Não foi possível restaurar a cópia " + bak)) << erro.toStdString();
                if (erro.contains(seloFalha)) ++encontros;
            }
        } else if (analise.resultado().texto().contains(seloFalha)) {
            ++encontros;
        }
        const QString desc = cn().Scalar("SELECT DescProduto FROM Produto WHERE RefProduto = 'ALVO'").toString().trimmed();
        EXPECT_TRUE(desc == u"viva" || desc == u"selada") << desc.toStdString();
    }
    EXPECT_GE(encontros, kEncontros) << "the rewrite met too few of " << tentativas << " tries";
    reescreve.kill();
    reescreve.waitForFinished();
    std::cout << "[ rewrite ] " << repostas << " of " << tentativas << " restores taken, every one as sealed; " << encontros
              << " refused by the seal over what they read\n";
    // Nothing of the restores' own reads stays behind, nor a journal beside the backup.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"boa.bak", "copia.bak", "copia.bak.selo", "ma.bak", "ma.bak.selo"}));
    if (engine() == db::Engine::SQLite) {
        EXPECT_EQ(QDir(QFileInfo(cn().params().file).absolutePath()).entryList({".kravelo-leitura-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }
}

KV_ON_BOTH_ENGINES(RestauroReescritoTest);

// The other process of the test above: turns the backup's bytes from the sealed ones to the
// doctored ones and back, in place, until it is killed.
KV_FILHO(ReescreveCopia, AteSerMorto)
{
    const QStringList a = qEnvironmentVariable("KRAVELO_REESCRITA").split(u'|');
    ASSERT_EQ(a.size(), 3);
    const QByteArray boa = le(a[1]), ma = le(a[2]);
    ASSERT_FALSE(boa.isEmpty());
    ASSERT_FALSE(ma.isEmpty());
    std::cout << "a reescrever" << std::endl;
    const std::atomic<bool> nunca{false};
    EXPECT_TRUE(kvtest::reescreveNoSitio(a[0], boa, ma, nunca));
}

} // namespace
