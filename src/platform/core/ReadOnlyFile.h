#pragma once

#include "platform/core/FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace core {

// A regular file open for reading. Opening looks at what the path names
// before it opens it for reading, so that a pipe, a device or a socket put in
// a file's place is never opened (it could block the reader or act on being
// opened), and, when a folder is given, a link that leads out of it is not
// followed there. What was checked is what is read: the file is then opened
// through the descriptor that was looked at, not by its path again.
class ReadOnlyFile {
public:
    // The regular file at `path`; with `insideFolder`, only when it lies
    // inside that folder once every link is resolved. None otherwise, with
    // `error` saying why.
    static std::optional<ReadOnlyFile> open(const std::string& path, const std::string& insideFolder = {},
                                            std::string* error = nullptr);

    // Its size when it was opened.
    std::uint64_t size() const { return m_size; }
    // Up to `length` bytes from `offset` into `out`: how many were read
    // (fewer at the end of the file), or -1 when reading failed.
    std::int64_t readAt(std::uint64_t offset, char* out, std::size_t length) const;
    int descriptor() const { return m_fd.get(); }

private:
    ReadOnlyFile(FileDescriptor fd, std::uint64_t size);

    FileDescriptor m_fd;
    std::uint64_t m_size { 0 };
};

} // namespace core
