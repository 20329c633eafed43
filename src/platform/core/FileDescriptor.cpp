/*
 * Closes the held descriptor before taking a new one, and finds a descriptor's real path through
 * its link under /proc/self/fd.
 */
#include "platform/core/FileDescriptor.h"

#include <filesystem>

#include <unistd.h>

namespace core {

void FileDescriptor::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

std::string FileDescriptor::realPath() const
{
    if (m_fd < 0)
        return {};
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(m_fd), ec);
    return ec ? std::string() : path.string();
}

} // namespace core
