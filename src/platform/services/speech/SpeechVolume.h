#pragma once

#include <cstddef>
#include <cstdint>

namespace services {

// The loudness of a block of 16-bit samples as a level from 0 to 30: two
// decibels a step above -60 dBFS (room noise 0 to 5, quiet speech below 10,
// normal speech 12 to 22, a full-scale signal 30).
int speechVolumeLevel(const std::int16_t* samples, std::size_t count);

} // namespace services
