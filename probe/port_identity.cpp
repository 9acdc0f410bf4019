#include "port_identity.h"

#include "printable_text.h"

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
        text += ", driver " + win32::PrintableText(identity.driver);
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
