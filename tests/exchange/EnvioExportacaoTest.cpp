#include "exchange/export/EnvioExportacao.h"
#include "support/RecordingDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// An archive that is not made is answered, with the archiver's reason apart, nothing shown;
// the plain file stays and nothing is left under the archive's name.
TEST(EnvioExportacao, AnArchiveNotMadeIsAnsweredAndThePlainFileStays)
{
    QTemporaryDir dir;
    const QString ficheiro = dir.filePath("export.txt");
    kvtest::dialogs().clear();
    // A file that is not there leaves the archiver nothing to put in.
    const auto semFicheiro = EnvioExportacao::Compacta(ficheiro);
    ASSERT_FALSE(semFicheiro);
    EXPECT_EQ(semFicheiro.resultado().texto(), "FALHA AO COMPRIMIR FICHEIRO");
    EXPECT_EQ(semFicheiro.resultado().textoMotor(), "Sem ficheiros para compactar.");
    EXPECT_FALSE(QFile::exists(dir.filePath("export.zip")));
    // A path that names no file.
    const auto semNome = EnvioExportacao::Compacta(dir.path() + "/");
    ASSERT_FALSE(semNome);
    EXPECT_EQ(semNome.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semNome.resultado().texto(), "FALHA AO COMPRIMIR FICHEIRO");
    EXPECT_TRUE(kvtest::dialogs().calls.empty());

    QFile f(ficheiro);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("a;b\n") == 4);
    f.close();
    const auto feito = EnvioExportacao::Compacta(ficheiro);
    ASSERT_TRUE(feito) << feito.resultado().paraRegisto().toStdString();
    EXPECT_EQ(*feito, dir.filePath("export.zip"));
    EXPECT_FALSE(QFile::exists(ficheiro));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}
