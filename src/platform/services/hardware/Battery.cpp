/*
 * Finds the battery level by listing the power-supply folder and sorting its entries by path, so
 * the choice does not depend on directory order. It takes the first supply that is a present
 * battery with a readable level. Each supply tries capacity, then energy, then charge.
 */
#include "platform/services/hardware/Battery.h"

#include "platform/services/hardware/SysfsFile.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace services {

namespace {

namespace fs = std::filesystem;

std::optional<double> ratio(const fs::path& supply, const char* now, const char* full)
{
    const auto value = readSysfsInteger((supply / now).string());
    const auto whole = readSysfsInteger((supply / full).string());
    // A missing file on either side gives nullopt, as do a full of 0 or less and a negative now.
    // Example: energy_now 30000000 over energy_full 40000000 gives 0.75.
    if (!value || !whole || *whole <= 0 || *value < 0)
        return std::nullopt;
    return static_cast<double>(*value) / static_cast<double>(*whole);
}

std::optional<double> levelOf(const fs::path& supply)
{
    if (readSysfsText((supply / "type").string()) != "Battery")
        return std::nullopt;
    // A missing "present" file reads as nullopt, which is not 0, so the supply still counts.
    if (readSysfsInteger((supply / "present").string()) == 0)
        return std::nullopt;
    std::optional<double> level;
    if (const auto capacity = readSysfsInteger((supply / "capacity").string()); capacity && *capacity >= 0)
        level = static_cast<double>(*capacity) / 100.0;
    if (!level)
        level = ratio(supply, "energy_now", "energy_full");
    if (!level)
        level = ratio(supply, "charge_now", "charge_full");
    if (!level)
        return std::nullopt;
    return std::clamp(*level, 0.0, 1.0);
}

} // namespace

Battery::Battery(std::string powerSupplyFolder)
    : m_folder(std::move(powerSupplyFolder))
{
}

std::optional<double> Battery::level() const
{
    std::error_code ec;
    std::vector<fs::path> supplies;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec))
        supplies.push_back(it->path());
    std::sort(supplies.begin(), supplies.end());
    for (const fs::path& supply : supplies) {
        if (auto level = levelOf(supply))
            return level;
    }
    return std::nullopt;
}

} // namespace services
