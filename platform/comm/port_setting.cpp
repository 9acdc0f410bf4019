/*
 * Turns a CreateFileA name into a device name, and the environment variable of that name into a
 * PortBacking. SerialDeviceName comes first, since BackingOf and TracePathOf build the variable
 * they read from the name as given. A setting BackingOf cannot take gives Kind::Invalid with the
 * problem in words, which OpenPlainBackend hands on as the error of the open. Nothing is kept
 * between calls, so each reading sees the environment as it is then.
 */
#include "port_setting.h"

#include <cctype>
#include <cstdlib>
#include <limits>

#include "decimal.h"
#include "hex_byte.h"
#include "printable_text.h"

namespace win32 {

namespace {

constexpr std::uint64_t kLastLineOperation = std::numeric_limits<std::uint64_t>::max();
const std::string kFailFromPrefix = "sim:fail-from=";
const std::string kPinsLowPrefix = "sim:pins-low=";
const std::string kSettings =
    "use sim, sim:empty, sim:fail-from=N, sim:pins-low=MASK or a tty path such as /dev/ttyUSB0";

std::string Upper(std::string text)
{
    // toupper is undefined for a negative value other than EOF, and a char above 0x7F may be
    // negative, hence the cast to unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The backing is a copy, so the device name stays with the problem and the caller's own backing is
// unchanged.
PortBacking Invalid(PortBacking backing, const std::string& problem)
{
    backing.kind = PortBacking::Kind::Invalid;
    backing.problem = problem;
    return backing;
}

// "sim:fail-from=N": N counts line operations from 1.
PortBacking FailingFrom(PortBacking backing, const std::string& setting)
{
    const DecimalReading reading = ReadDecimal(setting.substr(kFailFromPrefix.size()), kLastLineOperation);
    const std::string said = backing.device + "=" + PrintableText(setting);
    if (reading.result == DecimalReading::Result::NotDecimal)
        return Invalid(backing, said + " is not understood - N is a line operation, 1 or more, in plain digits");
    // 0 is refused with the values too large, because a failFrom of 0 means an adapter that does
    // not vanish.
    if (reading.result == DecimalReading::Result::OutOfRange || reading.value == 0)
        return Invalid(backing,
                       said + ": the line operation is out of range - use 1 to " + std::to_string(kLastLineOperation));
    backing.kind = PortBacking::Kind::SimulatedCard;
    backing.failFrom = reading.value;
    return backing;
}

// "0x02" or "2": a mask of the card's eight pins.
DecimalReading ReadMask(const std::string& text)
{
    // A bare "0x" has no digit after it, so it goes to the decimal reader like everything else
    // without the prefix.
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return ReadDecimal(text, 0xFF);
    DecimalReading reading{DecimalReading::Result::Number, 0};
    for (const char c : text.substr(2)) {
        const auto digit = static_cast<unsigned char>(c);
        if (!std::isxdigit(digit))
            return {};
        const int value = std::isdigit(digit) ? digit - '0' : std::tolower(digit) - 'a' + 10;
        // Adding digits stops once the value is past 0xFF, so a long mask cannot wrap round to a
        // small one, while the loop still checks the characters left. "0x1FF" gives 1, 31, 511 and
        // is out of range; "0x0002" gives 2.
        if (reading.value <= 0xFF)
            reading.value = reading.value * 16 + static_cast<std::uint64_t>(value);
    }
    if (reading.value > 0xFF)
        reading.result = DecimalReading::Result::OutOfRange;
    return reading;
}

// "sim:pins-low=M": the simulated card with those pins held low.
PortBacking PinsHeldLow(PortBacking backing, const std::string& setting)
{
    const DecimalReading reading = ReadMask(setting.substr(kPinsLowPrefix.size()));
    const std::string said = backing.device + "=" + PrintableText(setting);
    if (reading.result == DecimalReading::Result::NotDecimal)
        return Invalid(backing, said + " is not understood - the mask is the pins held low, as 0x02 or 2");
    if (reading.result == DecimalReading::Result::OutOfRange)
        return Invalid(backing, said + ": the mask is more than the card's eight pins - use 0x00 to 0xFF");
    backing.kind = PortBacking::Kind::SimulatedCard;
    backing.pinsHeldLow = static_cast<std::uint8_t>(reading.value);
    return backing;
}

}  // namespace

bool IsComPortNumber(std::string_view digits)
{
    // "COM02" is no name of COM2.
    if (digits.empty() || digits.front() == '0')
        return false;
    return ReadDecimal(digits, 255).IsNumber();
}

std::string SerialDeviceName(const char* fileName)
{
    if (fileName == nullptr)
        return {};
    std::string name = Upper(fileName);
    // The prefix is dropped after the capitals are made: "\\.\com2" becomes "\\.\COM2", then
    // "COM2". A name without it goes on as it is.
    if (name.rfind("\\\\.\\", 0) == 0)
        name.erase(0, 4);
    if (name.rfind("COM", 0) != 0 || !IsComPortNumber(name.substr(3)))
        return {};
    return name;
}

PortBacking BackingOf(const std::string& device)
{
    PortBacking backing;
    backing.device = device;
    const char* value = std::getenv(device.c_str());
    // Unset means the simulated card, but set to nothing is refused further down, so the two are
    // told apart here.
    const std::string setting = value == nullptr ? "sim" : value;
    if (setting == "sim") {
        backing.kind = PortBacking::Kind::SimulatedCard;
    } else if (setting == "sim:empty") {
        backing.kind = PortBacking::Kind::SimulatedEmptyBus;
    } else if (setting.rfind(kFailFromPrefix, 0) == 0) {
        return FailingFrom(backing, setting);
    } else if (setting.rfind(kPinsLowPrefix, 0) == 0) {
        return PinsHeldLow(backing, setting);
    } else if (!setting.empty() && setting[0] == '/') {
        backing.kind = PortBacking::Kind::Tty;
        backing.path = setting;
    } else if (setting.empty()) {
        return Invalid(backing, device + " is set but empty - " + kSettings);
    } else {
        return Invalid(backing, device + "=" + PrintableText(setting) + " is not understood - " + kSettings);
    }
    return backing;
}

std::string SpokenName(const PortBacking& backing)
{
    if (backing.kind == PortBacking::Kind::Tty)
        return backing.device + " (" + PrintableText(backing.path) + ")";
    return backing.device;
}

std::string Description(const PortBacking& backing)
{
    // Empty when failFrom is 0, so both simulated descriptions can end with it unconditionally.
    const std::string vanishing =
        backing.failFrom == 0 ? "" : ", vanishing at line operation " + std::to_string(backing.failFrom);
    switch (backing.kind) {
    case PortBacking::Kind::SimulatedCard:
        return SpokenName(backing) + ": simulated adapter with the relay card at address byte 0x70" +
               (backing.pinsHeldLow == 0 ? "" : ", its pins " + ByteInHex(backing.pinsHeldLow) + " held low") +
               vanishing;
    case PortBacking::Kind::SimulatedEmptyBus:
        return SpokenName(backing) + ": simulated adapter on a bus with no device" + vanishing;
    case PortBacking::Kind::Tty: return SpokenName(backing) + ": serial port";
    case PortBacking::Kind::Invalid: break;
    }
    return SpokenName(backing) + ": " + backing.problem;
}

std::string TracePathOf(const std::string& device)
{
    // An unset variable and an empty one both give an empty path, so neither asks for a trace.
    const char* value = std::getenv((device + "_TRACE").c_str());
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace win32
