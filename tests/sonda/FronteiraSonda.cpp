// What a journey must never be, one probe a build (SONDA_<name>): each object must be refused
// by the journeys' symbol check (tests/CMakeLists.txt; the include check's refusals are tried in
// check-journeys-test.sh). Without a probe named, a journey that keeps to the harness, which
// the check passes.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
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

#if defined(SONDA_SECCAO_INIT)
// A fragment of the loader's own start-up code, run before main() and any start-up list.
asm(".section .init\n\tnop\n\t.previous");
#endif

#if defined(SONDA_PREINIT)
// An entry of the list the loader runs before every library's start-up code.
void antesDeTudo() {}
[[gnu::used, gnu::section(".preinit_array")]] void (*const g_antesDeTudo)() = antesDeTudo;
#endif

#if defined(SONDA_RANK)
// A start-up routine with a rank of its own: it runs before those without one (the harness's
// view of the environment among them, were it to be taken later).
__attribute__((constructor(101))) void cedo() {}
#endif

#if defined(SONDA_IFUNC)
// A function the loader resolves by running a routine of the object's, before main().
void verdadeira() {}
extern "C" void (*escolhe())() { return verdadeira; }
extern "C" void indirecta() __attribute__((ifunc("escolhe")));
#endif

#if defined(SONDA_AMBIENTE)
extern "C" char** environ;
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
#elif defined(SONDA_INSTRUCAO_SYSCALL)
    // exit_group(0) by the instruction itself, past the C library.
    long r = 231;
    asm volatile("syscall" : "+a"(r) : "D"(0L) : "rcx", "r11", "memory");
#elif defined(SONDA_INT80)
    long r = 1;
    asm volatile("int $0x80" : "+a"(r) : "b"(0L) : "memory");
#elif defined(SONDA_SYSENTER)
    asm volatile("sysenter" ::: "memory");
#elif defined(SONDA_SECCAO_INIT) || defined(SONDA_PREINIT) || defined(SONDA_RANK)
    SUCCEED();
#elif defined(SONDA_IFUNC)
    indirecta();
#elif defined(SONDA_MAPAS)
    // Where the C library sits in memory, to find what the rules above refuse by name.
    QFile f(QStringLiteral("/proc/self/maps"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
#elif defined(SONDA_FICHEIRO_BIBLIOTECA)
    // A library's symbol table read from its file.
    QFile f(QStringLiteral("/lib/x86_64-linux-gnu/libc.so.6"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
#elif defined(SONDA_AMBIENTE)
    // The environment's memory written in place, past setenv.
    if (environ && environ[0]) environ[0][0] = 'X';
#elif defined(SONDA_BIBLIOTECA)
    QLibrary l(QStringLiteral("kravelo"));
    EXPECT_TRUE(l.load());
#else
    jornada::Jornada j(jornada::Motor::SQLite);
    EXPECT_TRUE(j.impedimento().isEmpty());
#endif
}

} // namespace
