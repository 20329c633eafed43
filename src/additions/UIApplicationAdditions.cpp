#include "additions/UIApplicationAdditions.h"

#include "platform/core/Config.h"
#include "platform/core/UserDefaults.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace {

constexpr const char* kVersionKey = "version";

// Reads the leading number of a text the way a version is read by hand:
// spaces and a '+' skipped, anything after the number ignored.
float leadingFloat(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    float value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc())
        return 0;
    return value;
}

} // namespace

bool isFirstRun()
{
    return !core::UserDefaults::standard().hasKey(kVersionKey);
}

void setNotFirstRun()
{
    core::UserDefaults& store = core::UserDefaults::standard();
    store.setDouble(kVersionKey, static_cast<double>(version()));
    store.synchronize();
}

float version()
{
    return leadingFloat(core::Config::current().buildVersion);
}
