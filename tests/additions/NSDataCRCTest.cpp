#include "additions/NSDataCRC.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

std::uint32_t zlibCrc(const std::vector<std::uint8_t>& bytes)
{
    return static_cast<std::uint32_t>(::crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

} // namespace

TEST(NSDataCRCTest, KnownValues)
{
    EXPECT_EQ(crc32(std::string_view("abc")), 0x352441C2u);
    EXPECT_EQ(crc32(std::string_view()), 0u);
    EXPECT_EQ(crc32(std::string_view("123456789")), 0xCBF43926u);
}

TEST(NSDataCRCTest, MatchesZlibOnRandomBuffers)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t size : { 1u, 2u, 3u, 7u, 8u, 255u, 256u, 1000u, 4096u, 65537u }) {
        std::vector<std::uint8_t> bytes(size);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(byte(random));
        EXPECT_EQ(crc32(bytes), zlibCrc(bytes)) << size;
    }
}

TEST(NSDataCRCTest, SeedAndPolynomialAreHonoured)
{
    const std::vector<std::uint8_t> bytes { 'a', 'b', 'c' };
    EXPECT_EQ(crc32WithSeed(bytes, 0xFFFFFFFFu, 0xEDB88320u), crc32(bytes));

    // Resuming from a running register continues the checksum: the register
    // after "ab" is the complement of crc32("ab").
    const std::vector<std::uint8_t> ab { 'a', 'b' };
    const std::vector<std::uint8_t> c { 'c' };
    EXPECT_EQ(crc32WithSeed(c, ~crc32(ab), 0xEDB88320u), crc32(bytes));
    EXPECT_EQ(crc32Continued(crc32Continued(0, "ab"), "c"), crc32(bytes));

    // CRC-32C (Castagnoli, reflected 0x82F63B78) of "123456789".
    const std::string_view check = "123456789";
    const std::span<const std::uint8_t> checkBytes(reinterpret_cast<const std::uint8_t*>(check.data()), check.size());
    EXPECT_EQ(crc32WithSeed(checkBytes, 0xFFFFFFFFu, 0x82F63B78u), 0xE3069283u);
}
