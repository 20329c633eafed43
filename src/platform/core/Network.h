#pragma once

#include <optional>
#include <string>
#include <vector>

namespace core {

// Facts about the machine's network, in this order of precedence: a test
// override, Config's `network` ("wifi", "cellular", "none"), then the
// interfaces themselves.
class Network {
public:
    // Some interface other than loopback is up and has an address.
    static bool isReachable();
    // A wireless interface has an IPv4 address.
    static bool isOnWiFi();
    // Names of the interfaces holding an IPv4 address, loopback included,
    // each once, in the system's order.
    static std::vector<std::string> interfaces();

    // nullopt goes back to detection.
    static void setReachableOverride(std::optional<bool> reachable);
    static void setWiFiOverride(std::optional<bool> onWiFi);
};

} // namespace core
