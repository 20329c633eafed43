#pragma once

#include <cstdint>

// How a box code reached the box list: read from the box's QR code, or typed
// from the number printed under it. The list sends a scanned text as
// "qrCode" and a typed one as "code".
enum LMQCodeKind : std::int64_t {
    LMQCodeKindScanned = 0,
    LMQCodeKindTyped = 1,
};
