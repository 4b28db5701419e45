#include "exchange/ServidorSMTP.h"
#include "exchange/mail/CorreioSMTP.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

// A server that takes the message and never answers the final "." holds the send no longer
// than its limit, and the failure says so in Portuguese.
TEST(CorreioSMTP, ServerSilentAfterTheMessageEndsAtTheLimit)
{
    kvtest::ServidorSMTP servidor;
    ASSERT_TRUE(servidor.iniciaSemResposta());
    CorreioSMTP::Mensagem m;
    m.servidor = servidor.endereco();
    m.para = QStringLiteral("cliente@exemplo.pt");
    m.assunto = QStringLiteral("Fatura");
    m.corpo = QStringLiteral("Segue a fatura.");
    m.limiteSegundos = 3;
    QString erro;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(CorreioSMTP::Envia(m, &erro));
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_TRUE(servidor.recebeuSemResponder()) << "the server took the message";
    EXPECT_TRUE(erro.startsWith(QStringLiteral("O servidor de correio %1 não respondeu em 3 segundos").arg(servidor.endereco())))
        << erro.toStdString();
}
