#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace core {

// Named settings of the running system, read the same way for every layer:
// a value comes from the environment when it is set and not empty, else from
// the settings file <config>/skarvo.conf (KEY=VALUE lines, '#' comments,
// quotes around a value dropped) when it is not empty there. SKARVO_HOME
// comes from the environment only, since the file lives under it. The reader
// knows no other name: each layer reads its own fields (core::Config for the
// platform, the application's settings for the application).
class Settings {
public:
    // Reads the environment's SKARVO_HOME and the settings file under it (a
    // missing file reads as empty; malformed lines are logged and skipped).
    static Settings load();

    std::optional<std::string> value(const std::string& name) const;
    // Where value(name) comes from, for messages: "environment" or the file's path.
    std::string origin(const std::string& name) const;
    // SKARVO_HOME (empty: the XDG folders).
    const std::string& home() const { return m_home; }
    const std::string& filePath() const { return m_filePath; }
    // Logs each name in the file that is none of `known` (the name only:
    // the value may be a secret).
    void warnUnknown(const std::vector<std::string>& known) const;

private:
    std::string m_home;
    std::string m_filePath;
    std::map<std::string, std::string> m_file;
};

} // namespace core
