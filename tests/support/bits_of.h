// The bits of a byte as they go onto the bus: the most significant first.
#pragma once

#include <array>
#include <cstdint>

inline std::array<bool, 8> BitsOf(std::uint8_t byte)
{
    std::array<bool, 8> bits{};
    for (int bit = 7; bit >= 0; --bit)
        bits[7 - bit] = ((byte >> bit) & 1) != 0;
    return bits;
}
