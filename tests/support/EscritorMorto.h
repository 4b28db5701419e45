#pragma once
// A writer killed half-way: escreve runs in a forked child and calls comecou() once it has
// begun writing; the child is killed (SIGKILL) a random time up to maxUs after that. True
// when the child was killed before it ended by itself.
//
//   EXPECT_TRUE(kvtest::mataAMeio([&](auto comecou) { ...write, calling comecou()... }, 20000));
#include <QRandomGenerator>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace kvtest {

inline bool mataAMeio(const std::function<void(const std::function<void()>& comecou)>& escreve, int maxUs)
{
    int canal[2];
    if (::pipe(canal) != 0) return false;
    const pid_t filho = ::fork();
    if (filho < 0) return false;
    if (filho == 0) {
        ::close(canal[0]);
        bool avisou = false;
        escreve([&] {
            if (!avisou) (void)!::write(canal[1], "w", 1);
            avisou = true;
        });
        ::_exit(0);
    }
    ::close(canal[1]);
    char c = 0;
    const bool comecou = ::read(canal[0], &c, 1) == 1;
    ::close(canal[0]);
    if (comecou) ::usleep(useconds_t(QRandomGenerator::global()->bounded(maxUs)));
    ::kill(filho, SIGKILL);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    return comecou && WIFSIGNALED(estado);
}

} // namespace kvtest
