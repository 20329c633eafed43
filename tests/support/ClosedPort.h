#pragma once

#include <string>

namespace test {

// A loopback address where nothing answers, for as long as the object
// lives: a TCP socket bound to 127.0.0.1 at a free port and never
// listening, so a connection is refused at once and no other test's
// server can be handed the port meanwhile (as one could be when a test
// frees a port and later counts on it being dead).
class ClosedPort {
public:
    // Throws std::runtime_error when no port can be bound.
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const;

    // Lets the port go, for a test that starts a server on it next; the
    // address is no longer held after this.
    void release();

private:
    int m_socket { -1 };
    int m_port { 0 };
};

} // namespace test
