#pragma once

#include <optional>
#include <string>
#include <string_view>

// The three catalogues a search covers, by the search screen's source
// index: 0 the operator's on-demand titles ("vod"), 1 its channels ("live"),
// 2 the internet catalogue ("varno").
class LMQSearchSource {
public:
    LMQSearchSource() = delete;

    // The row kinds of the result table.
    enum ShowType : long { LMQSearchShowVOD = 0, LMQSearchShowLive = 1, LMQSearchShowRecommend = 2 };

    // The source sent for an index; "vod" for any other index.
    static std::string sourceForIndex(unsigned long index);
    // The label of the search box ("Skarvo点播"...); none for any other index.
    static std::optional<std::string> labelForIndex(unsigned long index);
    // The row kind of a search from that source: channels for "live",
    // posters otherwise.
    static ShowType showTypeForIndex(unsigned long index);
    // The index of a source value; none for any other value. `ignoreCase`
    // also takes "VOD", "Live"...
    static std::optional<unsigned long> indexOfSource(std::string_view source, bool ignoreCase = false);
};
