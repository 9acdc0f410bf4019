// Windows's view of the COM ports: the ports that HARDWARE\DEVICEMAP\SERIALCOMM
// lists (the serial drivers write their ports there), and for each the device
// of the Ports class whose PortName it is, with its friendly name, driver
// service and hardware ID (USB\VID_1A86&PID_7523 for a USB bridge).
#include <windows.h>

#include <initguid.h>

#include <devguid.h>
#include <setupapi.h>

#include <cctype>
#include <string>

#include "port_identity.h"

namespace {

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Reads one registry property of the device as text. A property that is absent or does not fit the
// buffer comes back empty, which the callers take as not known.
std::string Property(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property)
{
    // Zeroed, and one byte longer than the size passed on, so the text ends in a zero even if the
    // registry stored none.
    char value[512] = {};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyA(devices, &device, property, &type, reinterpret_cast<BYTE*>(value),
                                           sizeof value - 1, nullptr))
        return std::string();
    return value;  // of a list (REG_MULTI_SZ), the first
}

std::string PortNameOf(HDEVINFO devices, SP_DEVINFO_DATA& device)
{
    const HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE)
        return std::string();
    char name[64] = {};
    DWORD size = sizeof name - 1;
    DWORD type = 0;
    const bool read =
        RegQueryValueExA(key, "PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
        type == REG_SZ;
    RegCloseKey(key);
    return read ? std::string(name) : std::string();
}

// "USB\VID_1A86&PID_7523&REV_0264" -> "1a86:7523"; empty without both.
std::string UsbIdOf(const std::string& hardwareId)
{
    // In "USB\VID_1A86&PID_7523" VID_ is at 4 and PID_ at 13. Four digits after PID_ need a length
    // of 13 + 8 = 21, which it just has; the digits are then taken from 8 and from 17.
    const std::string upper = Upper(hardwareId);
    const std::size_t vid = upper.find("VID_");
    const std::size_t pid = upper.find("PID_");
    if (vid == std::string::npos || pid == std::string::npos || upper.size() < pid + 8)
        return std::string();
    return Lower(upper.substr(vid + 4, 4) + ":" + upper.substr(pid + 4, 4));
}

// The usb flag comes from the hardware ID and wins over the enumerator, since some bridge drivers
// list their ports under a bus name of their own. An unknown bus gives an empty kind, which
// IdentityText words as "a serial port".
std::string KindOf(const std::string& enumerator, bool usb)
{
    const std::string bus = Upper(enumerator);
    if (usb || bus == "USB")
        return "USB serial bridge";
    if (bus == "ACPI" || bus == "ROOT")
        return "on-board serial port";
    if (bus == "PCI")
        return "PCI serial port";
    return std::string();
}

// The port's device in the Ports class, where the system has one.
bool FillFromSetupApi(PortIdentity& identity)
{
    const HDEVINFO devices = SetupDiGetClassDevsA(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return false;
    bool found = false;
    SP_DEVINFO_DATA device{};
    // SetupAPI checks this size and refuses the structure without it.
    device.cbSize = sizeof device;
    for (DWORD index = 0; !found && SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        // COM names are compared without regard to case. A device with no readable PortName yields
        // an empty name and is passed over.
        if (Upper(PortNameOf(devices, device)) != Upper(identity.port))
            continue;
        found = true;
        identity.name = Property(devices, device, SPDRP_FRIENDLYNAME);
        identity.driver = Property(devices, device, SPDRP_SERVICE);
        identity.usbId = UsbIdOf(Property(devices, device, SPDRP_HARDWAREID));
        // Filled for a PCI or on-board port too, but IdentityText shows it only beside a USB ID.
        identity.usbMaker = Property(devices, device, SPDRP_MFG);
        // Must follow the line that sets usbId, which it tests.
        identity.kind = KindOf(Property(devices, device, SPDRP_ENUMERATOR_NAME), !identity.usbId.empty());
    }
    SetupDiDestroyDeviceInfoList(devices);
    return found;
}

}  // namespace

// COM2 on Windows is always a real port.
std::optional<PortIdentity> IdentityOfCom2()
{
    PortIdentity identity;
    identity.port = "COM2";
    // The result is not needed: with no matching device only the port name stays set.
    FillFromSetupApi(identity);
    return identity;
}

std::vector<PortIdentity> SerialPorts(std::string& problem)
{
    std::vector<PortIdentity> ports;
    HKEY key = nullptr;
    // No SERIALCOMM key: no serial port has been seen on this machine.
    const LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key);
    if (opened != ERROR_SUCCESS && opened != ERROR_FILE_NOT_FOUND)
        problem = "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM cannot be read (error " + std::to_string(opened) + ")";
    // An absent key leaves problem empty, so the caller reports no ports rather than a failure.
    if (opened != ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        char device[256] = {};
        char port[64] = {};
        // RegEnumValueA overwrites both sizes with the lengths it read, so they are set afresh for
        // each value.
        DWORD deviceSize = sizeof device - 1;
        DWORD portSize = sizeof port - 1;
        DWORD type = 0;
        const LONG result =
            RegEnumValueA(key, index, device, &deviceSize, nullptr, &type, reinterpret_cast<BYTE*>(port), &portSize);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        PortIdentity identity;
        identity.port = port;
        // The value's name is the kernel device, such as \Device\Serial0, and its data the COM
        // name. A port with no match in the Ports class is still listed, described by that device.
        if (!FillFromSetupApi(identity))
            identity.kind = std::string("serial port, device ") + device;
        ports.push_back(std::move(identity));
    }
    RegCloseKey(key);
    return ports;
}
