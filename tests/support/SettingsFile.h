#pragma once

#include <string>

namespace test {

// Writes <config>/skarvo.conf of the test's SKARVO_HOME; false when it could not.
bool writeSettingsFile(const std::string& text);

} // namespace test
