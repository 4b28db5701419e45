/*
 * Runs libcurl transfers on the calling thread under one time limit, with a wait that can be
 * cancelled, and builds an HTTP POST on top. Post prepares an easy handle, passes it to Executa
 * and turns the returned Fim, the HTTP status and the collected bytes into a reply or a worded
 * failure. Executa drives the handle in short steps, checking the clock and the wait between them.
 * The easy handle stays the caller's, to query and clean up afterwards. The callbacks work through
 * pointers to locals, which must outlive the transfer.
 */
#include "exchange/rede/TransferenciaRede.h"

#include "base/Servicos.h"
#include "exchange/FalhaTroca.h"
#include "platform/MotivoFalha.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>

#include <curl/curl.h>
#include <algorithm>
#include <mutex>
#include <vector>
#include <sys/socket.h>

namespace TransferenciaRede {

namespace {

void iniciaCurl()
{
    // Threads may arrive together: one does the set-up while the others wait. Post calls this
    // before curl_easy_init, which would otherwise do the set-up itself, outside this guard.
    static std::once_flag f;
    std::call_once(f, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The sockets libcurl opened for the exchange, as it made them.
int guardaSocket(void* ud, curl_socket_t s, curlsocktype)
{
    static_cast<std::vector<curl_socket_t>*>(ud)->push_back(s);
    return CURL_SOCKOPT_OK;
}

// The connection cut under libcurl, so that its clean-up says nothing more to a server
// that no longer answers (an SMTP QUIT would wait as long again).
void corta(const std::vector<curl_socket_t>& sockets)
{
    // Shut down, not closed: the descriptors still belong to libcurl, which closes them in its own
    // clean-up.
    for (curl_socket_t s : sockets) ::shutdown(s, SHUT_RDWR);
}

} // namespace

QString TextoSegundos(qint64 segundos)
{
    return segundos == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(segundos);
}

Fim Executa(void* curl, const QString& texto, int limiteSegundos)
{
    iniciaCurl();
    CURL* c = static_cast<CURL*>(curl);
    // A limit of 0 or less becomes 1 second, 1000 ms. Widening before the product keeps a large
    // limit from overflowing int.
    const qint64 limiteMs = qint64(std::max(1, limiteSegundos)) * 1000;
    // libcurl's own limit too, for the steps it takes without returning (a name lookup).
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(limiteMs));
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    std::vector<curl_socket_t> sockets;
    curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, guardaSocket);
    curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, &sockets);
    Fim fim;
    CURLM* m = curl_multi_init();
    if (!m || curl_multi_add_handle(m, c) != CURLM_OK) {
        if (m) curl_multi_cleanup(m);
        // A failed set-up is reported as a libcurl code with estado still Terminou, so callers
        // handle it like any exchange that ended in error.
        fim.codigo = CURLE_OUT_OF_MEMORY;
        return fim;
    }
    base::Espera espera(texto, limiteMs);
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        int correm = 0;
        curl_multi_perform(m, &correm);
        // Completion is looked at before the limit and Cancelar, so an exchange that ended in this
        // step keeps its own result. That result comes only through the message queue;
        // curl_multi_perform does not return it.
        if (correm == 0) {
            int n = 0;
            fim.codigo = CURLE_OK;
            while (CURLMsg* msg = curl_multi_info_read(m, &n))
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) fim.codigo = int(msg->data.result);
            break;
        }
        if (relogio.elapsed() >= limiteMs) fim.estado = Fim::TempoEsgotado;
        else if (!espera.continua(relogio.elapsed())) fim.estado = Fim::Cancelado;
        if (fim.estado != Fim::Terminou) {
            corta(sockets);
            break;
        }
        // Wakes early on socket activity and after 50 ms at the latest, which bounds how long a
        // cancel or the limit goes unnoticed.
        curl_multi_poll(m, nullptr, 0, 50, nullptr);
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // A limit libcurl reached on its own is the same limit.
    if (fim.estado == Fim::Terminou && fim.codigo == CURLE_OPERATION_TIMEDOUT) {
        corta(sockets);
        fim.estado = Fim::TempoEsgotado;
    }
    // The handle must leave the multi handle before either is cleaned up. Any cut has to come
    // earlier, while the sockets are still open.
    curl_multi_remove_handle(m, c);
    curl_multi_cleanup(m);
    // The caller's handle outlives the local vector, so it must not keep a pointer to it.
    curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, nullptr);
    curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, nullptr);
    return fim;
}

namespace {

struct Recebido {
    QByteArray corpo, cabecalhos;
    qint64 maximo = 0;
    bool grande = false;
    bool cabe(size_t n)
    {
        // With maximo 262144 and 262000 bytes held, 144 more fit and 145 set grande.
        if (qint64(corpo.size() + cabecalhos.size()) + qint64(n) <= maximo) return true;
        grande = true;
        return false;
    }
};

size_t recebeCorpo(char* p, size_t, size_t n, void* ud)
{
    auto* r = static_cast<Recebido*>(ud);
    // Returning fewer bytes than offered makes libcurl abort with a write error; grande lets Post
    // tell that from other failures. The ignored size argument is always 1.
    if (!r->cabe(n)) return 0;
    r->corpo.append(p, qsizetype(n));
    return n;
}

// Header lines count to the cap too: a server that sends them without end is cut there.
size_t recebeCabecalho(char* p, size_t, size_t n, void* ud)
{
    auto* r = static_cast<Recebido*>(ud);
    if (!r->cabe(n)) return 0;
    r->cabecalhos.append(p, qsizetype(n));
    return n;
}

} // namespace

platform::ResultadoDe<RespostaHttp> Post(const PedidoHttp& pedido)
{
    using platform::Falha;
    using platform::Resultado;
    iniciaCurl();
    RespostaHttp r;
    const QString servidor = QUrl(pedido.endereco).host();
    CURL* c = curl_easy_init();
    if (!c) return Resultado::falha(Falha::Motor, QStringLiteral("Não foi possível preparar o pedido a %1").arg(servidor));
    curl_slist* cab = nullptr;
    for (const QByteArray& h : pedido.cabecalhos) cab = curl_slist_append(cab, h.constData());
    // No "Expect: 100-continue" pause before the body.
    cab = curl_slist_append(cab, "Expect:");
    const QByteArray url = pedido.endereco.toUtf8();
    Recebido rec;
    rec.maximo = pedido.tamanhoMaximo;
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl does not copy the body, so pedido.corpo must stay unchanged until Executa returns.
    // The explicit size lets it contain zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, pedido.corpo.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(pedido.corpo.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, recebeCorpo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &rec);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, recebeCabecalho);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &rec);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    const Fim fim = Executa(c, pedido.texto, pedido.limiteSegundos);
    long codigo = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codigo);
    char* tipo = nullptr;
    // tipo points into the handle's memory, so it is copied before the clean-up below.
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &tipo) == CURLE_OK && tipo) r.tipoConteudo = tipo;
    curl_easy_cleanup(c);
    curl_slist_free_all(cab);

    // Order matters: a cancel outranks the rest, and grande must be tested before the libcurl
    // code, where the cap would show as a mere write error.
    if (fim.estado == Fim::Cancelado) return Resultado::falha(Falha::Cancelada, QStringLiteral("Pesquisa cancelada pelo operador"));
    if (rec.grande)
        return Resultado::falha(Falha::Motor, QStringLiteral("A resposta de %1 excede %2 KB: pesquisa interrompida")
                                                  .arg(servidor)
                                                  .arg(pedido.tamanhoMaximo / 1024));
    // Uses the same floor as Executa: a limit of 0 is worded "1 segundo".
    if (fim.estado == Fim::TempoEsgotado)
        return Resultado::falha(Falha::Motor, QStringLiteral("O serviço %1 não respondeu em %2: pesquisa interrompida")
                                                  .arg(servidor, TextoSegundos(std::max(1, pedido.limiteSegundos))));
    // A status of 0 means no HTTP response code arrived, even if libcurl reports success.
    if (fim.codigo != CURLE_OK || codigo == 0)
        return exchange::falhaDoPar({}, platform::mensagemCurl(fim.codigo, QStringLiteral("a pesquisa em %1 não foi feita").arg(servidor),
                                                               QString::fromUtf8(curl_easy_strerror(CURLcode(fim.codigo)))));
    r.codigoHttp = int(codigo);
    r.corpo = rec.corpo;
    // The reason phrase of the last status line (a "100 Continue" comes first).
    const QList<QByteArray> linhas = rec.cabecalhos.split('\n');
    // "HTTP/1.1 404 Not Found" splits at the spaces, and the parts from the third on rejoin as
    // "Not Found". Later status lines overwrite earlier ones; a line without a phrase gives an
    // empty razao.
    for (const QByteArray& l : linhas)
        if (l.startsWith("HTTP/")) r.razao = QString::fromLatin1(l.trimmed().split(' ').mid(2).join(' '));
    return r;
}

} // namespace TransferenciaRede
