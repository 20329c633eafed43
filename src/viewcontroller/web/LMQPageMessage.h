#pragma once

#include "additions/Json.h"

#include <cstddef>
#include <memory>
#include <string>

class LMQDetailViewController;

// What a message from an operator page asks of the screen showing it. Names
// are compared in lower case by their beginning: "vplay_..." is ignored
// (the pages' play links are not acted on), "vdetail_..." opens a
// programme's detail with the message's "id" and "source"; any other name
// is ignored.
class LMQPageMessage {
public:
    static constexpr const char* kPlayPrefix = "vplay_";
    static constexpr const char* kDetailPrefix = "vdetail_";
    // Far above any programme id or source name the servers give (a few
    // characters); longer ones are no programme's.
    static constexpr std::size_t kMaximumIdLength = 64;

    // A new detail screen for a detail message, none for anything else (and
    // for a detail message without an id, or with an id or source longer
    // than kMaximumIdLength, which is logged). The id and the source may be
    // texts or whole numbers.
    static std::shared_ptr<LMQDetailViewController> detailScreenFor(const std::string& name, const Json& userInfo);
};
