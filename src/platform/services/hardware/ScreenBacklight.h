#pragma once

#include <optional>
#include <string>

namespace services {

// The screen's backlight as the kernel offers it in its backlight folder
// (/sys/class/backlight): the first device by name.
class ScreenBacklight {
public:
    explicit ScreenBacklight(std::string backlightFolder = "/sys/class/backlight");

    // The brightness from 0 to 1; nullopt when the screen has no backlight
    // this machine can read.
    std::optional<double> brightness() const;
    // Sets the brightness (clamped to 0-1); false for NaN, when there is no backlight
    // or this user may not change it.
    bool setBrightness(double value);

private:
    std::optional<std::string> device() const;

    std::string m_folder;
};

} // namespace services
