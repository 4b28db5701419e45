/*
 * Checks the field catalogue that cls2004EditCampos answers by row number, and how LoadCampos
 * empties or refills it. A new object holds the full catalogue without any load. Each load
 * replaces what the object held, so the order of the calls in the second test matters.
 */
#include "platform/VbError.h"
#include "print/fixed/cls2004EditCampos.h"

#include <gtest/gtest.h>

// The full catalogue: its ends, row 0, the rows without description and types kept as held.
TEST(cls2004EditCampos, FullCatalogue)
{
    cls2004EditCampos c;
    EXPECT_EQ(c.Numero(), 141);
    // Rows 142 and 32767, the largest qint16, lie past the end and answer empty texts with type
    // "0"; row 0 differs from them only by its dashes.
    struct Caso {
        qint16 linha;
        const char *nome, *desc, *tipo;
    } casos[] = {
        {0, "", "------", "0"},
        {1, "NumViaDoc", "Nº da Via", "2"},
        {4, "DescViaDoc", "Via (Original,...)", "200"},
        {5, "NumDocumento", "Nº do Documento", "3"},
        {37, "PesoTotDoc", "Peso Total", "6"},
        {57, "JaMovStockLinhaDoc", "--------", "2"},
        {68, "DimYproduto", "", "6"},
        {69, "DimZProduto", "", "6"},
        {71, "IncIva1", "Incidencia IVA á 1ª Tx", "6"},
        {107, "DescMoeda", "Descrição da Moeda do Documento", "3"},
        {17, "DataEmiDocumento", "Data Emissão", "200"},
        {137, "DtFimEncLinhaDoc", "--------", "200"},
        {141, "CodProduto", "--------", "200"},
        {142, "", "", "0"},
        {32767, "", "", "0"},
    };
    for (const Caso& k : casos) {
        EXPECT_EQ(c.CampoNome(k.linha), QString::fromUtf8(k.nome)) << k.linha;
        EXPECT_EQ(c.CampoDesc(k.linha), QString::fromUtf8(k.desc)) << k.linha;
        EXPECT_EQ(c.CampoTipo(k.linha), QString::fromUtf8(k.tipo)) << k.linha;
    }
    // Every row from 109 on carries no description; names are unique.
    QStringList nomes;
    for (qint16 i = 1; i <= 141; ++i) {
        if (i >= 109) { EXPECT_EQ(c.CampoDesc(i), "--------") << i; }
        // Looked up before the name is added, or each row would find itself.
        EXPECT_FALSE(nomes.contains(c.CampoNome(i))) << i;
        nomes << c.CampoNome(i);
    }
    // A negative row throws, unlike one past the end.
    EXPECT_THROW(c.CampoNome(-1), platform::VbError);
    EXPECT_THROW(c.CampoTipo(-1), platform::VbError);
}

// The empty load keeps row 0 only; loading with 0 brings every field back.
TEST(cls2004EditCampos, EmptyAndFullLoads)
{
    cls2004EditCampos c;
    // Both signs are tried, and the second pass loads over an already empty catalogue.
    for (qint16 flag : {qint16(1), qint16(-1)}) {
        c.LoadCampos(flag);
        EXPECT_EQ(c.Numero(), 0);
        EXPECT_EQ(c.CampoDesc(0), "------");
        EXPECT_EQ(c.CampoNome(1), "");
        EXPECT_EQ(c.CampoDesc(1), "");
        EXPECT_EQ(c.CampoTipo(1), "0");
    }
    // The same object is used, so this shows that an emptied catalogue can be filled again.
    c.LoadCampos(0);
    EXPECT_EQ(c.Numero(), 141);
    EXPECT_EQ(c.CampoNome(141), "CodProduto");
}
