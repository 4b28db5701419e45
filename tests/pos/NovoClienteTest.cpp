/*
 * Feeds customer cards to NovoCliente::Gravar and checks that it either refuses with a message and
 * leaves Cliente unchanged, or inserts one row under the next free code. The fixture creates just
 * the Cliente and Paises tables, grava() saves under the user DEMO, and clientes() counts the rows
 * afterwards. Within a test the order of saves matters, because each stored card changes the next
 * code and the tax numbers already taken. The last test repeats a save with a fault at each
 * statement in turn.
 */
#include "db/Connection.h"
#include "db/Recordset.h"
#include "pos/NovoCliente.h"
#include "support/DbTest.h"

#include <QStringList>

namespace {

using NovoCliente::Dados;

// The card is acceptable apart from what the caller varies: tax number, country and the
// private-person tick. The name carries outer blanks and an apostrophe so that a successful save
// shows how both are cleaned up.
Dados cartao(const char* nif, const char* pais = "PT", bool particular = true)
{
    Dados d;
    d.Nome = QStringLiteral("  Maria d'Almeida  ");
    d.Morada = QStringLiteral("Rua Direita, 1");
    d.Localidade = QStringLiteral("Braga");
    d.CPostal = QStringLiteral("4700-000");
    d.NIF = QString::fromLatin1(nif);
    d.Pais = QString::fromLatin1(pais);
    d.Email = QStringLiteral("maria@example.pt");
    d.Telefone = QStringLiteral("253000000");
    d.Obs = QStringLiteral("cliente do balcão");
    d.Particular = particular;
    return d;
}

class GravaNovoCliente : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createTables({QStringLiteral("Cliente"), QStringLiteral("Paises")});
        // Spain is the one country inserted here. Cards for "PT" are still accepted and stored
        // with IdPais 0, while "XX" is refused.
        exec(QStringLiteral("INSERT INTO Paises (CodPais, NomePais, IsoPais) VALUES ('ESP', 'Espanha', 'ES')"));
    }
    // Left out, c means no range of codes, and the next code is taken from the whole table.
    NovoCliente::Resultado grava(const Dados& d, NovoCliente::Codigos c = {})
    {
        return NovoCliente::Gravar(cn(), d, c, QStringLiteral("DEMO"));
    }
    long long clientes() { return cn().Query(QStringLiteral("SELECT COUNT(*) AS n FROM Cliente")).Long(QStringLiteral("n")); }
};

TEST_P(GravaNovoCliente, RefusalsLeaveNothing)
{
    struct Caso {
        const char* nome;
        Dados dados;
        QString mensagem;
    };
    // The check digit is the usual modulo 11 one: for 12345678 the weights 9 down to 2 add up to
    // 156, the remainder is 2, and 11 - 2 gives 9, so a final 8 is wrong. The last two numbers
    // have correct check digits, which leaves the private-person rule as the reason for refusing
    // them.
    const Caso casos[] = {
        {"unknown country", cartao("123", "XX"), "País indicado não existe na tabela!"},
        {"short Portuguese NIF", cartao("12345678"), "O NIF tem de ter 9 algarismos"},
        {"wrong check digit", cartao("123456788"), "Nº de Contribuinte é inválido."},
        {"foreign NIF without digits", cartao("ABC", "ES"), "Nº de Contribuinte é inválido."},
        {"company NIF as a private person", cartao("501234560"), "O NIF's começados por 5, 6, 8 ou 9 não podem ser indicados como particulares"},
        {"9 but not 99 as a private person", cartao("912345675"), "O NIF's começados por 5, 6, 8 ou 9 não podem ser indicados como particulares"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const NovoCliente::Resultado r = grava(c.dados);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, c.mensagem);
    }
    EXPECT_EQ(clientes(), 0);
}

TEST_P(GravaNovoCliente, RecordsTheCardWithTheNextCode)
{
    // The existing code sets the pattern for the next one: prefix and leading zeros are kept, so
    // C0041 is followed by C0042.
    exec(QStringLiteral("INSERT INTO Cliente (CodEntidade, NCTREntidade, NacionalidadeEntidade, IdPais) VALUES ('C0041', '', 0, 0)"));
    const NovoCliente::Resultado r = grava(cartao(" 123 456 789 "));
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(r.codigo, QStringLiteral("C0042"));
    db::Recordset rs = cn().Query(QStringLiteral("SELECT * FROM Cliente WHERE CodEntidade = 'C0042'"));
    ASSERT_EQ(rs.RecordCount(), 1);
    // Outer blanks are gone and the apostrophe is stored as an acute accent, so a search by name
    // has to use the same form.
    EXPECT_EQ(rs.Text(QStringLiteral("NomeEntidade")), QStringLiteral("Maria d´Almeida"));
    EXPECT_EQ(rs.Text(QStringLiteral("NCTREntidade")), QStringLiteral("123456789"));
    EXPECT_EQ(rs.Long(QStringLiteral("ParticularEntidade")), 1);
    EXPECT_EQ(rs.Long(QStringLiteral("NacionalidadeEntidade")), 0);
    EXPECT_EQ(rs.Long(QStringLiteral("IdPais")), 0);
    EXPECT_EQ(rs.Long(QStringLiteral("ActivaEntidade")), 1);
    EXPECT_EQ(rs.Long(QStringLiteral("MoedaBase")), 1);
    EXPECT_EQ(rs.Text(QStringLiteral("ControloUser")), QStringLiteral("DEMO"));
    EXPECT_EQ(rs.Text(QStringLiteral("Registo")).size(), 10);
    EXPECT_EQ(rs.Text(QStringLiteral("Obs1Entidade")), QStringLiteral("cliente do balcão"));
    // The same NIF again is refused; under another country it is another customer.
    const NovoCliente::Resultado dup = grava(cartao("123456789"));
    EXPECT_FALSE(dup.ok);
    EXPECT_EQ(dup.mensagem, QStringLiteral("O NIF indicado já existe na lista de clientes"));
    // The country is given in lower case and still finds the row with ISO code ES.
    // NacionalidadeEntidade becomes 1 for it, against 0 for the Portuguese card.
    const NovoCliente::Resultado es = grava(cartao("123456789", "es"));
    ASSERT_TRUE(es.ok) << es.mensagem.toStdString();
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT NacionalidadeEntidade, IdPais FROM Cliente WHERE CodEntidade = ?"), {es.codigo})
                  .Long(QStringLiteral("NacionalidadeEntidade")),
              1);
    // A company NIF goes through once the private tick is cleared; the final consumer's any number of times.
    EXPECT_TRUE(grava(cartao("501234560", "PT", false)).ok);
    EXPECT_TRUE(grava(cartao("991234561")).ok) << "99 passes the private-person rule";
    EXPECT_TRUE(grava(cartao("999999990")).ok);
    EXPECT_TRUE(grava(cartao("999999990")).ok);
    // The row inserted by hand, the first card, the Spanish one, the company, the 99 number and
    // the final consumer twice make 7; the refused duplicate adds nothing.
    EXPECT_EQ(clientes(), 7);
}

TEST_P(GravaNovoCliente, CodesOfTheStationsRange)
{
    // The flag turns the range on, and the two codes are its lower and upper bound.
    NovoCliente::Codigos c{true, QStringLiteral("P100"), QStringLiteral("P199")};
    NovoCliente::Resultado r = grava(cartao("999999990"), c);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(r.codigo, QStringLiteral("P100")) << "an empty range starts at its lower bound";
    r = grava(cartao("999999990"), c);
    EXPECT_EQ(r.codigo, QStringLiteral("P101"));
    // Equal bounds: the whole table, as without automatic codes.
    exec(QStringLiteral("INSERT INTO Cliente (CodEntidade) VALUES ('Z9')"));
    r = grava(cartao("999999990"), NovoCliente::Codigos{true, QStringLiteral("P1"), QStringLiteral("P1")});
    ASSERT_TRUE(r.ok);
    // Z9 sorts above P101 as text and is therefore the highest code. Counting on from it widens
    // the number to two digits.
    EXPECT_EQ(r.codigo, QStringLiteral("Z10"));
}

TEST_P(GravaNovoCliente, ACodeAnotherStationTookIsRefused)
{
    // The range's next code is already on file outside its text order (another station's).
    exec(QStringLiteral("INSERT INTO Cliente (CodEntidade) VALUES ('P105')"));
    const NovoCliente::Codigos c{true, QStringLiteral("P100"), QStringLiteral("P104")};
    exec(QStringLiteral("INSERT INTO Cliente (CodEntidade) VALUES ('P104')"));
    // The highest code within the bounds is P104, so the next one is P105, which is on file. The
    // save is refused and does not go on to try P106.
    const NovoCliente::Resultado r = grava(cartao("999999990"), c);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, QStringLiteral("ERRO: Foi gerado um código duplicado para este cliente "));
    EXPECT_EQ(clientes(), 2);
}

TEST_P(GravaNovoCliente, AFailureAtAnyStatementLeavesNothing)
{
    // Each round fails one statement further on. Once n exceeds the number of statements in a
    // save, the fault no longer fires, the save goes through and the loop ends.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        db::FaultInjection::failNth(n, &cn());
        const NovoCliente::Resultado r = grava(cartao("123456789"));
        const bool disparou = db::FaultInjection::fired();
        // The fault is cleared before clientes() runs, because its own query could be hit
        // otherwise; fired() has to be read before that.
        db::FaultInjection::clear();
        if (!disparou) {
            EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
            EXPECT_EQ(r.codigo, QStringLiteral("1")) << "the first customer of a table without codes";
            break;
        }
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.mensagem.isEmpty());
        EXPECT_EQ(clientes(), 0);
        // Stops the loop should the fault keep firing without end.
        ASSERT_LT(n, 20);
    }
    // The single row comes from the last round, the one without a fault.
    EXPECT_EQ(clientes(), 1);
}

KV_ON_BOTH_ENGINES(GravaNovoCliente);

} // namespace
