/*
 * Answers network questions anew on each call. A test override comes first, then Config's network
 * profile, then a getifaddrs() scan. scan() folds the per-address entries of getifaddrs() into one
 * record per interface name. isReachable() and isOnWiFi() test those records. The overrides are
 * atomics, so a test may set them from any thread.
 */
#include "platform/core/Network.h"

#include "platform/core/Config.h"

#include <algorithm>
#include <atomic>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>

namespace core {

namespace {

// -1: no override, else 0 or 1.
std::atomic<int> g_reachableOverride { -1 };
std::atomic<int> g_wifiOverride { -1 };

struct Interface {
    std::string name;
    bool loopback { false };
    bool up { false };
    bool hasIPv4 { false };
    bool hasRoutableAddress { false };
};

std::vector<Interface> scan()
{
    std::vector<Interface> list;
    ifaddrs* addresses = nullptr;
    if (getifaddrs(&addresses) != 0)
        return list;
    for (ifaddrs* a = addresses; a; a = a->ifa_next) {
        if (!a->ifa_name)
            continue;
        // getifaddrs() lists an interface once per address. The linear search merges those entries
        // into one record and keeps the order in which names first appear.
        auto it = std::find_if(list.begin(), list.end(), [&](const Interface& i) { return i.name == a->ifa_name; });
        if (it == list.end()) {
            list.push_back(Interface { a->ifa_name });
            it = list.end() - 1;
        }
        // Flags are OR-ed across entries: an interface counts as up if any of its entries has both
        // IFF_UP and IFF_RUNNING.
        it->loopback = it->loopback || (a->ifa_flags & IFF_LOOPBACK);
        it->up = it->up || ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING));
        // Entries with no address still add their flags.
        if (!a->ifa_addr)
            continue;
        // Every IPv4 address counts as routable.
        if (a->ifa_addr->sa_family == AF_INET) {
            it->hasIPv4 = true;
            it->hasRoutableAddress = true;
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            // A link-local address alone does not reach a server.
            auto* v6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            if (!IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr))
                it->hasRoutableAddress = true;
        }
    }
    freeifaddrs(addresses);
    return list;
}

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool isWireless(const std::string& name)
{
    // A name starting with "wl" counts as wireless without a look at sysfs.
    if (name.rfind("wl", 0) == 0)
        return true;
    // The name becomes part of a sysfs path, so an empty name, a name with a slash, "." and ".."
    // are refused before the path is built.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    std::string base = "/sys/class/net/" + name;
    return exists(base + "/wireless") || exists(base + "/phy80211");
}

std::optional<bool> overrideValue(const std::atomic<int>& value)
{
    int v = value.load();
    if (v < 0)
        return std::nullopt;
    return v != 0;
}

} // namespace

bool Network::isReachable()
{
    if (auto value = overrideValue(g_reachableOverride))
        return *value;
    const auto& profile = Config::current().network;
    // The three profile names decide outright. Any other value, an empty one included, falls
    // through to the scan.
    if (profile == "none")
        return false;
    if (profile == "wifi" || profile == "cellular")
        return true;
    auto list = scan();
    // Here an IPv6 address counts unless it is link-local, so an interface with only IPv6 can make
    // the network reachable.
    return std::any_of(list.begin(), list.end(),
        [](const Interface& i) { return !i.loopback && i.up && i.hasRoutableAddress; });
}

bool Network::isOnWiFi()
{
    if (auto value = overrideValue(g_wifiOverride))
        return *value;
    const auto& profile = Config::current().network;
    if (profile == "wifi")
        return true;
    if (profile == "none" || profile == "cellular")
        return false;
    // Requires IPv4, so a wireless link with only IPv6 answers false.
    auto list = scan();
    return std::any_of(list.begin(), list.end(),
        [](const Interface& i) { return !i.loopback && i.up && i.hasIPv4 && isWireless(i.name); });
}

std::vector<std::string> Network::interfaces()
{
    std::vector<std::string> names;
    // No check is made for loopback or for the interface being up. Overrides and the profile are
    // not consulted.
    for (const auto& i : scan())
        if (i.hasIPv4)
            names.push_back(i.name);
    return names;
}

void Network::setReachableOverride(std::optional<bool> reachable)
{
    // Stored as -1 for none, 0 for false and 1 for true, as overrideValue() reads it.
    g_reachableOverride = reachable ? (*reachable ? 1 : 0) : -1;
}

void Network::setWiFiOverride(std::optional<bool> onWiFi)
{
    g_wifiOverride = onWiFi ? (*onWiFi ? 1 : 0) : -1;
}

} // namespace core
