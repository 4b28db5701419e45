/*
 * Runs FTP listings and uploads as separate blocking libcurl requests, each with a handle of its
 * own; what lasts between calls is the stored server, login, folder and last error. AbrirInternet
 * has to come first, then Ligar, which keeps the login and tries it by listing the root, then
 * MudarPasta and Enviar, which work from those fields. An upload is followed by a second request
 * that asks the site for the stored size. Fechar ends the session by dropping the password.
 */
#include "exchange/posto/CanalFTP.h"
#include "platform/MotivoFalha.h"

#include <QFile>
#include <QUrl>
#include <curl/curl.h>
#include <cstdio>
#include <mutex>

namespace {
void iniciaCurl()
{
    // curl_global_init has to run before any handle is made; the flag is shared by every CanalFTP
    // object, so it runs once however many are constructed, also from several threads.
    static std::once_flag f;
    std::call_once(f, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
// Reports the whole block as consumed. A smaller count would make libcurl end the request with a
// write error, and without a callback the listing would go to standard output.
size_t descarta(char*, size_t s, size_t n, void*) { return s * n; }
size_t le(char* buf, size_t s, size_t n, void* f) { return std::fread(buf, s, n, static_cast<FILE*>(f)); }
// The limits of every request: the connection, each answer of the site, a transfer that
// stops moving, and the whole request when it carries no file (an upload that keeps moving
// may take as long as the file needs).
void limites(CURL* c, int ligacao, int limite, bool comFicheiro, bool semTLS)
{
    // With the default 15 and 60 a listing is cut after 75 seconds in total; an upload has no
    // total and ends through the stall limits below.
    if (!comFicheiro) curl_easy_setopt(c, CURLOPT_TIMEOUT, long(ligacao + limite));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(ligacao));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(limite));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(limite));
    // The login and the files go over TLS (AUTH TLS); in the clear only where the shop said so.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(semTLS ? CURLUSESSL_TRY : CURLUSESSL_ALL));
}
// A result other than 0 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which corre turns into
// the operator's message. The pointer is the address of the Cancelar member, tested for being set
// before it is called.
int progresso(void* canal, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* c = static_cast<const std::function<bool()>*>(canal);
    return (*c && (*c)()) ? 1 : 0;
}
} // namespace

CanalFTP::CanalFTP() { iniciaCurl(); }
CanalFTP::~CanalFTP() { Fechar(); }

bool CanalFTP::AbrirInternet(int, const QString&)
{
    // Nothing goes over the network here and both arguments are ignored; the flag is what Ligar
    // asks for.
    aberto_ = true;
    erro_.clear();
    return true;
}

// One request: the folder path (ending "/") is listed, or the local file stored under it.
bool CanalFTP::corre(const QString& caminho, const QString* local)
{
    CURL* c = curl_easy_init();
    if (!c) {
        erro_ = QStringLiteral("Sem recursos para a ligação FTP");
        return false;
    }
    char erroCurl[CURL_ERROR_SIZE] = {0};
    QString p = caminho;
    if (!p.startsWith(u'/')) p.prepend(u'/');
    // The server keeps ":" and "[]" for a port or an IPv6 address, the path keeps "/"; the rest is
    // escaped, so "/OUT/a b.ZIP" is asked for as "/OUT/a%20b.ZIP".
    const QByteArray url = QByteArrayLiteral("ftp://") + QUrl::toPercentEncoding(servidor_, ":[]") + QUrl::toPercentEncoding(p, "/");
    const QByteArray u = utilizador_.toUtf8(), s = senha_.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, u.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, s.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erroCurl);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    limites(c, TempoLigacao, TempoLimite, local != nullptr, SemTLS);
    if (!Passivo) curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, descarta);
    // The progress callback, and with it Cancelar, is called only when NOPROGRESS is off.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &Cancelar);
    FILE* f = nullptr;
    if (local) {
        f = std::fopen(QFile::encodeName(*local).constData(), "rb");
        if (!f) {
            curl_easy_cleanup(c);
            erro_ = QStringLiteral("Não foi possível abrir ") + *local;
            return false;
        }
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, le);
        curl_easy_setopt(c, CURLOPT_READDATA, f);
        // The announced size lets libcurl report an upload that ended short of it.
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(QFile(*local).size()));
    } else {
        // Names alone are listed and then discarded; what counts is that the folder could be
        // entered and read.
        curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 1L);
    }
    const CURLcode r = curl_easy_perform(c);
    long resposta = 0;
    // The answer code belongs to the handle and has to be read before the cleanup; it stays 0 when
    // the site never answered.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta);
    if (f) std::fclose(f);
    curl_easy_cleanup(c);
    if (r != CURLE_OK) {
        const QString texto = QString::fromUtf8(erroCurl[0] ? erroCurl : curl_easy_strerror(r));
        if (r == CURLE_ABORTED_BY_CALLBACK) erro_ = QStringLiteral("Cancelado pelo operador");
        else if (r == CURLE_USE_SSL_FAILED)
            erro_ = QStringLiteral("O servidor FTP %1 não oferece ligação cifrada (TLS): a senha não foi enviada e %2. Para um servidor da rede "
                                   "da loja sem TLS marque \"Servidor local sem TLS\" no certificado de FTP.")
                        .arg(servidor_, local ? QStringLiteral("o ficheiro não foi enviado") : QStringLiteral("nada foi feito"));
        // The site turning the session away is no time-out: it answered.
        else if (resposta == 421)
            erro_ = QStringLiteral("O servidor FTP %1 recusou a ligação (421: serviço indisponível ou ligações a mais); %2 e "
                                   "repita mais tarde.")
                        .arg(servidor_, local ? QStringLiteral("o ficheiro não foi enviado") : QStringLiteral("nada foi feito"));
        else
            erro_ = platform::mensagemCurl(int(r), local ? QStringLiteral("o ficheiro não foi enviado") : QStringLiteral("a ligação ao servidor FTP falhou"),
                                           texto);
        return false;
    }
    erro_.clear();
    return true;
}

bool CanalFTP::Ligar(const QString& servidor, const QString& utilizador, const QString& senha)
{
    if (!aberto_) {
        erro_ = QStringLiteral("Ligação à Internet não aberta");
        return false;
    }
    servidor_ = servidor.trimmed();
    utilizador_ = utilizador;
    senha_ = senha;
    pasta_ = QStringLiteral("/");
    return corre(pasta_, nullptr);
}

bool CanalFTP::MudarPasta(const QString& pasta)
{
    QString p = pasta;
    if (!p.endsWith(u'/')) p += u'/';
    // The listing comes first, so a folder that cannot be entered leaves pasta_ as it was. The
    // final "/" marks a folder for libcurl and lets Enviar append the file name directly.
    if (!corre(p, nullptr)) return false;
    pasta_ = p;
    return true;
}

bool CanalFTP::Enviar(const QString& local, const QString& nomeRemoto)
{
    if (!corre(pasta_ + nomeRemoto, &local)) return false;
    // A site that cut the transfer may still have answered that it was stored: the file
    // counts as sent only when the site holds all of it.
    const qint64 remoto = tamanho(pasta_ + nomeRemoto);
    if (remoto != QFile(local).size()) {
        erro_ = QStringLiteral("Ficheiro incompleto no site (%1 de %2 bytes)").arg(remoto).arg(QFile(local).size());
        return false;
    }
    return true;
}

qint64 CanalFTP::tamanho(const QString& caminho)
{
    CURL* c = curl_easy_init();
    if (!c) return -1;
    QString p = caminho;
    if (!p.startsWith(u'/')) p.prepend(u'/');
    const QByteArray url = QByteArrayLiteral("ftp://") + QUrl::toPercentEncoding(servidor_, ":[]") + QUrl::toPercentEncoding(p, "/");
    const QByteArray u = utilizador_.toUtf8(), s = senha_.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, u.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, s.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Without a body libcurl asks for the size and transfers nothing. An unknown size or a failed
    // request gives -1, which no local size equals, so Enviar then reports the file as incomplete.
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    limites(c, TempoLigacao, TempoLimite, false, SemTLS);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, descarta);
    curl_off_t n = -1;
    if (curl_easy_perform(c) != CURLE_OK || curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &n) != CURLE_OK) n = -1;
    curl_easy_cleanup(c);
    return qint64(n);
}

void CanalFTP::Fechar()
{
    // There is no connection to close, since each request ended its own. UltimoErro keeps its text
    // after this.
    senha_.clear();
    aberto_ = false;
}
