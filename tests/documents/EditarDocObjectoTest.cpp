#include "DocumentosDb.h"
#include "accounts/clsCredito.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/clsEditarDoc.h"
#include "platform/VbError.h"
#include "support/Feito.h"

#include <functional>

namespace {

// The finalisation service as an object: what it starts with, its indexed members and the
// connection it hands on.
TEST(EditarDocObjectoTest, NewServiceAndItsIndexedMembers)
{
    clsEditarDoc s;
    EXPECT_EQ(s.Formato, "#,##0.00");
    EXPECT_FALSE(s.NovoDoc);
    EXPECT_EQ(s.CreditoStatus, 0);
    EXPECT_EQ(s.AdoCn(), nullptr);
    s.setEnviarAT(5);
    EXPECT_TRUE(s.EnviarAT());
    s.setEnviarAT(0);
    EXPECT_FALSE(s.EnviarAT());

    for (int i = 0; i <= 20; ++i) s.setCargaDescarga(i, QStringLiteral("x%1").arg(i));
    s.setTexto(6, QStringLiteral("seis"));
    s.setLocalID(3, 9);
    EXPECT_EQ(s.CargaDescarga(20), "x20");
    EXPECT_EQ(s.texto(6), "seis");
    EXPECT_EQ(s.LocalID(3), 9);
    s.LimpaCarga();
    for (int i = 0; i <= 20; ++i) EXPECT_TRUE(s.CargaDescarga(i).isEmpty()) << i;
    EXPECT_EQ(s.texto(6), "seis") << "clearing the places leaves the texts";

    // Out of range: the caller gets the error (the accessors catch nothing).
    const std::function<void()> fora[] = {
        [&] { (void)s.texto(7); },          [&] { s.setTexto(-1, {}); },       [&] { (void)s.CargaDescarga(21); },
        [&] { s.setCargaDescarga(-1, {}); }, [&] { (void)s.LocalID(4); },       [&] { s.setLocalID(-1, 1); },
    };
    for (const auto& f : fora) {
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
}

class EditarDocObjectoDbTest : public kvtest::DocumentosDb {};

// A type set after the connection gets no connection from the service; the credit object
// and the type held at the time do.
TEST_P(EditarDocObjectoDbTest, ConnectionGoesToWhatTheServiceHoldsAtThatMoment)
{
    clsEditarDoc s;
    s.setAdoCn(&cn());
    EXPECT_EQ(s.DocEmUso().adoNum(), &cn());
    EXPECT_EQ(s.CreditoInfo().AdoCn(), &cn());
    Cls2004Numeracao depois;
    s.setDocEmUso(&depois);
    EXPECT_EQ(&s.DocEmUso(), &depois);
    EXPECT_EQ(depois.adoNum(), nullptr);
    clsCredito credito;
    s.setCreditoInfo(&credito);
    EXPECT_EQ(credito.AdoCn(), nullptr);
}

// Prompt-payment discounts: supplier documents that post a treasury movement, only.
TEST_P(EditarDocObjectoDbTest, PromptPaymentDiscountsOfSupplierDocumentsWithTreasury)
{
    const struct {
        int entidade;
        int tesouraria;
        bool usa;
    } casos[] = {{2, 1, true}, {2, 0, false}, {1, 1, false}, {1, 0, false}, {3, 1, false}};
    int i = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(++i);
        const qint32 id = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("D%1").arg(i)},
                                    {QStringLiteral("DestTipoDoc"), k.entidade},
                                    {QStringLiteral("FazMovTesDoc"), k.tesouraria}});
        Cls2004Numeracao tipo;
        tipo.setAdoNum(&cn());
        tipo.setCodigoUtilizador(QStringLiteral("TESTE"));
        ASSERT_TRUE(kvtest::feito(tipo.CarregaDocumento(id, QString())));
        clsEditarDoc s;
        s.setDocEmUso(&tipo);
        s.setAdoCn(&cn());
        EXPECT_EQ(s.UsaDescontosPP(), k.usa);
    }
}

KV_ON_BOTH_ENGINES(EditarDocObjectoDbTest);

} // namespace
