/*
 * Writes the test's settings file atomically into the configuration folder.
 */
#include "support/SettingsFile.h"

#include "platform/core/Paths.h"

namespace test {

bool writeSettingsFile(const std::string& text)
{
    return core::Paths::writeFileAtomically(core::Paths::join(core::Paths::configDir(), "skarvo.conf"), text);
}

} // namespace test
