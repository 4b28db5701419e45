/*
 * Runs a listening socket on its own thread, which either plays a PostgreSQL server just far
 * enough for a client to connect or relays each client to a real server. iniciar opens the socket
 * and the wake pipe before starting the thread; from then on corre alone handles the pairs'
 * sockets and closes them before it returns. Other threads steer it through flags and single bytes
 * on the pipe: 'l' lets go of the server sides kept back, another byte ends the loop. The
 * destructor sends such a byte and joins before closing the descriptors the loop polls.
 */
#include "support/ServidorParado.h"
#include "support/EscutaLocal.h"
#include "db/ConnectionString.h"

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace kvtest {

namespace {

// Gathers exactly n bytes from however many pieces the stream delivers. False on end of stream, an
// error or five seconds without data; that wait starts anew for each piece.
bool pgLeTudo(int fd, char* buf, size_t n)
{
    size_t feito = 0;
    while (feito < n) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return false;
        const ssize_t r = ::read(fd, buf + feito, n - feito);
        if (r <= 0) return false;
        feito += size_t(r);
    }
    return true;
}

void pgEscreve(int fd, const std::string& b) { (void)!::write(fd, b.data(), b.size()); }

// Integers travel in network byte order: 8 goes out as the bytes 00 00 00 08.
std::string pgInt32(uint32_t v)
{
    const uint32_t n = htonl(v);
    return std::string(reinterpret_cast<const char*>(&n), 4);
}

// The length counts its own four bytes but not the type byte: 'Z' with the body "I" carries length
// 5 and takes 6 bytes.
std::string pgMensagem(char tipo, const std::string& corpo) { return std::string(1, tipo) + pgInt32(uint32_t(corpo.size() + 4)) + corpo; }

// The zero bytes are added as characters because one inside a literal would end the string there.
std::string pgParametro(const char* k, const char* v) { return pgMensagem('S', std::string(k) + '\0' + v + '\0'); }

// The server's side of a start: SSL and GSS refused, any user let in, then ready.
bool pgAceita(int fd)
{
    for (;;) {
        char cab[8];
        if (!pgLeTudo(fd, cab, 8)) return false;
        uint32_t len, codigo;
        std::memcpy(&len, cab, 4);
        std::memcpy(&codigo, cab + 4, 4);
        len = ntohl(len);
        codigo = ntohl(codigo);
        // The length includes the eight bytes already read, so a smaller one would wrap the
        // subtraction below to a huge size.
        if (len < 8 || len > 10000) return false;
        std::vector<char> resto(len - 8);
        if (!resto.empty() && !pgLeTudo(fd, resto.data(), resto.size())) return false;
        if (codigo == 80877103 || codigo == 80877104) { // SSLRequest, GSSENCRequest
            pgEscreve(fd, "N");
            continue;
        }
        break;
    }
    // Authentication accepted (code 0), the parameters and the key data must come before 'Z',
    // which tells the client that the start is over and the session is idle.
    pgEscreve(fd, pgMensagem('R', pgInt32(0)) + pgParametro("server_version", "15.0") + pgParametro("server_encoding", "UTF8")
                    + pgParametro("client_encoding", "UTF8") + pgParametro("DateStyle", "ISO, MDY")
                    + pgParametro("integer_datetimes", "on") + pgParametro("standard_conforming_strings", "on")
                    + pgMensagem('K', pgInt32(4242) + pgInt32(99)) + pgMensagem('Z', "I"));
    return true;
}

// What a client sends, read message by message until its first statement, which is refused
// (the proxy's recusarPrimeira): the start's packets have no type byte, the rest have one.
struct Filtro {
    bool activo = false;
    bool iniciado = false; // past the start-up packet
    // TCP may split or join messages, so bytes wait here until a whole message has arrived.
    std::string pendente;
    // What of buf goes on to the server; *resposta what goes back to the client in its place.
    std::string passa(const std::string& buf, std::string* resposta)
    {
        if (!activo) return buf;
        pendente += buf;
        std::string fora;
        for (;;) {
            // The length is the last field of the header in both forms. With the type byte, a
            // length of 5 gives a total of 5 + 5 - 4 = 6 bytes; without it, the total is the
            // length itself.
            const size_t cab = iniciado ? 5 : 4;
            if (pendente.size() < cab) break;
            uint32_t len;
            std::memcpy(&len, pendente.data() + cab - 4, 4);
            const size_t total = ntohl(len) + cab - 4;
            if (pendente.size() < total) break;
            const std::string msg = pendente.substr(0, total);
            pendente.erase(0, total);
            if (!iniciado) {
                uint32_t codigo = 0;
                if (msg.size() >= 8) std::memcpy(&codigo, msg.data() + 4, 4);
                codigo = ntohl(codigo);
                // An encryption request is followed by another packet without a type byte, so the
                // start phase lasts until a packet with some other code passes.
                iniciado = codigo != 80877103 && codigo != 80877104; // SSLRequest, GSSENCRequest
                fora += msg;
            } else if (msg[0] == 'Q') {
                *resposta += pgMensagem('E', std::string("SERROR") + '\0' + "VERROR" + '\0' + "C42501" + '\0'
                                                 + "Mpermission denied for table pg_db_role_setting" + '\0' + '\0')
                             + pgMensagem('Z', "I");
                // One refusal per connection: from here on passa returns its input untouched, so
                // what was already buffered behind the statement has to go on now or it would be
                // lost.
                activo = false;
                fora += pendente;
                pendente.clear();
                break;
            } else {
                fora += msg;
            }
        }
        return fora;
    }
};

} // namespace

std::unique_ptr<ServidorParado> ServidorParado::falso()
{
    std::unique_ptr<ServidorParado> s(new ServidorParado);
    return s->iniciar() ? std::move(s) : nullptr;
}

std::unique_ptr<ServidorParado> ServidorParado::proxy(const QString& host, int port)
{
    std::unique_ptr<ServidorParado> s(new ServidorParado);
    s->proxy_ = true;
    s->host_ = host == u"localhost" ? QStringLiteral("127.0.0.1") : host;
    s->portaDestino_ = port;
    return s->iniciar() ? std::move(s) : nullptr;
}

std::unique_ptr<ServidorParado> ServidorParado::proxyDe(const QString& connectionString, QString* atraves)
{
    const db::ConnectionParams p = db::parseConnectionString(connectionString);
    auto s = proxy(p.host.trimmed(), p.port);
    if (s) {
        *atraves = connectionString;
        // PORT=5432 becomes PORT= and the proxy's own port, in whatever case it was written.
        // *atraves is left alone when the proxy did not start.
        atraves->replace(QStringLiteral("PORT=%1").arg(p.port), QStringLiteral("PORT=%1").arg(s->porta()), Qt::CaseInsensitive);
    }
    return s;
}

bool ServidorParado::iniciar()
{
    escuta_ = escutaLocal(&porta_);
    if (escuta_ < 0 || ::pipe2(acorda_, O_CLOEXEC) != 0) return false;
    // Started last, since corre uses both the listening socket and the pipe.
    fio_ = std::thread([this] { corre(); });
    return true;
}

ServidorParado::~ServidorParado()
{
    if (acorda_[1] >= 0) pgEscreve(acorda_[1], "x");
    if (fio_.joinable()) fio_.join();
    for (int fd : {escuta_, acorda_[0], acorda_[1]})
        if (fd >= 0) ::close(fd);
}

void ServidorParado::largarRetidas()
{
    // The flag falls before the wake byte goes out, so a pair that ends after the thread has
    // emptied its kept list is closed at once and not kept again.
    reter_ = false;
    pgEscreve(acorda_[1], "l");
}

void ServidorParado::corre()
{
    // Each client with its peer on the real server (proxy) or -1.
    std::vector<std::pair<int, int>> pares;
    // filtros[i] belongs to pares[i], so the two lists must grow and be rebuilt together.
    std::vector<Filtro> filtros; // beside pares
    std::vector<int> retidas; // server sides whose client went while they were kept
    for (;;) {
        // The pipe is at 0, the listener at 1 and pair i at 2 + 2i and 3 + 2i, so the third pair
        // has entries 6 and 7.
        std::vector<pollfd> p{{acorda_[0], POLLIN, 0}, {escuta_, POLLIN, 0}};
        for (const auto& [c, s] : pares) {
            p.push_back({c, POLLIN, 0});
            // poll skips a negative descriptor, so a client without a peer still fills two entries
            // and the indexes hold.
            p.push_back({s, s >= 0 ? short(POLLIN) : short(0), 0});
        }
        if (::poll(p.data(), nfds_t(p.size()), -1) < 0) continue;
        if (p[0].revents) {
            char o = 'x';
            if (::read(acorda_[0], &o, 1) == 1 && o == 'l') {
                for (int s : retidas) ::close(s);
                retidas.clear();
                // The other results of this poll are dropped without loss: sockets that are still
                // ready are reported again.
                continue;
            }
            break;
        }
        // Survivors go to new lists because erasing from pares here would shift the pairs away
        // from their entries in p.
        std::vector<std::pair<int, int>> vivos;
        std::vector<Filtro> filtrosVivos;
        for (size_t i = 0; i < pares.size(); ++i) {
            auto [c, s] = pares[i];
            const pollfd& pc = p[2 + 2 * i];
            const pollfd& ps = p[3 + 2 * i];
            char buf[16384];
            bool fechado = false;
            // Silent: what comes in is read and dropped, nothing goes out.
            if (pc.revents & (POLLIN | POLLHUP | POLLERR)) {
                // Read even when mudo_ is set, or poll would keep returning at once for the same
                // bytes.
                const ssize_t r = ::read(c, buf, sizeof buf);
                if (r <= 0) fechado = true;
                else if (s >= 0 && !mudo_) {
                    std::string resposta;
                    // The change of activo from true to false across passa is what shows that this
                    // buffer held the refused statement.
                    const bool recusava = filtros[i].activo;
                    pgEscreve(s, filtros[i].passa(std::string(buf, size_t(r)), &resposta));
                    // Counted before the client reads the refusal: a test that asks the count once
                    // its call has failed finds it there.
                    if (recusava && !filtros[i].activo) ++recusadas_;
                    if (!resposta.empty()) pgEscreve(c, resposta);
                }
            }
            if (!fechado && s >= 0 && (ps.revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t r = ::read(s, buf, sizeof buf);
                if (r <= 0) fechado = true;
                else if (!mudo_) pgEscreve(c, std::string(buf, size_t(r)));
            }
            if (fechado) {
                ::close(c);
                // With reter_ set the server's side stays open after its pair ends, so the server
                // does not see a disconnection until the kept ones are released or the loop ends.
                if (s >= 0 && reter_) retidas.push_back(s);
                else if (s >= 0) ::close(s);
            } else {
                vivos.emplace_back(c, s);
                filtrosVivos.push_back(std::move(filtros[i]));
            }
        }
        pares.swap(vivos);
        filtros.swap(filtrosVivos);
        // New clients come after the pass over the pairs, as this poll has no entries for them.
        if (p[1].revents & POLLIN) {
            const int c = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) {
                ++ligacoes_;
                int s = -1;
                if (proxy_) {
                    // With novasMudas_ the client is accepted but s stays -1, so whatever it sends
                    // is read and dropped.
                    if (!novasMudas_) s = ligaTcp(host_.toLatin1().constData(), portaDestino_);
                }
                else if (!pgAceita(c)) {
                    ::close(c);
                    continue;
                }
                pares.emplace_back(c, s);
                // recusar_ is read once, as the client is accepted; changing it later touches only
                // new connections.
                filtros.emplace_back().activo = proxy_ && recusar_;
            }
        }
    }
    for (const auto& [c, s] : pares) {
        ::close(c);
        if (s >= 0) ::close(s);
    }
    for (int s : retidas) ::close(s);
}

} // namespace kvtest
