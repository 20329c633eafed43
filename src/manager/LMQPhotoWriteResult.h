#pragma once

#include <cstdint>

// What became of a photo handed to the upload queue (LMQAppState::writePhoto).
enum class LMQPhotoWriteResult {
    Queued,     // copied and queued for the box
    NoBox,      // no box number is known yet (the album sets it): not queued
    Unreadable, // the photo's bytes could not be read whole: not queued
    NotCopied,  // the copy could not be written (a full disk): not queued
    TooLarge,   // larger than kLMQMaxPhotoBytes: not queued
};

// The largest photo the upload queue takes: twice the largest a phone camera
// makes (a 48-megapixel RAW, about 100 MB). A larger one is refused from its
// size, unread.
inline constexpr std::uint64_t kLMQMaxPhotoBytes = 200ull * 1024 * 1024;
