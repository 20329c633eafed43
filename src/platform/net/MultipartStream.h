#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace net {

class MultipartBody;

// Reads a multipart body front to back, opening each file part only when the
// reader reaches it.
class MultipartStream {
public:
    explicit MultipartStream(const MultipartBody& body);
    ~MultipartStream();
    MultipartStream(const MultipartStream&) = delete;
    MultipartStream& operator=(const MultipartStream&) = delete;

    // Copies up to `size` next bytes into `buffer`; 0 at the end. Sets
    // failed() when a file cannot be opened or is shorter than declared.
    std::size_t read(char* buffer, std::size_t size);
    bool failed() const { return m_failed; }
    const std::string& failure() const { return m_failure; }
    // Back to the first byte (a resend after a redirect).
    void rewind();
    std::int64_t position() const { return m_position; }

private:
    enum class Segment { Head, Content, Tail, Closing, Done };
    void advanceSegment();
    std::size_t readFile(char* buffer, std::size_t size);
    void closeFile();

    const MultipartBody& m_body;
    std::size_t m_part { 0 };
    Segment m_segment { Segment::Head };
    std::int64_t m_offset { 0 }; // within the current segment
    std::int64_t m_position { 0 };
    std::FILE* m_file { nullptr };
    bool m_failed { false };
    std::string m_failure;
};

} // namespace net
