#pragma once

#include <atomic>

namespace media {

enum class AudioSessionCategory { SoloAmbient, Ambient, Playback, Record, PlayAndRecord };

// How the application's sound mixes with the rest of the system. The desktop
// has no such arbitration, so both calls always succeed and only record the
// choice (sound plays through the players' audio output as it is).
class AudioSession {
public:
    static AudioSession& sharedInstance();

    bool setCategory(AudioSessionCategory category);
    AudioSessionCategory category() const { return m_category; }
    bool setActive(bool active);
    bool isActive() const { return m_active; }

private:
    AudioSession() = default;

    std::atomic<AudioSessionCategory> m_category { AudioSessionCategory::SoloAmbient };
    std::atomic<bool> m_active { false };
};

} // namespace media
