#include "platform/services/hardware/SystemVolume.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace services {

namespace {

// ALSA prints its own complaints (no card, no configuration) to stderr;
// a machine without sound is an expected case here, not an error.
void quietAlsa(const char*, int, const char*, int, const char*, ...) { }

// The open mixer of the default device and its playback volume control.
class Mixer {
public:
    Mixer()
    {
        static std::once_flag quiet;
        std::call_once(quiet, [] { snd_lib_error_set_handler(quietAlsa); });
        if (snd_mixer_open(&m_mixer, 0) < 0) {
            m_mixer = nullptr;
            return;
        }
        if (snd_mixer_attach(m_mixer, "default") < 0 || snd_mixer_selem_register(m_mixer, nullptr, nullptr) < 0
            || snd_mixer_load(m_mixer) < 0)
            return;
        for (const char* name : { "Master", "PCM" }) {
            snd_mixer_selem_id_t* id = nullptr;
            snd_mixer_selem_id_alloca(&id);
            snd_mixer_selem_id_set_index(id, 0);
            snd_mixer_selem_id_set_name(id, name);
            snd_mixer_elem_t* element = snd_mixer_find_selem(m_mixer, id);
            if (element && snd_mixer_selem_has_playback_volume(element)) {
                m_element = element;
                break;
            }
        }
    }
    ~Mixer()
    {
        if (m_mixer)
            snd_mixer_close(m_mixer);
    }
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    std::optional<float> volume() const
    {
        long low = 0;
        long high = 0;
        long value = 0;
        if (!m_element || snd_mixer_selem_get_playback_volume_range(m_element, &low, &high) < 0 || high <= low
            || snd_mixer_selem_get_playback_volume(m_element, SND_MIXER_SCHN_FRONT_LEFT, &value) < 0)
            return std::nullopt;
        return std::clamp(static_cast<float>(value - low) / static_cast<float>(high - low), 0.0f, 1.0f);
    }

    bool setVolume(float fraction)
    {
        long low = 0;
        long high = 0;
        if (!m_element || snd_mixer_selem_get_playback_volume_range(m_element, &low, &high) < 0 || high <= low)
            return false;
        const long value = low + std::lround(static_cast<double>(fraction) * static_cast<double>(high - low));
        return snd_mixer_selem_set_playback_volume_all(m_element, value) >= 0;
    }

private:
    snd_mixer_t* m_mixer { nullptr };
    snd_mixer_elem_t* m_element { nullptr };
};

} // namespace

SystemVolume& SystemVolume::sharedInstance()
{
    static auto* instance = new SystemVolume(); // lives for the whole process
    return *instance;
}

bool SystemVolume::hasMixer()
{
    return Mixer().volume().has_value();
}

float SystemVolume::volume()
{
    // Opened for each call: the sound server or the device may come and go
    // while the application runs.
    if (const auto value = Mixer().volume())
        return *value;
    return m_fallback.load();
}

void SystemVolume::setVolume(float value)
{
    if (std::isnan(value))
        return;
    const float fraction = std::clamp(value, 0.0f, 1.0f);
    if (!Mixer().setVolume(fraction))
        m_fallback.store(fraction);
}

} // namespace services
