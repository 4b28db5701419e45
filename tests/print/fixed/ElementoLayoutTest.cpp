#include "platform/VbError.h"
#include "print/fixed/Cls2004EditObjectoX.h"

#include <gtest/gtest.h>

namespace {

struct Registo {
    GrelhaLayout g;
    Cls2004EditObjectoX x;
    Registo()
    {
        x.setGrelha(&g);
        EXPECT_TRUE(x.AddColumn(7));
    }
    QString dimensoes() { return g.ColunaDe("E7").GroupPrompt; }
    QString flags() { return g.ColunaDe("E7").EmptyGroupCaption; }
};

} // namespace

// A new element reads zero and no everywhere; its column and style carry the element's keys.
TEST(Cls2004EditObjectoX, NewElement)
{
    Registo r;
    EXPECT_EQ(r.x.texto(), "E7");
    EXPECT_EQ(r.x.Topo(), 0);
    EXPECT_EQ(r.x.Esquerda(), 0);
    EXPECT_EQ(r.x.Largura(), 0);
    EXPECT_EQ(r.x.Altura(), 0);
    EXPECT_FALSE(r.x.AjustaImagem() || r.x.TemImagem() || r.x.Extenso() || r.x.Especial() || r.x.Linha());
    EXPECT_EQ(r.x.Tipo(), 0);
    EXPECT_EQ(r.x.Visivel(), 0);
    EXPECT_EQ(r.x.Rotacao(), 0);
    EXPECT_FALSE(r.x.Versao07());
    EXPECT_FALSE(r.x.email());
    EXPECT_NO_THROW(r.g.EstiloDe("F7"));
}

// The dimension text: four right-aligned fields of 20, whole numbers, 0 as blanks.
TEST(Cls2004EditObjectoX, DimensionText)
{
    Registo r;
    r.x.setTopo(120);
    EXPECT_EQ(r.dimensoes(), QString(17, ' ') + "120" + QString(60, ' '));
    r.x.setEsquerda(35);
    EXPECT_EQ(r.dimensoes(), QString(17, ' ') + "120" + QString(18, ' ') + "35" + QString(40, ' '));
    r.x.setEsquerda(0);
    EXPECT_EQ(r.dimensoes(), QString(17, ' ') + "120" + QString(60, ' '));
    r.x.setLargura(1234.6f);
    EXPECT_EQ(r.x.Largura(), 1235);
    EXPECT_TRUE(r.dimensoes().mid(40, 20).endsWith("1235"));
    r.x.setAltura(-45);
    EXPECT_EQ(r.x.Altura(), -45);
    EXPECT_EQ(r.x.Topo(), 120);
    EXPECT_EQ(r.dimensoes().size(), 80);
    EXPECT_THROW(r.x.WriteDimensoesCampo(5, 1), platform::VbError);
    EXPECT_EQ(r.x.Topo(), 120);
}

// The flag text: each setting in its own positions, aliases sharing one.
TEST(Cls2004EditObjectoX, FlagText)
{
    Registo r;
    r.x.setLinha(true);
    EXPECT_EQ(r.flags(), QString(12, ' ') + "1");
    EXPECT_TRUE(r.x.VerFerias());
    EXPECT_FALSE(r.x.AjustaImagem() || r.x.TemImagem() || r.x.Extenso() || r.x.Especial());
    EXPECT_EQ(r.x.Visivel(), 0);
    r.x.setVer_SS_IRS(true);
    EXPECT_TRUE(r.x.Especial());
    r.x.setVerFerias(false);
    EXPECT_FALSE(r.x.Linha());
    r.x.setTipo(9);
    r.x.setVisivel(999);
    r.x.setRotacao(9999);
    r.x.setAjustaImagem(true);
    EXPECT_EQ(r.x.Tipo(), 9);
    EXPECT_EQ(r.x.Visivel(), 999);
    EXPECT_EQ(r.x.Rotacao(), 9999);
    EXPECT_EQ(r.flags(), "1 99999999 10"); // Extenso never written: a blank
    // Values too wide keep the other settings in their places.
    r.x.setVisivel(5000);
    r.x.setTipo(-3);
    EXPECT_EQ(r.flags().size(), 13);
    EXPECT_EQ(r.x.Rotacao(), 9999);
    EXPECT_TRUE(r.x.AjustaImagem());
    EXPECT_TRUE(r.x.Especial());
}

// Texts, numbers, colours and font go to their own places and come back; SetColumn moves
// between elements and refuses one that does not exist.
TEST(Cls2004EditObjectoX, PropertiesAndSelection)
{
    Registo r;
    r.x.setNome("Total");
    r.x.setCampoID(86);
    r.x.setCampoNome("TotDoc");
    r.x.setFormato("#,##0.00");
    r.x.setSeccao(3);
    r.x.setViasVer(2);
    r.x.setCmdSQL("SELECT 1");
    r.x.setTransparente(true);
    r.x.setTemBorders(false);
    r.x.setAlignHorizontal(1);
    r.x.setAlignVertical(2);
    r.x.setCor(QColor(10, 20, 30));
    r.x.setCorFundo(QColor(200, 210, 220));
    r.x.setLetraName("Arial");
    r.x.setLetraSize(10.123456);
    r.x.setLetraBold(true);
    r.x.setLetraCharset(238);
    ASSERT_TRUE(r.x.AddColumn(8));
    r.x.setNome("Outro");
    EXPECT_FALSE(r.x.SetColumn(99));
    EXPECT_EQ(r.x.nome(), "Outro");
    ASSERT_TRUE(r.x.SetColumn(7));
    EXPECT_EQ(r.x.nome(), "Total");
    EXPECT_EQ(r.x.CampoID(), 86);
    EXPECT_EQ(r.x.CampoNome(), "TotDoc");
    EXPECT_EQ(r.x.Formato(), "#,##0.00");
    EXPECT_EQ(r.x.Seccao(), 3);
    EXPECT_EQ(r.x.ViasVer(), 2);
    EXPECT_EQ(r.x.cmdSQL(), "SELECT 1");
    EXPECT_TRUE(r.x.Transparente());
    EXPECT_FALSE(r.x.TemBorders());
    EXPECT_EQ(r.x.AlignHorizontal(), 1);
    EXPECT_EQ(r.x.AlignVertical(), 2);
    EXPECT_EQ(r.x.Cor(), QColor(10, 20, 30));
    EXPECT_EQ(r.x.CorFundo(), QColor(200, 210, 220));
    EXPECT_EQ(r.x.LetraName(), "Arial");
    EXPECT_EQ(r.x.LetraSize(), Currency::fromText("10.1235"));
    EXPECT_TRUE(r.x.LetraBold());
    EXPECT_TRUE(r.x.LetraCharset());
    EXPECT_FALSE(r.x.AddColumn(7)); // its key exists

    Cls2004EditObjectoX sem;
    EXPECT_FALSE(sem.SetColumn(1));
    EXPECT_THROW(sem.nome(), platform::VbError);
}
