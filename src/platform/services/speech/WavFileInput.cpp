/*
 * Reads 16-bit mono PCM samples from a WAV file for the recognizer. open checks the RIFF/WAVE
 * header and walks the chunks. It requires a "fmt " chunk that matches the asked rate, followed by
 * a "data" chunk. It then leaves the file at the first sample and remembers the data size. read
 * hands out whole samples, converted from little-endian, until that size is used up. Every failure
 * in open closes the file, so a later read returns -1.
 */
#include "platform/services/speech/WavFileInput.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace services {

namespace {

// Assembles a value from little-endian bytes, giving the same result whatever the machine's byte
// order.
std::uint32_t le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Stores the reason only when the caller gave somewhere to put it, and always answers false, so a
// failing branch can return this directly.
bool fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

WavFileInput::WavFileInput(std::string path)
    : m_path(std::move(path))
{
}

bool WavFileInput::open(int sampleRate, std::string* error)
{
    // Reopening replaces, and so closes, any file left from an earlier open.
    m_file.reset(std::fopen(m_path.c_str(), "rb"));
    if (!m_file)
        return fail(error, "the audio file cannot be read");
    std::FILE* file = m_file.get();
    std::array<unsigned char, 12> riff {};
    if (std::fread(riff.data(), 1, riff.size(), file) != riff.size() || std::memcmp(riff.data(), "RIFF", 4) != 0
        || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        m_file.reset();
        return fail(error, "the audio file is not a WAV file");
    }
    bool haveFormat = false;
    // Chunks until "data"; a file holds only a few, so a bound keeps a
    // crafted file from looping for long.
    for (int chunk = 0; chunk < 64; ++chunk) {
        std::array<unsigned char, 8> header {};
        if (std::fread(header.data(), 1, header.size(), file) != header.size())
            break;
        const std::uint32_t size = le32(header.data() + 4);
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 16> format {};
            // Only the first 16 bytes of the format are read: tag, channels, rate, byte rate,
            // block align and bits. Any extra bytes of an extended format are skipped below.
            if (size < format.size() || std::fread(format.data(), 1, format.size(), file) != format.size())
                break;
            const std::uint16_t tag = le16(format.data());
            const std::uint16_t channels = le16(format.data() + 2);
            const std::uint32_t rate = le32(format.data() + 4);
            const std::uint16_t bits = le16(format.data() + 14);
            // Format tag 1 is plain integer PCM. Stereo, other sample sizes and a rate different
            // from the one asked for are all refused.
            if (tag != 1 || channels != 1 || bits != 16 || rate != static_cast<std::uint32_t>(sampleRate)) {
                m_file.reset();
                return fail(error, "the audio file is not " + std::to_string(sampleRate) + " Hz mono 16-bit PCM");
            }
            haveFormat = true;
            // Skips whatever follows the 16 bytes read, plus the pad byte of an odd size. For
            // example, a size of 18 skips 18 − 16 + 0 = 2 bytes.
            const long rest = static_cast<long>(size - format.size() + (size & 1));
            if (rest > 0 && std::fseek(file, rest, SEEK_CUR) != 0)
                break;
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            // A data chunk that comes before any format cannot be checked, so the file is refused.
            if (!haveFormat)
                break;
            // The stream now sits at the first sample, and the chunk size bounds how much read
            // will ever take.
            m_remainingBytes = size;
            return true;
        } else {
            // Chunks are padded to an even size.
            const long skip = static_cast<long>(size) + static_cast<long>(size & 1);
            if (std::fseek(file, skip, SEEK_CUR) != 0)
                break;
        }
    }
    m_file.reset();
    return fail(error, "the audio file has no readable PCM data");
}

long WavFileInput::read(std::int16_t* samples, std::size_t count)
{
    // -1 means no file is open, either because open was never called or because it failed.
    if (!m_file)
        return -1;
    // Only whole samples count, and count caps them further. For example, 5 bytes left with count
    // 10 gives 2 samples.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_remainingBytes / 2));
    if (wanted == 0)
        return 0;
    m_buffer.resize(wanted * 2);
    const std::size_t got = std::fread(m_buffer.data(), 2, wanted, m_file.get());
    // Little-endian on disk whatever the machine's order.
    for (std::size_t i = 0; i < got; ++i)
        samples[i] = static_cast<std::int16_t>(le16(m_buffer.data() + 2 * i));
    m_remainingBytes -= got * 2;
    if (got < wanted)
        m_remainingBytes = 0; // a data chunk longer than the file: its end is the end
    // A result of 0 means the data chunk is used up.
    return static_cast<long>(got);
}

} // namespace services
