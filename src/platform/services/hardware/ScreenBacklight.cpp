/*
 * Reads and writes the backlight of the first device, by sorted path, whose max_brightness is
 * above 0. The device is looked up again on every call, and brightness is stored as a level from 0
 * to that maximum.
 */
#include "platform/services/hardware/ScreenBacklight.h"

#include "platform/services/hardware/SysfsFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace services {

namespace fs = std::filesystem;

ScreenBacklight::ScreenBacklight(std::string backlightFolder)
    : m_folder(std::move(backlightFolder))
{
}

std::optional<std::string> ScreenBacklight::device() const
{
    std::error_code ec;
    std::vector<fs::path> devices;
    // An error while listing ends the list but keeps the entries read so far.
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec))
        devices.push_back(it->path());
    std::sort(devices.begin(), devices.end());
    for (const fs::path& device : devices) {
        const auto maximum = readSysfsInteger((device / "max_brightness").string());
        if (maximum && *maximum > 0)
            return device.string();
    }
    return std::nullopt;
}

std::optional<double> ScreenBacklight::brightness() const
{
    const auto folder = device();
    if (!folder)
        return std::nullopt;
    const auto maximum = readSysfsInteger(*folder + "/max_brightness");
    const auto value = readSysfsInteger(*folder + "/brightness");
    if (!maximum || !value || *maximum <= 0)
        return std::nullopt;
    // Clamped, so a level above the maximum still reads as 1.
    return std::clamp(static_cast<double>(*value) / static_cast<double>(*maximum), 0.0, 1.0);
}

bool ScreenBacklight::setBrightness(double value)
{
    if (std::isnan(value))
        return false;
    const auto folder = device();
    if (!folder)
        return false;
    const auto maximum = readSysfsInteger(*folder + "/max_brightness");
    if (!maximum || *maximum <= 0)
        return false;
    const double fraction = std::clamp(value, 0.0, 1.0);
    // Example: max_brightness 255 and value 0.5 give 127.5, rounded to 128. The value was clamped
    // to 0-1 first, so the level stays between 0 and the maximum.
    const auto level = static_cast<std::int64_t>(std::llround(fraction * static_cast<double>(*maximum)));
    return writeSysfsInteger(*folder + "/brightness", level);
}

} // namespace services
