#pragma once

#include <atomic>

namespace services {

// The output volume of the machine, from 0 to 1: the playback volume of the
// default sound device's "Master" control (else its "PCM" control) through
// ALSA's mixer, which on a desktop with a sound server is the server's
// volume. A machine without such a control keeps the value here, starting
// at full volume, so what is set reads back.
class SystemVolume {
public:
    static SystemVolume& sharedInstance();

    // True when the machine has a playback volume control.
    bool hasMixer();
    float volume();
    // Clamped to 0-1; NaN is ignored.
    void setVolume(float value);

    SystemVolume(const SystemVolume&) = delete;
    SystemVolume& operator=(const SystemVolume&) = delete;

private:
    SystemVolume() = default;

    std::atomic<float> m_fallback { 1.0f };
};

} // namespace services
