/*
 * Maps the search screen's source index to the value sent, the search box label and the result row
 * kind, all read from one three-row table. It also maps a source value back to its index. An
 * out-of-range index falls back to row 0 for the source and the show type, and gives no label.
 */
#include "viewcontroller/search/LMQSearchSource.h"

#include <array>
#include <cctype>

namespace {

struct SearchSourceRow {
    const char* source;
    const char* label;
    LMQSearchSource::ShowType showType;
};

constexpr std::array<SearchSourceRow, 3> kSearchSources { {
    { "vod", "Skarvo点播", LMQSearchSource::LMQSearchShowVOD },
    { "live", "Skarvo直播", LMQSearchSource::LMQSearchShowLive },
    { "varno", "互联网点播", LMQSearchSource::LMQSearchShowVOD },
} };

bool sameSource(std::string_view a, std::string_view b, bool ignoreCase)
{
    // Strings of different lengths never match, even when case is ignored.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Bytes are cast to unsigned char because std::tolower is undefined for negative values
        // other than EOF.
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (ignoreCase ? std::tolower(x) != std::tolower(y) : x != y)
            return false;
    }
    return true;
}

} // namespace

std::string LMQSearchSource::sourceForIndex(unsigned long index)
{
    return index < kSearchSources.size() ? kSearchSources[index].source : kSearchSources[0].source;
}

std::optional<std::string> LMQSearchSource::labelForIndex(unsigned long index)
{
    if (index >= kSearchSources.size())
        return std::nullopt;
    return std::string(kSearchSources[index].label);
}

LMQSearchSource::ShowType LMQSearchSource::showTypeForIndex(unsigned long index)
{
    return index < kSearchSources.size() ? kSearchSources[index].showType : LMQSearchShowVOD;
}

std::optional<unsigned long> LMQSearchSource::indexOfSource(std::string_view source, bool ignoreCase)
{
    // The first matching row wins; the three source values differ, so at most one row matches.
    for (std::size_t i = 0; i < kSearchSources.size(); ++i) {
        if (sameSource(source, kSearchSources[i].source, ignoreCase))
            return i;
    }
    return std::nullopt;
}
