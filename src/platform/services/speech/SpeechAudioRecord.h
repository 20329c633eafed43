#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace services {

// The recorded audio of one dictation: raw 16-bit samples in a private file
// (0600, in a 0700 folder), removed when the record ends or is destroyed.
class SpeechAudioRecord {
public:
    // The path for a file name given as a parameter, inside `folder`; none
    // for a name that is not a plain file name (a path, "..", empty).
    static std::optional<std::string> pathFor(const std::string& folder, const std::string& name);

    SpeechAudioRecord() = default;
    ~SpeechAudioRecord();
    SpeechAudioRecord(const SpeechAudioRecord&) = delete;
    SpeechAudioRecord& operator=(const SpeechAudioRecord&) = delete;

    // Creates (or empties) the file; an existing link is not followed.
    bool open(const std::string& path, std::string* error = nullptr);
    bool append(const std::int16_t* samples, std::size_t count);
    // Closes and deletes the file.
    void remove();

    bool isOpen() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }

private:
    int m_fd { -1 };
    std::string m_path;
};

} // namespace services
