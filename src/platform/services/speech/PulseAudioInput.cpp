/*
 * Records mono signed 16-bit little-endian samples from the sound server's default source through
 * the blocking simple API: open makes the stream and read fills the caller's buffer. read answers
 * -1 before a successful open as well as on a failed read.
 */
#include "platform/services/speech/PulseAudioInput.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace services {

void PulseAudioInput::Closer::operator()(pa_simple* stream) const
{
    pa_simple_free(stream);
}

PulseAudioInput::PulseAudioInput() = default;
PulseAudioInput::~PulseAudioInput() = default;

bool PulseAudioInput::open(int sampleRate, std::string* error)
{
    pa_sample_spec sampleFormat {};
    sampleFormat.format = PA_SAMPLE_S16LE;
    sampleFormat.rate = static_cast<std::uint32_t>(sampleRate);
    sampleFormat.channels = 1;
    // Fragments of about 100 ms keep the latency low without waking often.
    pa_buffer_attr attributes {};
    // The value -1 leaves the largest buffer size to the server.
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    // fragsize is in bytes: a tenth of a second of samples at two bytes each, so 16000 Hz gives
    // 1600 samples, or 3200 bytes.
    attributes.fragsize = static_cast<std::uint32_t>(sampleRate / 10 * 2);
    int code = 0;
    m_stream.reset(pa_simple_new(nullptr, "Skarvo", PA_STREAM_RECORD, nullptr, "voice search", &sampleFormat, nullptr,
        &attributes, &code));
    if (!m_stream) {
        if (error)
            *error = std::string("no sound server to record from: ") + pa_strerror(code);
        return false;
    }
    return true;
}

long PulseAudioInput::read(std::int16_t* samples, std::size_t count)
{
    if (!m_stream)
        return -1;
    int code = 0;
    // pa_simple_read blocks until the whole buffer is filled, so a successful read always returns
    // the full count asked for.
    if (pa_simple_read(m_stream.get(), samples, count * sizeof(std::int16_t), &code) < 0)
        return -1;
    return static_cast<long>(count);
}

} // namespace services
