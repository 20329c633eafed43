/*
 * Checks that a multipart form body built from a text part, a byte part and a file part lays out
 * its bytes exactly, reports a matching length, and streams the same bytes whatever the read size.
 * A second test checks that a file part shorter than its declared length fails the stream. Two
 * more pin down percent encoding: only unreserved bytes pass unchanged, and decoding rejects any
 * escape that is not a whole `%XX`.
 */
#include "platform/net/MultipartBody.h"
#include "platform/net/MultipartStream.h"
#include "platform/net/PercentEncoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

TEST(MultipartBodyTest, LaysOutPartsExactlyAndStreamsThemInAnyChunkSize)
{
    auto path = std::filesystem::temp_directory_path() / "skarvo-multipart-test.bin";
    // The file holds more than the 8 bytes declared for it below, and the expected body carries
    // only "FILEDATA", so the stream reads exactly the declared length and ignores the rest.
    std::ofstream(path, std::ios::binary) << "FILEDATA-and-more-than-declared";
    net::MultipartBody body({
                                net::MultipartPart::text("type", "0"),
                                net::MultipartPart::bytes("crc", "12", "application/octet-stream", ""),
                                net::MultipartPart::file("filename", "a.jpg", "image/jpeg", path.string(), 8),
                            },
        "BND");
    // Each part is "--BND" CRLF, its headers, a blank line, its content and a CRLF; the empty
    // bytes part still ends with its own CRLF, and the body closes with "--BND--" CRLF.
    const std::string expected = "--BND\r\n"
                                 "Content-Disposition: form-data; name=\"type\"\r\n\r\n"
                                 "0\r\n"
                                 "--BND\r\n"
                                 "Content-Disposition: form-data; name=\"crc\"; filename=\"12\"\r\n"
                                 "Content-Type: application/octet-stream\r\n\r\n"
                                 "\r\n"
                                 "--BND\r\n"
                                 "Content-Disposition: form-data; name=\"filename\"; filename=\"a.jpg\"\r\n"
                                 "Content-Type: image/jpeg\r\n\r\n"
                                 "FILEDATA\r\n"
                                 "--BND--\r\n";
    EXPECT_EQ(body.contentType(), "multipart/form-data; boundary=BND");
    // The length is asked before any read, so it has to come from the declared sizes alone.
    EXPECT_EQ(body.contentLength(), static_cast<std::int64_t>(expected.size()));
    // Reads of 1, 7 and 4096 bytes split the part borders in different places; 4096 takes the
    // whole body in one call.
    for (std::size_t chunk : { std::size_t(1), std::size_t(7), std::size_t(4096) }) {
        auto stream = body.openStream();
        std::string out;
        std::string buffer(chunk, '\0');
        // A read that returns 0 ends the loop, so 0 must mean the end of the stream and nothing
        // else.
        while (std::size_t got = stream->read(buffer.data(), chunk))
            out.append(buffer.data(), got);
        EXPECT_FALSE(stream->failed());
        EXPECT_EQ(out, expected) << "chunk " << chunk;
        // After a rewind the position is 0 again, so the same stream can be sent once more.
        stream->rewind();
        EXPECT_EQ(stream->position(), 0);
    }
    std::filesystem::remove(path);
}

TEST(MultipartBodyTest, AFileShorterThanDeclaredFailsTheStream)
{
    auto path = std::filesystem::temp_directory_path() / "skarvo-multipart-short.bin";
    std::ofstream(path, std::ios::binary) << "abc";
    // Only 3 bytes are on disk but 10 are declared, so the stream cannot deliver the length it
    // promised.
    net::MultipartBody body({ net::MultipartPart::file("f", "f", "x/y", path.string(), 10) }, "B");
    auto stream = body.openStream();
    char buffer[256];
    // Drains the stream until reads stop returning bytes; failed() is checked only after that.
    while (stream->read(buffer, sizeof buffer) > 0) {
    }
    EXPECT_TRUE(stream->failed());
    std::filesystem::remove(path);
}

TEST(PercentEncodingTest, OnlyUnreservedBytesStayAsTheyAre)
{
    EXPECT_EQ(net::percentEncode("AZaz09-._~"), "AZaz09-._~");
    // A space becomes %20 and not '+', and '%' itself becomes %25.
    EXPECT_EQ(net::percentEncode(" \"{}[]\n\r&=+/?:#%"), "%20%22%7B%7D%5B%5D%0A%0D%26%3D%2B%2F%3F%3A%23%25");
    EXPECT_EQ(net::percentEncode("中"), "%E4%B8%AD");
    // Each key and value is encoded on its own and the pairs are joined with '=' and '&'; an empty
    // value still leaves "c=".
    EXPECT_EQ(net::formEncode({ { "a b", "1&2" }, { "c", "" } }), "a%20b=1%262&c=");
}

TEST(PercentEncodingTest, DecodingTakesOnlyWholeEscapes)
{
    EXPECT_EQ(net::percentDecode("a%20clip%2Emp4"), "a clip.mp4");
    // Lower-case hex digits decode too, and '+' stays a plus sign instead of becoming a space.
    EXPECT_EQ(net::percentDecode("%e4%b8%ad+x"), "中+x");
    EXPECT_EQ(net::percentDecode(""), "");
    const std::string raw("\0 \xFF/?", 5);
    // A NUL byte, a 0xFF byte and reserved characters all survive encoding followed by decoding.
    EXPECT_EQ(net::percentDecode(net::percentEncode(raw)), raw);
    // A '%' not followed by two hex digits, even at the end of the text, makes the whole decode
    // return nullopt.
    for (const char* bad : { "%", "%2", "a%zz", "%2g", "100%" })
        EXPECT_EQ(net::percentDecode(bad), std::nullopt) << bad;
}

} // namespace
