#pragma once

#include <string>

namespace services {

// What one dictation is asked to do, taken from the recognizer's parameters
// when listening starts. Times are milliseconds of audio; 0 or less means no
// limit.
struct SpeechSession {
    int sampleRate { 16000 };
    int beginSilenceMs { 5000 };  // "vad_bos": silence allowed before speech begins
    int endSilenceMs { 1800 };    // "vad_eos": silence that ends speech
    int speechLimitMs { 60000 };  // "speech_timeout": longest speech
    // The private file that receives the recorded audio (raw 16-bit PCM);
    // empty records nothing. It is deleted when the dictation ends.
    std::string recordPath;
};

} // namespace services
