#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace spdlog::sinks {
class sink;
}

namespace core {

// The daily log file <folder>/skarvo_YYYY-MM-DD.log (local date of each
// entry), made 0600. A day's file stops growing at `maxBytesPerDay`: once an
// entry would pass it, one line says so and the rest of that day is dropped.
// Only the newest `keptDays` files stay in the folder. nullptr, with the
// reason in `error`, when today's file cannot be opened.
std::shared_ptr<spdlog::sinks::sink> makeDailyLogFile(const std::string& folder, std::uint64_t maxBytesPerDay,
    std::size_t keptDays, std::string* error = nullptr);

} // namespace core
