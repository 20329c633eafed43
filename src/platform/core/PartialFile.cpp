/*
 * Creates the temporary file with mkostemp() in the folder it belongs in. append(), keepAs() and
 * discard() all take one mutex, and whichever closes the descriptor first leaves the others to
 * find it closed and refuse. append() counts the bytes written and undoes a failed write. keepAs()
 * runs fsync, close and rename in that order. discard() and the destructor close and unlink.
 */
#include "platform/core/PartialFile.h"

#include "platform/core/Paths.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

void tell(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

std::string failureOf(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

} // namespace

std::shared_ptr<PartialFile> PartialFile::create(const std::string& folder, const std::string& prefix,
                                                 std::string* error)
{
    // mkostemp() replaces the six X's in place, so `path` ends up holding the real name of the
    // file.
    std::string path = Paths::join(folder, prefix + "XXXXXX");
    FileDescriptor fd(::mkostemp(path.data(), O_CLOEXEC));
    if (!fd.isOpen()) {
        tell(error, failureOf("cannot create a temporary file in", folder));
        return nullptr;
    }
    // mkostemp makes it 0600 whatever the umask; said again for the file it replaces.
    ::fchmod(fd.get(), 0600);
    // The constructor is private, so make_shared cannot reach it.
    return std::shared_ptr<PartialFile>(new PartialFile(std::move(path), std::move(fd)));
}

PartialFile::PartialFile(std::string path, FileDescriptor fd)
    : m_path(std::move(path))
    , m_fd(std::move(fd))
{
}

PartialFile::~PartialFile()
{
    discard();
}

std::uint64_t PartialFile::size() const
{
    std::lock_guard lock(m_mutex);
    return m_size;
}

std::string PartialFile::failure() const
{
    std::lock_guard lock(m_mutex);
    return m_failure;
}

int PartialFile::failureCode() const
{
    std::lock_guard lock(m_mutex);
    return m_failureCode;
}

bool PartialFile::append(std::string_view bytes)
{
    std::lock_guard lock(m_mutex);
    if (!m_fd.isOpen())
        return false;
    // A write may be partial, so the loop goes on from where the last one stopped. `before`
    // remembers where this append began, so the file can be put back to that length.
    const std::uint64_t before = m_size;
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd.get(), bytes.data(), bytes.size());
        // A write interrupted by a signal is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_failureCode = errno;
            m_failure = std::strerror(errno);
            // What part of it went in comes out again; a file that cannot be
            // put back is no use to anyone.
            if (m_size != before
                && (::ftruncate(m_fd.get(), static_cast<off_t>(before)) != 0
                    || ::lseek(m_fd.get(), static_cast<off_t>(before), SEEK_SET) < 0)) {
                m_fd.reset();
                ::unlink(m_path.c_str());
            }
            // Whether the tail was cut off or the file was removed, the size reads as it did
            // before the append.
            m_size = before;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        m_size += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool PartialFile::keepAs(const std::string& path, std::string* error)
{
    std::lock_guard lock(m_mutex);
    if (!m_fd.isOpen()) {
        tell(error, "cannot write " + path + ": its file was already kept or removed");
        return false;
    }
    // The data is flushed before the rename, so a crash cannot leave the real name on a file whose
    // bytes never reached the disk.
    bool ok = ::fsync(m_fd.get()) == 0;
    if (!ok)
        tell(error, failureOf("cannot write", path));
    // release() gives up the descriptor, so from here on the file counts as kept and later calls
    // refuse. A close() error is reported only if fsync() succeeded, which keeps the first
    // message.
    if (::close(m_fd.release()) != 0 && ok) {
        ok = false;
        tell(error, failureOf("cannot write", path));
    }
    if (ok && ::rename(m_path.c_str(), path.c_str()) != 0) {
        ok = false;
        tell(error, failureOf("cannot replace", path));
    }
    // On any failure the temporary name is removed, so nothing partial stays behind.
    if (!ok)
        ::unlink(m_path.c_str());
    return ok;
}

void PartialFile::discard()
{
    std::lock_guard lock(m_mutex);
    if (!m_fd.isOpen())
        return;
    // The descriptor is closed before the name is removed.
    m_fd.reset();
    ::unlink(m_path.c_str());
}

} // namespace core
