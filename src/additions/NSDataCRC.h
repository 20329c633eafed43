#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// CRC-32 of a byte buffer. crc32 is the zlib / IEEE 802.3 checksum (reflected
// polynomial 0xEDB88320, register starting at 0xFFFFFFFF, final complement);
// the photo queue sends it to the upload server with each photo.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);
// The same over the bytes of a text (file contents read into a string).
std::uint32_t crc32(std::string_view bytes);
// The CRC-32 of bytes whose CRC-32 is `crc` (0 for none) followed by `more`:
// a file read in pieces gets the CRC-32 of the whole.
std::uint32_t crc32Continued(std::uint32_t crc, std::string_view more);

// The general form: `seed` is the register's starting value, `polynomial`
// the reflected polynomial; the result is the complemented register.
std::uint32_t crc32WithSeed(std::span<const std::uint8_t> bytes, std::uint32_t seed, std::uint32_t polynomial);
