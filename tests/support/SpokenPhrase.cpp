/*
 * Builds spoken test recordings by running sox and espeak-ng as child processes and waiting for
 * each one.
 */
#include "support/SpokenPhrase.h"

#include <filesystem>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace test {

// Taken by value so that each string's data() gives the mutable char pointers posix_spawnp wants.
int runProgram(std::vector<std::string> argv)
{
    std::vector<char*> args;
    for (auto& text : argv)
        args.push_back(text.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (argv.empty() || ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string spokenPhrase(const std::string& folder, const std::string& phrase, const std::string& name)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string spoken = folder + "/" + name + "-spoken.wav";
    const std::string speech = folder + "/" + name + "-speech.wav";
    const std::string noise = folder + "/" + name + "-noise.wav";
    const std::string mixed = folder + "/" + name + ".wav";
    // Three seconds of quiet white noise, made again on each call; -R makes sox's output
    // repeatable.
    if (runProgram({ "sox", "-R", "-n", "-r", "16000", "-c", "1", "-b", "16", noise, "synth", "3", "whitenoise", "vol",
            "0.003" })
        != 0)
        return {};
    if (phrase.empty())
        return noise;
    // Each step needs the one before: speak the phrase, resample it to 16 kHz mono 16-bit with 0.3
    // s of silence in front, then mix it with the noise; the intermediate files stay in the
    // folder.
    if (runProgram({ "espeak-ng", "-v", "en-us", "-s", "130", "-w", spoken, phrase }) != 0
        || runProgram({ "sox", "-R", spoken, "-r", "16000", "-c", "1", "-b", "16", speech, "pad", "0.3", "0" }) != 0
        || runProgram({ "sox", "-R", "-m", speech, noise, mixed }) != 0)
        return {};
    return mixed;
}

} // namespace test
