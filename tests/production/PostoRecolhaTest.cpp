#include "base/ExecutaEEspera.h"
#include "base/ValoresPrograma.h"
#include "documents/DocumentosDb.h"
#include "platform/TextFile.h"
#include "production/clsPostoRecolha.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

class PostoRecolhaTest : public kvtest::DocumentosDb {
protected:
    void SetUp() override
    {
        kvtest::DocumentosDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        DV2004RotinasBase::Valores().PastaPrograma = pasta.path();
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        DV2004RotinasBase::Valores() = valores;
        kvtest::DocumentosDb::TearDown();
    }
    DV2004RotinasBase::ValoresPrograma valores = DV2004RotinasBase::Valores();
    QTemporaryDir pasta;
};

TEST_P(PostoRecolhaTest, FicheiroEscritoLidoEValidado)
{
    clsPostoRecolha c;
    c.DocSaidaModelo = "antes";
    EXPECT_FALSE(c.CarregaConfiguracoes());
    EXPECT_EQ(c.MsgErro, "(CFGRPRODUCAO) Posto Produção sem Configurações.");
    EXPECT_EQ(c.DocSaidaModelo, "antes");
    c.DocSaidaCodigo = "PSQ";
    c.DocEntradaCodigo = "PEQ";
    c.CtrStock = 1;
    c.ImprimirDoc = 0;
    c.DocEntradaModelo = "ENTRADA.pcf";
    ASSERT_TRUE(c.PrintPostoProducao());
    const auto linhas = platform::TextFile::readLines(QDir(pasta.path()).filePath("CFGRPRODUCAO.txt"));
    ASSERT_TRUE(linhas);
    EXPECT_EQ(*linhas, QStringList({"SAIDA=PSQ", "ENTRADA=PEQ", "STOCK= 1 ", "PRINT= 0 ", "DOC_IN=ENTRADA.pcf", "DOC_OUT=antes"}));
    clsPostoRecolha l;
    ASSERT_TRUE(l.CarregaConfiguracoes());
    EXPECT_EQ(l.DocSaidaCodigo, "PSQ");
    EXPECT_EQ(l.CtrStock, 1);
    EXPECT_EQ(l.DocSaidaModelo, "antes");
    // Lower-case keys read, a blank before "=" does not, a bad number is shown and skipped.
    ASSERT_TRUE(platform::TextFile::writeLines(QDir(pasta.path()).filePath("CFGRPRODUCAO.txt"),
                                               {"saida=XYZ", "ENTRADA =ABC", "PRINT=x", "STOCK=2", "DOC_IN="}));
    ASSERT_TRUE(l.CarregaConfiguracoes());
    EXPECT_EQ(l.DocSaidaCodigo, "XYZ");
    EXPECT_EQ(l.DocEntradaCodigo, "PEQ");
    EXPECT_EQ(l.CtrStock, 2);
    EXPECT_EQ(l.DocEntradaModelo, "");
    EXPECT_EQ(kvtest::dialogs().calls.size(), 1u);
    // Against the document types: the entry exists, the consumption does not.
    novoTipo({{"CodTipoDoc", "PEQ"}, {"DesTipoDoc", "Entrada da produção"}});
    l.AdoCn = &cn();
    EXPECT_FALSE(l.LoadValores());
    EXPECT_TRUE(l.Operacional);
    EXPECT_GT(l.DocEntradaID, 0);
    EXPECT_EQ(l.DocEntradaDesc, "Entrada da produção");
    EXPECT_EQ(l.DocSaidaCodigo, "");
    EXPECT_EQ(l.MsgErro, "DOCUMENTO (XYZ) INVÁLIDO.\r FICHEIRO DE CONFIGURAÇÃO MAL DEFINIDO!");
}

KV_ON_BOTH_ENGINES(PostoRecolhaTest);

} // namespace
