#include "exchange/export/EnvioExportacao.h"
#include "support/RecordingDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// An archive that is not made is told, with the archiver's reason, and the plain file stays to
// be sent as it is.
TEST(EnvioExportacao, AnArchiveNotMadeIsToldAndThePlainFileStays)
{
    QTemporaryDir dir;
    const QString ficheiro = dir.filePath("export.txt");
    kvtest::dialogs().clear();
    QString zip = "antes";
    // A file that is not there leaves the archiver nothing to put in.
    EXPECT_FALSE(EnvioExportacao::Compacta(ficheiro, &zip));
    EXPECT_EQ(zip, "antes");
    EXPECT_FALSE(QFile::exists(dir.filePath("export.zip")));
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, "error");
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "FALHA AO COMPRIMIR FICHEIRO");
    EXPECT_EQ(kvtest::dialogs().calls[0].description, "Sem ficheiros para compactar.");

    QFile f(ficheiro);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("a;b\n") == 4);
    f.close();
    kvtest::dialogs().clear();
    EXPECT_TRUE(EnvioExportacao::Compacta(ficheiro, &zip));
    EXPECT_EQ(zip, dir.filePath("export.zip"));
    EXPECT_FALSE(QFile::exists(ficheiro));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}
