/*
 * Tests WavFileInput against WAV files built byte by byte: small helpers write little-endian
 * fields, a format chunk and a RIFF wrapper, and the fixture writes each result to its own file.
 * open(16000) must accept only 16 kHz mono 16-bit PCM with a data chunk after the format chunk.
 * read then returns how many samples it filled, 0 at the end and -1 when open failed.
 */
#include "platform/services/speech/WavFileInput.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Least significant byte first, as RIFF fields are.
std::string le32(std::uint32_t v)
{
    return { static_cast<char>(v & 0xff), static_cast<char>(v >> 8 & 0xff), static_cast<char>(v >> 16 & 0xff),
        static_cast<char>(v >> 24 & 0xff) };
}

std::string le16(std::uint16_t v)
{
    return { static_cast<char>(v & 0xff), static_cast<char>(v >> 8) };
}

// A 16-byte PCM format body whose byte rate and block align come from the rest: 16000 Hz mono
// 16-bit gives 32000 bytes per second and 2 bytes per frame.
std::string fmtChunk(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    return "fmt " + le32(16) + le16(tag) + le16(channels) + le32(rate) + le32(rate * channels * bits / 8)
        + le16(static_cast<std::uint16_t>(channels * bits / 8)) + le16(bits);
}

std::string samplesOf(const std::vector<std::int16_t>& samples)
{
    std::string bytes;
    for (auto s : samples)
        bytes += le16(static_cast<std::uint16_t>(s));
    return bytes;
}

std::string wav(const std::string& chunks)
{
    // The RIFF size counts the WAVE tag's four bytes plus every chunk after it.
    return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

class WavFileInputTest : public test::CoreFixture {
protected:
    std::string write(const std::string& bytes)
    {
        // A counter gives each call a new file name, so cases in one test never overwrite each
        // other.
        const std::string path = home() + "/input-" + std::to_string(++m_files) + ".wav";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    int m_files { 0 };
};

TEST_F(WavFileInputTest, ReadsTheSamplesOfAMonoSixteenBitFileAfterOtherChunks)
{
    const std::vector<std::int16_t> samples { 0, 1, -1, 32767, -32768, 1234 };
    // An odd-sized chunk before the data is skipped with its pad byte.
    const std::string data = samplesOf(samples);
    // LIST declares 3 bytes; the zero after them pads the chunk to an even length before data.
    auto path = write(wav(fmtChunk(1, 1, 16000, 16) + "LIST" + le32(3) + "abc" + std::string(1, '\0') + "data"
        + le32(static_cast<std::uint32_t>(data.size())) + data));
    services::WavFileInput input(path);
    std::string error;
    ASSERT_TRUE(input.open(16000, &error)) << error;
    std::vector<std::int16_t> read(4);
    // Reads return up to the count asked for: 4 of the 6 samples, then the last 2, then 0 at the
    // end.
    ASSERT_EQ(input.read(read.data(), read.size()), 4);
    EXPECT_EQ(read, (std::vector<std::int16_t> { 0, 1, -1, 32767 }));
    ASSERT_EQ(input.read(read.data(), read.size()), 2);
    EXPECT_EQ(read[0], -32768);
    EXPECT_EQ(read[1], 1234);
    EXPECT_EQ(input.read(read.data(), read.size()), 0);
}

TEST_F(WavFileInputTest, ADataChunkLongerThanTheFileEndsWithTheFile)
{
    auto path = write(wav(fmtChunk(1, 1, 16000, 16) + "data" + le32(0xffffffff) + samplesOf({ 7, 8, 9 })));
    services::WavFileInput input(path);
    ASSERT_TRUE(input.open(16000, nullptr));
    std::vector<std::int16_t> read(10);
    // The declared 0xffffffff bytes are cut to the 6 the file holds, three samples.
    EXPECT_EQ(input.read(read.data(), read.size()), 3);
    EXPECT_EQ(input.read(read.data(), read.size()), 0);
}

TEST_F(WavFileInputTest, RefusesWhatIsNotSixteenKilohertzMonoPcmWithAReason)
{
    const std::string data = "data" + le32(4) + samplesOf({ 1, 2 });
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases {
        { "empty", "", "not a WAV file" },
        { "not RIFF", "RIFX" + le32(4) + "WAVE", "not a WAV file" },
        { "truncated header", "RIFF" + le32(4), "not a WAV file" },
        { "stereo", wav(fmtChunk(1, 2, 16000, 16) + data), "16000 Hz mono 16-bit PCM" },
        { "8-bit", wav(fmtChunk(1, 1, 16000, 8) + data), "16000 Hz mono 16-bit PCM" },
        { "44.1 kHz", wav(fmtChunk(1, 1, 44100, 16) + data), "16000 Hz mono 16-bit PCM" },
        { "float", wav(fmtChunk(3, 1, 16000, 32) + data), "16000 Hz mono 16-bit PCM" },
        { "data before fmt", wav(data + fmtChunk(1, 1, 16000, 16)), "no readable PCM data" },
        { "no data", wav(fmtChunk(1, 1, 16000, 16)), "no readable PCM data" },
        { "short fmt", wav("fmt " + le32(8) + std::string(8, '\0') + data), "no readable PCM data" },
        { "huge chunk", wav("junk" + le32(0xfffffff0) + data), "no readable PCM data" },
    };
    for (const auto& c : cases) {
        services::WavFileInput input(write(c.bytes));
        std::string error;
        EXPECT_FALSE(input.open(16000, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        std::int16_t sample = 0;
        // A file that failed to open reads -1, not 0, so failure is told apart from the end.
        EXPECT_EQ(input.read(&sample, 1), -1) << c.name;
    }
    services::WavFileInput missing(home() + "/missing.wav");
    std::string error;
    EXPECT_FALSE(missing.open(16000, &error));
    EXPECT_EQ(error, "the audio file cannot be read");
}

} // namespace
