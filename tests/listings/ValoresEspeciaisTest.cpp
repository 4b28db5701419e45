// The values the listing report computes: field codes, masks to the character, label keywords
// and label SQL with the row's steering values as literals.
#include "config/Cls2004Empresa.h"
#include "db/Connection.h"
#include "listings/cls2004ListaProp.h"
#include "listings/report/ValoresEspeciais.h"
#include "support/DbTest.h"

#include <gtest/gtest.h>

namespace {
// Checks the texts ValoresEspeciais produces for a listing, with no report or screen involved. The
// first three tests need no database: tables of cases go through AplicarCodigo and Formatar, and $
// keywords through ValorCmdSQL, which answers them from the listing's properties, the company
// settings and values set on the object. The last test lends the object a connection and sends
// label SQL through the same ValorCmdSQL. As AplicarCodigo may answer with a number or a text,
// texto brings both to one printed form before they are compared.
QString texto(const QVariant& v) { return v.typeId() == QMetaType::Double ? ValoresEspeciais::Formatar(v, {}) : v.toString(); }
} // namespace

TEST(ValoresEspeciais, FieldCodes)
{
    ValoresEspeciais v;
    // Number and text go in together and the code picks one. S0 and E-1, whose argument is below
    // the range, fall back to the number, as does the unknown code Z; D9 on six characters keeps
    // the whole text. Positions count from 1, so S3,2 gives "CD"; choices count from 0, so
    // C{Não,Sim} with 1 gives "Sim".
    const struct {
        const char* codigo;
        double numero;
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"*2", 12.5, "12,5", "25"},
        {"/0", 12.5, "12,5", "12,5"},
        {"/4", 10, "10", "2,5"},
        {"-2,5", 10, "10", "7,5"},
        {"+1", 10, "10", "11"},
        {">", 0, "abc", "ABC"},
        {"<", 0, "AbC", "abc"},
        {"S3,2", 0, "ABCDEF", "CD"},
        {"S3", 0, "ABCDEF", "CDEF"},
        {"S0", 7, "ABCDEF", "7"},
        {"D2", 0, "ABCDEF", "EF"},
        {"D9", 0, "ABCDEF", "ABCDEF"},
        {"E8", 0, "ABCDEF", "ABCDEF  "},
        {"E-1", 3, "ABCDEF", "3"},
        {"I[{}]", 0, "AB", "[AB]"},
        {"IRef: ", 0, "AB", "Ref:AB"},
        {"B{}", 0, "560123456789", "5601234567894"},
        {"C{Não,Sim}", 1, "1", "Sim"},
        {"C{Não,Sim}", 0, "0", "Não"},
        {"H«H»h«mm»", 2.75, "2,75", "2h45"},
        {"H", 2.75, "2,75", "02:45"},
        {"H", 1.5, "1,5", "01:30"},
        {"X2", 0, " ab ", "a b"},
        {"Z", 4, "x", "4"},
        {"", 4, "x", "4"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(texto(v.AplicarCodigo(QString::fromUtf8(c.codigo), Currency::fromDouble(c.numero), QString::fromUtf8(c.texto))),
                  QString::fromUtf8(c.esperado));
    }
}

// Masks to the character: digits, grouping, decimals, literal text, the three sections, dates.
TEST(ValoresEspeciais, MasksToTheCharacter)
{
    // Sections are positive;negative;zero. The section is chosen after rounding: 0.004 under two
    // decimals is 0.00 and prints "zero". The negative section brings its own sign, so -3 gives
    // "(3,00)" with no minus.
    const struct {
        QVariant valor;
        const char* mascara;
        const char* esperado;
    } casos[] = {
        {1234.5, "#,##0.00", "1.234,50"},
        {0.5, "0.000", "0,500"},
        {-3.0, "0.00;(0.00);zero", "(3,00)"},
        {0.0, "0.00;(0.00);zero", "zero"},
        {0.004, "0.00;(0.00);zero", "zero"},
        {7.0, "0.00;(0.00);zero", "7,00"},
        {-2.0, "0.00", "-2,00"},
        {12.0, "\"Total: \"0", "Total: 12"},
        {0.25, "0%", "25%"},
        {1234567.0, "#,##0", "1.234.567"},
        {QDate(2026, 3, 4), "dd-mm-yyyy", "04-03-2026"},
        {QDate(2026, 3, 4), "d/m/yy", "4/3/26"},
        {QString("abc"), ">", "ABC"},
        {12.5, "", "12,5"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mascara);
        EXPECT_EQ(ValoresEspeciais::Formatar(c.valor, QString::fromUtf8(c.mascara)), QString::fromUtf8(c.esperado));
    }
}

TEST(ValoresEspeciais, Keywords)
{
    // The blanks around the name show that $E trims it.
    config::empresa().AppEmpresa = QStringLiteral("  Padaria  ");
    cls2004ListaProp p;
    p.Numero = 42;
    p.Versao = QStringLiteral("2");
    p.DATA = QDate(2026, 1, 5);
    ValoresEspeciais v;
    v.Propriedades = &p;
    v.TituloMapa = QStringLiteral("Vendas");
    v.DataTrabalho = QDate(2025, 6, 1);
    bool chave = false;
    // The last argument reports whether the command was taken as a keyword rather than run as SQL.
    EXPECT_EQ(v.ValorCmdSQL(QStringLiteral("$XL"), {}, &chave).toInt(), 42);
    EXPECT_TRUE(chave);
    EXPECT_EQ(v.ValorCmdSQL(QStringLiteral(" $e "), {}).toString(), QStringLiteral("Padaria"));
    EXPECT_EQ(v.ValorCmdSQL(QStringLiteral("$RL"), {}).toString(), QStringLiteral("Nº: 42, v2 de 05/01/2026"));
    // The year is that of DataTrabalho, 2025, not of the listing's own DATA, 2026.
    EXPECT_EQ(v.ValorCmdSQL(QStringLiteral("$A"), {}).toInt(), 2025);
    EXPECT_EQ(v.ValorCmdSQL(QStringLiteral("$NL"), {}).toString(), QStringLiteral("Vendas"));
    // An unknown $ word still counts as a keyword: it gives an empty text and is not sent as SQL.
    EXPECT_EQ(v.ValorCmdSQL(QStringLiteral("$ZZ"), {}, &chave).toString(), QString());
    EXPECT_TRUE(chave);
    EXPECT_EQ(v.ValorCmdSQL(QString(), {}, &chave).toString(), QStringLiteral("#Erro#")) << "an empty command is SQL that cannot run";
    EXPECT_FALSE(chave);
}

class ValoresEspeciaisDb : public kvtest::DbTest {};

// Label SQL: rows joined by the format's separator or CR; the row's values go in as literals.
TEST_P(ValoresEspeciaisDb, LabelSqlWithRowMarkers)
{
    createCompanyDatabase();
    exec("CREATE TABLE Nomes (Id INTEGER, Nome VARCHAR(20))");
    // The fourth name is stored with ´, the character that replaces an apostrophe in a literal, so
    // the marker query below can find it.
    exec("INSERT INTO Nomes (Id, Nome) VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'O´Neil')");
    ValoresEspeciais v;
    v.ConnAdo = &cn();
    const QString sql = QStringLiteral("SELECT Nome FROM Nomes WHERE Id < 4 ORDER BY Id");
    EXPECT_EQ(v.ValorCmdSQL(sql, QStringLiteral(";")).toString(), QStringLiteral("a ; b ; c"));
    EXPECT_EQ(v.ValorCmdSQL(sql, QString()).toString(), QStringLiteral("a\rb\rc"));
    EXPECT_EQ(v.ValorCmdSQL(QStringLiteral("SELECT Nome FROM Nomes WHERE Id = 9"), QString()).toString(), QString());
    EXPECT_EQ(v.ValorCmdSQL(QStringLiteral("SELECT FROM"), QString()).toString(), QStringLiteral("#Erro#"));
    // Index 0 of the ids answers ![A] and index 0 of the texts ![D]; index 1 of the texts is ![E].
    // Letters match in either case.
    v.ValorIdCtr[0] = 2;
    v.ValorTxtCtr[0] = QStringLiteral("O'Neil");
    EXPECT_EQ(v.SubstituiMarcadores(QStringLiteral("Id = ![a] OR Nome = ![D]")), QStringLiteral("Id = 2 OR Nome = 'O´Neil'"));
    EXPECT_EQ(v.ValorCmdSQL(QStringLiteral("SELECT Nome FROM Nomes WHERE Id = ![A] OR Nome = ![d] ORDER BY Id"), QStringLiteral("|")).toString(),
              QStringLiteral("b | O´Neil"));
    // A text that tries to leave its literal stays a literal.
    v.ValorTxtCtr[1] = QStringLiteral("x' OR '1'='1");
    // The whole value is compared as one name, so the count is 0; were its OR read as SQL, the
    // four rows would count.
    EXPECT_EQ(v.ValorCmdSQL(QStringLiteral("SELECT COUNT(*) FROM Nomes WHERE Nome = ![E]"), QString()).toString(), QStringLiteral("0"));
}

KV_ON_BOTH_ENGINES(ValoresEspeciaisDb);
