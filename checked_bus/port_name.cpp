/*
 * Derives both forms of the port from RelayPortMode at each call, upper case for messages only.
 */
#include "port_name.h"

#include <cctype>

#include "i2c.h"
#include "relay_control.h"

std::string RelayPortName()
{
    std::string name = DeviceNameOf(RelayPortMode);
    // toupper is undefined for negative char values, hence the cast.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string RelayPortPath()
{
    return DevicePathOf(DeviceNameOf(RelayPortMode));
}
