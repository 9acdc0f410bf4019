/*
 * Turns a file name into a serial device name and reads from the environment what backs it. The
 * variable named after the device, such as COM3, selects the backing, and the same name with
 * _TRACE added gives the trace path.
 */
#include "port_backing.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "com_port_number.h"

namespace win32 {

namespace {

std::string Upper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// "sim:fail-from=N" with N a plain decimal from 1; 0 when it is not that form.
std::uint64_t FailFromOf(const std::string& setting)
{
    const std::string prefix = "sim:fail-from=";
    if (setting.rfind(prefix, 0) != 0)
        return 0;
    const std::string digits = setting.substr(prefix.size());
    // Eighteen digits at most always fit in 64 bits, so stoull below cannot throw for overflow.
    if (digits.empty() || digits.size() > 18 || digits[0] == '0')
        return 0;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 0;
    return std::stoull(digits);
}

}  // namespace

std::string SerialDeviceName(const char* fileName)
{
    if (fileName == nullptr)
        return {};
    std::string name = Upper(fileName);
    // The device-namespace prefix is four characters long, so "\\.\com3" ends up as "COM3".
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
    // An unset variable means the simulated card, while one set to an empty string falls through
    // to Invalid and is reported.
    const std::string setting = value == nullptr ? "sim" : value;
    if (setting == "sim") {
        backing.kind = PortBacking::Kind::SimulatedCard;
    } else if (setting == "sim:empty") {
        // FailFromOf returns 0 for a malformed count, so "sim:fail-from=0" or "sim:fail-from=2x"
        // reaches the Invalid branch instead of running without a failure.
        backing.kind = PortBacking::Kind::SimulatedEmptyBus;
    } else if (const std::uint64_t failFrom = FailFromOf(setting); failFrom != 0) {
        backing.kind = PortBacking::Kind::SimulatedCard;
        backing.failFrom = failFrom;
    } else if (!setting.empty() && setting[0] == '/') {
        backing.kind = PortBacking::Kind::Tty;
        backing.path = setting;
    } else {
        backing.kind = PortBacking::Kind::Invalid;
        backing.problem = setting.empty()
                              ? device + " is set but empty - set it to sim, sim:empty or a tty path such as /dev/ttyUSB0"
                              : device + "=" + setting + " is not understood - use sim, sim:empty, sim:fail-from=N or a tty path such as /dev/ttyUSB0";
    }
    return backing;
}

std::string TracePathOf(const std::string& device)
{
    // An unset variable and an empty one both give an empty path, which OpenTrace takes as no
    // trace wanted.
    const char* value = std::getenv((device + "_TRACE").c_str());
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace win32
