#pragma once

#include <optional>
#include <string>

namespace services {

// The machine's battery as the kernel reports it in its power-supply folder
// (/sys/class/power_supply): the first supply of type "Battery" that is
// present, by name.
class Battery {
public:
    explicit Battery(std::string powerSupplyFolder = "/sys/class/power_supply");

    // The charge from 0 to 1 ("capacity" in percent, else energy or charge
    // now over full); nullopt on a machine without a battery or when the
    // battery reports neither.
    std::optional<double> level() const;

private:
    std::string m_folder;
};

} // namespace services
