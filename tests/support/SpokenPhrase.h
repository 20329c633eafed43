#pragma once

#include <string>
#include <vector>

namespace test {

// Runs a program found on the PATH with its arguments (no shell) and waits
// for it; answers its exit status, -1 when it could not run or did not exit.
int runProgram(std::vector<std::string> argv);

// `phrase` spoken by espeak-ng into `folder`/`name`.wav, at 16 kHz mono with
// a little room noise under it (about -60 dBFS), as a microphone would give
// it; the noise alone for an empty phrase. Answers the file's path, empty
// when espeak-ng or sox (their packages) failed.
std::string spokenPhrase(const std::string& folder, const std::string& phrase, const std::string& name);

} // namespace test
