#include "additions/NSDataCRC.h"

#include <array>

namespace {

using CrcTable = std::array<std::uint32_t, 256>;

constexpr CrcTable makeTable(std::uint32_t polynomial)
{
    CrcTable table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ polynomial : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::uint32_t kStandardPolynomial = 0xEDB88320u;
constexpr CrcTable kStandardTable = makeTable(kStandardPolynomial);

} // namespace

std::uint32_t crc32WithSeed(std::span<const std::uint8_t> bytes, std::uint32_t seed, std::uint32_t polynomial)
{
    // The usual polynomial has its table built at compile time; any other
    // gets one built per call (no caller uses one today).
    CrcTable other {};
    const CrcTable* table = &kStandardTable;
    if (polynomial != kStandardPolynomial) {
        other = makeTable(polynomial);
        table = &other;
    }
    std::uint32_t reg = seed;
    for (std::uint8_t b : bytes)
        reg = (*table)[(reg ^ b) & 0xFFu] ^ (reg >> 8);
    return ~reg;
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes)
{
    return crc32WithSeed(bytes, 0xFFFFFFFFu, kStandardPolynomial);
}

std::uint32_t crc32(std::string_view bytes)
{
    return crc32Continued(0, bytes);
}

std::uint32_t crc32Continued(std::uint32_t crc, std::string_view more)
{
    return crc32WithSeed(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(more.data()), more.size()),
        ~crc, kStandardPolynomial);
}
