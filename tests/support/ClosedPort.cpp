/*
 * Holds a loopback TCP socket that is bound but never listening, so its port stays reserved and
 * refuses connections. The constructor binds to port 0 and reads back the port the kernel chose.
 * release closes the descriptor, from the destructor or earlier when a test wants the port for a
 * server.
 */
#include "support/ClosedPort.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace test {

ClosedPort::ClosedPort()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        throw std::runtime_error(std::string("closed port: socket: ") + std::strerror(errno));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // errno is copied before release, because the close inside it could overwrite errno.
        const std::string reason = std::strerror(errno);
        release();
        throw std::runtime_error("closed port: bind: " + reason);
    }
    m_port = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort()
{
    release();
}

std::string ClosedPort::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/";
}

void ClosedPort::release()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

} // namespace test
