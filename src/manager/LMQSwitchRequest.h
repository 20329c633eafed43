#pragma once

#include "additions/Json.h"

#include <optional>
#include <string>

// What the TV is asked to play (remote/switching), as the programme detail,
// the live channel page and the photo browser ask it; its body is built here
// only:
//
//   requester().send(LMQTypeRemoteSwitching, LMQSwitchRequest { .source = "live", .id = channel->id() }.body(), ...);
struct LMQSwitchRequest {
    // "vod", a title's other source, "live" or "photo".
    std::string source;
    // The title, the channel or the photo.
    std::string id;
    // Sent only when set (an empty text set is sent as it is).
    std::optional<std::string> rateCode;   // the quality variant or the source
    std::optional<std::string> seriesCode; // the episode, or the photo's place among those shown
    std::optional<std::string> url;        // the photo's picture

    // {"source", "id"} and each value set.
    Json body() const;
};
