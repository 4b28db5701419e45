// The FTP channel tells a site that turns the session away as what it is.
#include "exchange/posto/CanalFTP.h"
#include "support/EscutaLocal.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <thread>

// A site answering 421 at its greeting (too many connections) is refused at once, never
// reported as a time-out.
TEST(CanalFTP, AGreetingOf421IsARefusalNotATimeout)
{
    int porta = 0;
    const int escuta = kvtest::escutaLocal(&porta);
    ASSERT_GE(escuta, 0);
    std::thread servidor([escuta] {
        const int c = ::accept(escuta, nullptr, nullptr);
        if (c < 0) return;
        const char diz[] = "421 Too many connections, try again later\r\n";
        (void)!::write(c, diz, sizeof diz - 1);
        ::shutdown(c, SHUT_RDWR);
        ::close(c);
    });
    CanalFTP ftp;
    ftp.TempoLigacao = 5;
    ftp.TempoLimite = 5;
    ASSERT_TRUE(ftp.AbrirInternet(0, {}));
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(ftp.Ligar(QStringLiteral("127.0.0.1:%1").arg(porta), QStringLiteral("posto"), QStringLiteral("segredo")));
    EXPECT_LT(t.elapsed(), 3000);
    servidor.join();
    ::close(escuta);
    const QString servidorTexto = QStringLiteral("127.0.0.1:%1").arg(porta);
    EXPECT_EQ(ftp.UltimoErro(), QStringLiteral("O servidor FTP %1 recusou a ligação (421: serviço indisponível ou ligações a mais); nada foi "
                                               "feito e repita mais tarde.")
                                    .arg(servidorTexto));
}

// A site without TLS: unless the shop ticked "Servidor local sem TLS" the channel asks for
// TLS, is refused, says so and never sends the login; ticked, the login goes (in the clear).
TEST(CanalFTP, ASiteWithoutTLSNeverGetsTheLoginUnlessTheShopSaidSo)
{
    for (const bool semTLS : {false, true}) {
        SCOPED_TRACE(semTLS ? "box ticked" : "box not ticked");
        int porta = 0;
        const int escuta = kvtest::escutaLocal(&porta);
        ASSERT_GE(escuta, 0);
        std::string recebido;
        std::thread servidor([escuta, &recebido] {
            const int c = ::accept(escuta, nullptr, nullptr);
            if (c < 0) return;
            const auto diz = [c](const char* t) { (void)!::write(c, t, std::strlen(t)); };
            diz("220 loja\r\n");
            std::string linha;
            char ch = 0;
            while (::read(c, &ch, 1) == 1) {
                if (ch != '\n') {
                    linha += ch;
                    continue;
                }
                recebido += linha + '\n';
                if (linha.rfind("AUTH", 0) == 0) diz("500 AUTH not understood\r\n");
                else if (linha.rfind("USER", 0) == 0) diz("331 password\r\n");
                else if (linha.rfind("PASS", 0) == 0) break; // enough: the login arrived
                else diz("502 no\r\n");
                linha.clear();
            }
            ::shutdown(c, SHUT_RDWR);
            ::close(c);
        });
        CanalFTP ftp;
        ftp.TempoLigacao = 5;
        ftp.TempoLimite = 5;
        ftp.SemTLS = semTLS;
        ASSERT_TRUE(ftp.AbrirInternet(0, {}));
        EXPECT_FALSE(ftp.Ligar(QStringLiteral("127.0.0.1:%1").arg(porta), QStringLiteral("posto"), QStringLiteral("segredo")));
        servidor.join();
        ::close(escuta);
        EXPECT_NE(recebido.find("AUTH"), std::string::npos) << recebido;
        if (semTLS) {
            EXPECT_NE(recebido.find("PASS segredo"), std::string::npos) << recebido;
        } else {
            EXPECT_EQ(recebido.find("USER"), std::string::npos) << recebido;
            EXPECT_EQ(recebido.find("segredo"), std::string::npos) << recebido;
            EXPECT_TRUE(ftp.UltimoErro().contains(QStringLiteral("não oferece ligação cifrada (TLS): a senha não foi enviada")))
                << ftp.UltimoErro().toStdString();
        }
    }
}
