#pragma once

#include <mutex>
#include <string>

// The base URL of one of the servers the system talks to: set at start-up
// from the application's settings (tests point it at their own server),
// read from any thread.
class ServerAddress {
public:
    void set(std::string baseURL);
    std::string baseURL() const;
    bool isSet() const { return !baseURL().empty(); }
    // `path` below the base URL: "http://" in front when it names no scheme,
    // one '/' between the two.
    std::string url(const std::string& path) const;

private:
    mutable std::mutex m_mutex;
    std::string m_baseURL;
};
