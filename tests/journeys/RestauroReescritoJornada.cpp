// The owner's restore command against a sealed backup that another process rewrites in place
// while the command runs: each run either refuses the backup (its seal fails on the bytes it
// read) or brings it back as it was sealed; the changed row never reaches the company. The
// command's backup says only its own steps, and the restores leave nothing beside the backup.
#include "journeys/Jornada.h"
#include "journeys/ReescreveNoSitio.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace {
using jornada::Jornada;

class RestauroReescritoJornada : public testing::TestWithParam<jornada::Motor> {};

QByteArray bytes(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_P(RestauroReescritoJornada, OComandoNuncaRepoeALinhaEscritaNaCopiaDepoisDoSelo)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    QTemporaryDir pasta;
    const QString bak = pasta.filePath(QStringLiteral("loja.BAK")), ma = pasta.filePath(QStringLiteral("mudada.BAK"));
    const auto desc = [&] { return j.valor(QStringLiteral("SELECT DescProduto FROM Produto WHERE RefProduto = 'ALVO'")).toString().trimmed(); };
    j.comoDono({QStringLiteral("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('ALVO', 'selada')")});
    QString dito;
    ASSERT_EQ(j.comandoDono({QStringLiteral("--copia"), bak}, &dito), 0) << dito.toStdString();
    // Its steps and the outcome, not the archive's table of contents.
    EXPECT_FALSE(dito.contains(QStringLiteral("; Archive created at")) || dito.contains(QStringLiteral("TABLE DATA"))) << dito.toStdString();
    const QByteArray selada = bytes(bak);
    // The doctored backup: a whole backup of the company with the row changed.
    j.comoDono({QStringLiteral("UPDATE Produto SET DescProduto = 'mudada' WHERE RefProduto = 'ALVO'")});
    ASSERT_EQ(j.comandoDono({QStringLiteral("--copia"), ma}, &dito), 0) << dito.toStdString();
    const QByteArray mudada = bytes(ma);
    ASSERT_NE(selada, mudada);
    j.comoDono({QStringLiteral("UPDATE Produto SET DescProduto = 'viva' WHERE RefProduto = 'ALVO'")});

    // The code of the restore of the sealed bytes, as the first run gives it.
    EXPECT_NE(j.comandoDono({QStringLiteral("--repor"), bak}, &dito), 0) << dito.toStdString();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("--confirmo ([0-9a-f]{8})")).match(dito);
    ASSERT_TRUE(m.hasMatch()) << dito.toStdString();

    std::atomic<bool> parar{false};
    std::thread outro([&] { EXPECT_TRUE(kvtest::reescreveNoSitio(bak, selada, mudada, parar)); });
    int repostas = 0;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const int r = j.comandoDono({QStringLiteral("--repor"), bak, QStringLiteral("--confirmo"), m.captured(1)}, &dito);
        if (r == 0) ++repostas;
        else EXPECT_TRUE(dito.contains(QStringLiteral("Nada foi reposto")) || dito.contains(QStringLiteral("ficou como estava"))) << dito.toStdString();
        const QString agora = desc();
        EXPECT_TRUE(agora == u"viva" || agora == u"selada") << agora.toStdString() << '\n' << dito.toStdString();
    }
    parar = true;
    outro.join();
    std::cout << "[ rewrite ] " << repostas << " of 20 restores by the command taken, every one as sealed\n";
    // Nothing of the restores' reads beside the backup, nor in the sale point's folder.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("loja.BAK"), QStringLiteral("loja.BAK.selo"), QStringLiteral("mudada.BAK"), QStringLiteral("mudada.BAK.selo")}));
    EXPECT_EQ(QDir(j.pasta()).entryList({QStringLiteral(".kravelo-leitura-*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

JORNADA_NOS_DOIS_MOTORES(RestauroReescritoJornada);
} // namespace
