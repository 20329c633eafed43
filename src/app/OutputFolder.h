#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// A folder that files are written into by names relative to it, which stay
// inside it: no absolute names, no "..", and no link that leads out of it.
// A link inside the folder to another place inside it is followed; the file
// itself is never opened through a link. Missing sub-folders are made.
class OutputFolder {
public:
    explicit OutputFolder(std::filesystem::path root = ".");

    const std::filesystem::path& root() const { return m_root; }

    // Relative, not empty, without "..".
    static bool isConfinedName(const std::string& name);

    // Writes `bytes` as the file `name`, replacing what was there. False,
    // with the reason in `error`, when the name leads out of the folder or
    // the file cannot be written.
    bool write(const std::string& name, std::string_view bytes, std::string* error = nullptr) const;

private:
    std::filesystem::path m_root;
};

} // namespace app
