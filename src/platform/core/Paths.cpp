/*
 * Filesystem helpers that report failure by their return value and an optional error text, never
 * by exceptions. Each root folder is located with folderRoot() under Config's home, then created
 * with mode 0700 and closed off again every time it is asked for. writeFileAtomically() writes
 * through a PartialFile in the target's own folder and renames it over the target only when every
 * piece went in.
 */
#include "platform/core/Paths.h"

#include "platform/core/Config.h"
#include "platform/core/FolderRoots.h"
#include "platform/core/PartialFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace fs = std::filesystem;

namespace {

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// Owner only: what the application keeps (user id, device id, the store,
// photos, logs) is nobody else's to read.
constexpr mode_t kFolderMode = 0700;

bool makeFolder(const std::string& path, bool intermediates)
{
    // EEXIST counts as success even when the existing entry is not a folder. createDirectory()
    // checks that afterwards.
    if (::mkdir(path.c_str(), kFolderMode) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT || !intermediates)
        return false;
    // For example, for "/a/b/c/" the trailing slashes are dropped, "/a/b" is made first
    // (recursively), and then "/a/b/c".
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    auto slash = folder.rfind('/');
    // A name with no slash, or one directly under "/", has no parent that can be made here.
    if (slash == std::string::npos || slash == 0)
        return false;
    if (!makeFolder(folder.substr(0, slash), true))
        return false;
    // Tried again with the trimmed name now that the parent exists.
    return ::mkdir(folder.c_str(), kFolderMode) == 0 || errno == EEXIST;
}

std::string ensuredRoot(FolderKind kind)
{
    std::string root = folderRoot(kind, Config::current().home);
    makeFolder(root, true); // a failure shows up in the later file operation
    // A root made by an earlier version may be open to others: everything
    // below it is closed off by closing the root.
    struct stat st {};
    // lstat() does not follow a symlink. Only a real folder owned by this user, with group or
    // other bits set, is changed.
    if (::lstat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077))
        ::chmod(root.c_str(), kFolderMode);
    return root;
}

} // namespace

std::string Paths::cachesDir()
{
    return ensuredRoot(FolderKind::Caches);
}

std::string Paths::configDir()
{
    return ensuredRoot(FolderKind::Config);
}

std::string Paths::dataDir()
{
    return ensuredRoot(FolderKind::Data);
}

bool Paths::createDirectory(const std::string& path, bool intermediates, std::string* error)
{
    if (path.empty()) {
        setError(error, "empty path");
        return false;
    }
    bool made = makeFolder(path, intermediates);
    // errno is saved at once because is_directory() may change it.
    int problem = errno;
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return true;
    // If makeFolder() succeeded but there is still no folder, the EEXIST came from something else
    // with that name.
    setError(error, "cannot create " + path + ": " + (made ? "a file of that name exists" : std::strerror(problem)));
    return false;
}

bool Paths::writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error)
{
    return writeFileAtomically(path, [&bytes](const AppendPiece& append) { return append(bytes); }, error);
}

bool Paths::writeFileAtomically(const std::string& path, const std::function<bool(const AppendPiece&)>& fill,
    std::string* error)
{
    if (path.empty() || path.back() == '/') {
        setError(error, "not a file path: " + path);
        return false;
    }
    auto slash = path.rfind('/');
    // For example, "a/b.json" gives folder "a" and a temporary "a/.b.json.XXXXXX", "/x" gives
    // folder "/", and a bare "x" gives ".".
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto file = PartialFile::create(folder, "." + name + ".", error);
    if (!file)
        return false;
    // fill() may stop early by returning false. It may also ignore the result of append(), which
    // is why failure() is checked as well.
    const bool filled = fill([&file](std::string_view piece) { return file->append(piece); });
    const std::string reason = file->failure();
    if (!filled || !reason.empty()) {
        setError(error, reason.empty() ? "writing " + path + " was given up" : "cannot write " + path + ": " + reason);
        return false; // the file goes with it
    }
    return file->keepAs(path, error);
}

std::optional<std::string> Paths::readFile(const std::string& path)
{
    std::error_code ec;
    // Refuses missing paths and anything that is not a regular file before opening; symlinks are
    // followed.
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    // fread() returns 0 both at end of file and on an error, so ferror() tells the two apart.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return bytes;
}

bool Paths::removeItem(const std::string& path, std::string* error)
{
    std::error_code ec;
    // symlink_status() does not follow links, so a dangling symlink still counts as present, and
    // remove_all() then removes the link itself.
    if (path.empty() || !fs::exists(fs::symlink_status(path, ec))) {
        setError(error, "no such file: " + path);
        return false;
    }
    fs::remove_all(path, ec);
    if (ec) {
        setError(error, "cannot remove " + path + ": " + ec.message());
        return false;
    }
    return true;
}

bool Paths::fileExists(const std::string& path)
{
    struct stat st {};
    // stat() follows symlinks, so a dangling link answers false.
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::optional<std::uint64_t> Paths::fileSize(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<double> Paths::modificationTime(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    // Seconds since the epoch, with the nanoseconds as a fraction.
    return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
}

std::string Paths::join(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    size_t end = a.size();
    // For example, join("/a//", "/b") gives "/a/b". For join("/", "b") the loop stops at the
    // single slash, so the result is "/b".
    while (end > 1 && a[end - 1] == '/')
        --end;
    size_t start = 0;
    while (start < b.size() && b[start] == '/')
        ++start;
    std::string head = a.substr(0, end);
    if (head == "/")
        return head + b.substr(start);
    return head + "/" + b.substr(start);
}

std::optional<std::string> Paths::childPath(const std::string& folder, const std::string& name)
{
    // Only a single path component is accepted, so the result is a direct child of `folder` by
    // name.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos
        || name.find('\0') != std::string::npos)
        return std::nullopt;
    return join(folder, name);
}

bool Paths::isInside(const std::string& path, const std::string& folder)
{
    std::error_code ec;
    // weakly_canonical() resolves symlinks and removes "." and ".." on both sides before they are
    // compared.
    const fs::path root = fs::weakly_canonical(folder, ec);
    if (ec || folder.empty())
        return false;
    const fs::path real = fs::weakly_canonical(path, ec);
    if (ec || path.empty())
        return false;
    auto r = root.begin();
    auto p = real.begin();
    // Compared part by part, so "/a/bc" is not inside "/a/b", and the folder itself is not inside
    // itself.
    for (; r != root.end(); ++r, ++p) {
        if (p == real.end() || *r != *p)
            return false;
    }
    // A trailing separator leaves an empty last part: the folder itself.
    return p != real.end() && !p->empty();
}

} // namespace core
