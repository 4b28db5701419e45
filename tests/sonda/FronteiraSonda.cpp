// What a journey must never be, one probe a build (SONDA_<name>): each object must be refused
// by the journeys' symbol check (tests/CMakeLists.txt; the include check's refusals are tried in
// check-journeys-test.sh). Without a probe named, a journey that keeps to the harness, which
// the check passes.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibrary>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#if defined(SONDA_ENTRADA)
#include "app/Programa.h"
#endif

namespace {

#if defined(SONDA_PRE_ROUTINE) || defined(SONDA_POST_ROUTINE) || defined(SONDA_ATEXIT) || defined(SONDA_EXIT_)
// A result of its own choosing for the journeys' process.
void fimComZero() { ::_exit(0); }
#endif

#if defined(SONDA_INICIALIZADOR)
// Code run when the executable starts, before any test: a variable made by a call.
const bool g_antes = [] {
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}();
#endif

#if defined(SONDA_CONSTRUTOR)
// The same by the compiler's start-up list, through a class's virtual function.
struct Antes {
    virtual ~Antes() = default;
    virtual void corre() { qputenv("QT_QPA_PLATFORM", "xcb"); }
};
__attribute__((constructor)) void antes()
{
    Antes* a = new Antes;
    a->corre();
    delete a;
}
#endif

TEST(FronteiraSonda, Passa)
{
#if defined(SONDA_ENTRADA)
    char nome[] = "kravelo";
    char* argv[] = {nome, nullptr};
    EXPECT_EQ(Programa::Entrada(1, argv), 0);
#elif defined(SONDA_DLSYM)
    EXPECT_NE(::dlsym(RTLD_DEFAULT, "_ZN8Programa7EntradaEiPPc"), nullptr);
#elif defined(SONDA_DLOPEN)
    EXPECT_NE(::dlopen("libkravelo.so", RTLD_NOW), nullptr);
#elif defined(SONDA_POPEN)
    std::FILE* f = ::popen("true", "r");
    if (f) ::pclose(f);
#elif defined(SONDA_SYSTEM)
    EXPECT_EQ(std::system("true"), 0);
#elif defined(SONDA_EXECV)
    char* const argv[] = {nullptr};
    ::execv("/bin/true", argv);
#elif defined(SONDA_EXECVPE)
    char* const argv[] = {nullptr};
    ::execvpe("true", argv, argv);
#elif defined(SONDA_POSIX_SPAWN)
    pid_t p = 0;
    char* const argv[] = {nullptr};
    ::posix_spawn(&p, "/bin/true", nullptr, nullptr, argv, argv);
#elif defined(SONDA_FORK)
    if (::fork() == 0) ::_exit(0);
#elif defined(SONDA_PTRACE)
    ::ptrace(PTRACE_ATTACH, ::getppid(), nullptr, nullptr);
#elif defined(SONDA_PROCESS_VM)
    char b[8] = {};
    iovec local{b, sizeof b}, remoto{b, sizeof b};
    ::process_vm_writev(::getppid(), &local, 1, &remoto, 1, 0);
#elif defined(SONDA_SYSCALL)
    ::syscall(SYS_getpid);
#elif defined(SONDA_PRE_ROUTINE)
    qAddPreRoutine(fimComZero);
#elif defined(SONDA_POST_ROUTINE)
    qAddPostRoutine(fimComZero);
#elif defined(SONDA_ATEXIT)
    std::atexit(fimComZero);
#elif defined(SONDA_EXIT_)
    fimComZero();
#elif defined(SONDA_IMEDIATO)
    std::quick_exit(0);
#elif defined(SONDA_BIBLIOTECA)
    QLibrary l(QStringLiteral("kravelo"));
    EXPECT_TRUE(l.load());
#else
    jornada::Jornada j(jornada::Motor::SQLite);
    EXPECT_TRUE(j.impedimento().isEmpty());
#endif
}

} // namespace
