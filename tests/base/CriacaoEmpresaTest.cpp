// A company database whose making stops half-way (a table, an upgrade step, the signature, a
// demo row or the commit failing) leaves nothing a later start takes for a company: the next
// run finds an empty database and makes it again.
#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"
#include "support/DbTest.h"
#include "support/Feito.h"

#include <gtest/gtest.h>

namespace {

class CriacaoEmpresa : public kvtest::DbTest {
protected:
    CriacaoEmpresa() { ligaComoDono = true; }
    void TearDown() override
    {
        db::FaultInjection::clear();
        DbTest::TearDown();
    }
};

TEST_P(CriacaoEmpresa, AFailureAnywhereLeavesNoCompanyAndTheNextRunMakesIt)
{
    struct Caso {
        const char* nome;
        const char* falha;
        bool demo;
    } casos[] = {
        {"a table", "^CREATE TABLE", false},
        {"an upgrade step", "INSERT INTO DescViaDoc", false},
        {"the signature", "INSERT INTO EstruturaBD", false},
        {"a demo row", "INSERT INTO Produto", true},
        {"the commit", "^COMMIT", true},
    };
    db::Connection& c = cn();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        db::FaultInjection::failMatching(QString::fromLatin1(caso.falha), &c);
        const platform::Resultado r = base::CriarBaseDadosEmpresa(c, caso.demo);
        ASSERT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.texto().isEmpty());
        EXPECT_FALSE(db::Transaccao::UnidadeAberta());
        // Not one table of the company: the start refuses the database for what it is.
        const platform::Resultado verificada = base::VerificaBaseDadosEmpresa(c, false);
        EXPECT_EQ(verificada.tipo(), platform::Falha::Recusada) << verificada.paraRegisto().toStdString();
        EXPECT_FALSE(c.TableExists(QStringLiteral("EstruturaBD")));
    }
    ASSERT_TRUE(kvtest::feito(base::CriarBaseDadosEmpresa(c, true)));
    EXPECT_TRUE(kvtest::feito(base::VerificaBaseDadosEmpresa(c, false)));
    EXPECT_GT(c.Scalar(QStringLiteral("SELECT COUNT(*) FROM Produto")).toInt(), 0);
}

KV_ON_BOTH_ENGINES(CriacaoEmpresa);

} // namespace
