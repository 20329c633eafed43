#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Folders and file operations. The roots are <SKARVO_HOME>/{cache,config,data}
// when SKARVO_HOME is set, else the XDG folders (XDG_CACHE_HOME ...) with a
// "skarvo" sub-folder. The root folders are created when asked for. What the
// application keeps is its user's alone: folders are made 0700 (a root left
// open by an earlier version is closed when asked for) and files 0600.
class Paths {
public:
    static std::string cachesDir();
    static std::string configDir();
    static std::string dataDir();

    // Creates the folder (with its parents when `intermediates`). Answers
    // true when it exists afterwards; `error` gets the reason otherwise.
    static bool createDirectory(const std::string& path, bool intermediates, std::string* error = nullptr);
    // Writes to a temporary file in the same folder, then renames it over;
    // the file ends up 0600.
    static bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error = nullptr);
    // The same with the bytes given a piece at a time, never all at once:
    // `fill` appends each piece with the function it gets (false once the
    // file cannot take it) and answers whether all went well. When it
    // answers false, or a piece was not written, the file stays as it was.
    using AppendPiece = std::function<bool(std::string_view piece)>;
    static bool writeFileAtomically(const std::string& path, const std::function<bool(const AppendPiece&)>& fill,
        std::string* error = nullptr);
    static std::optional<std::string> readFile(const std::string& path);
    static bool removeItem(const std::string& path, std::string* error = nullptr);
    static bool fileExists(const std::string& path);
    static std::optional<std::uint64_t> fileSize(const std::string& path);
    // Seconds since the epoch.
    static std::optional<double> modificationTime(const std::string& path);
    // Joins with exactly one '/'.
    static std::string join(const std::string& a, const std::string& b);
    // Joins a file name that came from outside (a server, a user, a file),
    // keeping it inside `folder`: nullopt for an empty name, "." or "..",
    // or a name holding '/' or NUL.
    static std::optional<std::string> childPath(const std::string& folder, const std::string& name);
    // True when `path` lies below `folder` (not the folder itself) once
    // symbolic links and ".." parts are resolved; the parts that do not exist
    // yet are taken as written.
    static bool isInside(const std::string& path, const std::string& folder);
};

} // namespace core
