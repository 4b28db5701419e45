/*
 * Checks how a field name is written for SQL and how a text file is copied within the program
 * folder. The copy resolves its names against Valores().PastaPrograma, a shared value that the
 * test points at a temporary folder first and resets last. Success and failure both come back as a
 * Resultado, with no dialog opened.
 */
#include "base/Configurar.h"
#include "base/ValoresPrograma.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Configurar, NomeCampoSQL)
{
    // The space brings the brackets; the accent and the hyphen do not.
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
    // Covers a line ending in CR LF, one with a bare LF and a non-ASCII byte, and a last line with
    // no ending. In the copy all three end in CR LF and the byte E7 is unchanged.
    f.write("linha 1\r\nlinha \xe7\nfim");
    f.close();
    EXPECT_TRUE(Configurar::CopiaFicheiroTexto("CFGPOSTO01", "CFGPOSTO02").ok());
    QFile g(dir.filePath("CFGPOSTO02"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), QByteArray("linha 1\r\nlinha \xe7\r\nfim\r\n"));

    // Each failure is answered under the dialog's title, the file's own words apart; a name
    // out of the program folder is refused before anything is opened.
    ASSERT_TRUE(QDir(dir.path()).mkdir("pasta"));
    const struct {
        const char* origem;
        const char* destino;
        platform::Falha tipo;
        const char* motor; // null: the file's own words, whatever they are
    } casos[] = {
        {"NAOEXISTE", "X", platform::Falha::Motor, nullptr},
        {"CFGPOSTO01", "pasta", platform::Falha::Motor, nullptr},
        {"CFGPOSTO01", "../fora.txt", platform::Falha::Recusada, "Nome de ficheiro inválido"},
        {"../CFGPOSTO01", "X", platform::Falha::Recusada, "Nome de ficheiro inválido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.destino);
        const platform::Resultado r = Configurar::CopiaFicheiroTexto(c.origem, c.destino);
        EXPECT_EQ(r.tipo(), c.tipo);
        EXPECT_EQ(r.texto(), "ERRO AO FAZER CÓPIA DE FICHEIRO");
        if (c.motor) EXPECT_EQ(r.textoMotor(), QString::fromUtf8(c.motor));
        else EXPECT_FALSE(r.textoMotor().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("../fora.txt")));
    // Neither a missing source nor a refused one leaves an empty destination behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("X")));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    DV2004RotinasBase::Valores().Reset();
}
