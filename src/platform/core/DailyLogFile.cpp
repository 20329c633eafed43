/*
 * An spdlog sink that writes each day's entries to its own file in a folder, named by the local
 * date. Each message is filed under the day it carries. A new day closes the old file, opens or
 * reopens that day's file for appending, counts its existing size, and removes all but the newest
 * keptDays daily files. When an entry would pass the byte cap, one notice is written and the rest
 * of the day is dropped; a reopened file that already ends with the notice stays full.
 */
#include "platform/core/DailyLogFile.h"

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace core {

namespace {

constexpr const char* kFullNotice = "[log] this day's log is full; further entries of the day are dropped\n";

// "skarvo_YYYY-MM-DD.log", the names the daily file takes.
bool isDailyFileName(const std::string& name)
{
    // Each 'd' marks a place that must hold a digit; all other characters must match exactly.
    const std::string pattern = "skarvo_dddd-dd-dd.log";
    if (name.size() != pattern.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        bool ok = pattern[i] == 'd' ? (name[i] >= '0' && name[i] <= '9') : name[i] == pattern[i];
        if (!ok)
            return false;
    }
    return true;
}

class DailyLogFile final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Opens nothing; makeDailyLogFile calls openToday before handing the sink out.
    DailyLogFile(std::string folder, std::uint64_t maxBytesPerDay, std::size_t keptDays)
        : m_folder(std::move(folder))
        , m_maxBytes(maxBytesPerDay)
        , m_keptDays(keptDays)
    {
    }
    ~DailyLogFile() override { closeFile(); }
    DailyLogFile(const DailyLogFile&) = delete;
    DailyLogFile& operator=(const DailyLogFile&) = delete;

    // Opens today's file; false, with errno set, when it cannot be.
    bool openToday()
    {
        std::lock_guard lock(mutex_);
        openDay(dayOf(spdlog::log_clock::now()));
        return m_fd >= 0;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        // The day comes from the message's own time, so an entry stamped before midnight goes to
        // that day's file.
        std::string day = dayOf(msg.time);
        if (day != m_day)
            openDay(day);
        if (m_fd < 0 || m_full)
            return;
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        const std::uint64_t notice = std::char_traits<char>::length(kFullNotice);
        // Room is always kept for the notice, so the file never passes the cap.
        if (m_written + formatted.size() + notice > m_maxBytes) {
            m_full = true;
            append(kFullNotice, notice);
            return;
        }
        append(formatted.data(), formatted.size());
    }

    // Every write goes straight to the descriptor, so there is no buffer to flush.
    void flush_() override { }

private:
    static std::string dayOf(spdlog::log_clock::time_point time)
    {
        std::time_t seconds = spdlog::log_clock::to_time_t(time);
        std::tm local {};
        // Local time, so files roll over at local midnight.
        localtime_r(&seconds, &local);
        char text[16];
        std::strftime(text, sizeof text, "%Y-%m-%d", &local);
        return text;
    }

    void openDay(const std::string& day)
    {
        closeFile();
        m_day = day;
        m_full = false;
        m_written = 0;
        std::string path = m_folder + "/skarvo_" + day + ".log";
        // O_APPEND puts each write at the end, O_NOFOLLOW refuses a symlink at the path, and 0600
        // is owner-only. On failure m_fd stays -1 and entries are dropped until the day changes.
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0)
            return;
        struct stat st {};
        if (::fstat(m_fd, &st) == 0) {
            // Bytes from earlier runs that day count against the same cap.
            m_written = static_cast<std::uint64_t>(st.st_size);
            if (st.st_mode & 077)
                ::fchmod(m_fd, 0600); // written by an earlier version
        }
        // A file at or over the cap, or already ending with the notice, takes no more entries that
        // day.
        m_full = m_written >= m_maxBytes || endsWithNotice();
        pruneOldFiles();
    }

    // A file filled by an earlier run of the day ends with the notice.
    bool endsWithNotice() const
    {
        const std::size_t length = std::char_traits<char>::length(kFullNotice);
        if (m_written < length)
            return false;
        // pread reads at an offset without moving the file position, so later appends are
        // unaffected.
        std::string tail(length, '\0');
        auto offset = static_cast<off_t>(m_written - length);
        return ::pread(m_fd, tail.data(), length, offset) == static_cast<ssize_t>(length) && tail == kFullNotice;
    }

    void append(const char* data, std::size_t size)
    {
        while (size > 0) {
            // Partial writes are continued and EINTR retried; any other error drops the rest of
            // the entry.
            ssize_t n = ::write(m_fd, data, size);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return; // a full disk loses the entry, not the program
            }
            data += n;
            size -= static_cast<std::size_t>(n);
            m_written += static_cast<std::uint64_t>(n);
        }
    }

    void closeFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    void pruneOldFiles()
    {
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec)) {
            if (entry.is_regular_file(ec) && isDailyFileName(entry.path().filename().string()))
                files.push_back(entry.path());
        }
        if (files.size() <= m_keptDays)
            return;
        // Zero-padded dates make name order date order. With keptDays 7 and 9 files, the oldest 2
        // are removed; today's file counts among those kept.
        std::sort(files.begin(), files.end());
        for (size_t i = 0; i + m_keptDays < files.size(); ++i)
            std::filesystem::remove(files[i], ec);
    }

    const std::string m_folder;
    const std::uint64_t m_maxBytes;
    const std::size_t m_keptDays;
    std::string m_day;
    int m_fd { -1 };
    std::uint64_t m_written { 0 };
    bool m_full { false };
};

} // namespace

std::shared_ptr<spdlog::sinks::sink> makeDailyLogFile(const std::string& folder, std::uint64_t maxBytesPerDay,
    std::size_t keptDays, std::string* error)
{
    auto file = std::make_shared<DailyLogFile>(folder, maxBytesPerDay, keptDays);
    // On failure, errno still holds the failing open's error, which becomes the error text.
    if (file->openToday())
        return file;
    if (error)
        *error = std::strerror(errno);
    return nullptr;
}

} // namespace core
