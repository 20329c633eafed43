#pragma once

#include "platform/core/FileDescriptor.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace core {

// A file written under a temporary name in the folder it belongs in (0600),
// so that nothing reading that folder sees it half written: keepAs() gives it
// its real name once it is complete, and a file never kept is removed, by
// discard() or when its last owner lets it go.
//
// One thread may append while another discards (a download cancelled while
// its bytes still arrive): the two take turns, and what comes after the
// discard is refused, never written to a descriptor since reused.
class PartialFile {
public:
    // A new, empty file in `folder` named `prefix` and six random characters;
    // none when it cannot be made (`error` says why).
    static std::shared_ptr<PartialFile> create(const std::string& folder, const std::string& prefix,
                                               std::string* error = nullptr);
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // Where it is while it is written.
    const std::string& path() const { return m_path; }
    // The bytes written so far.
    std::uint64_t size() const;
    // Writes all of `bytes` at its end, or none: an append that fails leaves
    // the file as it was, so that it may be tried again. False when writing
    // failed (failure() says why) or it was kept or discarded.
    bool append(std::string_view bytes);
    // The system's reason the last failed append failed ("No space left on
    // device"; "" while none did), and its errno (ENOSPC; 0 while none did).
    std::string failure() const;
    int failureCode() const;
    // Flushes it to the disk and renames it to `path`, replacing what was
    // there. False, with `error`, when that failed: then it is removed.
    bool keepAs(const std::string& path, std::string* error = nullptr);
    // Removes it; appends from now on are refused.
    void discard();

private:
    PartialFile(std::string path, FileDescriptor fd);

    const std::string m_path;
    mutable std::mutex m_mutex;
    FileDescriptor m_fd; // closed once kept or discarded
    std::uint64_t m_size { 0 };
    std::string m_failure;
    int m_failureCode { 0 };
};

} // namespace core
