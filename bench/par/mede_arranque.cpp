// Starts a program as a user does (a process of its own) and times it from exec to the line
// it writes once a window has drawn its first frame: the write end of a pipe is named in
// KRAVELO_AVISO_IMAGEM. Then its resident memory at that moment and after it has sat idle a
// while; then it is ended, and its processor time (every thread, to its end: the idle while
// included) taken. POSIX alone: it owes nothing to the program it measures.
//   mede_arranque <line> <limit s> <idle s> -- <program> [args...]
// Prints "ms=<exec to line> cpu_ms=<processor of the process> rss_MB=<at the line>
// rss_repouso_MB=<after idle>"; exits 1 when the line did not come within the limit.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double agora()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// VmRSS of /proc/<pid>/status, MB.
double residente(pid_t pid)
{
    char nome[64];
    std::snprintf(nome, sizeof nome, "/proc/%d/status", int(pid));
    FILE* f = std::fopen(nome, "r");
    if (!f) return -1;
    char linha[256];
    double kb = -1;
    while (std::fgets(linha, sizeof linha, f))
        if (std::strncmp(linha, "VmRSS:", 6) == 0) kb = std::atof(linha + 6);
    std::fclose(f);
    return kb / 1024.0;
}

// Ended at once (nothing of its end is measured); the processor time of all its threads,
// ms, from the kernel's account of the whole process.
double termina(pid_t pid)
{
    ::kill(pid, SIGKILL);
    int estado = 0;
    rusage r{};
    while (::wait4(pid, &estado, 0, &r) < 0 && errno == EINTR) {}
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(r.ru_utime) + ms(r.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
        std::fprintf(stderr, "usage: %s <line> <limit s> <idle s> -- <program> [args...]\n", argv[0]);
        return 2;
    }
    const std::string esperada = std::string(argv[1]) + '\n';
    const double limiteMs = std::atof(argv[2]) * 1000.0, repousoMs = std::atof(argv[3]) * 1000.0;
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) return std::perror("pipe"), 2;
    const double t0 = agora();
    const pid_t filho = ::fork();
    if (filho < 0) return std::perror("fork"), 2;
    if (filho == 0) {
        ::close(p[0]);
        ::fcntl(p[1], F_SETFD, 0);
        ::setenv("KRAVELO_AVISO_IMAGEM", std::to_string(p[1]).c_str(), 1);
        ::execvp(argv[5], argv + 5);
        std::perror("exec");
        ::_exit(127);
    }
    ::close(p[1]);
    std::string lido;
    double ms = -1;
    while (ms < 0) {
        const double falta = t0 + limiteMs - agora();
        if (falta <= 0) break;
        pollfd pf{p[0], POLLIN, 0};
        const int r = ::poll(&pf, 1, int(falta) + 1);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buf[256];
        const ssize_t n = ::read(p[0], buf, sizeof buf);
        if (n <= 0) break; // the program ended without drawing it
        lido.append(buf, size_t(n));
        for (size_t i; (i = lido.find('\n')) != std::string::npos; lido.erase(0, i + 1))
            if (lido.compare(0, i + 1, esperada) == 0) ms = agora() - t0;
    }
    if (ms < 0) {
        std::fprintf(stderr, "no \"%s\" line within %s s\n", argv[1], argv[2]);
        termina(filho);
        return 1;
    }
    const double rss = residente(filho);
    // Idle: the window up, nothing asked of it.
    const double ate = agora() + repousoMs;
    while (agora() < ate) ::usleep(10000);
    const double repouso = residente(filho);
    const double cpu = termina(filho);
    std::printf("ms=%.3f cpu_ms=%.3f rss_MB=%.2f rss_repouso_MB=%.2f\n", ms, cpu, rss, repouso);
    return 0;
}
