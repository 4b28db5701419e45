#include "DocumentosDb.h"
#include "accounts/clsCredito.h"
#include "base/PedidoCredito.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/clsEditarDoc.h"
#include "support/RecordingServices.h"
#include "users/cls2004UserFact.h"
#include "support/Feito.h"

namespace {

// The credit check of a customer with a limit of 100.00, 60.00 in use and 15.00 of
// responsibilities that count; the credit screen is answered by the test.
class EditarDocCreditoEntidadeTest : public kvtest::DocumentosDb {
protected:
    void SetUp() override
    {
        DocumentosDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        exec("INSERT INTO Cliente (CodEntidade, LimiteCreditoEntidade, CreditoActualEntidade, NMaxDiasCreEntidade, SaldoRespEntidade, "
             "IncRespLimEntidade, ContenciosoEntidade) VALUES ('C1', 100, 60, 30, 15, 1, 0)");
        users::userFact().CODIGO = QStringLiteral("OPX");
    }
    // The service with a type of customer documents (its warning flag as given) and the
    // credit object prepared as a caller does.
    void prepara(clsEditarDoc& e, Cls2004Numeracao& t, bool aviso)
    {
        const qint32 id = novoTipo({{QStringLiteral("CodTipoDoc"), aviso ? QStringLiteral("AV") : QStringLiteral("FT")},
                                    {QStringLiteral("Extra3Doc"), aviso ? QStringLiteral("0000000000001") : QString()}});
        t.setAdoNum(&cn());
        ASSERT_TRUE(t.CarregaDocumento(id, QString()));
        e.setDocEmUso(&t);
        e.setAdoCn(&cn());
        clsCredito& c = e.CreditoInfo();
        c.EntidadeID = 1;
        c.EntidadeTipo = 1;
        c.DATA = QDate(2024, 5, 31);
        c.setFazControlo(1);
    }
    void atrasado() { exec("INSERT INTO CCorrente (IdEntidade, TipoEntidadeCC, TipoLancCC, DatEmiDocCC, SituacaoCC, ValorDebCC) VALUES (1, 1, 1, '2024-01-02', 0, 5)"); }
};

TEST_P(EditarDocCreditoEntidadeTest, SoundEntityGoesOnWithoutTheScreen)
{
    clsEditarDoc e;
    Cls2004Numeracao t;
    prepara(e, t, false);
    EXPECT_TRUE(kvtest::feito(e.EntidadeSemCreditos(25, true, 0)));
    EXPECT_EQ(e.CreditoStatus, 0);
    EXPECT_TRUE(kvtest::servicos().calls.isEmpty());
    EXPECT_EQ(e.ValorDoc(), 25);
    EXPECT_EQ(e.UserDoc, "OPX");
    EXPECT_TRUE(e.Fechar());
}

TEST_P(EditarDocCreditoEntidadeTest, FailedChecksGoBeforeTheCreditScreen)
{
    struct Caso {
        const char* nome;
        bool atraso;
        bool contencioso;
        double valor;
        bool ok, autorizado;
        bool resultado;
        int status;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"overdue and over the limit, authorised", true, false, 25.01, true, true, false, 111,
         "No Cliente:\r    - Excedeu o Maximo de Dias de Crédito.\r    - Excedeu o Limite de Crédito. "},
        {"over the limit, let through without authorisation", false, false, 30, true, false, false, 1,
         "No Cliente:\r    - Excedeu o Limite de Crédito. "},
        {"in litigation, refused", false, true, 1, false, false, true, 1, "No Cliente:\r    - Está em contencioso. "},
        {"overdue only, authorised", true, true, 1, true, true, false, 110, "No Cliente:\r    - Excedeu o Maximo de Dias de Crédito.\r"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        exec("DELETE FROM CCorrente");
        exec(QStringLiteral("UPDATE Cliente SET ContenciosoEntidade = %1").arg(k.contencioso ? 1 : 0));
        exec("DELETE FROM TipoDocumento");
        if (k.atraso) atrasado();
        clsEditarDoc e;
        Cls2004Numeracao t;
        prepara(e, t, false);
        kvtest::servicos().clear();
        base::PedidoCredito visto;
        kvtest::servicos().credito = [&](base::PedidoCredito& p) {
            visto = p;
            p.ok = k.ok;
            p.autorizado = k.autorizado;
            p.utilizador = QStringLiteral("GER");
        };
        const platform::Resultado r = e.EntidadeSemCreditos(k.valor, true, 0);
        EXPECT_EQ(!r.ok(), k.resultado);
        EXPECT_EQ(e.CreditoStatus, k.status);
        // What was exceeded is told when the document is stopped; let through, the status says it.
        if (k.resultado) { EXPECT_EQ(kvtest::recusa(r), QString::fromUtf8(k.mensagem)); }
        EXPECT_EQ(kvtest::servicos().calls, QStringList{QStringLiteral("autorizaCredito")});
        EXPECT_EQ(e.Autorizado, k.ok && k.autorizado);
        EXPECT_EQ(e.UserDoc, k.ok ? QStringLiteral("GER") : QStringLiteral("OPX"));
        // What the screen was shown.
        EXPECT_EQ(visto.limiteCredito, 100);
        EXPECT_EQ(visto.creditoEmUso, 60);
        EXPECT_EQ(visto.creditoPendente, 15);
        EXPECT_TRUE(visto.controlaPendente);
        EXPECT_EQ(visto.valorDoc, k.valor);
        EXPECT_EQ(visto.numDocAtraso, k.atraso ? 1 : 0);
        EXPECT_TRUE(visto.fechar);
        EXPECT_FALSE(visto.aviso);
        EXPECT_EQ(visto.tipoEntidade, 1);
        EXPECT_EQ(visto.ligacao, &cn());
    }
    // A type that only warns says so to the screen.
    exec("DELETE FROM TipoDocumento");
    clsEditarDoc e;
    Cls2004Numeracao t;
    prepara(e, t, true);
    bool aviso = false;
    kvtest::servicos().credito = [&](base::PedidoCredito& p) { aviso = p.aviso; };
    EXPECT_FALSE(e.EntidadeSemCreditos(1000, true, 0));
    EXPECT_TRUE(aviso);
}

// Figures that do not read stop the check with the engine's failure: no credit screen asked on
// what the entity was last known to owe, no dialog shown from below.
TEST_P(EditarDocCreditoEntidadeTest, FailedReadStopsBeforeTheCreditScreen)
{
    clsEditarDoc e;
    Cls2004Numeracao t;
    prepara(e, t, false);
    kvtest::servicos().clear();
    exec("ALTER TABLE CCorrente RENAME TO CCorrenteFora");
    const platform::Resultado r = e.EntidadeSemCreditos(1000, true, 0);
    exec("ALTER TABLE CCorrenteFora RENAME TO CCorrente");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_EQ(r.texto(), "FALHA A PESQUISAR DOC. EM ATRASO");
    EXPECT_TRUE(kvtest::servicos().calls.isEmpty());
    EXPECT_FALSE(e.Autorizado);
}

KV_ON_BOTH_ENGINES(EditarDocCreditoEntidadeTest);

} // namespace
