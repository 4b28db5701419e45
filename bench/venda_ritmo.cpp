// A sale at a shop's pace (one every 250 ms: the machine idle between sales, as at the till)
// on a SQLite company file, while a helper process holds 0, 1,000 or 10,000 other locks on the
// machine. Projecto/N writes it through the program's database layer (its locks on
// descriptions of their own, its file looked at before each unit); CAPI/N writes the same rows
// through the plain sqlite3 C API in a process of its own (the engine's POSIX locks), in the
// same run, as the floor. Times are per sale, the 250 ms left out: the wall time, which on a
// shared machine is mostly the disk's answer to the commit's flush, and cpu_ms, the sale's
// own processor time (user and kernel) in the thread that writes it.
//   bench/venda_ritmo.sh prints the ratios.
//   KRAVELO_BENCH_SQLITE  folder for the files (default: a temporary folder)
//   KRAVELO_BENCH_VENDAS  sales per measurement (default 20, 2 at the small size)
#include "BaseBench.h"
#include "VendaCapi.h"
#include "db/Connection.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

constexpr auto kRitmo = std::chrono::milliseconds(250);
const char* const kTabelas = "CREATE TABLE IF NOT EXISTS BenchDocumento (IdDoc INTEGER PRIMARY KEY, Serie TEXT, NumDoc INTEGER, "
                             "DataDoc TEXT, Cliente TEXT, TotalDoc REAL);"
                             "CREATE TABLE IF NOT EXISTS BenchLinha (IdLinha INTEGER PRIMARY KEY, IdDoc INTEGER, Ordem INTEGER, "
                             "Produto TEXT, Quantidade REAL, Preco REAL, TotalLinha REAL);"
                             "CREATE INDEX IF NOT EXISTS IX_BenchLinha_Doc ON BenchLinha (IdDoc);";

double cpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

int vendas() { return qEnvironmentVariableIsEmpty("KRAVELO_BENCH_VENDAS") ? bench::Tamanho(20, 2) : qEnvironmentVariableIntValue("KRAVELO_BENCH_VENDAS"); }

// The helper: n POSIX locks on a file of its own, held until its input ends.
int seguraBloqueios(const char* ficheiro, int n)
{
    const int fd = ::open(ficheiro, O_RDWR | O_CREAT, 0600);
    for (int i = 0; i < n; ++i) {
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = off_t(i) * 2; // apart: one lock each
        fl.l_len = 1;
        if (::fcntl(fd, F_SETLK, &fl) != 0) return 1;
    }
    std::puts("pronto");
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}

// The floor, in a process of its own: the sales on the C API, each one's milliseconds printed.
int vendeCapi(const char* ficheiro, int n)
{
    sqlite3* h = nullptr;
    if (sqlite3_open(ficheiro, &h) != SQLITE_OK) return 1;
    sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    sqlite3_exec(h, kTabelas, nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(h, 15000);
    {
        bench::VendaCapi venda(h);
        for (int v = 1; v <= n; ++v) {
            std::this_thread::sleep_for(kRitmo);
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = cpuMs();
            if (!venda.vende(v)) return 1;
            const double cpu = cpuMs() - c0;
            std::printf("%.6f %.6f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(), cpu);
            std::fflush(stdout);
        }
    }
    sqlite3_close(h);
    return 0;
}

// The helper holding n locks for the lifetime of the object.
class Bloqueios {
public:
    Bloqueios(const QString& pasta, int n)
    {
        p_.start(QCoreApplication::applicationFilePath(), {"--bloqueios", pasta + QStringLiteral("/bloqueios-%1").arg(n), QString::number(n)});
        while (p_.waitForReadyRead(60000) && !p_.readAllStandardOutput().contains("pronto")) {
        }
    }
    ~Bloqueios()
    {
        p_.closeWriteChannel();
        if (!p_.waitForFinished(10000)) p_.kill(), p_.waitForFinished();
    }
    bool pronto() const { return p_.state() == QProcess::Running; }

private:
    QProcess p_;
};

void projecto(benchmark::State& state, QString pasta)
{
    const int n = int(state.range(0));
    const QString ficheiro = pasta + QStringLiteral("/projecto-%1.db").arg(n);
    db::Connection cn;
    cn.CriaFicheiro = true;
    if (!cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro)) {
        state.SkipWithError("database not available");
        return;
    }
    for (const QString& sql : QString::fromLatin1(kTabelas).split(u';', Qt::SkipEmptyParts)) cn.Execute(sql);
    Bloqueios outros(pasta, n);
    if (!outros.pronto()) {
        state.SkipWithError("lock helper not running");
        return;
    }
    long long numero = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(kRitmo);
        state.ResumeTiming();
        const double c0 = cpuMs();
        db::Transaccao t(cn);
        const long long id = cn.InsertIdentity(QStringLiteral("BenchDocumento"), QStringLiteral("IdDoc"),
                                               {{QStringLiteral("Serie"), QStringLiteral("FS A")},
                                                {QStringLiteral("NumDoc"), ++numero},
                                                {QStringLiteral("DataDoc"), QDateTime::currentDateTime()},
                                                {QStringLiteral("Cliente"), QStringLiteral("Consumidor final")},
                                                {QStringLiteral("TotalDoc"), 12.5}});
        for (int i = 1; i <= 10; ++i)
            cn.Insert(QStringLiteral("BenchLinha"), {{QStringLiteral("IdDoc"), id},
                                                     {QStringLiteral("Ordem"), i},
                                                     {QStringLiteral("Produto"), QStringLiteral("CAFE")},
                                                     {QStringLiteral("Quantidade"), 1.0},
                                                     {QStringLiteral("Preco"), 1.25},
                                                     {QStringLiteral("TotalLinha"), 1.25}});
        if (id <= 0 || !t.Commit()) {
            state.SkipWithError(qPrintable(cn.lastError()));
            return;
        }
        cpu += cpuMs() - c0;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void capi(benchmark::State& state, QString pasta)
{
    const int n = int(state.range(0));
    Bloqueios outros(pasta, n);
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {"--capi", pasta + QStringLiteral("/capi-%1.db").arg(n), QString::number(state.max_iterations)});
    double cpu = 0;
    for (auto _ : state) {
        while (!p.canReadLine() && p.waitForReadyRead(60000)) {
        }
        const QList<QByteArray> v = p.readLine().simplified().split(' ');
        bool ok = v.size() == 2;
        const double ms = ok ? v[0].toDouble(&ok) : 0;
        if (ok) cpu += v[1].toDouble(&ok);
        if (!ok) {
            state.SkipWithError("C API process failed");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    p.waitForFinished(60000);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--bloqueios") == 0) return seguraBloqueios(argv[2], std::atoi(argv[3]));
    if (argc == 4 && std::strcmp(argv[1], "--capi") == 0) return vendeCapi(argv[2], std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString pasta = qEnvironmentVariableIsEmpty("KRAVELO_BENCH_SQLITE") ? tmp.path() : qEnvironmentVariable("KRAVELO_BENCH_SQLITE");
    for (const int n : {0, 1000, 10000}) {
        benchmark::RegisterBenchmark("CAPI", capi, pasta)->Arg(n)->Iterations(vendas())->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Projecto", projecto, pasta)->Arg(n)->Iterations(vendas())->UseRealTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
