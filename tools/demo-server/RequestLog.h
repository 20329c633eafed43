#pragma once

#include <cstdio>
#include <mutex>
#include <string>

// The request log: one line per request, to a file or to stderr. Lines from
// the server's worker threads never interleave.
class RequestLog {
public:
    RequestLog() = default;
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // Appends to path; an empty path keeps stderr. False when it cannot be opened.
    bool open(const std::string& path);
    // Writes one line, prefixed with the local time.
    void write(const std::string& line);

private:
    std::mutex m_mutex;
    std::FILE* m_file { nullptr }; // owned when not stderr
};
