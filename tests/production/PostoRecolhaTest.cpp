/*
 * Checks how a production station's settings survive a round trip through CFGRPRODUCAO.txt and how
 * their document codes are then matched against the database. One object saves the file and a
 * second loads it, so values must travel through the disk. The second object is then reused for
 * every later step, which makes the order of the steps matter.
 */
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
        // A fatal failure in the base SetUp only returns from that call, so it has to be tested
        // here before going on.
        if (HasFatalFailure() || IsSkipped()) return;
        DV2004RotinasBase::Valores().PastaPrograma = pasta.path();
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        DV2004RotinasBase::Valores() = valores;
        kvtest::DocumentosDb::TearDown();
    }
    // Copied when the fixture is constructed, before SetUp redirects PastaPrograma, so TearDown
    // can restore the shared values for later tests.
    DV2004RotinasBase::ValoresPrograma valores = DV2004RotinasBase::Valores();
    QTemporaryDir pasta;
};

TEST_P(PostoRecolhaTest, FicheiroEscritoLidoEValidado)
{
    clsPostoRecolha c;
    // Marker value: the failed load must leave it alone, and it later reaches the file as DOC_OUT.
    c.DocSaidaModelo = "antes";
    const platform::ResultadoDe<QStringList> semFicheiro = c.CarregaConfiguracoes();
    ASSERT_FALSE(semFicheiro.ok());
    EXPECT_EQ(semFicheiro.resultado().texto(), "(CFGRPRODUCAO) Posto Produção sem Configurações.");
    EXPECT_EQ(c.DocSaidaModelo, "antes");
    c.DocSaidaCodigo = "PSQ";
    c.DocEntradaCodigo = "PEQ";
    c.CtrStock = 1;
    c.ImprimirDoc = 0;
    c.DocEntradaModelo = "ENTRADA.pcf";
    ASSERT_TRUE(c.PrintPostoProducao().ok());
    const auto linhas = platform::TextFile::readLines(QDir(pasta.path()).filePath("CFGRPRODUCAO.txt"));
    ASSERT_TRUE(linhas);
    EXPECT_EQ(*linhas, QStringList({"SAIDA=PSQ", "ENTRADA=PEQ", "STOCK= 1 ", "PRINT= 0 ", "DOC_IN=ENTRADA.pcf", "DOC_OUT=antes"}));
    clsPostoRecolha l;
    ASSERT_TRUE(l.CarregaConfiguracoes().ok());
    EXPECT_EQ(l.DocSaidaCodigo, "PSQ");
    EXPECT_EQ(l.CtrStock, 1);
    EXPECT_EQ(l.DocSaidaModelo, "antes");
    // Lower-case keys read, a blank before "=" does not, a bad number is skipped and named.
    ASSERT_TRUE(platform::TextFile::writeLines(QDir(pasta.path()).filePath("CFGRPRODUCAO.txt"),
                                               {"saida=XYZ", "ENTRADA =ABC", "PRINT=x", "STOCK=2", "DOC_IN="}));
    // The object still holds the first load's values, so PEQ surviving shows "ENTRADA =ABC" was
    // ignored, while the empty DOC_IN= does overwrite ENTRADA.pcf.
    const platform::ResultadoDe<QStringList> lidas = l.CarregaConfiguracoes();
    ASSERT_TRUE(lidas.ok());
    EXPECT_EQ(*lidas, QStringList{"PRINT=x"});
    EXPECT_EQ(l.DocSaidaCodigo, "XYZ");
    EXPECT_EQ(l.DocEntradaCodigo, "PEQ");
    EXPECT_EQ(l.CtrStock, 2);
    EXPECT_EQ(l.DocEntradaModelo, "");
    EXPECT_TRUE(kvtest::dialogs().calls.empty()); // no dialog below the screens
    // Against the document types: the entry exists, the consumption does not.
    novoTipo({{"CodTipoDoc", "PEQ"}, {"DesTipoDoc", "Entrada da produção"}});
    l.AdoCn = &cn();
    // One bad code does not hide the good one: PEQ gets its ID and description, while XYZ is
    // cleared and named in the message.
    const platform::Resultado valores = l.LoadValores();
    ASSERT_FALSE(valores.ok());
    EXPECT_EQ(valores.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(l.Operacional);
    EXPECT_GT(l.DocEntradaID, 0);
    EXPECT_EQ(l.DocEntradaDesc, "Entrada da produção");
    EXPECT_EQ(l.DocSaidaCodigo, "");
    EXPECT_EQ(valores.texto(), "DOCUMENTO (XYZ) INVÁLIDO.\r FICHEIRO DE CONFIGURAÇÃO MAL DEFINIDO!");
    // A read that fails is the engine's, never a bad file.
    l.DocEntradaCodigo = "PEQ";
    db::FaultInjection::failMatching("FROM TipoDocumento", &cn());
    const platform::Resultado lida = l.LoadValores();
    // Disarmed before the assertions, because a failing ASSERT returns at once and would leave the
    // fault active.
    db::FaultInjection::clear();
    ASSERT_FALSE(lida.ok());
    EXPECT_EQ(lida.tipo(), platform::Falha::Motor);
    EXPECT_EQ(lida.texto(), "DOCUMENTO (PEQ) NÃO FOI LIDO.");
}

KV_ON_BOTH_ENGINES(PostoRecolhaTest);

} // namespace
