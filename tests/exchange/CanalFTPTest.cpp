// The FTP channel tells a site that turns the session away as what it is.
#include "exchange/posto/CanalFTP.h"
#include "support/EscutaLocal.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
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
