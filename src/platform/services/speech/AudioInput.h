#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace services {

// A source of mono 16-bit audio for the speech engine: the microphone or a
// file standing in for it. Used from one worker thread.
class AudioInput {
public:
    virtual ~AudioInput() = default;

    // Opens the source at `sampleRate`; false with a reason when it cannot.
    virtual bool open(int sampleRate, std::string* error) = 0;
    // Reads up to `count` samples, blocking until they are there. Answers
    // how many were read, 0 at the end of the source, -1 on a failure.
    virtual long read(std::int16_t* samples, std::size_t count) = 0;
};

} // namespace services
