#include "base/Configurar.h"
#include "base/ValoresPrograma.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Configurar, NomeCampoSQL)
{
    EXPECT_EQ(Configurar::NomeCampoSQL("Preço Venda"), "[Preço Venda]");
    EXPECT_EQ(Configurar::NomeCampoSQL("Produto"), "Produto");
    EXPECT_EQ(Configurar::NomeCampoSQL("Preço-Venda"), "Preço-Venda");
}

TEST(Configurar, CopiaFicheiroTexto)
{
    QTemporaryDir dir;
    DV2004RotinasBase::Valores().PastaPrograma = dir.path();
    QFile f(dir.filePath("CFGPOSTO01"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("linha 1\r\nlinha \xe7\nfim");
    f.close();
    Configurar::CopiaFicheiroTexto("CFGPOSTO01", "CFGPOSTO02");
    QFile g(dir.filePath("CFGPOSTO02"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), QByteArray("linha 1\r\nlinha \xe7\r\nfim\r\n"));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());

    Configurar::CopiaFicheiroTexto("NAOEXISTE", "X");
    Configurar::CopiaFicheiroTexto("CFGPOSTO01", "../fora.txt");
    EXPECT_EQ(kvtest::dialogs().messages(), (QStringList{"ERRO AO FAZER CÓPIA DE FICHEIRO", "ERRO AO FAZER CÓPIA DE FICHEIRO"}));
    EXPECT_EQ(kvtest::dialogs().calls[0].style, 0); // without its exit button
    EXPECT_FALSE(QFile::exists(dir.filePath("../fora.txt")));
    DV2004RotinasBase::Valores().Reset();
}
