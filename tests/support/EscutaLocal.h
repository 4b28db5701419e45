#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kvtest {

// A listening TCP socket on 127.0.0.1 on a free port (its number in *porta); -1 on failure.
inline int escutaLocal(int* porta)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    *porta = ntohs(a.sin_port);
    return fd;
}

} // namespace kvtest
