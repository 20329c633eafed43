#pragma once

#include <cstdint>

namespace services {

// Codes of the speech recognizer's end report (domain "speech"); 0 is a
// normal end, with or without words heard.
inline constexpr const char* kSpeechErrorDomain = "speech";
// Neither a sound server to record from nor an audio file in its place.
inline constexpr std::int64_t kSpeechErrorNoAudioInput = 20101;
// The audio source failed while recording, or the audio file is unreadable
// or not in the form asked for.
inline constexpr std::int64_t kSpeechErrorAudioInput = 20102;
// The recognition engine cannot run (its model files are missing).
inline constexpr std::int64_t kSpeechErrorEngine = 20103;
// The dictation did not end within the recognizer's time-out.
inline constexpr std::int64_t kSpeechErrorTimedOut = 20104;
// The dictation was cancelled.
inline constexpr std::int64_t kSpeechErrorCancelled = 20105;

} // namespace services
