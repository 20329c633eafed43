#pragma once

#include <cstdint>
#include <ctime>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

using Json = nlohmann::json;

class DemoCatalog;

// One day of the programme guide.
struct GuideDay {
    std::string code; // "YYYYMMDD", sent back as "date" of live/bill
    std::string name; // "今天", "明天", "周五" ...
    int offset { 0 }; // days from today
    int64_t dayNumber { 0 };
};

// The seven-day guide (three days back, today, three ahead) around the
// moment it is made. Each channel's day is drawn from its programme names in
// a rotation that depends on the date, so every day differs but a day always
// looks the same.
class LiveGuide {
public:
    LiveGuide(const DemoCatalog& catalog, std::time_t now);

    const std::vector<GuideDay>& days() const { return m_days; }
    const GuideDay* day(const std::string& code) const;
    const GuideDay& today() const { return m_days[3]; }

    // [{"code", "name", "current"}], current 1 for today.
    Json dateList() const;
    // [{"time", "name", "current"}] of one channel and day; current 1 only
    // for the programme on now.
    Json bill(const Json& channel, int channelIndex, const GuideDay& day) const;
    // The programme on now and the one after it.
    std::pair<std::string, std::string> nowAndNext(const Json& channel, int channelIndex) const;

private:
    std::string programme(const Json& channel, int channelIndex, int64_t dayNumber, size_t slot) const;
    size_t slotNow() const;

    const DemoCatalog& m_catalog;
    std::vector<GuideDay> m_days;
    int m_nowMinutes { 0 };
};
