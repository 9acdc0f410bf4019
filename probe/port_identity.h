// What the machine itself knows of a serial port, asked without opening it:
// udev on Linux, SetupAPI and the registry on Windows. Opening another
// device's port toggles its lines (a board on it may reset), so nothing here opens one.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct PortIdentity {
    std::string port;        // "/dev/ttyUSB0", "COM3"
    std::string kind;        // "USB serial bridge", "on-board serial port", ...; empty when not known
    std::string driver;      // "ftdi_sio", "cdc_acm", "usbser"; empty when not known
    std::string usbId;       // "1a86:7523"; empty for no USB device
    std::string usbProduct;  // "USB Serial"
    std::string usbMaker;    // the manufacturer string
    std::string name;        // Windows's friendly name
};

// "USB serial bridge, driver ch341-uart (1a86:7523 "USB Serial")", made of what is known.
std::string IdentityText(const PortIdentity& identity);

// What a driver is known to do with the lines the bus needs.
enum class CtsReport { Live, Cached, AlwaysOn };
CtsReport CtsReportOf(const std::string& driver);

// The port behind COM2, when COM2 is a real port: nullopt for the simulated card.
// A port the machine has no record of comes back with only its name.
std::optional<PortIdentity> IdentityOfCom2();

// The serial ports of this machine, in the system's order; placeholders of
// the 8250 driver with no UART behind them are left out. When the system
// could not be asked (no /sys, no descriptor left), problem says why, in
// words that follow "cannot list the serial ports: ".
std::vector<PortIdentity> SerialPorts(std::string& problem);
