/*
 * Turns a block of 16-bit PCM samples into the 0-to-30 loudness level that the recognizer reports
 * as its volume.
 */
#include "platform/services/speech/SpeechVolume.h"

#include <algorithm>
#include <cmath>

namespace services {

int speechVolumeLevel(const std::int16_t* samples, std::size_t count)
{
    if (!samples || count == 0)
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double s = samples[i] / 32768.0;
        sum += s * s;
    }
    const double rms = std::sqrt(sum / static_cast<double>(count));
    // An all-silent block has an rms of 0. log10 of 0 is minus infinity, so the function answers 0
    // before taking it.
    if (rms <= 0)
        return 0;
    const double dbfs = 20.0 * std::log10(rms);
    // For example, a sine at half full scale has an rms of about 0.354, which is -9 dBFS. (−9 +
    // 60) / 2 = 25.5, which floors to 25. Anything quieter than -60 dBFS comes out negative and is
    // clamped to 0.
    const double level = std::floor((dbfs + 60.0) / 2.0);
    return static_cast<int>(std::clamp(level, 0.0, 30.0));
}

} // namespace services
