// A shop's own company: data that cannot make one are refused before anything is written, and
// a making that fails at the shop's own rows leaves no structure behind it that a later start
// would take for a company.
#include "app/EmpresaPropria.h"
#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"
#include "support/DbTest.h"
#include "support/Feito.h"

#include <gtest/gtest.h>

namespace {

class EmpresaPropriaDb : public kvtest::DbTest {
protected:
    EmpresaPropriaDb() { ligaComoDono = true; }
    void TearDown() override
    {
        db::FaultInjection::clear();
        DbTest::TearDown();
    }
    static EmpresaPropria::Dados dados()
    {
        EmpresaPropria::Dados d;
        d.nome = QStringLiteral("Pastelaria Avenida, Lda.");
        d.nif = QStringLiteral("501234560");
        d.localidade = QStringLiteral("Braga");
        d.senha = QStringLiteral("1234");
        d.series = {{QStringLiteral("FS"), QStringLiteral("AAJFJ2K6JF")}};
        return d;
    }
    bool semEmpresa()
    {
        const platform::Resultado r = base::VerificaBaseDadosEmpresa(cn(), false);
        return r.tipo() == platform::Falha::Recusada && !cn().TableExists(QStringLiteral("EstruturaBD"));
    }
};

TEST_P(EmpresaPropriaDb, BadDataAreRefusedAndAFailedMakingLeavesNothing)
{
    EmpresaPropria::Dados semNome = dados();
    semNome.nome.clear();
    const platform::Resultado recusa = EmpresaPropria::Criar(cn(), semNome);
    EXPECT_EQ(recusa.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(recusa.texto(), QStringLiteral("Falta o nome da empresa (--nome)."));
    EXPECT_TRUE(semEmpresa());

    // The supervisor's row is the last but one step, long after the structure.
    db::FaultInjection::failMatching(QStringLiteral("^INSERT INTO Users"), &cn());
    const platform::Resultado falhou = EmpresaPropria::Criar(cn(), dados());
    ASSERT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_FALSE(falhou.ok());
    EXPECT_NE(falhou.tipo(), platform::Falha::Recusada) << falhou.paraRegisto().toStdString();
    EXPECT_TRUE(semEmpresa());

    ASSERT_TRUE(kvtest::feito(EmpresaPropria::Criar(cn(), dados())));
    EXPECT_TRUE(kvtest::feito(base::VerificaBaseDadosEmpresa(cn(), false)));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT NomeEmpresa FROM Config WHERE Id = 2")).toString(), dados().nome);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 1);
}

KV_ON_BOTH_ENGINES(EmpresaPropriaDb);

} // namespace
