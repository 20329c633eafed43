#pragma once

// What became of a photo handed to the upload queue (LMQAppState::writePhoto).
enum class LMQPhotoWriteResult {
    Queued,     // copied and queued for the box
    NoBox,      // no box number is known yet (the album sets it): not queued
    Unreadable, // the photo's bytes could not be read whole: not queued
    NotCopied,  // the copy could not be written (a full disk): not queued
};
