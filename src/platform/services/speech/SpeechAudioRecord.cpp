/*
 * Writes a dictation's raw samples to a file only its owner can read, creating the parent folder
 * as needed, and deletes the file on remove or destruction. Opening again first removes the
 * previous file, so a record holds at most one file at a time.
 */
#include "platform/services/speech/SpeechAudioRecord.h"

#include "platform/core/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace services {

std::optional<std::string> SpeechAudioRecord::pathFor(const std::string& folder, const std::string& name)
{
    return core::Paths::childPath(folder, name);
}

SpeechAudioRecord::~SpeechAudioRecord()
{
    remove();
}

bool SpeechAudioRecord::open(const std::string& path, std::string* error)
{
    remove();
    const auto slash = path.find_last_of('/');
    // A path with no slash, or with only a leading one, has no folder to create.
    if (slash != std::string::npos && slash > 0) {
        const std::string folder = path.substr(0, slash);
        if (!core::Paths::createDirectory(folder, true, error))
            return false;
        ::chmod(folder.c_str(), 0700);
    }
    // O_NOFOLLOW makes the open fail on a symbolic link at the path instead of writing through it.
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    // A file left by an earlier run may have had other rights.
    ::fchmod(m_fd, 0600);
    m_path = path;
    return true;
}

bool SpeechAudioRecord::append(const std::int16_t* samples, std::size_t count)
{
    if (m_fd < 0)
        return false;
    const auto* bytes = reinterpret_cast<const char*>(samples);
    std::size_t left = count * sizeof(std::int16_t);
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. An
    // interrupted call is retried; an error or a zero-byte write gives false, possibly after part
    // of the data was written.
    while (left > 0) {
        const ssize_t written = ::write(m_fd, bytes, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

void SpeechAudioRecord::remove()
{
    // Does nothing on a record that was never opened; the descriptor is closed before the name is
    // unlinked.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_path.empty()) {
        ::unlink(m_path.c_str());
        m_path.clear();
    }
}

} // namespace services
