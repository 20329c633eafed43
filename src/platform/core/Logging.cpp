/*
 * Routes every entry through one process-wide spdlog logger whose only sink is a fan-out to the
 * console, the system log once setup runs, an optional daily file, and an observer sink that
 * always comes last. Logging's static calls replace outputs under State's mutex and rebuild the
 * fan-out's list with updateOutputs. The logger's level decides what is written at all. write
 * escapes control characters first, so every output gets the same single-line entry.
 */
#include "platform/core/Logging.h"

#include "platform/core/DailyLogFile.h"
#include "platform/core/Paths.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/sinks/syslog_sink.h>

#include <map>
#include <mutex>
#include <syslog.h>
#include <vector>

namespace core {

namespace {

// Date and time with milliseconds, level, source file, line and function, then the message; used
// by the console and the file.
constexpr const char* kPattern = "%Y-%m-%d %H:%M:%S.%e [%l] %s:%# %!: %v";
// The system log stamps time and level itself.
constexpr const char* kBarePattern = "%s:%# %!: %v";
constexpr size_t kKeptFiles = 3;

spdlog::level::level_enum toSpd(LogLevel level)
{
    switch (level) {
    case LogLevel::Trace: return spdlog::level::trace;
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warn: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Critical: return spdlog::level::critical;
    case LogLevel::Off: return spdlog::level::off;
    }
    return spdlog::level::info;
}

LogLevel fromSpd(spdlog::level::level_enum level)
{
    switch (level) {
    case spdlog::level::trace: return LogLevel::Trace;
    case spdlog::level::debug: return LogLevel::Debug;
    case spdlog::level::info: return LogLevel::Info;
    case spdlog::level::warn: return LogLevel::Warn;
    case spdlog::level::err: return LogLevel::Error;
    case spdlog::level::critical: return LogLevel::Critical;
    default: return LogLevel::Off;
    }
}

// Hands each formatted entry to the registered observers. base_sink locks mutex_ around sink_it_,
// and add and remove take the same mutex, so the map never changes while an entry is being handed
// out.
class ObserverSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    int add(Logging::Observer observer)
    {
        std::lock_guard lock(mutex_);
        // Ids start at 1 and grow by one on each add, so removing an observer does not free its id
        // for another.
        int id = m_nextId++;
        m_observers.emplace(id, std::move(observer));
        return id;
    }

    void remove(int id)
    {
        std::lock_guard lock(mutex_);
        m_observers.erase(id);
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        if (m_observers.empty())
            return;
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        std::string text(formatted.data(), formatted.size());
        // The formatter ends each entry with a line break, and observers get the bare line.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        for (auto& [id, observer] : m_observers)
            observer(fromSpd(msg.level), text);
    }
    void flush_() override { }

private:
    std::map<int, Logging::Observer> m_observers;
    int m_nextId { 1 };
};

// The one logger of the process. Its only sink is a fan-out whose outputs can
// change while other threads log; the logger itself is never replaced.
struct State {
    std::mutex mutex; // guards the output handles
    std::shared_ptr<spdlog::sinks::dist_sink_mt> fanOut = std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::shared_ptr<ObserverSink> observers = std::make_shared<ObserverSink>();
    spdlog::sink_ptr console;
    // Kept so that the console setup makes again gets the level set by setConsoleLevel.
    spdlog::level::level_enum consoleLevel { spdlog::level::trace };
    spdlog::sink_ptr systemLog;
    spdlog::sink_ptr file;
    std::string fileFolder;
    std::shared_ptr<spdlog::logger> logger;

    State()
    {
        observers->set_pattern(kBarePattern);
        console = makeConsole();
        logger = std::make_shared<spdlog::logger>("skarvo", fanOut);
        // Info until setLevel runs. Flushing at trace flushes every entry that passes, so no
        // written entry waits in a buffer.
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::trace);
        updateOutputs();
    }

    spdlog::sink_ptr makeConsole() const
    {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        sink->set_pattern(kPattern);
        sink->set_level(consoleLevel);
        return sink;
    }

    void updateOutputs()
    {
        std::vector<spdlog::sink_ptr> sinks;
        // Outputs that were never made, or were removed, are left out.
        for (const auto& sink : { console, systemLog, file })
            if (sink)
                sinks.push_back(sink);
        sinks.push_back(observers);
        fanOut->set_sinks(std::move(sinks));
    }
};

State& state()
{
    // Never deleted, so code that logs during static destruction still finds a live logger.
    static State* instance = new State(); // lives for the whole process
    return *instance;
}

void appendHex(std::string& out, const char* prefix, unsigned char byte)
{
    static const char hex[] = "0123456789abcdef";
    out += prefix;
    out.push_back(hex[byte >> 4]);
    out.push_back(hex[byte & 0xf]);
}

// Log text often carries what a server or a user sent (box names, replies):
// control characters are written as escapes, so such text cannot end the
// line and forge entries of its own, nor steer a terminal.
std::string escapedControls(const std::string& text)
{
    auto needsEscape = [&](std::size_t i) {
        auto c = static_cast<unsigned char>(text[i]);
        bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
            && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        return c < 0x20 || c == 0x7F || c1;
    };
    std::size_t i = 0;
    // Text with no control goes back untouched; only once a control is found is a copy built,
    // starting from the prefix before it.
    while (i < text.size() && !needsEscape(i))
        ++i;
    if (i == text.size())
        return text;
    std::string out = text.substr(0, i);
    for (; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (!needsEscape(i)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case 0xC2: // a C1 control, U+0080 to U+009F
            // needsEscape has already checked that a second byte follows, so ++i stays in range.
            appendHex(out, "\\u00", static_cast<unsigned char>(text[++i]));
            break;
        // Other controls become \x and two lowercase hex digits, so ESC (0x1B) reads \x1b.
        default: appendHex(out, "\\x", c); break;
        }
    }
    return out;
}

} // namespace

void Logging::setup(LogLevel level)
{
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        s.console = s.makeConsole();
        // Tagged with the process id under the user facility; the final true makes the sink apply
        // the pattern set next.
        auto systemLog = std::make_shared<spdlog::sinks::syslog_sink_mt>("skarvo", LOG_PID, LOG_USER, true);
        systemLog->set_pattern(kBarePattern);
        s.systemLog = systemLog;
        s.updateOutputs();
    }
    setLevel(level);
}

void Logging::setLevel(LogLevel level)
{
    state().logger->set_level(toSpd(level));
}

LogLevel Logging::level()
{
    return fromSpd(state().logger->level());
}

bool Logging::isEnabled(LogLevel level)
{
    // Off is a level to set, not one to log at: should_log(off) would pass at every logger level,
    // so Off is ruled out first.
    return level != LogLevel::Off && state().logger->should_log(toSpd(level));
}

void Logging::setConsoleLevel(LogLevel level)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = toSpd(level);
    s.console->set_level(s.consoleLevel);
}

bool Logging::addFileOutput(const std::string& folder, std::uint64_t maxBytesPerDay)
{
    auto& s = state();
    std::string problem;
    {
        std::lock_guard lock(s.mutex);
        if (s.file && s.fileFolder == folder)
            return true;
        if (Paths::createDirectory(folder, true, &problem)) {
            if (auto file = makeDailyLogFile(folder, maxBytesPerDay, kKeptFiles, &problem)) {
                file->set_pattern(kPattern);
                s.file = file;
                s.fileFolder = folder;
                s.updateOutputs();
            }
        }
    }
    // Failure is judged by `problem` having been filled, and the error is logged once the lock is
    // released.
    if (!problem.empty()) {
        SK_LOG_ERROR("no log file in %s: %s", folder.c_str(), problem.c_str());
        return false;
    }
    return true;
}

void Logging::removeFileOutput()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Flushed before the handle is dropped, so entries already written reach the file.
    if (s.file)
        s.file->flush();
    s.file = nullptr;
    s.fileFolder.clear();
    s.updateOutputs();
}

int Logging::addObserver(Observer observer)
{
    return state().observers->add(std::move(observer));
}

void Logging::removeObserver(int id)
{
    state().observers->remove(id);
}

void Logging::flush()
{
    state().logger->flush();
}

void Logging::write(LogLevel level, const char* file, int line, const char* func, const std::string& text)
{
    // The escaped text goes in as the argument of "{}", so braces in it are never read as format
    // fields.
    state().logger->log(spdlog::source_loc { file, line, func }, toSpd(level), "{}", escapedControls(text));
}

} // namespace core
