/*
 * Stands between PostgreSQL clients and their server, passing messages on until an armed blow
 * replaces or cuts one statement's completion. A single thread, corre, polls the sockets and cuts
 * the bytes into protocol messages. doCliente notes the statements sent, and doServidor pairs each
 * completion with the statement it answers, which is how it knows the one to strike. A test
 * connects with the string that de gives back and calls arma before the work to be disturbed;
 * those settings are shared between threads under m_.
 */
#include "support/ProxyPg.h"
#include "support/EscutaLocal.h"
#include "db/ConnectionString.h"

#include <arpa/inet.h>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <vector>

namespace kvtest {

namespace {

// The protocol's integers are in network order and may stand at an unaligned place, hence the
// copy. The caller must have made sure that 4 bytes follow i.
uint32_t pxInt32Em(const std::string& b, size_t i)
{
    uint32_t v;
    std::memcpy(&v, b.data() + i, 4);
    return ntohl(v);
}

std::string pxInt32(uint32_t v)
{
    const uint32_t n = htonl(v);
    return std::string(reinterpret_cast<const char*>(&n), 4);
}

// A write may take only part of the bytes, so it goes on from where it stopped; on an error the
// rest is given up.
void pxEscreve(int fd, const std::string& b)
{
    size_t feito = 0;
    while (feito < b.size()) {
        const ssize_t r = ::write(fd, b.data() + feito, b.size() - feito);
        if (r <= 0) return;
        feito += size_t(r);
    }
}

// A NUL-ended text of a message's body from i (i moved past it).
std::string pxTexto(const std::string& m, size_t& i)
{
    const size_t fim = m.find('\0', i);
    std::string t = m.substr(i, fim == std::string::npos ? std::string::npos : fim - i);
    i = fim == std::string::npos ? m.size() : fim + 1;
    return t;
}

bool pxECommit(const QString& t)
{
    return t.trimmed().compare(u"COMMIT", Qt::CaseInsensitive) == 0 || t.trimmed().compare(u"END", Qt::CaseInsensitive) == 0;
}

bool pxEFimUnidade(const QString& t) { return pxECommit(t) || t.trimmed().startsWith(u"ROLLBACK", Qt::CaseInsensitive); }


} // namespace

// One client with its server side, and what is read of both.
struct ProxyPg::Par {
    int c = -1, s = -1;
    bool arrancou = false; // the client's start message went (later ones are typed)
    std::string deCliente, deServidor;
    // The statements whose answers are awaited, by the server's ready message that ends them
    // (a query, or the extended protocol's messages up to a sync); the last may still be open.
    struct Grupo {
        std::vector<QString> textos;
        std::vector<QStringList> unidades; // each statement's unit as it stood when it was sent
        // Also the index of the statement that the next completion belongs to.
        size_t respondidas = 0;
        bool fechado = false;
    };
    std::deque<Grupo> grupos;
    std::map<std::string, QString> preparadas, portais;
    QStringList unidade; // the statements sent since the last commit or rollback
    // Marks the pair for closing; corre removes it at the end of its round.
    bool fim = false;

    Grupo& aberto()
    {
        // One group answers to one ready message. A sync with no statement before it still makes
        // an empty group, because the server sends a ready message for it too and doServidor takes
        // one group off for each.
        if (grupos.empty() || grupos.back().fechado) grupos.emplace_back();
        return grupos.back();
    }
};

const char* ProxyPg::nome(Golpe g)
{
    switch (g) {
    case Golpe::ErroEmVez: return "an error in place of the COMMIT's completion";
    case Golpe::ErroDepois: return "an error after the COMMIT's completion, before the ready message";
    case Golpe::CortaAMeio: return "the connection closed in the middle of the COMMIT's completion";
    case Golpe::CortaDepois: return "the connection closed after the COMMIT's completion, before the ready message";
    }
    return "";
}

std::unique_ptr<ProxyPg> ProxyPg::de(const QString& connectionString, QString* atraves)
{
    const db::ConnectionParams p = db::parseConnectionString(connectionString);
    std::unique_ptr<ProxyPg> x(new ProxyPg);
    x->host_ = p.host.trimmed() == u"localhost" ? QStringLiteral("127.0.0.1") : p.host.trimmed();
    x->portaDestino_ = p.port;
    x->escuta_ = escutaLocal(&x->porta_);
    if (x->escuta_ < 0 || ::pipe2(x->acorda_, O_CLOEXEC) != 0) return nullptr;
    *atraves = connectionString;
    atraves->replace(QStringLiteral("PORT=%1").arg(p.port), QStringLiteral("PORT=%1").arg(x->porta_), Qt::CaseInsensitive);
    // Started last, because corre uses the listening socket and the pipe without a lock. The raw
    // pointer stays good when the unique_ptr is returned, as the object itself does not move.
    x->fio_ = std::thread([q = x.get()] { q->corre(); });
    return x;
}

ProxyPg::~ProxyPg()
{
    // The byte wakes poll, which waits without a time limit. The descriptors are closed only after
    // the join, since the thread uses them until then.
    if (acorda_[1] >= 0) pxEscreve(acorda_[1], "x");
    if (fio_.joinable()) fio_.join();
    for (int fd : {escuta_, acorda_[0], acorda_[1]})
        if (fd >= 0) ::close(fd);
}

void ProxyPg::arma(Golpe g, const QRegularExpression& naUnidade, const ErroPg& erro, const QRegularExpression& alvo)
{
    // The proxy's thread reads these fields in doServidor. One call arms one blow: it is disarmed
    // when it strikes. An empty alvo means the COMMIT, an empty naUnidade any unit.
    std::lock_guard l(m_);
    alvo_ = alvo;
    armado_ = true;
    golpe_ = g;
    naUnidade_ = naUnidade;
    erro_ = erro;
}

void ProxyPg::doCliente(Par& p, const std::string& m)
{
    const char tipo = m[0];
    // Byte 0 is the type and bytes 1 to 4 the length, so the body starts at 5.
    size_t i = 5;
    // The unit is stored before t joins it, so a COMMIT sent after BEGIN and an INSERT carries
    // those two. The end of a unit then empties it for the next.
    const auto espera = [&p](const QString& t) {
        p.aberto().textos.push_back(t);
        p.aberto().unidades.push_back(p.unidade);
        if (pxEFimUnidade(t)) p.unidade.clear();
        else p.unidade << t;
    };
    if (tipo == 'Q') {
        // A query's statements, each answered in turn (a ';' inside a text is rare in a unit).
        const QString q = QString::fromUtf8(pxTexto(m, i));
        // PREPARE by SQL names a statement later bound as one the protocol prepared.
        static const QRegularExpression prepara(QStringLiteral("^\\s*PREPARE\\s+(\\w+)\\s+AS\\s+(.*)$"),
                                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        if (const auto m = prepara.match(q); m.hasMatch()) p.preparadas[m.captured(1).toStdString()] = m.captured(2);
        for (const QString& t : q.split(u';', Qt::SkipEmptyParts))
            if (!t.trimmed().isEmpty()) espera(t);
        // A simple query gets a ready message of its own, so its group ends here; the extended
        // protocol's stays open until the sync.
        p.aberto().fechado = true;
    } else if (tipo == 'P') {
        const std::string nome = pxTexto(m, i);
        p.preparadas[nome] = QString::fromUtf8(pxTexto(m, i));
    } else if (tipo == 'B') {
        // Portal first, then statement, as they stand in the message. Each reading moves i, so the
        // portal is read in a line of its own to fix the order.
        const std::string portal = pxTexto(m, i);
        p.portais[portal] = p.preparadas[pxTexto(m, i)];
    } else if (tipo == 'E') {
        espera(p.portais[pxTexto(m, i)]);
    } else if (tipo == 'S') {
        p.aberto().fechado = true;
    }
}

bool ProxyPg::doServidor(Par& p, const std::string& m)
{
    const char tipo = m[0];
    if (tipo == 'Z') {
        // The ready message that ends the login comes with no group waiting.
        if (!p.grupos.empty()) p.grupos.pop_front();
        pxEscreve(p.c, m);
        return true;
    }
    // These four can end a statement: completed, empty, suspended at its row limit, or failed. The
    // others, such as rows, do not move the count.
    if (tipo != 'C' && tipo != 'I' && tipo != 's' && tipo != 'E') {
        pxEscreve(p.c, m);
        return true;
    }
    // The answer of the next awaited statement (an error skips the rest up to the ready message).
    QString texto;
    QStringList unidade;
    if (!p.grupos.empty()) {
        Par::Grupo& g = p.grupos.front();
        if (g.respondidas < g.textos.size()) {
            texto = g.textos[g.respondidas];
            unidade = g.unidades[g.respondidas];
        }
        // After an error the server skips what is left of the group. With three statements and the
        // second failing, the count goes from 1 to 3, and no later statement of the group is taken
        // for the next one answered.
        g.respondidas = tipo == 'E' ? g.textos.size() : g.respondidas + 1;
    }
    Golpe golpe;
    ErroPg erro;
    {
        std::lock_guard l(m_);
        // Only a completion can be struck, so a COMMIT that the server answers with an error
        // passes unchanged and the blow stays armed.
        const bool alvo = armado_ && tipo == 'C' && (alvo_.pattern().isEmpty() ? pxECommit(texto) : texto.contains(alvo_))
                          && (naUnidade_.pattern().isEmpty() || !unidade.filter(naUnidade_).isEmpty());
        if (!alvo) {
            pxEscreve(p.c, m);
            return true;
        }
        // Disarmed and copied under the lock, so the blow falls once and is carried out without
        // holding it.
        armado_ = false;
        golpe = golpe_;
        erro = erro_;
    }
    ++disparos_;
    // Each field is a letter and a text ended by NUL, and one more NUL closes the list. The length
    // sent counts its own 4 bytes but not the type: a body of 60 bytes announces 64 and makes a
    // message of 65.
    const std::string corpo = "S" + erro.severidade + '\0' + "V" + erro.severidade + '\0' + "C" + erro.codigo + '\0' + "M" + erro.texto + '\0' + '\0';
    const std::string resposta = 'E' + pxInt32(uint32_t(corpo.size() + 4)) + corpo;
    // A server closes the connection after an error of these severities, so the proxy does the
    // same by returning false.
    const bool fatal = erro.severidade == "FATAL" || erro.severidade == "PANIC";
    switch (golpe) {
    case Golpe::ErroEmVez:
        // The server has already carried out the statement when its completion arrives: the client
        // hears of an error for work that stands.
        pxEscreve(p.c, resposta);
        return !fatal;
    case Golpe::ErroDepois:
        pxEscreve(p.c, m + resposta);
        return !fatal;
    case Golpe::CortaAMeio:
        // The completion of a COMMIT is 12 bytes (type, length, "COMMIT" and NUL), so 6 reach the
        // client.
        pxEscreve(p.c, m.substr(0, m.size() / 2));
        return false;
    case Golpe::CortaDepois:
        pxEscreve(p.c, m);
        return false;
    }
    return true;
}

void ProxyPg::corre()
{
    std::vector<std::unique_ptr<Par>> pares;
    for (;;) {
        // Rebuilt each round: the wake pipe is 0, the listening socket 1, and pair k has its
        // client at 2 + 2k and its server at 3 + 2k, so the third pair is at 6 and 7.
        std::vector<pollfd> fds{{acorda_[0], POLLIN, 0}, {escuta_, POLLIN, 0}};
        for (const auto& p : pares) {
            fds.push_back({p->c, POLLIN, 0});
            fds.push_back({p->s, POLLIN, 0});
        }
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0) continue;
        if (fds[0].revents) break;
        for (size_t k = 0; k < pares.size(); ++k) {
            Par& p = *pares[k];
            char buf[65536];
            if (fds[2 + 2 * k].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t r = ::read(p.c, buf, sizeof buf);
                if (r <= 0) p.fim = true;
                else p.deCliente.append(buf, size_t(r));
                // The start: SSL and GSS encryption refused here, so the protocol is read in clear.
                while (!p.fim && !p.arrancou && p.deCliente.size() >= 8) {
                    // Start messages have no type byte: the length comes first and the code after
                    // it, which is why 8 bytes are needed here and 5 further down.
                    const uint32_t n = pxInt32Em(p.deCliente, 0), codigo = pxInt32Em(p.deCliente, 4);
                    if (p.deCliente.size() < n) break;
                    const std::string m = p.deCliente.substr(0, n);
                    p.deCliente.erase(0, n);
                    if (codigo == 80877103 || codigo == 80877104) {
                        pxEscreve(p.c, "N");
                        // The client goes on over the same connection after the refusal, so its
                        // next start message is awaited.
                        continue;
                    }
                    pxEscreve(p.s, m);
                    p.arrancou = true;
                }
                while (!p.fim && p.arrancou && p.deCliente.size() >= 5) {
                    // The length does not count the type byte, hence the 1. An incomplete message
                    // stays in the buffer until more is read.
                    const size_t n = pxInt32Em(p.deCliente, 1) + 1;
                    if (p.deCliente.size() < n) break;
                    const std::string m = p.deCliente.substr(0, n);
                    p.deCliente.erase(0, n);
                    doCliente(p, m);
                    pxEscreve(p.s, m);
                }
            }
            if (!p.fim && (fds[3 + 2 * k].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t r = ::read(p.s, buf, sizeof buf);
                if (r <= 0) p.fim = true;
                else p.deServidor.append(buf, size_t(r));
                while (!p.fim && p.deServidor.size() >= 5) {
                    const size_t n = pxInt32Em(p.deServidor, 1) + 1;
                    if (p.deServidor.size() < n) break;
                    const std::string m = p.deServidor.substr(0, n);
                    p.deServidor.erase(0, n);
                    if (!doServidor(p, m)) p.fim = true;
                }
            }
        }
        // Only now, after the loop over the pairs, may one be erased: earlier it would shift the
        // others away from their places in fds.
        for (auto it = pares.begin(); it != pares.end();) {
            if ((*it)->fim) {
                ::close((*it)->c);
                ::close((*it)->s);
                it = pares.erase(it);
            } else {
                ++it;
            }
        }
        // Accepted after the pairs were served, since a new pair has no entry in this round's fds.
        if (fds[1].revents & POLLIN) {
            const int c = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            const int s = ligaTcp(host_.toLatin1().constData(), portaDestino_);
            if (s < 0) {
                ::close(c);
                continue;
            }
            auto p = std::make_unique<Par>();
            p->c = c;
            p->s = s;
            pares.push_back(std::move(p));
        }
    }
    for (const auto& p : pares) {
        ::close(p->c);
        ::close(p->s);
    }
}

// The retry interval belongs to all connections of the process, so the former value is kept for
// the destructor to put back.
LigacaoAtraves::LigacaoAtraves() : intervalo_(db::Connection::intervaloNovaTentativa()) { db::Connection::setIntervaloNovaTentativa(1); }

LigacaoAtraves::~LigacaoAtraves()
{
    // The connection closes while the proxy still carries it; only then does the proxy go.
    cn.Close();
    proxy.reset();
    db::Connection::setIntervaloNovaTentativa(intervalo_);
}

bool LigacaoAtraves::abre(const QString& connectionString, QString* porque)
{
    QString cs;
    proxy = ProxyPg::de(connectionString, &cs);
    if (!proxy) {
        *porque = QStringLiteral("o proxy não abriu");
        return false;
    }
    cn.CommandTimeout = 20;
    if (cn.Open(cs)) return true;
    *porque = cn.lastError();
    return false;
}

} // namespace kvtest
