#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

using Json = nlohmann::json;

// One API request as the handlers see it: the envelope's head and body (both
// JSON objects) and the head values every handler may need.
struct ApiCall {
    const Json& head;
    const Json& body;
    int64_t uid { 0 };   // "uid" of the head, 0 when absent or not a number
    int64_t stbId { 0 }; // "stbId" of the head: the box the phone is linked to
    int64_t areaId { 0 };
    // What the handler adds to the request's log line (the list's paging and
    // selections, say); empty for most.
    mutable std::string note;
};
