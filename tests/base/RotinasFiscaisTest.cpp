#include "base/RotinasFiscais.h"
#include "platform/VbError.h"
#include "support/DbTest.h"

#include <gtest/gtest.h>

using namespace DV2004RotinasBase;

TEST(NIF, PortugueseCheckDigit)
{
    struct Case { const char* nif; bool valid; } cases[] = {
        {"123456789", true}, {"PT123456789", true}, {"123 456 789", true}, {"123.456.789", true},
        {"123456780", false}, {"12345678", false}, {"1234567890", false}, {"", false}, {"abcdefghi", false},
        {"999999990", true}, // remainder 0 or 1 needs 0
        {"500000000", true}, {"500000001", false},
        {"000000000", false}, {"000 000 000", false}, // all zeros passes the sum, names nobody
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidaNIFPT(QString::fromLatin1(c.nif)), c.valid) << c.nif;
}

TEST(NIF, CountryRulesAndPrivatePersons)
{
    EXPECT_FALSE(NIFValido("ES", "   "));
    EXPECT_TRUE(NIFValido("ES", "X1"));
    EXPECT_TRUE(NIFValido("pt", "123456789"));
    EXPECT_FALSE(NIFValido("PT", ""));
    EXPECT_TRUE(NIFTamanhoValido("PT", "123 456 780"));
    EXPECT_FALSE(NIFTamanhoValido("PT", "12345"));
    EXPECT_FALSE(NIFParticular("FR", "123456789"));
    EXPECT_TRUE(NIFParticular("PT", " 123456789"));
    // A private person's number by its first digits, every first digit.
    struct Case { const char* nif; bool particular; } cases[] = {
        {"012345679", false}, {"112345670", true},  {"212345672", true},  {"312345674", true},
        {"412345676", false}, {"451234567", true},  {"512345678", false}, {"612345670", false},
        {"712345671", false}, {"812345673", false}, {"912345675", false}, {"999999990", true},
        {"999999991", true},  {"991234561", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NIFParticular("pt", QString::fromLatin1(c.nif)), c.particular) << c.nif;
}

TEST(PostalCode, StructureAndLength)
{
    struct Case { const char* in; bool ok; const char* out; const char* msg; } cases[] = {
        {"1234-567 Lisboa", true, "1234-567 Lisboa", ""},
        {"  1234-567 Lisboa  ", true, "1234-567 Lisboa", ""},
        {"1234567 Lisboa", false, "1234567 Lisboa", "Estrutura do Código postal é Inválida (0000-000 Localidade)"},
        {"1234-567", false, "1234-567", "Código postal com tamanho Inválido (Mínimo de 10 caracteres)"},
        {"12a4-567 Porto", false, "12a4-567 Porto", "Estrutura do Código postal é Inválida (0000-000 Localidade)"},
        {"", false, "", "Código postal com tamanho Inválido (Mínimo de 10 caracteres)"},
    };
    for (const auto& c : cases) {
        QString cp = QString::fromUtf8(c.in), msg = QStringLiteral("x");
        EXPECT_EQ(ValidaCodigoPostal(cp, msg), c.ok) << c.in;
        EXPECT_EQ(cp, QString::fromUtf8(c.out));
        EXPECT_EQ(msg, QString::fromUtf8(c.msg));
    }
}

TEST(CheckDigits, EanAndAlphanumeric)
{
    EXPECT_EQ(DigitoControloEAN("1234567"), "0");
    EXPECT_EQ(CodigoComDigitoEAN("1234567"), "12345670");
    EXPECT_EQ(DigitoControloEAN("03600029145"), "2"); // UPC-A
    EXPECT_EQ(DigitoControloEAN(""), "0");
    EXPECT_TRUE(SoAlfanumerico("A1B2"));
    EXPECT_TRUE(SoAlfanumerico("a1"));
    EXPECT_TRUE(SoAlfanumerico(""));
    EXPECT_FALSE(SoAlfanumerico("AÇ1"));
    EXPECT_FALSE(SoAlfanumerico("A-1"));
}

TEST(QrText, AmountsCodesAndSignedSet)
{
    EXPECT_EQ(FormataValorQR(Currency::fromText("1234.5")), "1234.50");
    EXPECT_EQ(FormataValorQR(Currency::fromText("-3.005")), "-3.01");
    EXPECT_EQ(FormataValorQR(Currency::fromText("0.004")), "0.00");
    EXPECT_EQ(CodigoTipoSAFT(1), "FT");
    EXPECT_EQ(CodigoTipoSAFT(24), "FT");
    EXPECT_EQ(CodigoTipoSAFT(26), "RC");
    EXPECT_EQ(CodigoTipoSAFT(0), "??");
    EXPECT_EQ(CodigoTipoSAFT(37), "??");
    const int signedSet[] = {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 19, 20, 21, 22, 24, 25, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};
    for (int n = -1; n <= 38; ++n)
        EXPECT_EQ(TipoSAFTAssinado(n), std::find(std::begin(signedSet), std::end(signedSet), n) != std::end(signedSet)) << n;
}

TEST(EscPosQr, CommandBytes)
{
    const QString s = ComandoQRCodeESCPOS(QString(300, u'x'), 4, 1, 1);
    const QList<int> head = {29, 40, 107, 4, 0, 49, 65, 50, 0, 29, 40, 107, 3, 0, 49, 67, 4, 29, 40, 107, 3, 0, 49, 69, 49,
                             29, 40, 107, 47, 1, 49, 80, 48};
    ASSERT_EQ(s.size(), head.size() + 300 + 8);
    for (int i = 0; i < head.size(); ++i) EXPECT_EQ(s[i].unicode(), head[i]) << i;
    const QList<int> tail = {29, 40, 107, 3, 0, 49, 81, 48};
    for (int i = 0; i < tail.size(); ++i) EXPECT_EQ(s[s.size() - 8 + i].unicode(), tail[i]);

    const QString empty = ComandoQRCodeESCPOS("", 40, 1, 1);
    EXPECT_EQ(empty[28].unicode(), 3);
    EXPECT_EQ(empty[29].unicode(), 0);
    EXPECT_EQ(empty.size(), 33 + 8);
}

// A value the command cannot carry is an error for the caller, never text to print.
TEST(EscPosQr, ValuesOutOfRangeThrow)
{
    struct Caso { int dados, tamanho, nivel, modelo, erro; } casos[] = {
        {1, 300, 1, 1, 5}, {1, -1, 1, 1, 5}, {1, 4, 208, 1, 5}, {1, 4, 1, -50, 5}, {32765, 4, 1, 1, 6},
    };
    for (const Caso& c : casos) {
        try {
            const QString s = ComandoQRCodeESCPOS(QString(c.dados, u'x'), c.tamanho, c.nivel, c.modelo);
            ADD_FAILURE() << c.tamanho << " " << c.nivel << " " << c.modelo << ": " << s.left(40).toStdString();
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.number(), c.erro) << c.tamanho << " " << c.nivel << " " << c.modelo;
        }
    }
    EXPECT_NO_THROW(ComandoQRCodeESCPOS(QString(32764, u'x'), 255, 3, 2));
}

class IdPaisTest : public kvtest::DbTest {};

TEST_P(IdPaisTest, IsoCodeFirstThenCountryCode)
{
    createTables({"Paises"});
    exec("INSERT INTO Paises (CodPais, NomePais, IsoPais) VALUES ('ESP', 'Espanha', 'ES')");
    exec("INSERT INTO Paises (CodPais, NomePais, IsoPais) VALUES ('FR', 'França', '  ')");
    EXPECT_EQ(IdPaisCodigo(cn(), "PT"), 0);
    EXPECT_EQ(IdPaisCodigo(cn(), "ES"), 1);
    EXPECT_EQ(IdPaisCodigo(cn(), "ESP"), -1);
    EXPECT_EQ(IdPaisCodigo(cn(), "FR"), 2);
    EXPECT_EQ(IdPaisCodigo(cn(), "x' OR '1'='1"), -1);
}

KV_ON_BOTH_ENGINES(IdPaisTest);
