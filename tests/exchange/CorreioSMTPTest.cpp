#include "exchange/ServidorSMTP.h"
#include "exchange/mail/CorreioSMTP.h"
#include "support/EscutaLocal.h"
#include "support/RecordingServices.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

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
    QElapsedTimer t;
    t.start();
    const platform::Resultado r = CorreioSMTP::Envia(m);
    const QString erro = r.texto();
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_TRUE(servidor.recebeuSemResponder()) << "the server took the message";
    EXPECT_TRUE(erro.startsWith(QStringLiteral("O servidor de correio %1 não respondeu em 3 segundos").arg(servidor.endereco())))
        << erro.toStdString();
}

namespace {

// A one-connection SMTP peer on 127.0.0.1 that plays a part: silent from the start, refusing
// the recipient, or closing the connection when the sender is given.
class PeerSMTP {
public:
    enum Papel { Calado, RecusaDestinatario, FechaNoRemetente };
    explicit PeerSMTP(Papel papel) : papel_(papel)
    {
        escuta_ = kvtest::escutaLocal(&porta_);
        fio_ = std::thread([this] { corre(); });
    }
    ~PeerSMTP()
    {
        fim_ = true;
        ::shutdown(escuta_, SHUT_RDWR);
        if (cliente_ >= 0) ::shutdown(cliente_, SHUT_RDWR);
        fio_.join();
        ::close(escuta_);
        if (cliente_ >= 0) ::close(cliente_);
    }
    QString endereco() const { return QStringLiteral("127.0.0.1:%1").arg(porta_); }

private:
    void diz(const char* t) { (void)!::write(cliente_, t, std::strlen(t)); }
    void corre()
    {
        cliente_ = ::accept(escuta_, nullptr, nullptr);
        if (cliente_ < 0) return;
        if (papel_ == Calado) {
            char b[256];
            while (!fim_ && ::read(cliente_, b, sizeof b) > 0) {}
            return;
        }
        diz("220 teste ESMTP\r\n");
        std::string linha;
        char c;
        while (!fim_ && ::read(cliente_, &c, 1) == 1) {
            if (c != '\n') {
                linha += c;
                continue;
            }
            if (linha.rfind("EHLO", 0) == 0) diz("250 teste\r\n");
            else if (linha.rfind("MAIL", 0) == 0) {
                if (papel_ == FechaNoRemetente) {
                    ::shutdown(cliente_, SHUT_RDWR);
                    return;
                }
                diz("250 OK\r\n");
            } else if (linha.rfind("RCPT", 0) == 0) diz("550 5.1.1 Mailbox unavailable\r\n");
            else if (linha.rfind("QUIT", 0) == 0) {
                diz("221 Bye\r\n");
                return;
            } else diz("250 OK\r\n");
            linha.clear();
        }
    }
    Papel papel_;
    int escuta_ = -1, porta_ = 0, cliente_ = -1;
    std::atomic<bool> fim_{false};
    std::thread fio_;
};

} // namespace

// Each end of a send is told as what it is, true to the limit and in Portuguese only: a server
// that never greets ends at the limit (not at a shorter wait of its own), a refused recipient
// is no network failure, a connection the server closed no time-out; Cancelar acts at once.
TEST(CorreioSMTP, EachEndIsToldAsWhatItIs)
{
    const struct {
        const char* caso;
        PeerSMTP::Papel papel;
        bool cancela;
        const char* inicio; // after "O servidor de correio <address> " where it names the server
        qint64 maximoMs;
        platform::Falha tipo;
    } casos[] = {
        {"silent server", PeerSMTP::Calado, false, "não respondeu em 2 segundos; a mensagem pode não ter sido entregue.", 4000,
         platform::Falha::Motor},
        {"recipient refused", PeerSMTP::RecusaDestinatario, false,
         "recusou um destinatário (resposta 550): verifique os endereços; a mensagem não foi enviada.", 2000, platform::Falha::Recusada},
        {"connection closed", PeerSMTP::FechaNoRemetente, false, "fechou a ligação ao fim de 1 segundo", 2000, platform::Falha::Motor},
        // Real time, the server's wait: Cancelar comes at 300 ms, under a 20 s limit (below).
        {"operator's Cancelar", PeerSMTP::Calado, true, "", 10000, platform::Falha::Cancelada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        kvtest::servicos().clear();
        kvtest::servicos().cancelaEspera = [&](const QString&, qint64 ms) { return c.cancela && ms >= 300; };
        PeerSMTP peer(c.papel);
        CorreioSMTP::Mensagem m;
        m.servidor = peer.endereco();
        m.para = QStringLiteral("ninguem@exemplo.pt");
        m.assunto = QStringLiteral("Fatura");
        m.corpo = QStringLiteral("Segue a fatura.");
        m.limiteSegundos = c.cancela ? 20 : 2;
        QElapsedTimer t;
        t.start();
        const platform::Resultado r = CorreioSMTP::Envia(m);
        const QString erro = r.texto();
        EXPECT_EQ(r.tipo(), c.tipo);
        EXPECT_LT(t.elapsed(), c.maximoMs);
        const QString esperado = c.cancela ? QStringLiteral("Envio cancelado pelo operador")
                                           : QStringLiteral("O servidor de correio %1 ").arg(peer.endereco()) + QString::fromUtf8(c.inicio);
        EXPECT_TRUE(erro.startsWith(esperado)) << erro.toStdString();
        EXPECT_FALSE(erro.contains(u'[')) << "no libcurl text: " << erro.toStdString();
        EXPECT_EQ(kvtest::servicos().esperas, QStringList{"A enviar a mensagem pelo servidor de correio " + peer.endereco() + "... " + QString::number(m.limiteSegundos * 1000)});
    }
    kvtest::servicos().clear();
}

// A login goes only over a ciphered connection: a server that offers no STARTTLS gets no AUTH
// and no message unless the shop chose a relay without TLS, and the refusal says why. A send
// without a login takes the cipher when offered and goes without it otherwise.
TEST(CorreioSMTP, ALoginIsNeverSentWithoutTheCipher)
{
    const struct {
        const char* caso;
        bool login, semTLS, enviada;
        const char* erro; // after "O servidor de correio <address> "
    } casos[] = {
        {"login, server without STARTTLS", true, false, false,
         "não oferece ligação cifrada (STARTTLS): a senha não é enviada sem cifra e a mensagem não foi enviada."},
        {"login, a relay chosen without TLS", true, true, true, ""},
        {"no login", false, false, true, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        kvtest::ServidorSMTP servidor;
        ASSERT_TRUE(c.login ? servidor.inicia(QStringLiteral("geral@empresa.pt"), QStringLiteral("s3gredo")) : servidor.inicia());
        CorreioSMTP::Mensagem m;
        m.servidor = servidor.endereco();
        m.para = QStringLiteral("cliente@exemplo.pt");
        m.assunto = QStringLiteral("Fatura");
        m.corpo = QStringLiteral("Segue a fatura.");
        if (c.login) m.login = QStringLiteral("geral@empresa.pt"), m.senha = QStringLiteral("s3gredo");
        m.semTLS = c.semTLS;
        m.limiteSegundos = 60;
        const platform::Resultado r = CorreioSMTP::Envia(m);
        const QString erro = r.texto();
        EXPECT_EQ(r.ok(), c.enviada) << erro.toStdString();
        if (c.enviada) {
            EXPECT_EQ(servidor.mensagem(1).value(QStringLiteral("subject")).toString(), QStringLiteral("Fatura"));
            EXPECT_EQ(servidor.recebeuLogin(), c.login);
        } else {
            EXPECT_EQ(erro.toStdString(), QStringLiteral("O servidor de correio %1 ").arg(servidor.endereco()).toStdString() + c.erro);
            EXPECT_FALSE(servidor.recebeuLogin()) << "AUTH sent in the clear";
            EXPECT_EQ(servidor.recebidas(), 0);
        }
    }
}
