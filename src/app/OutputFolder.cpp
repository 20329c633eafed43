/*
 * Writes a file under a root folder by a relative name, so that the result cannot land outside
 * that root. write() first rejects names that are absolute or contain "..", then splits the
 * normalized name into folders and a leaf. It opens the root and walks down one folder at a time
 * through descriptors, checking each opened folder's real path against the root's real path. The
 * leaf is created without following links and must turn out to be a plain file before its bytes
 * are written.
 */
#include "app/OutputFolder.h"

#include "platform/core/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace app {

namespace {

// Always returns false, so callers can return its result directly; a null error pointer drops the
// text.
bool refuse(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// Compares the two paths component by component, so "/a/b/c" is inside "/a/b/" while "/a/bc" is
// not inside "/a/b". An empty path is never inside.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& root)
{
    if (path.empty())
        return false;
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty())
            continue; // a trailing separator
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

} // namespace

OutputFolder::OutputFolder(std::filesystem::path root)
    : m_root(std::move(root))
{
}

bool OutputFolder::isConfinedName(const std::string& name)
{
    std::filesystem::path relative(name);
    // "x/../y" is refused even though it would normalize to "y" inside the folder.
    if (name.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return false;
    for (const auto& part : relative) {
        if (part == "..")
            return false;
    }
    return true;
}

bool OutputFolder::write(const std::string& name, std::string_view bytes, std::string* error) const
{
    if (!isConfinedName(name))
        return refuse(error, "the file name '" + name + "' must be relative, without '..'");
    std::vector<std::string> parts;
    // "a/./b/c.txt" gives the parts a, b and c.txt.
    for (const auto& part : std::filesystem::path(name).lexically_normal()) {
        if (!part.empty() && part != ".")
            parts.push_back(part.string());
    }
    // "." leaves no parts and "a/" leaves an empty file name, so neither names a file.
    if (parts.empty() || std::filesystem::path(name).lexically_normal().filename().empty())
        return refuse(error, "'" + name + "' names no file");

    std::error_code ec;
    // A failure here is not reported on its own; the open below then fails and gives the reason.
    std::filesystem::create_directories(m_root, ec);
    core::FileDescriptor folder(::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return refuse(error, "cannot open the folder " + m_root.string() + ": " + std::strerror(errno));
    const std::filesystem::path realRoot = folder.realPath();

    // Folder by folder from the root, each checked where it really is once
    // open, so that no link (nor a swap of one while this runs) leads out.
    const std::string leaf = parts.back();
    parts.pop_back();
    for (const auto& part : parts) {
        // EEXIST is accepted for a folder made earlier; if the name is a file instead, the
        // O_DIRECTORY open below fails.
        if (::mkdirat(folder.get(), part.c_str(), 0755) != 0 && errno != EEXIST)
            return refuse(error, "cannot make the folder " + part + ": " + std::strerror(errno));
        core::FileDescriptor next(::openat(folder.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (next.get() < 0)
            return refuse(error, "cannot open the folder " + part + ": " + std::strerror(errno));
        if (!isInside(next.realPath(), realRoot))
            return refuse(error, "'" + name + "' leads out of " + m_root.string());
        folder.reset(next.release());
    }

    // O_NOFOLLOW: the file itself is no link; O_NONBLOCK: a pipe put in its
    // place cannot stall the run.
    core::FileDescriptor file(::openat(folder.get(), leaf.c_str(),
        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (file.get() < 0)
        return refuse(error, "cannot write " + name + ": " + std::strerror(errno));
    struct stat info {};
    // Rejects anything but a plain file, such as a device or a pipe that already had the name.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return refuse(error, "cannot write " + name + ": not a plain file");
    // write() may store fewer bytes than asked, so the loop continues from where the last call
    // stopped; EINTR retries.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return refuse(error, "cannot write " + name + ": " + std::strerror(errno));
        done += static_cast<std::size_t>(n);
    }
    // The descriptor is released before closing so it is not closed twice, and a close failure
    // counts as a failed write.
    if (::close(file.release()) != 0)
        return refuse(error, "cannot write " + name + ": " + std::strerror(errno));
    return true;
}

} // namespace app
