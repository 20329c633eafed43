#pragma once

#include "platform/services/speech/AudioInput.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace services {

// Audio from a WAV file (RIFF, PCM, 16-bit, mono, at the asked rate), read as
// fast as it is asked for. Anything else is refused with a reason.
class WavFileInput : public AudioInput {
public:
    explicit WavFileInput(std::string path);

    bool open(int sampleRate, std::string* error) override;
    long read(std::int16_t* samples, std::size_t count) override;

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::string m_path;
    std::unique_ptr<std::FILE, FileCloser> m_file;
    std::uint64_t m_remainingBytes { 0 };
    std::vector<unsigned char> m_buffer;
};

} // namespace services
