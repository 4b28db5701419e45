#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "base/DialogService.h"
#include "base/ValoresPrograma.h"
#include "base/LigacaoFerramenta.h"
#include "base/RotinasLigacao.h"
#include "db/ConnectionString.h"

#include "base/Servicos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QHash>
#include <QTimer>
#include <chrono>
#include <optional>
#include <functional>
#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace DV2004RotinasBase {

QString PastaPrograma()
{
    const QString p = Valores().PastaPrograma;
    if (!p.isEmpty()) return p;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QStringList PartesLinhaComando(const QString& linhaComando, bool* fechada)
{
    QStringList partes;
    QString actual;
    bool temParte = false; // a quoted empty text is a piece too
    bool entreAspas = false;
    int aspas = 0;
    for (const QChar c : linhaComando) {
        if (c == u'"') {
            temParte = true;
            if (++aspas == 3) {
                aspas = 0;
                actual += c;
            }
            continue;
        }
        if (aspas == 1) entreAspas = !entreAspas;
        aspas = 0;
        if (!entreAspas && c.isSpace()) {
            if (temParte) partes << actual;
            actual.clear();
            temParte = false;
        } else {
            actual += c;
            temParte = true;
        }
    }
    if (aspas == 1) entreAspas = !entreAspas;
    if (temParte) partes << actual;
    if (fechada) *fechada = !entreAspas;
    return partes;
}

QString ArgumentoEntreAspas(const QString& valor)
{
    return u'"' + QString(valor).replace(QStringLiteral("\""), QStringLiteral("\"\"\"")) + u'"';
}

QString ArgumentoLinha(const QString& valor)
{
    const bool simples = !valor.isEmpty() && std::none_of(valor.begin(), valor.end(), [](QChar c) { return c.isSpace() || c == u'"'; });
    return simples ? valor : ArgumentoEntreAspas(valor);
}

namespace {

// One of the tool's outputs, read by the runner itself a chunk at a time from a pipe of its
// own: a tool that floods it costs the program what is kept and no more (the last bytes of
// its standard error; the first of a kept standard output, its answer); the rest is counted.
struct Canal {
    int fd = -1;      // the runner's end, non-blocking
    int escrita = -1; // the tool's end, put at its descriptor in the tool's process
    qsizetype maximo = 0;
    bool cauda = true;
    QByteArray guardado;
    qint64 descartados = 0;
    std::function<bool(const char*, qsizetype)> consome; // handed on, never kept
    std::function<void(const char*, qsizetype)> observa; // shown, and kept as ever
    bool recusou = false;
    qint64 lidos = 0;

    Canal(qsizetype m, bool c) : maximo(m), cauda(c) {}
    ~Canal()
    {
        fechaEscrita();
        if (fd >= 0) ::close(fd);
    }
    Canal(const Canal&) = delete;
    Canal& operator=(const Canal&) = delete;
    bool abre()
    {
        int p[2];
        if (::pipe2(p, O_CLOEXEC) != 0) return false;
        fd = p[0];
        escrita = p[1];
        return ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) == 0;
    }
    void fechaEscrita()
    {
        if (escrita >= 0) ::close(escrita);
        escrita = -1;
    }
    // What the pipe holds now, at most `vezes` chunks: true when it may hold more.
    bool le(int vezes)
    {
        char buf[65536];
        while (fd >= 0 && vezes-- > 0 && !recusou) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                guarda(buf, n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                ::close(fd); // the tool's end closed: nothing more comes
                fd = -1;
            }
            return false;
        }
        return fd >= 0 && !recusou;
    }
    void guarda(const char* d, qsizetype n)
    {
        lidos += n;
        if (observa) observa(d, n);
        if (consome) {
            if (!recusou && !consome(d, n)) recusou = true;
            return;
        }
        if (cauda) {
            guardado.append(d, n);
            if (guardado.size() > maximo) {
                descartados += guardado.size() - maximo;
                guardado = guardado.right(maximo);
            }
            return;
        }
        const qsizetype cabe = std::clamp<qsizetype>(maximo - guardado.size(), 0, n);
        guardado.append(d, cabe);
        descartados += n - cabe;
    }
};

} // namespace

namespace {

constexpr int kTipos = int(TipoFerramenta::AplicacaoExterna) + 1;
int g_limites[kTipos] = {};

const int kLimitesPadrao[kTipos] = {
    LimiteFerramenta, // Geral
    120,              // Correio: the mail program returns once its window has the message
    60,               // Impressao: lp only hands the job to the queue
    60,               // ListaCopia
    3600,             // CopiaBaseDados: a large company's dump
    3600,             // RepoeBaseDados
    10,               // Visor: a line to a display
    60,               // ComandoImpressao: a job handed on, a drawer opened
    3600,             // ComandoListagem: a report made by another program
    12 * 3600,        // AplicacaoExterna: the back office for a shift
};

constexpr qsizetype kMaximoSaida = 16 * 1024 * 1024;

QString textoSegundos(qint64 ms)
{
    return ms == 1000 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(ms / 1000);
}

} // namespace

int LimiteTipo(TipoFerramenta tipo)
{
    const int i = int(tipo);
    return g_limites[i] > 0 ? g_limites[i] : kLimitesPadrao[i];
}

void DefineLimiteTipo(TipoFerramenta tipo, int segundos) { g_limites[int(tipo)] = std::max(0, segundos); }

ResultadoFerramenta ExecutaFerramenta(const QString& programa, const QStringList& argumentos, int limiteSegundos)
{
    PedidoFerramenta p;
    p.programa = programa;
    p.argumentos = argumentos;
    p.limiteSegundos = limiteSegundos;
    return ExecutaFerramenta(p);
}

namespace {
// In the tool's process before it runs: its own process group, so that stopping it stops what
// it started too; and it dies with the program (a program killed mid-run leaves no tool going
// on with its run's login); its standard error and standard output on the runner's pipes
// where given (not -1).
std::function<void()> preparaFilho(int erro = -1, int saida = -1)
{
    const pid_t pai = ::getpid();
    return [pai, erro, saida] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != pai) ::_exit(127);
        if ((erro >= 0 && ::dup2(erro, STDERR_FILENO) < 0) || (saida >= 0 && ::dup2(saida, STDOUT_FILENO) < 0)) ::_exit(127);
    };
}
} // namespace

ResultadoFerramenta ExecutaFerramenta(const PedidoFerramenta& pedido)
{
    ResultadoFerramenta r;
    const QString nome = QFileInfo(pedido.programa).completeBaseName();
    QProcess p;
    p.setProgram(pedido.programa);
    p.setArguments(pedido.argumentos);
    if (!pedido.pasta.isEmpty()) p.setWorkingDirectory(pedido.pasta);
    if (!pedido.ambiente.isEmpty() || !pedido.semAmbiente.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& n : pedido.semAmbiente) env.remove(n);
        for (const QString& a : pedido.ambiente) env.insert(a.section(u'=', 0, 0), a.section(u'=', 1));
        p.setProcessEnvironment(env);
    }
    if (pedido.entrada.isEmpty()) p.setStandardInputFile(QProcess::nullDevice());
    // Its outputs on the runner's own pipes (QProcess would keep all it can read meanwhile).
    Canal erroCanal(4096, true), saidaCanal(kMaximoSaida, false);
    const bool corrente = bool(pedido.consome);
    const bool pelaSaida = pedido.guardaSaida || corrente;
    saidaCanal.consome = pedido.consome;
    erroCanal.observa = pedido.observaErro;
    if (!erroCanal.abre() || (pelaSaida && !saidaCanal.abre())) {
        r.sistema = QString::fromLocal8Bit(std::strerror(errno));
        r.descricao = QStringLiteral("não foi possível iniciar %1 (%2)").arg(nome, r.sistema);
        return r;
    }
    p.setStandardErrorFile(QProcess::nullDevice());
    if (pelaSaida) p.setStandardOutputFile(QProcess::nullDevice());
    else p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    p.setChildProcessModifier(preparaFilho(erroCanal.escrita, pelaSaida ? saidaCanal.escrita : -1));
    p.start();
    erroCanal.fechaEscrita();
    saidaCanal.fechaEscrita();
    if (!p.waitForStarted(30000)) {
        r.sistema = p.errorString();
        r.descricao = QStringLiteral("não foi possível iniciar %1 (%2)").arg(nome, r.sistema);
        p.kill();
        return r;
    }
    if (!pedido.entrada.isEmpty()) {
        p.write(pedido.entrada);
        p.closeWriteChannel();
    }
    const qint64 limiteMs = qint64(std::max(1, pedido.limiteSegundos)) * 1000;
    // A consumer's run shows its own progress: no window of the runner's.
    std::optional<base::Espera> espera;
    if (!corrente) espera.emplace(pedido.texto.isEmpty() ? QStringLiteral("A aguardar %1...").arg(nome) : pedido.texto, limiteMs);
    QElapsedTimer relogio, silencio;
    relogio.start();
    silencio.start();
    // A run login on its command line: watched until the tool holds its one connection.
    const LigacaoFerramenta* acesso = LigacaoFerramenta::corrente();
    if (acesso && (acesso->utilizador().isEmpty()
                   || std::none_of(pedido.argumentos.begin(), pedido.argumentos.end(), [&](const QString& a) { return a.contains(acesso->utilizador()); })))
        acesso = nullptr;
    QString interrompido;
    // At most a megabyte of each output a pass, so the wait stays answered under a flood.
    const auto le = [&] {
        erroCanal.le(16);
        const qint64 antes = saidaCanal.lidos;
        saidaCanal.le(16);
        if (saidaCanal.lidos != antes) silencio.restart();
    };
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(0)) {
        pollfd fds[2] = {{erroCanal.fd, POLLIN, 0}, {saidaCanal.fd, POLLIN, 0}};
        ::poll(fds, 2, p.bytesToWrite() > 0 ? 5 : 100); // its input is written between passes
        le();
        if (!saidaCanal.recusou && (p.state() == QProcess::NotRunning || p.waitForFinished(0))) break;
        if (saidaCanal.recusou) r.estado = ResultadoFerramenta::Recusado;
        else if ((corrente ? silencio.elapsed() : relogio.elapsed()) >= limiteMs) r.estado = ResultadoFerramenta::TempoEsgotado;
        else if ((espera && !espera->continua(relogio.elapsed())) || (pedido.cancelar && pedido.cancelar())) r.estado = ResultadoFerramenta::Cancelado;
        else if (acesso && !(interrompido = acesso->Vigia(relogio.elapsed())).isEmpty()) r.estado = ResultadoFerramenta::Anormal;
        else continue;
        ::kill(-pid_t(p.processId()), SIGKILL);
        p.kill();
        p.waitForFinished(5000);
        break;
    }
    le(); // what was written before its end (what a process it left goes on writing is not waited for)
    // A consumer gets all of it: what the pipe holds once the tool has ended.
    while (corrente && r.estado == ResultadoFerramenta::NaoArrancou && saidaCanal.le(16)) {}
    if (saidaCanal.recusou && r.estado != ResultadoFerramenta::Recusado) {
        r.estado = ResultadoFerramenta::Recusado;
        p.waitForFinished(5000);
    }
    r.erroPadrao = QString::fromLocal8Bit(erroCanal.guardado).trimmed();
    r.saida = saidaCanal.guardado;
    r.erroDescartado = erroCanal.descartados;
    r.saidaDescartada = saidaCanal.descartados;
    const QString dito = r.erroPadrao.isEmpty() ? QString() : QStringLiteral(": ") + r.erroPadrao.section(u'\n', -1).trimmed();
    if (!interrompido.isEmpty())
        r.descricao = nome + u' ' + interrompido;
    else if (r.estado == ResultadoFerramenta::TempoEsgotado)
        r.descricao = QStringLiteral("%1 não terminou em %2 e foi interrompido").arg(nome, textoSegundos(limiteMs));
    else if (r.estado == ResultadoFerramenta::Cancelado)
        r.descricao = QStringLiteral("%1 foi interrompido pelo operador").arg(nome);
    else if (r.estado == ResultadoFerramenta::Recusado)
        r.descricao = QStringLiteral("%1 foi interrompido: o que escreveu não foi aceite").arg(nome);
    else if (p.exitStatus() != QProcess::NormalExit) {
        r.estado = ResultadoFerramenta::Anormal;
        r.descricao = QStringLiteral("%1 terminou de forma anormal%2").arg(nome, dito);
    } else {
        r.estado = ResultadoFerramenta::Terminou;
        r.codigo = p.exitCode();
        if (r.codigo != 0) r.descricao = QStringLiteral("%1 falhou com o código %2%3").arg(nome).arg(r.codigo).arg(dito);
        else if (r.saidaDescartada > 0)
            r.descricao = QStringLiteral("%1 escreveu uma resposta de mais de %2 MB; %3 bytes não foram lidos")
                              .arg(nome)
                              .arg(kMaximoSaida / (1024 * 1024))
                              .arg(r.saidaDescartada);
    }
    return r;
}

namespace {

// "...\Tool.exe" of a settings line, as the tool of this system is named.
QString programaDaLinha(QString programa)
{
    programa.replace(u'\\', u'/');
    if (!QFileInfo::exists(programa) && programa.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) {
        const QString semExe = programa.left(programa.size() - 4);
        if (QFileInfo::exists(semExe)) programa = semExe;
    }
    return programa;
}

} // namespace

namespace {

// The programs started and left running, each with its kind; and per kind the line waiting
// for the one running (IniciaLinhaComandoUnica).
struct Vigiadas {
    struct Corrida {
        QProcess* p;
        TipoFerramenta tipo;
    };
    std::vector<Corrida> corridas;
    QHash<int, QString> espera;
    bool ligadaAoFim = false;
};

Vigiadas& vigiadas()
{
    static Vigiadas v;
    return v;
}

void terminaGrupo(QProcess* p)
{
    if (p->state() == QProcess::NotRunning) return;
    ::kill(-pid_t(p->processId()), SIGKILL);
    p->kill();
}

// A run that did not end well, under texto: the operator's Cancelar, else the system's
// failure; the tool's standard error apart.
platform::Resultado falhaDe(const ResultadoFerramenta& r, const QString& texto)
{
    using platform::Falha;
    return platform::Resultado::falha(r.estado == ResultadoFerramenta::Cancelado ? Falha::Cancelada : Falha::Motor, texto, r.erroPadrao);
}

platform::Resultado iniciaLinhaUnica(const QString& linha, TipoFerramenta tipo);

void acabou(QProcess* p)
{
    Vigiadas& v = vigiadas();
    const auto it = std::find_if(v.corridas.begin(), v.corridas.end(), [p](const Vigiadas::Corrida& c) { return c.p == p; });
    if (it == v.corridas.end()) return;
    const TipoFerramenta tipo = it->tipo;
    v.corridas.erase(it);
    p->deleteLater();
    // The line that waited for this one: its caller has gone on, so only the log is told.
    if (v.espera.contains(int(tipo)))
        if (const platform::Resultado r = iniciaLinhaUnica(v.espera.take(int(tipo)), tipo); !r) qWarning("%s", qPrintable(r.paraRegisto()));
}

platform::ResultadoDe<qint64> inicia(const QString& programa, const QStringList& argumentos, TipoFerramenta tipo)
{
    if (programa.trimmed().isEmpty()) return platform::Resultado::recusada(QStringLiteral("nenhum programa indicado"));
    Vigiadas& v = vigiadas();
    if (!v.ligadaAoFim && QCoreApplication::instance()) {
        v.ligadaAoFim = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { TerminaFerramentas(); });
    }
    auto* p = new QProcess;
    p->setProgram(programa);
    p->setArguments(argumentos);
    p->setWorkingDirectory(PastaPrograma());
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->setChildProcessModifier(preparaFilho());
    p->start();
    if (!p->waitForStarted(30000)) {
        const platform::Resultado falha =
            platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("não foi possível iniciar %1").arg(programa), p->errorString());
        p->kill();
        p->waitForFinished(5000);
        delete p;
        return falha;
    }
    const qint64 pid = p->processId();
    v.corridas.push_back({p, tipo});
    QObject::connect(p, &QProcess::finished, p, [p] { acabou(p); });
    QTimer::singleShot(std::chrono::seconds(LimiteTipo(tipo)), p, [p] { terminaGrupo(p); });
    return pid;
}

platform::Resultado iniciaLinha(const QString& linhaComando, TipoFerramenta tipo)
{
    QStringList partes = PartesLinhaComando(linhaComando);
    if (partes.isEmpty()) return platform::Resultado::recusada(QStringLiteral("nenhum programa indicado"));
    const QString programa = programaDaLinha(partes.takeFirst());
    return inicia(programa, partes, tipo).resultado();
}

// The ones that ended since the event loop last ran are taken off the list now.
void recolhe()
{
    std::vector<QProcess*> ps;
    for (const Vigiadas::Corrida& c : vigiadas().corridas) ps.push_back(c.p);
    for (QProcess* p : ps)
        if (p->state() == QProcess::NotRunning || p->waitForFinished(0)) acabou(p);
}

platform::Resultado iniciaLinhaUnica(const QString& linha, TipoFerramenta tipo)
{
    recolhe();
    if (FerramentasACorrer(tipo) > 0) {
        vigiadas().espera.insert(int(tipo), linha);
        return {};
    }
    return iniciaLinha(linha, tipo);
}

} // namespace

platform::ResultadoDe<qint64> IniciaFerramenta(const QString& programa, const QStringList& argumentos, TipoFerramenta tipo)
{
    return inicia(programa, argumentos, tipo);
}

platform::Resultado IniciaLinhaComando(const QString& linhaComando, TipoFerramenta tipo) { return iniciaLinha(linhaComando, tipo); }

platform::Resultado IniciaLinhaComandoUnica(const QString& linhaComando, TipoFerramenta tipo) { return iniciaLinhaUnica(linhaComando, tipo); }

int FerramentasACorrer(TipoFerramenta tipo, bool comEspera)
{
    recolhe();
    const Vigiadas& v = vigiadas();
    const int n = int(std::count_if(v.corridas.begin(), v.corridas.end(), [tipo](const Vigiadas::Corrida& c) { return c.tipo == tipo; }));
    return n + (comEspera && v.espera.contains(int(tipo)) ? 1 : 0);
}

void TerminaFerramentas()
{
    Vigiadas& v = vigiadas();
    v.espera.clear();
    for (const std::vector<Vigiadas::Corrida> corridas = std::exchange(v.corridas, {}); const Vigiadas::Corrida& c : corridas) {
        QObject::disconnect(c.p, nullptr, nullptr, nullptr);
        terminaGrupo(c.p);
        c.p->waitForFinished(5000);
        delete c.p;
    }
}

platform::ResultadoDe<int> ExecutaComando(const QString& programa, const QStringList& argumentos, int limiteSegundos)
{
    using platform::Falha;
    const ResultadoFerramenta r = ExecutaFerramenta(programa, argumentos, limiteSegundos);
    switch (r.estado) {
    case ResultadoFerramenta::Terminou: return r.codigo;
    case ResultadoFerramenta::NaoArrancou:
        return platform::Resultado::falha(Falha::Motor, QStringLiteral("não foi possível iniciar %1").arg(QFileInfo(programa).completeBaseName()),
                                          r.sistema);
    default: return falhaDe(r, r.descricao);
    }
}

Execucao ExecutaEEspera(const QString& linhaComando, int limiteSegundos)
{
    return ExecutaEEsperaComEntrada(linhaComando, {}, limiteSegundos);
}

Execucao ExecutaEEsperaComEntrada(const QString& linhaComando, const QByteArray& entrada, int limiteSegundos)
{
    const QString prefixo = QStringLiteral("EXECUÇÃO DE PROGRAMA EXTERNO: ");
    QStringList partes = PartesLinhaComando(linhaComando);
    if (partes.isEmpty()) return {platform::Resultado::recusada(prefixo + QStringLiteral("nenhum programa indicado.")), 0};
    const QString programa = programaDaLinha(partes.takeFirst());
    PedidoFerramenta pedido;
    pedido.programa = programa;
    pedido.argumentos = partes;
    pedido.limiteSegundos = limiteSegundos;
    pedido.entrada = entrada;
    const ResultadoFerramenta r = ExecutaFerramenta(pedido);
    if (r.ok()) return {};
    return {falhaDe(r, prefixo + r.descricao), r.codigo};
}

QString SenhaLancador(const QString& senha)
{
    const QString cifra = CifraSenhaLigacao(senha);
    return cifra.isEmpty() ? QStringLiteral("[DV]") : cifra;
}

QString ArgumentosLigacaoPrincipal()
{
    const QString& ligacao = Valores().LigacaoPrincipal;
    QString fonte, servidor, base, utilizador, senha;
    DecompoeLigacao(ligacao, fonte, servidor, base, utilizador, senha);
    if (db::parseConnectionString(ligacao).engine == db::Engine::SQLite) base = fonte;
    // During a tool's run, the login made for it: the sale point's own never goes on a command line.
    if (const LigacaoFerramenta* f = LigacaoFerramenta::corrente()) {
        utilizador = f->utilizador();
        senha = f->senha();
    }
    QString linha;
    for (const QString& parte : {servidor, base, utilizador, SenhaLancador(senha), QString::number(Valores().TempoComando)})
        linha += ArgumentoLinha(parte) + u' ';
    return linha;
}

} // namespace DV2004RotinasBase
