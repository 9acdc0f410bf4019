// Which port a CreateFileA name means, and what stands behind it. The
// backends are opened from this description of a port's backing, and the
// layer's words about the port are made from it.
//
// A device name (case-insensitive, "com2" or "\\.\COM2") is backed by the
// environment variable named after it in capitals (COM2):
//   unset or "sim"     the simulated adapter with the relay card
//   "sim:empty"        the simulated adapter on a bus with no device
//   "sim:fail-from=N"  the simulated card, whose adapter vanishes at its Nth line operation
//   "sim:pins-low=M"   the simulated card with the pins of mask M (0x02, or decimal) held low from outside
//   a path             that real tty
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace win32 {

// "COM2" for "com2" or "\\.\com2"; empty when the name is no serial device.
std::string SerialDeviceName(const char* fileName);

// The number of a COM port as CreateFileA and the mode strings take it: "1"
// to "255", in plain decimal without a leading zero.
bool IsComPortNumber(std::string_view digits);

struct PortBacking {
    enum class Kind { SimulatedCard, SimulatedEmptyBus, Tty, Invalid };
    Kind kind = Kind::SimulatedCard;
    std::string device;            // "COM2"
    std::string path;              // the tty, for Kind::Tty
    std::string problem;           // why, for Kind::Invalid
    std::uint64_t failFrom = 0;    // 0, or the line operation the adapter vanishes at
    std::uint8_t pinsHeldLow = 0;  // the card's pins held low from outside, bit n for pin n
};

PortBacking BackingOf(const std::string& device);

// How the layer names the port in what it says: "COM2", or "COM2 (/dev/ttyUSB0)"
// with the path made printable.
std::string SpokenName(const PortBacking& backing);

// The line said once the port is open: "COM2: simulated adapter with ...".
std::string Description(const PortBacking& backing);

// COM2_TRACE and the like: where to write the line trace, empty for none.
std::string TracePathOf(const std::string& device);

}  // namespace win32
