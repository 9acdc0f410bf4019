// udev's view of the ttys: the device record, its driver (the first one up
// the device's parents, past the serial core's own "port" and "ctrl"), and
// the USB device above it, where there is one.
#include <fcntl.h>
#include <libudev.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "port_setting.h"
#include "port_identity.h"

namespace {

// One deleter for the three handle types: the pointer's type picks the overload. unique_ptr does
// not call it for null, so a failed creation needs no cleanup.
struct UdevUnref {
    void operator()(udev* context) const { udev_unref(context); }
    void operator()(udev_device* device) const { udev_device_unref(device); }
    void operator()(udev_enumerate* enumeration) const { udev_enumerate_unref(enumeration); }
};
using Udev = std::unique_ptr<udev, UdevUnref>;
using UdevDevice = std::unique_ptr<udev_device, UdevUnref>;
using UdevEnumerate = std::unique_ptr<udev_enumerate, UdevUnref>;

// libudev answers null for what it does not know, and a std::string must not be built from null.
std::string Text(const char* value)
{
    return value == nullptr ? std::string() : std::string(value);
}

std::string KindOf(const std::string& subsystem)
{
    // A match on the start, so "usb-serial" counts as well as "usb".
    if (subsystem.rfind("usb", 0) == 0)
        return "USB serial bridge";
    if (subsystem == "pnp" || subsystem == "platform" || subsystem == "serial-base" || subsystem == "acpi")
        return "on-board serial port";
    if (subsystem == "pci")
        return "PCI serial port";
    return subsystem + " serial port";
}

// The parents belong to the device; only the device is unreferenced.
PortIdentity IdentityOf(udev_device* device)
{
    PortIdentity identity;
    identity.port = Text(udev_device_get_devnode(device));
    // Starts at the tty itself, which as a rule has no driver, and climbs. For a CH341 bridge the
    // next step is its usb-serial parent with driver ch341-uart, and the walk stops there; going
    // on would reach the more general USB drivers above it.
    for (udev_device* at = device; at != nullptr; at = udev_device_get_parent(at)) {
        const std::string driver = Text(udev_device_get_driver(at));
        const std::string subsystem = Text(udev_device_get_subsystem(at));
        if (!driver.empty() && subsystem != "serial-base") {
            identity.driver = driver;
            identity.kind = KindOf(subsystem);
            break;
        }
    }
    // Looked up apart from the walk, so kind becomes USB whatever bus the driver was found on. A
    // product or manufacturer string the device lacks stays empty, and IdentityText leaves it out.
    if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device")) {
        identity.kind = KindOf("usb");
        identity.usbId = Text(udev_device_get_sysattr_value(usb, "idVendor")) + ":" +
                         Text(udev_device_get_sysattr_value(usb, "idProduct"));
        identity.usbProduct = Text(udev_device_get_sysattr_value(usb, "product"));
        identity.usbMaker = Text(udev_device_get_sysattr_value(usb, "manufacturer"));
    }
    return identity;
}

// The 8250 driver registers its ports whether or not a UART answers there: "type" 0.
bool IsPlaceholder(udev_device* device)
{
    // libudev strips the newline that sysfs puts after the value, so "0" matches whole. A tty
    // without this attribute is no placeholder.
    const char* type = udev_device_get_sysattr_value(device, "type");
    return type != nullptr && std::string(type) == "0";
}

}  // namespace

std::optional<PortIdentity> IdentityOfCom2()
{
    const win32::PortBacking backing = win32::BackingOf("COM2");
    if (backing.kind != win32::PortBacking::Kind::Tty)
        return std::nullopt;
    // The answer for each failure below: the path alone, so the caller still has a port to name.
    PortIdentity unknown;
    unknown.port = backing.path;
    struct stat status {};
    // stat follows symbolic links, so a path under /dev/serial/by-id leads to the device number of
    // the real tty, by which udev finds its record.
    if (stat(backing.path.c_str(), &status) != 0 || !S_ISCHR(status.st_mode))
        return unknown;
    const Udev context(udev_new());
    if (!context)
        return unknown;
    const UdevDevice device(udev_device_new_from_devnum(context.get(), 'c', status.st_rdev));
    if (!device)
        return unknown;
    PortIdentity identity = IdentityOf(device.get());
    // IdentityOf put udev's own node here, such as /dev/ttyUSB0; the path COM2 was given, perhaps
    // a link to it, replaces it.
    identity.port = backing.path;
    return identity;
}

namespace {

constexpr const char* kTtyClass = "/sys/class/tty";

// udev found no tty at all, not even a virtual console: it could not read
// /sys (not mounted, no descriptor left). Why, as the system says it.
std::string WhyNoTtyWasFound()
{
    // Opened only to learn the reason from errno. Without /sys the result reads "/sys/class/tty:
    // No such file or directory - is /sys mounted?".
    const int folder = open(kTtyClass, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return std::string(kTtyClass) + ": " + std::strerror(errno) + (errno == ENOENT ? " - is /sys mounted?" : "");
    close(folder);
    return std::string("udev found no tty in ") + kTtyClass;
}

}  // namespace

std::vector<PortIdentity> SerialPorts(std::string& problem)
{
    std::vector<PortIdentity> ports;
    const Udev context(udev_new());
    if (!context) {
        problem = std::string("udev: ") + std::strerror(errno);
        return ports;
    }
    const UdevEnumerate enumeration(udev_enumerate_new(context.get()));
    if (!enumeration) {
        problem = std::string("udev: ") + std::strerror(errno);
        return ports;
    }
    // This call and the scan return a negative errno value, hence -failed in the message.
    if (const int failed = udev_enumerate_add_match_subsystem(enumeration.get(), "tty"); failed < 0) {
        problem = std::string("udev: ") + std::strerror(-failed);
        return ports;
    }
    if (const int failed = udev_enumerate_scan_devices(enumeration.get()); failed < 0) {
        problem = std::string("udev: ") + std::strerror(-failed);
        return ports;
    }
    udev_list_entry* first = udev_enumerate_get_list_entry(enumeration.get());
    if (first == nullptr) {
        problem = WhyNoTtyWasFound();
        return ports;
    }
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, first)
    {
        // Cleared so that an old value is not taken for a shortage when the lookup fails for
        // another reason, such as a device unplugged since the scan; that one is just skipped.
        errno = 0;
        const UdevDevice device(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!device && (errno == EMFILE || errno == ENFILE || errno == ENOMEM)) {
            problem = std::string(udev_list_entry_get_name(entry)) + ": " + std::strerror(errno);
            // The ports found so far are dropped, as a short list would pass for a complete one.
            return {};
        }
        if (!device || udev_device_get_devnode(device.get()) == nullptr || IsPlaceholder(device.get()))
            continue;
        PortIdentity identity = IdentityOf(device.get());
        // Virtual consoles, ptmx and the like have no driver above them.
        if (!identity.driver.empty())
            ports.push_back(std::move(identity));
    }
    return ports;
}
