/*
 * Builds a seven-day programme guide around one moment and answers it as JSON lists. The
 * constructor fixes the minute of the day and each day's code, name, offset and serial day number.
 * Programme names are then chosen by arithmetic on the slot, day number and channel index, so the
 * same day, slot and channel always give the same name. The slot marked as "now" comes from the
 * catalog's slot start minutes.
 */
#include "LiveGuide.h"

#include "DemoCatalog.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // March-based years put the leap day at the end of the year. For 1970-01-01: y=1969, era=4,
    // yoe=369, doy=306, doe=135080, and 4*146097+135080-719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

} // namespace

LiveGuide::LiveGuide(const DemoCatalog& catalog, std::time_t now)
    : m_catalog(catalog)
{
    std::tm local {};
    localtime_r(&now, &local);
    // Minutes since local midnight, which slotNow() compares with slot start minutes.
    m_nowMinutes = local.tm_hour * 60 + local.tm_min;

    static const char* const weekdays[] = { "周日", "周一", "周二", "周三", "周四", "周五", "周六" };
    for (int offset = -3; offset <= 3; ++offset) {
        std::tm date = local;
        date.tm_mday += offset;
        date.tm_hour = 12; // clear of any daylight-saving jump
        date.tm_isdst = -1;
        // Called for its side effects: it normalises the shifted day across month and year ends
        // and fills tm_wday.
        std::mktime(&date);
        GuideDay day;
        day.offset = offset;
        day.dayNumber = daysFromCivil(date.tm_year + 1900, static_cast<unsigned>(date.tm_mon + 1),
            static_cast<unsigned>(date.tm_mday));
        char code[40];
        std::snprintf(code, sizeof code, "%04d%02d%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
        day.code = code;
        // Yesterday, today and tomorrow get fixed names; the other four days get their weekday
        // name.
        if (offset == -1)
            day.name = "昨天";
        else if (offset == 0)
            day.name = "今天";
        else if (offset == 1)
            day.name = "明天";
        else
            day.name = weekdays[date.tm_wday % 7];
        m_days.push_back(day);
    }
}

const GuideDay* LiveGuide::day(const std::string& code) const
{
    for (const GuideDay& d : m_days) {
        if (d.code == code)
            return &d;
    }
    return nullptr;
}

Json LiveGuide::dateList() const
{
    Json list = Json::array();
    for (const GuideDay& d : m_days)
        list.push_back({ { "code", d.code }, { "name", d.name }, { "current", d.offset == 0 ? 1 : 0 } });
    return list;
}

size_t LiveGuide::slotNow() const
{
    const auto& slots = m_catalog.slotMinutes();
    size_t now = 0;
    // Picks the last slot that has started: starts {0, 360, 720} at minute 600 give 1. Before the
    // first start it stays 0.
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] <= m_nowMinutes)
            now = i;
    }
    return now;
}

std::string LiveGuide::programme(const Json& channel, int channelIndex, int64_t dayNumber, size_t slot) const
{
    const Json& names = channel.at("programmes");
    int64_t n = static_cast<int64_t>(names.size());
    // Example: slot 2, day 20000, channel 1, six names: (2+100000+3) % 6 = 3.
    int64_t pick = (static_cast<int64_t>(slot) + dayNumber * 5 + channelIndex * 3) % n;
    // Days before 1970 have negative numbers, and % can then be negative; adding n brings it back
    // into range.
    if (pick < 0)
        pick += n;
    return names[static_cast<size_t>(pick)].get<std::string>();
}

Json LiveGuide::bill(const Json& channel, int channelIndex, const GuideDay& day) const
{
    const auto& labels = m_catalog.slotLabels();
    size_t now = slotNow();
    Json list = Json::array();
    for (size_t i = 0; i < labels.size(); ++i) {
        list.push_back({ { "time", labels[i] },
            { "name", programme(channel, channelIndex, day.dayNumber, i) },
            { "current", day.offset == 0 && i == now ? 1 : 0 } });
    }
    return list;
}

std::pair<std::string, std::string> LiveGuide::nowAndNext(const Json& channel, int channelIndex) const
{
    size_t now = slotNow();
    int64_t todayNumber = today().dayNumber;
    std::string current = programme(channel, channelIndex, todayNumber, now);
    // After the last slot of the day, the next programme is slot 0 of tomorrow's rotation.
    std::string next = now + 1 < m_catalog.slotLabels().size()
        ? programme(channel, channelIndex, todayNumber, now + 1)
        : programme(channel, channelIndex, todayNumber + 1, 0);
    return { current, next };
}
