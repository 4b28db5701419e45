#include "config/ClsFTEletronica.h"
#include "crypto/cls2004Criptar.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "support/DbTest.h"
#include "support/Falhas.h"

namespace {

class ClsFTEletronicaTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase();
        f_.setAdoCn(&cn());
    }
    void guarda(const char* chave, const QString& valor, const QString& nif = QStringLiteral("500100200"))
    {
        const auto c = crypto::cls2004Criptar::Encripta(QStringLiteral("2026-01-01 10:00:00|") + valor, nif);
        ASSERT_TRUE(c);
        ASSERT_GE(cn().Execute("INSERT INTO ConfigDoc (CodKey, InfoKey, Registo) VALUES (?, ?, '2026-01-01 10:00:00')",
                               {QString::fromLatin1(chave), c->texto}), 1);
    }
    config::ClsFTEletronica f_;
};

} // namespace

// Written and read back under the same tax number however it is spaced; the table holds
// only enciphered values; another tax number fails on the first key, naming it.
TEST_P(ClsFTEletronicaTest, WritesReadsAndRefusesAnotherKey)
{
    const platform::ResultadoDe<QString> vazio = f_.ReadDados(QStringLiteral("500100200"));
    ASSERT_TRUE(vazio);
    EXPECT_FALSE(f_.Ativa());
    EXPECT_TRUE(vazio->isEmpty());
    ASSERT_TRUE(f_.Gravar(QStringLiteral("/srv/assinados"), QStringLiteral("CERT-SEGREDO-123"), QStringLiteral("500 100.200")));
    const QString guardado = cn().Scalar("SELECT InfoKey FROM ConfigDoc WHERE CodKey = '100'").toString();
    EXPECT_FALSE(guardado.contains(QStringLiteral("SEGREDO")));
    EXPECT_FALSE(guardado.isEmpty());
    ASSERT_TRUE(f_.ReadDados(QStringLiteral("500100200")));
    EXPECT_EQ(f_.Certificado, QStringLiteral("CERT-SEGREDO-123"));
    EXPECT_EQ(f_.PastaDestino(), QStringLiteral("/srv/assinados"));
    const platform::ResultadoDe<QString> outra = f_.ReadDados(QStringLiteral("999999990"));
    ASSERT_FALSE(outra);
    EXPECT_EQ(outra.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_EQ(outra.resultado().texto(), QStringLiteral("Falha ao descodificar a chave [100]..."));
    EXPECT_TRUE(f_.Certificado.isEmpty());
    // An empty folder removes its key and the certificate is replaced.
    ASSERT_TRUE(f_.Gravar(QString(), QStringLiteral("OUTRO"), QStringLiteral("500100200")));
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ConfigDoc").toInt(), 1);
    ASSERT_TRUE(f_.ReadDados(QStringLiteral("500100200")));
    EXPECT_EQ(f_.Certificado, QStringLiteral("OUTRO"));
    EXPECT_TRUE(f_.PastaDestino().isEmpty());
}

// Key 001 switches signing on only with the exact word; switching off empties table and object.
TEST_P(ClsFTEletronicaTest, ActiveOnlyWithTheExactWordAndSwitchedOff)
{
    for (const auto& [valor, ativa] : {std::pair{"ATIVA", true}, std::pair{"ativa", false}, std::pair{"SIM", false}}) {
        exec("DELETE FROM ConfigDoc");
        guarda("001", QString::fromLatin1(valor));
        guarda("002", QStringLiteral("cliente-1"));
        ASSERT_TRUE(f_.ReadDados(QStringLiteral("500100200")));
        EXPECT_EQ(f_.Ativa(), ativa) << valor;
        EXPECT_EQ(f_.ClienteID, QStringLiteral("cliente-1"));
    }
    EXPECT_TRUE(f_.Desligar());
    EXPECT_FALSE(f_.Ativa());
    EXPECT_TRUE(f_.ClienteID.isEmpty());
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ConfigDoc").toInt(), 0);
    // No table: made, said so, nothing active.
    exec("DROP TABLE ConfigDoc");
    if (engine() == db::Engine::PostgreSQL) {
        // The sale point's login makes no company table, neither in the company's schema nor in
        // the work schema: only said so. The owner makes it.
        const platform::ResultadoDe<QString> semTabela = f_.ReadDados(QStringLiteral("500100200"));
        ASSERT_TRUE(semTabela);
        EXPECT_EQ(*semTabela, QStringLiteral("Sem dados para assinar documentos..."));
        EXPECT_FALSE(f_.Ativa());
        EXPECT_FALSE(cn().TableExists(QStringLiteral("ConfigDoc")));
        EXPECT_FALSE(cn().TableExists(db::tabelaTrabalho(cn(), QStringLiteral("ConfigDoc"))));
        f_.setAdoCn(&cnDono());
    }
    const platform::ResultadoDe<QString> feita = f_.ReadDados(QStringLiteral("500100200"));
    ASSERT_TRUE(feita);
    EXPECT_EQ(*feita, QStringLiteral("Sem dados para assinar documentos..."));
    EXPECT_TRUE(cn().TableExists(QStringLiteral("ConfigDoc")));
}

// Writing the settings is one unit: a failure at any statement leaves the table as it was.
TEST_P(ClsFTEletronicaTest, WriteIsOneUnit)
{
    ASSERT_TRUE(f_.Gravar(QStringLiteral("/antes"), QStringLiteral("C0"), QStringLiteral("500100200")));
    kvtest::CadaFalha c(cn());
    c.tabelas = {QStringLiteral("ConfigDoc")};
    // The saving time is stamped into each value before it is enciphered: a run in the next
    // second writes other bytes, so the rows are compared by their keys and read back below.
    c.ignoradas = {QStringLiteral("IdKey"), QStringLiteral("InfoKey"), QStringLiteral("Registo")};
    c.escrita = [&] { return f_.Gravar(QStringLiteral("/depois"), QStringLiteral("C1"), QStringLiteral("500100200")).ok(); };
    EXPECT_GT(c.corre(), 0);
    ASSERT_TRUE(f_.ReadDados(QStringLiteral("500100200")));
    EXPECT_EQ(f_.PastaDestino(), QStringLiteral("/depois"));
}

KV_ON_BOTH_ENGINES(ClsFTEletronicaTest);
