/*
 * Keeps one listening socket on a system-chosen loopback port and at most one accepted connection,
 * which the test reads and writes itself. Each blocking step turns its limit in seconds into a
 * deadline and polls against the milliseconds left, so a silent peer gives a short result instead
 * of a hang. Bytes read past a request head are kept in m_pending and handed out first by the next
 * readHead or read. close() drops them together with the connection.
 */
#include "support/RawLoopbackPeer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace test {

namespace {

// Milliseconds until limit, truncated and never negative: a deadline already passed gives 0, so
// poll returns at once.
int remainingMs(std::chrono::steady_clock::time_point limit)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

std::chrono::steady_clock::time_point after(double seconds)
{
    // Fractions are kept: 0.25 gives a deadline 250 ms from now.
    return std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

RawLoopbackPeer::RawLoopbackPeer(int receiveBuffer)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        throw std::runtime_error("raw peer: no socket");
    // Set before listening: an accepted socket takes it over, and the window
    // it announces is fixed at the handshake.
    if (receiveBuffer > 0)
        ::setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // The port left at 0 in the zeroed address lets the system choose a free one, which
    // getsockname reads back.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listen, 8) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_listen);
        throw std::runtime_error("raw peer: cannot listen");
    }
    m_port = ntohs(address.sin_port);
}

RawLoopbackPeer::~RawLoopbackPeer()
{
    close();
    ::close(m_listen);
}

std::string RawLoopbackPeer::url(std::string_view path) const
{
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + std::string(path);
}

bool RawLoopbackPeer::accept(double limitSeconds)
{
    // Drops the current connection and any pending bytes before waiting for the next one.
    close();
    pollfd fd { m_listen, POLLIN, 0 };
    if (::poll(&fd, 1, remainingMs(after(limitSeconds))) != 1)
        return false;
    m_connection = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    return m_connection >= 0;
}

bool RawLoopbackPeer::waitReadable(int milliseconds)
{
    pollfd fd { m_connection, POLLIN, 0 };
    // False at once when no connection is open. poll also answers 1 at end of stream, which the
    // caller's recv then sees as 0.
    return m_connection >= 0 && ::poll(&fd, 1, milliseconds) == 1;
}

std::string RawLoopbackPeer::readHead(double limitSeconds)
{
    auto limit = after(limitSeconds);
    // Starts from bytes left past an earlier head, which may already hold a whole head.
    std::string head = std::move(m_pending);
    m_pending.clear();
    for (;;) {
        auto end = head.find("\r\n\r\n");
        if (end != std::string::npos) {
            // Whatever followed the blank line, such as a body's start or a next request, is kept
            // for read() or the next readHead.
            m_pending = head.substr(end + 4);
            head.resize(end + 4);
            return head;
        }
        char buffer[4096];
        if (!waitReadable(remainingMs(limit)))
            return head;
        ssize_t n = ::recv(m_connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return head;
        head.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string RawLoopbackPeer::read(std::size_t count, double limitSeconds)
{
    auto limit = after(limitSeconds);
    // Takes up to count bytes from the pending ones before reading the socket.
    std::string bytes = m_pending.substr(0, count);
    m_pending.erase(0, bytes.size());
    std::string buffer(65536, '\0');
    while (bytes.size() < count) {
        if (!waitReadable(remainingMs(limit)))
            break;
        // Never asks for more than is still missing, so nothing past count is taken off the
        // socket.
        ssize_t n = ::recv(m_connection, buffer.data(), std::min(buffer.size(), count - bytes.size()), 0);
        if (n <= 0)
            break;
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return bytes;
}

bool RawLoopbackPeer::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (m_connection < 0)
            return false;
        ssize_t n = ::send(m_connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // A send cut short by a signal is retried. MSG_NOSIGNAL makes a gone peer an error return
        // rather than SIGPIPE.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool RawLoopbackPeer::waitClosed(double limitSeconds)
{
    auto limit = after(limitSeconds);
    char buffer[4096];
    for (;;) {
        if (!waitReadable(remainingMs(limit)))
            return false;
        ssize_t n = ::recv(m_connection, buffer, sizeof buffer, 0);
        // End of stream, or any error other than an interruption or no data yet, counts as closed.
        // Bytes read are dropped and the wait goes on.
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
            return true;
    }
}

void RawLoopbackPeer::close()
{
    if (m_connection >= 0)
        ::close(m_connection);
    // -1 marks "no connection" for waitReadable and send.
    m_connection = -1;
    m_pending.clear();
}

} // namespace test
