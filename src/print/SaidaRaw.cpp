/*
 * Delivers a finished print job, byte for byte, to the output its destination text names: a
 * network printer, a CUPS queue, a folder of numbered jobs, or a file or device. Escreve reads the
 * prefix or the trailing slash and passes the bytes to the matching sender, which answers with a
 * Resultado instead of throwing. While a Momento is open, a network printer or queue that failed
 * is remembered and later jobs for it fail at once. A queue is asked whether it is stopped before
 * lp gets the job. ExecutaComando is separate: it starts an outside command from a command line.
 */
#include "print/SaidaRaw.h"

#include "base/ExecutaEEspera.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Bounds each wait, not the whole print: the name lookup, each connection attempt and each wait
// for room to send get this many milliseconds.
int& limite()
{
    static int ms = 3000;
    return ms;
}
// Empty until setArranque fills it; from then on ExecutaComando hands its commands here instead of
// starting them.
SaidaRaw::Arranque& arranque()
{
    static SaidaRaw::Arranque a;
    return a;
}
using platform::Falha;
using platform::Resultado;

// The outputs that failed in the current moment ("host:port" -> failure).
struct EstadoMomento {
    // Counts the open Momento objects, which may nest. Failures are stored and consulted only
    // while it is above zero.
    int abertos = 0;
    // How many of the open ones asked for notices to be gathered; one is enough for JuntaAvisos to
    // answer true.
    int juntam = 0;
    // Queues are kept here too, under "cups:<queue>".
    QHash<QString, Resultado> falhas;
    QStringList adiados;
};
EstadoMomento& momento()
{
    static EstadoMomento m;
    return m;
}
} // namespace

SaidaRaw::Momento::Momento(bool juntaAvisos) : junta_(juntaAvisos)
{
    ++momento().abertos;
    if (junta_) ++momento().juntam;
}

SaidaRaw::Momento::~Momento()
{
    if (junta_) --momento().juntam;
    // Only the end of the outermost one forgets the failures: with two open, closing the inner
    // leaves the count at 1 and the list intact. The next moment then tries each printer afresh.
    // Notices not taken by then are dropped.
    if (--momento().abertos == 0) {
        momento().falhas.clear();
        momento().adiados.clear();
    }
}

bool SaidaRaw::Momento::JuntaAvisos() { return momento().juntam > 0; }
void SaidaRaw::Momento::adia(const QString& aviso) { momento().adiados << aviso; }
// Taking the notices also empties the list, so a second call gets none of the same ones.
QStringList SaidaRaw::Momento::tomaAdiados() { return std::exchange(momento().adiados, {}); }

SaidaRaw::SaidaRaw(QString destino, QString pasta) : destino_(std::move(destino)), pasta_(std::move(pasta))
{
    if (pasta_.isEmpty()) pasta_ = DV2004RotinasBase::PastaPrograma();
}

// Zero or a negative value puts the 3000 ms default back.
void SaidaRaw::setLimiteMs(int ms) { limite() = ms > 0 ? ms : 3000; }
void SaidaRaw::setArranque(Arranque a) { arranque() = std::move(a); }

QString SaidaRaw::caminho() const
{
    const QString d = destino_.trimmed();
    if (d.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive) || d.startsWith(QLatin1String("cups:"), Qt::CaseInsensitive))
        return {};
    // An absolute path ignores the folder. The page prefixes are not recognised here and would be
    // read as file names, which is why SaidaImpressao::Abre asks SaidaPagina::EPagina first.
    return QDir(pasta_).absoluteFilePath(d);
}

// The engine's own words say more than the general text, so they are preferred when there are
// some.
QString SaidaRaw::Mensagem(const Resultado& falha) { return falha.textoMotor().isEmpty() ? falha.texto() : falha.textoMotor(); }

Resultado SaidaRaw::Escreve(const QByteArray& bytes)
{
    const QString d = destino_.trimmed();
    if (d.isEmpty()) return Resultado::recusada(QStringLiteral("Impressora sem saída definida."));
    if (d.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)) {
        const QString resto = d.mid(4);
        // The last colon separates the port, so an IPv6 address keeps its own: "tcp:::1:9100"
        // gives host "::1" and port 9100.
        const int dois = resto.lastIndexOf(u':');
        bool ok = false;
        // A missing colon or an empty host leaves ok false, so the line below refuses both along
        // with a port that is not a number.
        const uint porta = dois > 0 ? resto.mid(dois + 1).toUInt(&ok) : 0;
        if (!ok || porta == 0 || porta > 65535) return Resultado::recusada(QStringLiteral("Saída TCP inválida: %1").arg(d));
        EstadoMomento& m = momento();
        // The key is built from the parsed parts, so different spellings meet: "Bar:09100" and
        // "bar:9100" both give "bar:9100".
        const QString chave = resto.left(dois).toLower() + u':' + QString::number(porta);
        // A printer that is off would cost the full time limit for every job of the moment; after
        // the first failure the others are answered without a connection.
        if (m.abertos > 0 && m.falhas.contains(chave)) {
            const Resultado primeira = m.falhas.value(chave);
            // The stored failure stays unchanged, so the added words appear once however many jobs
            // follow.
            return Resultado::falha(primeira.tipo(), primeira.texto() + QStringLiteral(" (não tentada de novo)"), primeira.textoMotor());
        }
        Resultado enviado = tcp(resto.left(dois), quint16(porta), bytes);
        if (!enviado && m.abertos > 0) m.falhas.insert(chave, enviado);
        return enviado;
    }
    if (d.startsWith(QLatin1String("cups:"), Qt::CaseInsensitive)) {
        const QString fila = d.mid(5).trimmed();
        EstadoMomento& m = momento();
        const QString chave = QStringLiteral("cups:") + fila;
        // Same rule as for the network printers; here it spares another run of lpstat and lp.
        if (m.abertos > 0 && m.falhas.contains(chave)) {
            const Resultado primeira = m.falhas.value(chave);
            return Resultado::falha(primeira.tipo(), primeira.texto() + QStringLiteral(" (não tentada de novo)"), primeira.textoMotor());
        }
        Resultado enviado = cups(fila, bytes);
        if (!enviado && m.abertos > 0) m.falhas.insert(chave, enviado);
        return enviado;
    }
    if (!EPasta(d)) return ficheiro(bytes);
    return GravaNumerado(caminho(), QStringLiteral("prn"), bytes).resultado();
}

bool SaidaRaw::EPasta(const QString& destino)
{
    const QString d = destino.trimmed();
    // The trailing slash alone makes a destination a folder; the disk is not looked at.
    return d.endsWith(u'/') && !d.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)
           && !d.startsWith(QLatin1String("cups:"), Qt::CaseInsensitive);
}

platform::ResultadoDe<QString> SaidaRaw::GravaNumerado(const QString& pasta, const QString& extensao, const QByteArray& bytes)
{
    const QDir dir(pasta);
    if (!dir.mkpath(QStringLiteral("."))) return Resultado::falha(Falha::Motor, QStringLiteral("%1: a pasta não se cria").arg(dir.absolutePath()));
    const QString sufixo = u'.' + extensao;
    int ultimo = 0;
    // Names that are not numbers convert to 0 and do not count. With "000041.prn" and "teste.prn"
    // present, the highest is 41 and the new job becomes "000042.prn".
    for (const QString& n : dir.entryList({u'*' + sufixo}, QDir::Files))
        ultimo = std::max(ultimo, n.chopped(int(sufixo.size())).toInt());
    // A number another sale point took meanwhile is skipped: no job ever replaces another.
    // A job appears whole under its number or not at all: whoever takes the folder's jobs
    // never reads half of one.
    for (int n = ultimo + 1; n <= ultimo + 100; ++n) {
        platform::SafeFile f;
        const QString caminho = dir.filePath(QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')) + sufixo);
        if (f.open(caminho, {}, platform::SafeFile::SoNovo) && f.write(bytes) && f.commit()) return caminho;
        // The number was taken after the listing, so the next one is tried. Any other error ends
        // the search, since another number would not cure it.
        if (f.errorNumber() == EEXIST) continue;
        return platform::falhaDaMensagem(Falha::Motor, f.errorString());
    }
    return Resultado::falha(Falha::Motor, QStringLiteral("%1: sem número livre para o trabalho").arg(dir.absolutePath()));
}

namespace {

// The printer's name looked up within the print's limit: 0 found (the list in lista), 1 not
// found, 2 no answer in time (a resolver that does not answer; its lookup is left to end on its
// own thread, which frees what it finds). An address needs no lookup.
int procura(const QByteArray& host, const QByteArray& porta, int ms, addrinfo** lista)
{
    addrinfo pede{};
    pede.ai_family = AF_UNSPEC;
    pede.ai_socktype = SOCK_STREAM;
    // The first try accepts numeric addresses only, so it asks no name server and needs no thread.
    pede.ai_flags = AI_NUMERICHOST;
    if (::getaddrinfo(host.constData(), porta.constData(), &pede, lista) == 0) return 0;
    pede.ai_flags = 0;
    struct Pedido {
        std::mutex m;
        std::condition_variable cv;
        bool feito = false, largado = false;
        int rc = 0;
        addrinfo* r = nullptr;
    };
    // Shared ownership, because the thread may finish after this function has returned. The thread
    // also takes its own copies of the host, the port and the hints.
    const auto p = std::make_shared<Pedido>();
    std::thread([p, host, porta, pede] {
        addrinfo* r = nullptr;
        const int rc = ::getaddrinfo(host.constData(), porta.constData(), &pede, &r);
        const std::lock_guard<std::mutex> l(p->m);
        // Checked under the same mutex that sets it, so exactly one side ends up owning the list:
        // the thread frees it if the wait was given up, otherwise it is passed on.
        if (p->largado) {
            if (rc == 0) ::freeaddrinfo(r);
            return;
        }
        p->rc = rc;
        p->r = rc == 0 ? r : nullptr;
        p->feito = true;
        p->cv.notify_one();
    }).detach();
    std::unique_lock<std::mutex> l(p->m);
    // The wait gives up only if the answer is still not there when time runs out. The lock is held
    // again at that point, so the thread cannot publish a result between the test and the mark.
    if (!p->cv.wait_for(l, std::chrono::milliseconds(std::max(ms, 1)), [&] { return p->feito; })) {
        p->largado = true;
        return 2;
    }
    if (p->rc != 0 || !p->r) return 1;
    *lista = p->r;
    // The list now belongs to the caller, which must release it with freeaddrinfo.
    return 0;
}

// A network printer's socket, closed with it; on a plain socket so that the start loads no
// network library. Its failures read as they always have ("Connection refused", "Host not
// found", "Socket operation timed out", "The remote host closed the connection").
class LigacaoTcp {
public:
    ~LigacaoTcp()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Resultado liga(const QString& host, quint16 porta, int ms)
    {
        addrinfo* lista = nullptr;
        const int procurado = procura(host.toUtf8(), QByteArray::number(porta), ms, &lista);
        if (procurado == 2) return falha(QStringLiteral("Socket operation timed out"));
        if (procurado != 0 || !lista) return falha(QStringLiteral("Host not found"));
        Resultado ultima = falha(QStringLiteral("Host not found"));
        // A name may have several addresses, tried in order until one connects; if none does, the
        // failure of the last is returned. Each gets the whole limit, so with 3000 ms two silent
        // addresses can take 6 seconds after the lookup.
        for (const addrinfo* a = lista; a; a = a->ai_next) {
            // Closes the socket of the attempt before, whose descriptor would otherwise be lost
            // when fd_ is overwritten.
            if (fd_ >= 0) ::close(fd_);
            // The socket does not block, so connect returns at once and the wait is done in
            // espera, where the limit applies.
            fd_ = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd_ < 0) {
                ultima = deErrno(errno);
                continue;
            }
            if (::connect(fd_, a->ai_addr, a->ai_addrlen) == 0) {
                ultima = {};
                break;
            }
            // EINPROGRESS means the connection is still being made; other errors are final for
            // this address.
            if (errno != EINPROGRESS) {
                ultima = deErrno(errno);
                continue;
            }
            if (!espera(POLLOUT, ms)) {
                ultima = falha(QStringLiteral("Socket operation timed out"));
                continue;
            }
            int e = 0;
            socklen_t t = sizeof e;
            // A socket also becomes writable when its connection fails, so the pending error has
            // to be read to tell success from refusal.
            if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &e, &t) != 0) e = errno;
            if (e == 0) {
                ultima = {};
                break;
            }
            ultima = deErrno(e);
        }
        ::freeaddrinfo(lista);
        return ultima;
    }
    // Every byte handed to the system, each wait for room within the limit.
    Resultado envia(const QByteArray& bytes, int ms)
    {
        qint64 feito = 0;
        while (feito < bytes.size()) {
            // The system may take only part of the bytes, so each turn goes on from what was
            // already accepted. MSG_NOSIGNAL makes a closed connection come back as EPIPE instead
            // of a signal that would end the program.
            const ssize_t n = ::send(fd_, bytes.constData() + feito, size_t(bytes.size() - feito), MSG_NOSIGNAL);
            if (n > 0) {
                feito += n;
            } else if (n < 0 && errno == EINTR) {
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The limit starts again at each wait, so a slow printer that keeps taking data is
                // not cut off, however long the whole job lasts.
                if (!espera(POLLOUT, ms)) return falha(QStringLiteral("Socket operation timed out"));
            } else {
                return deErrno(errno);
            }
        }
        return {};
    }
private:
    bool espera(short eventos, int ms)
    {
        pollfd p{fd_, eventos, 0};
        int r;
        // A signal interrupts poll without meaning anything for the socket, so the wait starts
        // again with the full limit.
        while ((r = ::poll(&p, 1, ms)) < 0 && errno == EINTR) {}
        // An error or a hang-up counts as ready: the call that follows then obtains the real
        // cause, where false would be told as a time-out.
        return r > 0 && (p.revents & (eventos | POLLERR | POLLHUP)) != 0;
    }
    static Resultado falha(const QString& texto) { return Resultado::falha(Falha::Motor, texto); }
    static Resultado deErrno(int e)
    {
        if (e == ECONNREFUSED) return falha(QStringLiteral("Connection refused"));
        if (e == EPIPE || e == ECONNRESET) return falha(QStringLiteral("The remote host closed the connection"));
        if (e == ETIMEDOUT) return falha(QStringLiteral("Socket operation timed out"));
        if (e == ENETUNREACH) return falha(QStringLiteral("Network unreachable"));
        return falha(QString::fromLocal8Bit(std::strerror(e)));
    }
    int fd_ = -1;
};

} // namespace

Resultado SaidaRaw::tcp(const QString& host, quint16 porta, const QByteArray& bytes)
{
    LigacaoTcp s;
    if (Resultado r = s.liga(host, porta, limite()); !r) return r;
    // Closed once the system has every byte: it delivers them after the close.
    return s.envia(bytes, limite());
}

namespace {

// How a stopped queue's cause says it, and how its heading finds it.
const QString kParada = QStringLiteral(" do CUPS está parada");

// The scheduler's word on the queue, read in the C locale: a stopped queue takes the job and
// holds it, so lp's success says nothing of the ticket. Empty when the queue prints, or when
// the scheduler cannot tell (lp then says why).
QString filaParada(const QString& fila)
{
    DV2004RotinasBase::PedidoFerramenta pedido;
    pedido.programa = QStringLiteral("lpstat");
    pedido.argumentos = {QStringLiteral("-p"), fila};
    // CausaFilaParada looks for English words in the answer, so the operator's language must not
    // change it.
    pedido.ambiente = {QStringLiteral("LC_ALL=C"), QStringLiteral("LANG=C")};
    pedido.guardaSaida = true;
    pedido.limiteSegundos = DV2004RotinasBase::LimiteTipo(DV2004RotinasBase::TipoFerramenta::Impressao);
    pedido.texto = QStringLiteral("A consultar a fila %1...").arg(fila);
    const DV2004RotinasBase::ResultadoFerramenta r = DV2004RotinasBase::ExecutaFerramenta(pedido);
    if (!r.ok()) return {};
    return SaidaRaw::CausaFilaParada(fila, QString::fromLocal8Bit(r.saida));
}

// lp's English answers the operator meets, in Portuguese with the way on.
QString causaLp(const QString& fila, const QString& erro)
{
    // The phrases are searched anywhere in the answer; one that holds neither is passed on
    // unchanged.
    if (erro.contains(QLatin1String("not accepting jobs")))
        return QStringLiteral("a fila %1 do CUPS não aceita trabalhos: o talão não foi entregue. Peça a quem gere as impressoras deste posto que a "
                              "abra de novo [%2]")
            .arg(fila, erro.trimmed());
    if (erro.contains(QLatin1String("does not exist")))
        return QStringLiteral("a fila %1 não existe no CUPS: veja o nome em lpstat -p (%2)").arg(fila, erro);
    return erro;
}

} // namespace

QString SaidaRaw::TituloFalha(const QString& causa, const QString& titulo)
{
    // Searches for the same constant that CausaFilaParada writes into its message, so the two
    // cannot drift apart. It is found anywhere in the text, so a cause with the destination put
    // before it, as Fecha does, still gets this heading.
    return causa.contains(kParada) ? QStringLiteral("A FILA DE IMPRESSÃO ESTÁ PARADA") : titulo;
}

QString SaidaRaw::CausaFilaParada(const QString& fila, const QString& lpstat)
{
    const QStringList linhas = lpstat.split(u'\n');
    for (int i = 0; i < linhas.size(); ++i) {
        const QString l = linhas[i].trimmed();
        // The blank after the name is part of the match, so asking for "bar" does not pick up the
        // line of "bar2".
        if (!l.startsWith(QStringLiteral("printer ") + fila + u' ') || !l.contains(QLatin1String(" disabled"))) continue;
        // The scheduler's reason, on the next line, indented.
        const QString razao = i + 1 < linhas.size() && linhas[i + 1].startsWith(u'\t') ? linhas[i + 1].trimmed() : QString();
        // The arguments are filled in a single pass, so a percent sign in the reason is not taken
        // for a place marker. For queue "bar" with the reason "Paused" the text starts "a fila bar
        // do CUPS está parada (Paused)".
        return QStringLiteral("a fila %1%3%2: o talão não foi entregue. Veja a impressora (papel, tampa, ligação) e peça a quem gere as "
                              "impressoras deste posto que retome a fila")
            .arg(fila, razao.isEmpty() || razao == u"reason unknown" ? QString() : QStringLiteral(" (%1)").arg(razao), kParada);
    }
    return {};
}

Resultado SaidaRaw::cups(const QString& fila, const QByteArray& bytes)
{
    if (fila.isEmpty()) return Resultado::recusada(QStringLiteral("Fila de impressão em falta."));
    if (const QString parada = filaParada(fila); !parada.isEmpty()) return Resultado::falha(Falha::Motor, parada);
    DV2004RotinasBase::PedidoFerramenta pedido;
    pedido.programa = QStringLiteral("lp");
    // The raw option makes CUPS pass the bytes on unfiltered, so the printer's control codes
    // arrive as written. No file is named, so lp reads the job from its standard input.
    pedido.argumentos = {QStringLiteral("-d"), fila, QStringLiteral("-o"), QStringLiteral("raw")};
    pedido.entrada = bytes;
    pedido.guardaSaida = true; // the job's id line is nobody's business
    pedido.limiteSegundos = DV2004RotinasBase::LimiteTipo(DV2004RotinasBase::TipoFerramenta::Impressao);
    pedido.texto = QStringLiteral("A entregar a impressão à fila %1...").arg(fila);
    const DV2004RotinasBase::ResultadoFerramenta r = DV2004RotinasBase::ExecutaFerramenta(pedido);
    if (r.ok()) return {};
    // The words of lp are used only if it ran to its end and wrote some; otherwise, as when it ran
    // out of time, the runner's own description is the cause.
    return Resultado::falha(Falha::Motor, r.estado == DV2004RotinasBase::ResultadoFerramenta::Terminou && !r.erroPadrao.isEmpty()
                                              ? causaLp(fila, r.erroPadrao)
                                              : r.descricao);
}

Resultado SaidaRaw::ficheiro(const QByteArray& bytes)
{
    // A device (a port) or a pipe is written in place, and a device that is not there (a
    // printer unplugged) is an error, never a new file; a file is replaced whole.
    QString erro;
    if (!platform::writeOutput(caminho(), bytes, &erro)) return platform::falhaDaMensagem(Falha::Motor, erro);
    return {};
}

Resultado SaidaRaw::ExecutaComando(const QString& linha, bool aplicacao)
{
    // The first part is the program and the rest its arguments, passed on as a list.
    const QStringList partes = DV2004RotinasBase::PartesLinhaComando(linha);
    if (partes.isEmpty()) return Resultado::recusada(QStringLiteral("Comando vazio."));
    const QString programa = partes.first();
    const QStringList args = partes.mid(1);
    // An installed starter takes the command over completely, and its answer is returned as it is.
    if (arranque()) return arranque()(programa, args);
    if (const platform::ResultadoDe<qint64> iniciado = DV2004RotinasBase::IniciaFerramenta(
            programa, args, aplicacao ? DV2004RotinasBase::TipoFerramenta::AplicacaoExterna : DV2004RotinasBase::TipoFerramenta::ComandoImpressao);
        !iniciado)
        return Resultado::falha(iniciado.resultado().tipo(), QStringLiteral("Comando não encontrado: %1").arg(programa), iniciado.resultado().paraRegisto());
    // Success here means that the program was started; how it ends is not waited for in this
    // method.
    return {};
}
