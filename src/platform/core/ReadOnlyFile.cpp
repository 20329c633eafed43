/*
 * Opens a regular file for reading in two steps. First an O_PATH descriptor is inspected with
 * fstat and, when a folder is given, its resolved path is checked with Paths::isInside. Then the
 * same inode is reopened read-only through /proc/self/fd and compared again by device and inode.
 * Each failure goes through refuse, which fills the optional error text and answers none. readAt
 * reads by offset with pread, so reads never move a shared file position.
 */
#include "platform/core/ReadOnlyFile.h"

#include "platform/core/Paths.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

std::optional<ReadOnlyFile> refuse(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
    return std::nullopt;
}

} // namespace

ReadOnlyFile::ReadOnlyFile(FileDescriptor fd, std::uint64_t size)
    : m_fd(std::move(fd))
    , m_size(size)
{
}

std::optional<ReadOnlyFile> ReadOnlyFile::open(const std::string& path, const std::string& insideFolder,
                                               std::string* error)
{
    // A path descriptor opens nothing: no pipe waits for a writer, no device
    // hears of it. What it names is looked at before it is read.
    FileDescriptor place(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (!place.isOpen())
        return refuse(error, "cannot open " + path + ": " + std::strerror(errno));
    struct stat looked {};
    if (::fstat(place.get(), &looked) != 0)
        return refuse(error, "cannot look at " + path + ": " + std::strerror(errno));
    if (!S_ISREG(looked.st_mode))
        return refuse(error, path + " is not a regular file");
    if (!insideFolder.empty()) {
        const std::string real = place.realPath();
        // A real path that cannot be resolved comes back empty and is refused like one leading
        // outside the folder.
        if (real.empty() || !Paths::isInside(real, insideFolder))
            return refuse(error, path + " leads out of " + insideFolder);
    }
    // The file that was looked at, opened for reading through its descriptor.
    const std::string reopen = "/proc/self/fd/" + std::to_string(place.get());
    // O_NOCTTY and O_NONBLOCK keep this open from taking a terminal or waiting, whatever node it
    // reaches; the checks that follow decide.
    FileDescriptor file(::open(reopen.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.isOpen())
        return refuse(error, "cannot open " + path + ": " + std::strerror(errno));
    struct stat opened {};
    // A different inode or device means the reopen reached another file than the one checked; the
    // size answered comes from this second look.
    if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != looked.st_ino
        || opened.st_dev != looked.st_dev)
        return refuse(error, path + " changed while it was opened");
    return ReadOnlyFile(std::move(file), static_cast<std::uint64_t>(opened.st_size));
}

std::int64_t ReadOnlyFile::readAt(std::uint64_t offset, char* out, std::size_t length) const
{
    std::size_t done = 0;
    while (done < length) {
        // offset + done advances with each partial read: asked 4096 and given 1000, the next call
        // asks 3096 from offset + 1000.
        const ssize_t n = ::pread(m_fd.get(), out + done, length - done, static_cast<off_t>(offset + done));
        // An interrupted call is retried; any other failure discards the bytes already read and
        // answers -1, while zero bytes means end of file.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

} // namespace core
