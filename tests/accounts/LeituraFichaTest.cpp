/*
 * Checks how a customer card is filled from a database row, once through a query and once from
 * rows built in memory. The fixture inserts countries, a customer type and customers for each
 * test, then loads them into a card already holding marker values. A field that still shows its
 * marker afterwards was left alone; one that changed was read. The first test varies the groups of
 * fields asked for and the missing country, type or customer; the second passes rows straight to
 * the reader and varies the naming of the columns.
 */
#include "accounts/LeituraFicha.h"
#include "accounts/clsFichaEntidade.h"
#include "db/Connection.h"
#include "support/DbTest.h"

namespace {

// Three customers: one with a country, its own discounts and a customer type's; one whose
// country has no ISO code; one without a country.
class LeituraFichaTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or a skip in the base SetUp ends just that function, so without this
        // check the inserts below would run with no database ready.
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase();
        // The second country's ISO code is a single blank, not null, so the fallback to CodPais is
        // tested against blank text.
        exec("INSERT INTO Paises (CodPais, NomePais, IsoPais) VALUES ('ESP', 'Espanha', 'ES'), ('XX', 'Sem ISO', ' ')");
        exec("INSERT INTO TipoCliente (CodTipoCliente, ClasseTipoCliente, DescontoTipoCliente, D2TipoCliente) VALUES ('T1', 2, 5.5, 1.25)");
        // The ids of country and type are taken by selecting from their tables rather than
        // assumed. The join sets no condition on T, so it gives one C1 row per customer type: a
        // second type in this fixture would insert C1 twice. The blanks around the name are there
        // for the trimming check.
        exec("INSERT INTO Cliente (CodEntidade, NomeEntidade, MoraEntidade, LocaEntidade, CPostalEntidade, NCtrEntidade, EmailEntidade, "
             "TeleEntidade, Obs1Entidade, ParticularEntidade, IdVendedor, IvaIsentoEntidade, CodIIvaEntidade, TemDescEntidade, "
             "TipoDescEntidade, DescBaseEntidade, D2BaseEntidade, IdPais, IdTipoCliente, Registo, ControloData, ControloUser) "
             "SELECT 'C1', ' Ana Sá ', 'Rua A', 'Braga', '4700', '123 456 789', 'ana@x.pt', '253000000', 'VIP', 1, 7, 1, 'M07', 1, 3, 10, "
             "2.5, P.IdPais, T.IdTipoCliente, '', '', '' FROM Paises AS P, TipoCliente AS T WHERE P.CodPais = 'ESP'");
        exec("INSERT INTO Cliente (CodEntidade, NomeEntidade, IdPais, Registo, ControloData, ControloUser) "
             "SELECT 'C2', 'Rui', IdPais, '', '', '' FROM Paises WHERE CodPais = 'XX'");
        // Leaves out both IdPais and IdTipoCliente, so C3 serves the missing country and the
        // missing type alike.
        exec("INSERT INTO Cliente (CodEntidade, NomeEntidade, Registo, ControloData, ControloUser) VALUES ('C3', 'Eva', '', '', '')");
    }
    // A card that already holds something in every field a loader may leave alone.
    static clsFichaEntidade usada()
    {
        // The markers differ from the stored values and from the fallbacks: a discount class of 9
        // can be mistaken neither for C1's 2 nor for the 0 of a customer without a type.
        clsFichaEntidade f;
        f.setMMoraEntidade(QStringLiteral("antes"));
        f.EntidadeTelef = QStringLiteral("antes");
        f.CodIIva = QStringLiteral("antes");
        f.mCodigoPais = QStringLiteral("antes");
        f.DescontoBaseCliente = Currency(99);
        f.ClasseDescontoClasse = 9;
        return f;
    }
    // Starts from a fresh marked card on each call, so nothing carries over between cases. The
    // filter names the customer table by the alias E, and the code travels as a parameter.
    clsFichaEntidade carrega(const char* codigo, unsigned campos, bool* achou = nullptr)
    {
        clsFichaEntidade f = usada();
        const db::Recordset rs = LeituraFicha::Carrega(cn(), QStringLiteral("Cliente"), campos, QStringLiteral("E.CodEntidade = ?"),
                                                       {QString::fromLatin1(codigo)}, f);
        if (achou) *achou = !rs.Eof();
        // The VAT exemption is the caller's to read from the row.
        if (!rs.Eof() && QLatin1String(codigo) == QLatin1String("C1")) {
            // Runs for every set of fields, 0 included, so this column must be in the returned row
            // whichever groups were asked for.
            EXPECT_EQ(rs.Text(QStringLiteral("IvaIsentoEntidade")).trimmed(), "1");
        }
        return f;
    }
};

// Each caller's columns and no others: the bill split's entity (id, code, name, seller), the
// NIF lookup's contacts, the default customer's VAT code, the fixed customer's discounts.
TEST_P(LeituraFichaTest, EachCallerReadsItsFieldsAndLeavesTheRest)
{
    using LF = LeituraFicha::Campos;
    // Expected results per case: each column holds either C1's stored value or the marker from
    // usada().
    struct Caso {
        const char* nome;
        unsigned campos;
        const char* morada;
        const char* pais;
        const char* codigoIva;
        int desconto;
    };
    const std::vector<Caso> casos{
        {"entity only", 0, "antes", "antes", "antes", 99},
        {"contacts", LF::Contactos, "Rua A", "ES", "antes", 99},
        {"contacts and VAT code", LF::Contactos | LF::CodigoIva, "Rua A", "ES", "M07", 99},
        {"contacts and discounts", LF::Contactos | LF::Descontos, "Rua A", "ES", "antes", 10},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const clsFichaEntidade f = carrega("C1", c.campos);
        EXPECT_GT(f.mIdEntidade(), 0);
        EXPECT_EQ(f.mCodEntidade(), "C1");
        EXPECT_EQ(f.mNomeEntidade(), QStringLiteral("Ana Sá")) << "trimmed";
        EXPECT_EQ(f.mIdVendedor(), 7);
        EXPECT_EQ(f.mMoraEntidade(), QString::fromLatin1(c.morada));
        // C1's country has the code ESP and the ISO code ES, so ES here shows that the ISO code is
        // preferred.
        EXPECT_EQ(f.mCodigoPais, QString::fromLatin1(c.pais));
        EXPECT_EQ(f.CodIIva, QString::fromLatin1(c.codigoIva));
        EXPECT_EQ(f.DescontoBaseCliente, Currency(c.desconto));
        if (c.campos & LF::Contactos) {
            EXPECT_EQ(f.mLocaEntidade(), "Braga");
            EXPECT_EQ(f.mCPostalEntidade(), "4700");
            EXPECT_EQ(f.mNCtrEntidade(), "123 456 789");
            EXPECT_EQ(f.mEmailEntidade(), "ana@x.pt");
            EXPECT_EQ(f.EntidadeTelef, "253000000");
            EXPECT_EQ(f.EntidadeObs1, "VIP");
            EXPECT_TRUE(f.Particular);
        } else {
            EXPECT_EQ(f.EntidadeTelef, "antes");
            // usada() does not touch Particular while C1 stores 1, so false means the column was
            // not read into the card.
            EXPECT_FALSE(f.Particular);
        }
        if (c.campos & LF::Descontos) {
            // The customer's own discounts (class 3, 10 and 2.5) and the type's (class 2, 5.5 and
            // 1.25) land in separate fields; neither set replaces the other.
            EXPECT_TRUE(f.UsaDescontosClasse);
            EXPECT_EQ(f.ClasseDescontoCliente, 3);
            EXPECT_EQ(f.Desconto2BaseCliente, Currency::fromText(QStringLiteral("2.5")));
            EXPECT_EQ(f.ClasseDescontoClasse, 2);
            EXPECT_EQ(f.DescontoBaseClasse, Currency::fromText(QStringLiteral("5.5")));
            EXPECT_EQ(f.Desconto2BaseClasse, Currency::fromText(QStringLiteral("1.25")));
        } else {
            EXPECT_EQ(f.ClasseDescontoClasse, 9);
        }
    }
    // The country: its ISO code, else its own code, else "PT"; the customer type's discounts
    // are 0 for a customer without one.
    EXPECT_EQ(carrega("C2", LF::Contactos).mCodigoPais, "XX");
    EXPECT_EQ(carrega("C3", LF::Contactos).mCodigoPais, "PT");
    const clsFichaEntidade semTipo = carrega("C3", LF::Descontos);
    // The marker 9 has to become 0: with discounts asked for, a missing type overwrites the class
    // instead of keeping it.
    EXPECT_EQ(semTipo.ClasseDescontoClasse, 0);
    EXPECT_EQ(semTipo.DescontoBaseClasse, Currency());
    // No such customer: nothing read, the card as it was.
    bool achou = true;
    // Asks for all three groups, so a loader that wrote fallbacks such as "PT" or 0 before finding
    // a row would be free to disturb the card.
    const clsFichaEntidade nenhum = carrega("C9", LF::Contactos | LF::CodigoIva | LF::Descontos, &achou);
    EXPECT_FALSE(achou);
    EXPECT_EQ(nenhum.mIdEntidade(), 0);
    EXPECT_EQ(nenhum.mMoraEntidade(), "antes");
    EXPECT_EQ(nenhum.CodIIva, "antes");
}

// A document header names the customer's columns its own way; what it does not hold (the
// telephone, the notes, the discounts) the card keeps. A table's own customer fills only what
// the table holds.
TEST_P(LeituraFichaTest, HeaderAndTableRowsByTheirOwnNames)
{
    // Names first, then the row's values in the same order. NomeEntidade and TeleEntidade are
    // decoys holding "outro": the document's naming must pass over both.
    db::Recordset cabecalho = db::Recordset::deValores(
        {QStringLiteral("IdEntidade"), QStringLiteral("IdVendedor"), QStringLiteral("NomeCliente"), QStringLiteral("MoradaCliente"),
         QStringLiteral("LocalidadeCliente"), QStringLiteral("CPostalCliente"), QStringLiteral("NContribuinteCliente"),
         QStringLiteral("NomeEntidade"), QStringLiteral("TeleEntidade")},
        {{QVariant(12), QVariant(3), QStringLiteral(" Ana "), QStringLiteral("Rua B"), QStringLiteral("Porto"), QStringLiteral("4000"),
          QStringLiteral("999999990"), QStringLiteral("outro"), QStringLiteral("outro")}});
    clsFichaEntidade f = usada();
    LeituraFicha::Ler(cabecalho, f, LeituraFicha::Origem::Documento);
    EXPECT_EQ(f.mIdEntidade(), 12);
    EXPECT_EQ(f.mIdVendedor(), 3);
    EXPECT_EQ(f.mNomeEntidade(), "Ana") << "the header's name, not the entity's";
    EXPECT_EQ(f.mMoraEntidade(), "Rua B");
    EXPECT_EQ(f.mLocaEntidade(), "Porto");
    EXPECT_EQ(f.mCPostalEntidade(), "4000");
    EXPECT_EQ(f.mNCtrEntidade(), "999999990");
    EXPECT_EQ(f.EntidadeTelef, "antes");
    // With no country column in the row the marker stays, unlike C3 above, where the query's
    // missing country gives "PT".
    EXPECT_EQ(f.mCodigoPais, "antes");
    EXPECT_EQ(f.DescontoBaseCliente, Currency(99));

    db::Recordset mesa = db::Recordset::deValores(
        {QStringLiteral("IdEntidade"), QStringLiteral("NomeMesa"), QStringLiteral("MoraMesa"), QStringLiteral("CPostMesa"),
         QStringLiteral("NIFMesa"), QStringLiteral("PaisMesa"), QStringLiteral("ParticularMesa")},
        {{QVariant(55), QStringLiteral("Mesa 4"), QStringLiteral("Rua C"), QStringLiteral("1000"), QStringLiteral("123456789"),
          QStringLiteral("ES"), QVariant(1)}});
    clsFichaEntidade m = usada();
    LeituraFicha::Ler(mesa, m, LeituraFicha::Origem::Mesa);
    // The row does carry IdEntidade 55, yet the card keeps the 0 it started with.
    EXPECT_EQ(m.mIdEntidade(), 0) << "the table row's entity is the caller's to take";
    EXPECT_EQ(m.mNomeEntidade(), "Mesa 4");
    EXPECT_EQ(m.mMoraEntidade(), "Rua C");
    EXPECT_EQ(m.mCPostalEntidade(), "1000");
    EXPECT_EQ(m.mNCtrEntidade(), "123456789");
    EXPECT_EQ(m.mCodigoPais, "ES");
    EXPECT_TRUE(m.Particular);
}

// The TEST_P bodies run only through this instantiation. The in-memory test also goes through
// SetUp on each engine.
KV_ON_BOTH_ENGINES(LeituraFichaTest);

} // namespace
