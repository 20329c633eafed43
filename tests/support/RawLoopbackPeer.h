#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace test {

// A TCP peer on 127.0.0.1 that a test drives byte by byte, for what an HTTP
// server library would hide: a reply that trickles in, a reader that takes
// its time, a body that never ends. The test's own thread accepts, reads and
// writes; each wait has a real-time limit (a safety net against a hang, not a
// delay of the system under test).
class RawLoopbackPeer {
public:
    // `receiveBuffer` > 0 keeps the socket's receive buffer that small, so a
    // sender soon has to wait for this peer to read.
    explicit RawLoopbackPeer(int receiveBuffer = 0);
    ~RawLoopbackPeer();
    RawLoopbackPeer(const RawLoopbackPeer&) = delete;
    RawLoopbackPeer& operator=(const RawLoopbackPeer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>/" followed by `path`.
    std::string url(std::string_view path = {}) const;

    // Takes the next connection (closing the one before).
    bool accept(double limitSeconds = 10);
    // Reads the request up to and with its blank line.
    std::string readHead(double limitSeconds = 10);
    // Reads exactly `count` bytes; answers what it got before the limit.
    std::string read(std::size_t count, double limitSeconds = 10);
    // False once the other side has gone.
    bool send(std::string_view bytes);
    // True once the other side has closed the connection (what it still sent
    // is read and dropped); false when it is still open at the limit.
    bool waitClosed(double limitSeconds = 10);
    void close();

private:
    bool waitReadable(int milliseconds);

    int m_listen { -1 };
    int m_connection { -1 };
    int m_port { 0 };
    std::string m_pending; // read past the head
};

} // namespace test
