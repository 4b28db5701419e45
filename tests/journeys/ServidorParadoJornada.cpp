// The company's database server stopped in the middle of a sale (PostgreSQL), as a server
// machine switched off or its service stopped: the till reaches the server through a relay of
// the journey's that passes everything on until the server "stops", then closes every
// connection and refuses new ones. The operator, a coffee ordered at a table, touches the galão,
// then the tables' key and the table again: he is told once that the connection to the server
// was lost and why, and no screen's own failure box ("FALHA AO ...") comes before or after it.
// Nothing stored was lost: the coffee stays on the table.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <fcntl.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
using jornada::Jornada;

// A TCP relay on 127.0.0.1 to a server, until para(): then every connection is closed and the
// port refuses new ones, as a stopped server's does.
class Rele {
public:
    Rele() = default;
    Rele(const Rele&) = delete;
    Rele& operator=(const Rele&) = delete;
    ~Rele()
    {
        para();
        if (fio_.joinable()) fio_.join();
        for (int f : acorda_)
            if (f >= 0) ::close(f);
    }
    bool inicia(const QString& host, int porta)
    {
        destino_ = {};
        destino_.sin_family = AF_INET;
        destino_.sin_port = htons(quint16(porta));
        if (::inet_pton(AF_INET, host.toLatin1().constData(), &destino_.sin_addr) != 1) return false;
        escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (escuta_ < 0 || ::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escuta_, 16) != 0
            || ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n) != 0 || ::pipe2(acorda_, O_CLOEXEC) != 0)
            return false;
        porta_ = ntohs(a.sin_port);
        fio_ = std::thread([this] { corre(); });
        return true;
    }
    int porta() const { return porta_; }
    void para()
    {
        if (parado_.exchange(true) || acorda_[1] < 0) return;
        const char c = 0;
        (void)!::write(acorda_[1], &c, 1);
        if (fio_.joinable()) fio_.join();
    }

private:
    void corre()
    {
        std::vector<std::pair<int, int>> pares;
        for (;;) {
            std::vector<pollfd> p{{acorda_[0], POLLIN, 0}, {escuta_, POLLIN, 0}};
            for (const auto& [a, b] : pares) {
                p.push_back({a, POLLIN, 0});
                p.push_back({b, POLLIN, 0});
            }
            if (::poll(p.data(), nfds_t(p.size()), -1) < 0) continue;
            if (p[0].revents) break;
            std::vector<std::pair<int, int>> vivos;
            if (p[1].revents & POLLIN) {
                const int c = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
                const int s = c < 0 ? -1 : ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (s >= 0 && ::connect(s, reinterpret_cast<const sockaddr*>(&destino_), sizeof destino_) == 0) vivos.emplace_back(c, s);
                else {
                    if (c >= 0) ::close(c);
                    if (s >= 0) ::close(s);
                }
            }
            for (size_t i = 0; i < pares.size(); ++i) {
                bool vivo = true;
                for (int lado = 0; lado < 2 && vivo; ++lado) {
                    if (!(p[2 + 2 * i + size_t(lado)].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                    const int de = lado == 0 ? pares[i].first : pares[i].second, para = lado == 0 ? pares[i].second : pares[i].first;
                    char buf[16384];
                    const ssize_t n = ::read(de, buf, sizeof buf);
                    vivo = n > 0;
                    for (ssize_t feito = 0; vivo && feito < n;) {
                        const ssize_t w = ::write(para, buf + feito, size_t(n - feito));
                        vivo = w > 0;
                        feito += w;
                    }
                }
                if (vivo) vivos.push_back(pares[i]);
                else {
                    ::close(pares[i].first);
                    ::close(pares[i].second);
                }
            }
            pares.swap(vivos);
        }
        // Stopped: every connection closed, the port no longer listened on.
        for (const auto& [a, b] : pares) {
            ::shutdown(a, SHUT_RDWR);
            ::close(a);
            ::close(b);
        }
        ::close(escuta_);
        escuta_ = -1;
    }

    sockaddr_in destino_{};
    int escuta_ = -1, porta_ = 0;
    int acorda_[2] = {-1, -1};
    std::atomic<bool> parado_{false};
    std::thread fio_;
};

// The boxes now on top, each read and closed with its key, until none is.
QStringList fechaCaixas(Jornada& j)
{
    QStringList r;
    j.assenta();
    for (int i = 0; i < 20 && (j.classeTopo() == u"frmMsgBox" || j.classeTopo() == u"frm2004Msg"); ++i) {
        r << j.textos().join(u' ');
        j.toca(j.classeTopo() == u"frmMsgBox" ? QStringLiteral("Fechar") : QStringLiteral("OK"));
        j.assenta();
    }
    return r;
}

class ServidorParadoJornada : public testing::TestWithParam<jornada::Motor> {};

TEST_P(ServidorParadoJornada, UmaCaixaComOMotivo)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    // The connection file through the relay: its server and port replaced, the rest as made.
    const QString ficheiro = j.pasta() + QStringLiteral("/InstDV.txt");
    const QByteArray original = j.ficheiro(QStringLiteral("InstDV.txt"));
    const QString linha = QString::fromUtf8(original).section(u'\n', 0, 0).trimmed();
    const QRegularExpression servidor(QStringLiteral("(?i)(^|;)SERVER=([^;]*)")), porta(QStringLiteral("(?i)(^|;)PORT=([^;]*)"));
    Rele rele;
    ASSERT_TRUE(rele.inicia(servidor.match(linha).captured(2), porta.match(linha).captured(2).toInt())) << linha.toStdString();
    const QString pelaRele = QString(linha).replace(servidor, QStringLiteral("\\1SERVER=127.0.0.1")).replace(porta, QStringLiteral("\\1PORT=%1").arg(rele.porta()));
    const auto escreve = [&](const QByteArray& b) {
        QFile f(ficheiro);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
    };
    ASSERT_TRUE(escreve(pelaRele.toUtf8() + "\r\n" + original.mid(original.indexOf('\n') + 1)));

    QStringList caixas;
    (void)j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.abreCaixa(QStringLiteral("20"));
        jornada::cafeNaMesa(j);
        rele.para();
        // The operator goes on: the next line, the tables, the table again.
        j.toca(QStringLiteral("Galão"));
        caixas << fechaCaixas(j);
        if (j.ve(QStringLiteral("Mesas / Produtos"))) j.toca(QStringLiteral("Mesas / Produtos"));
        caixas << fechaCaixas(j);
        if (j.ve(QStringLiteral("3"))) j.toca(QStringLiteral("3"));
        caixas << fechaCaixas(j);
    });
    ASSERT_TRUE(escreve(original));
    ASSERT_EQ(caixas.size(), 1) << caixas.join(QStringLiteral("\n----\n")).toStdString();
    const QString c = caixas[0];
    EXPECT_TRUE(c.contains(QStringLiteral("perdeu-se")) && c.contains(QStringLiteral("127.0.0.1"))) << c.toStdString();
    // Why, in the operator's words: the server does not answer (nothing of libpq's).
    EXPECT_TRUE(c.contains(QStringLiteral("Servidor"), Qt::CaseInsensitive)) << c.toStdString();
    for (const char* tecnico : {"FALHA AO", "Erro N", "server", "connection"})
        EXPECT_FALSE(c.contains(QLatin1String(tecnico))) << tecnico << ": " << c.toStdString();
    // Nothing stored was lost: the coffee on table 3, no sale.
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M03' AND RefArtLinPM = 'CAF001'")).toInt(), 1);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM " JORNADA_VENDAS)).toInt(), 0);
}

// A server's case: a SQLite file has no server to stop (its file replaced: FicheiroTrocadoJornada).
INSTANTIATE_TEST_SUITE_P(, ServidorParadoJornada, ::testing::Values(jornada::Motor::PostgreSQL),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace
