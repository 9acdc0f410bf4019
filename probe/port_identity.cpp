#include "port_identity.h"

#include "printable_text.h"

namespace {

// Linux's 8250 driver takes the name "serial" on the pnp and PCI buses, which
// tells a user little; its kernel messages and every guide call it the 8250.
// (Windows's "Serial" service is a driver of its own.)
std::string DriverText(const std::string& driver)
{
    const std::string text = win32::PrintableText(driver);
    return driver == "serial" ? text + " (8250)" : text;
}

}  // namespace

std::string IdentityText(const PortIdentity& identity)
{
    // Appended piece by piece: MinGW's g++ 12 at -O3 warns falsely on "..." + std::string.
    std::string text;
    if (!identity.name.empty()) {
        text += '"';
        text += win32::PrintableText(identity.name);
        text += "\", ";
    }
    text += identity.kind.empty() ? "a serial port" : identity.kind;
    if (!identity.driver.empty())
        text += ", driver " + DriverText(identity.driver);
    if (!identity.usbId.empty()) {
        text += " (";
        text += identity.usbId;
        if (!identity.usbProduct.empty()) {
            text += " \"";
            text += win32::PrintableText(identity.usbProduct);
            text += '"';
        }
        if (!identity.usbMaker.empty()) {
            text += " by \"";
            text += win32::PrintableText(identity.usbMaker);
            text += '"';
        }
        text += ')';
    }
    return text;
}

// From the drivers' own source: pl2303 and ch341 answer TIOCMGET from the
// status their chip last sent in an interrupt packet; cdc_acm sets CTS in
// every answer, and Windows's usbser.sys assumes it on.
CtsReport CtsReportOf(const std::string& driver)
{
    if (driver == "cdc_acm" || driver == "usbser")
        return CtsReport::AlwaysOn;
    if (driver == "pl2303" || driver == "ch341" || driver == "ch341-uart")
        return CtsReport::Cached;
    return CtsReport::Live;
}
