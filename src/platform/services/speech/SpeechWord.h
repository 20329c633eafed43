#pragma once

#include <string>

namespace services {

// One recognised word with where it lies in the audio (10 ms frames) and how
// sure the engine is of it (0 to 1). A word after the first carries the blank
// that separates it from the one before, so the texts joined give the phrase.
struct SpeechWord {
    std::string text;
    int beginFrame { 0 };
    int endFrame { 0 };
    double confidence { 1.0 };
};

} // namespace services
