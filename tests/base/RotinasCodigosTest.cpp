#include "base/DV2004RotinasGrelha.h"
#include "base/RotinasCodigos.h"
#include "base/cls2004Timing.h"
#include "db/cls2004MotorSQL.h"
#include "support/DbTest.h"

using namespace DV2004RotinasBase;

TEST(NextCode, IncrementKeepsHeadAndWidth)
{
    struct Case { const char* in; const char* out; } cases[] = {
        {"C0009", "C0010"}, {"0099", "0100"}, {"C99", "C100"}, {"ABC", "ABC1"}, {"7", "8"},
        {"C7", "C8"}, {"A-3", "A-4"}, {" C000150 ", "C000151"}, {"99999999999999999999999", "100000000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncrementaCodigo(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(NextCode, SmallTextHelpers)
{
    QString a, b;
    struct Case { const char* in; const char* a; const char* b; } cases[] = {
        {"12/3", "12", "3"}, {"12", "12", ""}, {"/3", "", "3"}, {"1/2/3", "1", "2/3"},
    };
    for (const auto& c : cases) {
        RotinasPosto::SeparaBarra(QString::fromLatin1(c.in), a, b);
        EXPECT_EQ(a, QString::fromLatin1(c.a));
        EXPECT_EQ(b, QString::fromLatin1(c.b));
    }
    EXPECT_EQ(NumeroParaBits(5), "10100000");
    EXPECT_EQ(NumeroParaBits(1), "10000000");
    EXPECT_EQ(NumeroParaBits(255), "11111111");
    EXPECT_EQ(NumeroParaBits(256), "00000000");
    EXPECT_EQ(NumeroParaBits(300), "00110100");
    EXPECT_EQ(NumeroParaBits(-4), "00000000");
}

TEST(GridOptions, ReadAndWriteFlags)
{
    EXPECT_FALSE(DV2004RotinasGrelha::LerOpcao("", 3));
    EXPECT_TRUE(DV2004RotinasGrelha::LerOpcao("0010", 3));
    EXPECT_FALSE(DV2004RotinasGrelha::LerOpcao(QString(40, u'1'), 26));
    EXPECT_FALSE(DV2004RotinasGrelha::LerOpcao(QString(40, u'1'), 0));
    QString s;
    EXPECT_TRUE(DV2004RotinasGrelha::GravaOpcao(s, 2, true));
    EXPECT_EQ(s, "01" + QString(38, u'0'));
    QString longText(45, u'1');
    EXPECT_FALSE(DV2004RotinasGrelha::GravaOpcao(longText, 30, true));
    EXPECT_EQ(longText.size(), 40);
    EXPECT_FALSE(DataEmissaoListagem(false, QDateTime::currentDateTime()).isValid());
    const QDateTime d(QDate(2024, 5, 1), QTime(0, 0));
    EXPECT_EQ(DataEmissaoListagem(true, d), d);
    EXPECT_EQ(DataEmissaoListagem(false, {}), d);
    cls2004Timing t;
    EXPECT_EQ(t.ElapsedTime(), 0.0);
    t.Start();
    t.Finish();
    EXPECT_GE(t.ElapsedTime(), 0.0);
}

class ProximoCodigoTest : public kvtest::DbTest {};

TEST_P(ProximoCodigoTest, HighestByTextOrder)
{
    exec("CREATE TABLE T (Cod " + cn().motor().TipoTexto(20) + ")");
    EXPECT_EQ(ProximoCodigo(cn(), "T", "Cod", "P"), "P");
    for (const char* c : {"C0001", "C0009", "0098", "0099", "X9", "X10", "O´N1"})
        exec(QStringLiteral("INSERT INTO T VALUES ('%1')").arg(QString::fromUtf8(c)));
    EXPECT_EQ(ProximoCodigo(cn(), "T", "Cod", "C"), "C0010");
    EXPECT_EQ(ProximoCodigo(cn(), "T", "Cod", "0"), "0100");
    EXPECT_EQ(ProximoCodigo(cn(), "T", "Cod", "X"), "X10"); // MAX is X9 by text order
    EXPECT_EQ(ProximoCodigo(cn(), "T", "Cod", "O'N"), "O´N2");
    EXPECT_EQ(ProximoCodigo(cn(), "Nada", "Cod", "Z"), "Z");
}

TEST_P(ProximoCodigoTest, CustomerRange)
{
    exec("CREATE TABLE Cliente (CodEntidade " + cn().motor().TipoTexto(20) + ")");
    EXPECT_EQ(RotinasPosto::ProximoCodigoCliente(cn(), "C000100", "C000199"), "C000100");
    exec("INSERT INTO Cliente VALUES ('C000150')");
    exec("INSERT INTO Cliente VALUES ('C000250')");
    EXPECT_EQ(RotinasPosto::ProximoCodigoCliente(cn(), "C000100", "C000199"), "C000151");
    exec("INSERT INTO Cliente VALUES ('C000199')");
    EXPECT_EQ(RotinasPosto::ProximoCodigoCliente(cn(), "C000100", "C000199"), "C000200");
}

KV_ON_BOTH_ENGINES(ProximoCodigoTest);
