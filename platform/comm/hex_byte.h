// A byte as every program here writes it for people: "0x05".
#pragma once

#include <cstdint>
#include <string>

namespace win32 {

inline std::string ByteInHex(std::uint8_t value)
{
    const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 0xF];
}

}  // namespace win32
