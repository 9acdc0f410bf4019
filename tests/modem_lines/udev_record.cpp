// The stand-in pty's record in udev, as a real adapter of the class has one
// (MODEM_LINES_DRIVER, MODEM_LINES_USB): the few libudev calls that identify a
// port answer for the pty's device number, and go to libudev for everything
// else. Without MODEM_LINES_DRIVER the pty has no record, as a pty has none.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// What the calls below answer with. An empty vendor means that the tty has no USB device above it.
struct Record {
    std::string driver;
    std::string vendor, product, productName;  // from "1a86:7523 USB Serial"
    dev_t devnum = 0;
    bool present = false;
};

const Record& TheRecord()
{
    // Built on the first call and then kept, so the c_str() pointers handed out below stay valid,
    // and later changes to the environment have no effect on them.
    static const Record record = [] {
        Record made;
        const char* driver = std::getenv("MODEM_LINES_DRIVER");
        const char* pty = std::getenv("MODEM_LINES_PTY");
        struct stat status {};
        if (driver == nullptr || *driver == '\0' || pty == nullptr || stat(pty, &status) != 0)
            return made;
        made.driver = driver;
        made.devnum = status.st_rdev;
        made.present = true;
        const std::string usb = std::getenv("MODEM_LINES_USB") ? std::getenv("MODEM_LINES_USB") : "";
        const std::size_t colon = usb.find(':');
        const std::size_t space = usb.find(' ');
        // In "1a86:7523 USB Serial" the colon is at 4 and the space at 9, so the product is the 9
        // - 4 - 1 = 4 characters from 5, and the name starts at 10. Without a colon all three stay
        // empty and the port is not a USB one.
        if (colon != std::string::npos) {
            made.vendor = usb.substr(0, colon);
            made.product = usb.substr(colon + 1, space == std::string::npos ? std::string::npos : space - colon - 1);
            if (space != std::string::npos)
                made.productName = usb.substr(space + 1);
        }
        return made;
    }();
    return record;
}

// Two tokens stand for the pty's tty device and the USB device above it.
char ttyToken;
char usbToken;

// Only the address matters; the char is never read. No device from libudev can have the same
// address, so a comparison tells the two kinds apart.
void* TtyDevice()
{
    return &ttyToken;
}
void* UsbDevice()
{
    return &usbToken;
}

// RTLD_NEXT searches behind this library and so finds libudev's own function; a call by name would
// come back to the one here.
template <class Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

void* udev_device_new_from_devnum(void* context, char type, dev_t devnum)
{
    if (TheRecord().present && type == 'c' && devnum == TheRecord().devnum)
        return TtyDevice();
    return Next<void* (*)(void*, char, dev_t)>("udev_device_new_from_devnum")(context, type, devnum);
}

void* udev_device_unref(void* device)
{
    // A token was never allocated, so it must not reach the real unref, which would treat it as a
    // counted object.
    if (device == TtyDevice() || device == UsbDevice())
        return nullptr;
    return Next<void* (*)(void*)>("udev_device_unref")(device);
}

void* udev_device_get_parent(void* device)
{
    if (device == TtyDevice() || device == UsbDevice())
        return nullptr;
    return Next<void* (*)(void*)>("udev_device_get_parent")(device);
}

void* udev_device_get_parent_with_subsystem_devtype(void* device, const char* subsystem, const char* devtype)
{
    // The devtype is not looked at: asking for a "usb" parent is enough, provided a vendor was
    // given.
    if (device == TtyDevice())
        return !TheRecord().vendor.empty() && std::strcmp(subsystem, "usb") == 0 ? UsbDevice() : nullptr;
    if (device == UsbDevice())
        return nullptr;
    return Next<void* (*)(void*, const char*, const char*)>("udev_device_get_parent_with_subsystem_devtype")(
        device, subsystem, devtype);
}

const char* udev_device_get_driver(void* device)
{
    if (device == TtyDevice())
        return TheRecord().driver.c_str();
    if (device == UsbDevice())
        return "usb";
    return Next<const char* (*)(void*)>("udev_device_get_driver")(device);
}

const char* udev_device_get_subsystem(void* device)
{
    // Goes by the same vendor test as the parent lookup, so a tty said to be "usb-serial" also has
    // a USB parent.
    if (device == TtyDevice())
        return TheRecord().vendor.empty() ? "pnp" : "usb-serial";
    if (device == UsbDevice())
        return "usb";
    return Next<const char* (*)(void*)>("udev_device_get_subsystem")(device);
}

const char* udev_device_get_devnode(void* device)
{
    if (device == TtyDevice())
        return std::getenv("MODEM_LINES_PTY");
    if (device == UsbDevice())
        return nullptr;
    return Next<const char* (*)(void*)>("udev_device_get_devnode")(device);
}

const char* udev_device_get_sysattr_value(void* device, const char* name)
{
    if (device == TtyDevice())
        return nullptr;
    if (device == UsbDevice()) {
        const Record& record = TheRecord();
        if (std::strcmp(name, "idVendor") == 0)
            return record.vendor.c_str();
        if (std::strcmp(name, "idProduct") == 0)
            return record.product.c_str();
        // An empty name is answered as an attribute the device lacks.
        if (std::strcmp(name, "product") == 0)
            return record.productName.empty() ? nullptr : record.productName.c_str();
        return nullptr;
    }
    return Next<const char* (*)(void*, const char*)>("udev_device_get_sysattr_value")(device, name);
}

}  // extern "C"
