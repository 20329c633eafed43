/*
 * Runs the skarvo binary headless on a script inside a private temporary folder and reads back
 * what it left there: files, logs, the SQLite store and the defaults JSON. The constructor makes
 * the folder and the destructor removes it with everything in it. run() writes the script, builds
 * the environment and hands the rest to SkarvoProcess.
 */
#include "support/ScriptedRun.h"

#include "support/ReadFile.h"
#include "support/SkarvoProcess.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace test {

namespace fs = std::filesystem;

ScriptedRun::ScriptedRun(const std::string& name)
{
    auto pattern = (fs::temp_directory_path() / ("skarvo-" + name + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in the buffer itself, so afterwards pattern holds the real
    // folder name.
    if (::mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot make a folder like " << pattern;
    m_folder = pattern;
}

ScriptedRun::~ScriptedRun()
{
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_folder, ec);
}

int ScriptedRun::run(const std::string& script, const std::string& baseUrl, const std::vector<std::string>& moreEnv,
                     double limitSeconds)
{
    const fs::path steps = m_folder / "steps.txt";
    std::ofstream(steps, std::ios::trunc) << script;
    std::vector<std::string> env { "SKARVO_HOME=" + home().string(), "SKARVO_API_HOST=" + baseUrl,
        "SKARVO_UPLOAD_HOST=" + baseUrl };
    env.insert(env.end(), moreEnv.begin(), moreEnv.end());
    // The Wi-Fi default is added only when moreEnv sets no network.
    if (std::none_of(env.begin(), env.end(), [](const std::string& e) { return e.starts_with("SKARVO_NETWORK="); }))
        env.push_back("SKARVO_NETWORK=wifi");
    SkarvoProcess skarvo;
    if (!skarvo.start({ "--headless", "--script", steps.string() }, env, m_folder.string())) {
        m_err = skarvo.error();
        return -1;
    }
    // Set before waiting, because wait() is where the limit is checked.
    skarvo.setMemoryLimit(m_memoryLimitMB);
    const int code = skarvo.wait(limitSeconds);
    m_peakMemoryMB = skarvo.peakMemoryMB();
    m_err = skarvo.err();
    return code;
}

std::string ScriptedRun::file(const fs::path& name) const
{
    return readFile(m_folder / name);
}

std::string ScriptedRun::appLog() const
{
    std::string all;
    std::error_code ec;
    // A missing log folder sets ec and yields an empty text; files are joined in directory order,
    // which is not sorted.
    for (const auto& entry : fs::directory_iterator(home() / "cache" / "logs", ec))
        all += readFile(entry.path());
    return all;
}

fs::path ScriptedRun::store() const
{
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(home(), ec)) {
        if (entry.path().filename() == "lmq.db")
            return entry.path();
    }
    return {};
}

void ScriptedRun::writeDefaults(const nlohmann::json& defaults) const
{
    fs::create_directories(home() / "config");
    std::ofstream(home() / "config" / "defaults.json", std::ios::trunc) << defaults.dump();
}

nlohmann::json ScriptedRun::defaults() const
{
    // Parsing without exceptions gives a discarded value when the file is missing or is not JSON.
    return nlohmann::json::parse(readFile(home() / "config" / "defaults.json"), nullptr, false);
}

fs::path ScriptedRun::sampleData(const fs::path& from, const std::string& file,
                                 const std::function<void(nlohmann::json&)>& change) const
{
    const fs::path data = m_folder / "data";
    // The copy is made only once, so later calls keep changing that same copy.
    if (!fs::exists(data))
        fs::copy(from, data, fs::copy_options::recursive);
    auto json = nlohmann::json::parse(readFile(data / file));
    change(json);
    std::ofstream(data / file, std::ios::trunc) << json.dump(2);
    return data;
}

} // namespace test
