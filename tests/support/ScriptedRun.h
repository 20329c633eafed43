#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test {

// The real binary driven by a script, for end-to-end tests: a temporary
// folder of its own (removed at the end) holds SKARVO_HOME ("home"), the
// script and what the script writes (dumps, snapshots), and any copy of the
// demo server's sample data the test changes.
//
//   test::ScriptedRun run("settings");
//   ASSERT_EQ(run.run("wait \"帮助\"\ndump help.txt\n", server.baseUrl()), 0) << run.err();
//   EXPECT_NE(run.file("help.txt").find("使用帮助"), std::string::npos);
class ScriptedRun {
public:
    // The folder is made in the system's temporary folder, named
    // "skarvo-<name>-XXXXXX".
    explicit ScriptedRun(const std::string& name);
    ~ScriptedRun();
    ScriptedRun(const ScriptedRun&) = delete;
    ScriptedRun& operator=(const ScriptedRun&) = delete;

    const std::filesystem::path& folder() const { return m_folder; }
    std::filesystem::path home() const { return m_folder / "home"; }

    // Runs `skarvo --headless --script` with `script` against the server at
    // `baseUrl` (API and uploads) on Wi-Fi unless `moreEnv` names
    // SKARVO_NETWORK, and waits for its end (`limitSeconds` at most). Answers
    // the exit code, -1 when it did not start; its standard error is err().
    int run(const std::string& script, const std::string& baseUrl, const std::vector<std::string>& moreEnv = {},
            double limitSeconds = 120);
    const std::string& err() const { return m_err; }
    // Runs after this are killed once their resident memory passes this many
    // megabytes (see SkarvoProcess::setMemoryLimit); peakMemoryMB() tells the
    // most the last run had.
    void setMemoryLimit(std::size_t megabytes) { m_memoryLimitMB = megabytes; }
    std::size_t peakMemoryMB() const { return m_peakMemoryMB; }

    // A file below the folder, whole ("" when it cannot be read).
    std::string file(const std::filesystem::path& name) const;
    // Every daily log of the application, in one text.
    std::string appLog() const;
    // The application's SQLite store below home(), or an empty path.
    std::filesystem::path store() const;
    // The user defaults the application keeps (written before a run, read after one).
    void writeDefaults(const nlohmann::json& defaults) const;
    nlohmann::json defaults() const;

    // A copy of the sample data in `from` (made on first use, in "data")
    // with `change` applied to its `file`; answers the copy's folder.
    std::filesystem::path sampleData(const std::filesystem::path& from, const std::string& file,
                                     const std::function<void(nlohmann::json&)>& change) const;

private:
    std::filesystem::path m_folder;
    std::string m_err;
    std::size_t m_memoryLimitMB { 0 };
    std::size_t m_peakMemoryMB { 0 };
};

} // namespace test
