#pragma once

#include "platform/services/speech/AudioInput.h"

#include <memory>

struct pa_simple;

namespace services {

// The microphone through the desktop's sound server (PulseAudio, or
// PipeWire's PulseAudio service): its default source, recorded as mono
// 16-bit samples. Opening fails when no sound server answers.
class PulseAudioInput : public AudioInput {
public:
    PulseAudioInput();
    ~PulseAudioInput() override;

    bool open(int sampleRate, std::string* error) override;
    long read(std::int16_t* samples, std::size_t count) override;

private:
    struct Closer {
        void operator()(pa_simple* stream) const;
    };
    std::unique_ptr<pa_simple, Closer> m_stream;
};

} // namespace services
