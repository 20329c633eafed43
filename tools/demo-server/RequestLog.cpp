/*
 * Writes timestamped request lines to a file opened for appending or, until one is opened, to
 * stderr; one mutex guards the file pointer, so open and write may be called from any thread.
 */
#include "RequestLog.h"

#include <chrono>
#include <ctime>

RequestLog::~RequestLog()
{
    if (m_file)
        std::fclose(m_file);
}

bool RequestLog::open(const std::string& path)
{
    // An empty path leaves the current target, stderr by default, as it is.
    if (path.empty())
        return true;
    // The file is opened before the lock is taken, so a failed open leaves the current target in
    // place.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
        return false;
    std::lock_guard lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    m_file = file;
    return true;
}

void RequestLog::write(const std::string& line)
{
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Milliseconds within the current second: 12345 ms since the epoch gives 345, printed as three
    // digits.
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local {};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

    // Request paths arrive percent-decoded: keep each entry on one line.
    std::string text = line;
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }

    std::lock_guard lock(m_mutex);
    std::FILE* out = m_file ? m_file : stderr;
    std::fprintf(out, "%s.%03d %s\n", stamp, static_cast<int>(millis), text.c_str());
    std::fflush(out);
}
