#include "checks.h"

#include <cctype>
#include <string>
#include <vector>

#include "address_scan.h"
#include "bus_timing.h"
#include "i2c.h"
#include "open_failure.h"
#include "probe_output.h"
#include "relay_control.h"

namespace {

// Enough line calls for a steady median, few enough to take well under a
// second on a USB adapter.
constexpr int kTimingRounds = 200;

enum class PortOutcome { Opened, ModeRefused, DidNotOpen };

// "com2", as the bus driver takes it from the mode string.
std::string DeviceName()
{
    const std::string mode = RelayPortMode;
    return mode.substr(0, mode.find(':'));
}

// "COM2", as the user knows it.
std::string PortName()
{
    std::string name = DeviceName();
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// 1. OpenPort's false has two causes; PortHandle tells them apart.
PortOutcome CheckPort()
{
    if (OpenPort(RelayPortMode)) {
        SayLine("Port: " + PortName() + " is open and took the mode " + RelayPortMode +
                ", with DTR and RTS under the program's control.");
        return PortOutcome::Opened;
    }
    if (PortHandle == INVALID_HANDLE_VALUE) {
        SayLine("Port: " + PortName() + " did not open: " + WhyPortDidNotOpen("\\\\.\\" + DeviceName()) +
                ". Check that the adapter is plugged in, that it is " + PortName() +
                ", and that no other program has it open.");
        return PortOutcome::DidNotOpen;
    }
    SayLine("Port: " + PortName() + " is open, but its driver refused the mode " + RelayPortMode +
            " (SetCommState failed). The relay program goes on with this handle and its line calls still reach "
            "the lines, so the checks go on.");
    return PortOutcome::ModeRefused;
}

// 2. Asked of the port itself: ReadSDA reads a dead port as "released".
// expects: bus idle
bool CheckModemStatus()
{
    DWORD status = 0;
    if (GetCommModemStatus(PortHandle, &status) == FALSE) {
        SayLine("Modem status: " + PortName() +
                " cannot report CTS (GetCommModemStatus fails), so the bus cannot be read back. A pseudo-terminal "
                "or a port without modem lines does this: put the adapter on a serial port with DTR, RTS and CTS.");
        return false;
    }
    SayLine("Modem status: " + PortName() + " reports its modem lines; with the bus idle CTS is " +
            ((status & MS_CTS_ON) != 0 ? "on (SDA high)." : "off (SDA low)."));
    return true;
}

// 3. SDA moves only while SCL is low, so no device sees a start or a stop.
// expects: bus idle; leaves: bus idle
bool CheckSdaReadBack()
{
    SetSCL(false);
    SetSDA(false);
    const bool followsLow = !ReadSDA();
    SetSDA(true);
    const bool followsHigh = ReadSDA();
    SetSCL(true);

    if (followsLow && followsHigh) {
        SayLine("SDA read-back: with SCL low, CTS reads SDA low when DTR pulls it low and high when DTR releases it.");
        return true;
    }
    if (!followsLow && !followsHigh) {
        SayLine("SDA read-back: CTS reads the opposite of SDA (high when DTR pulls SDA low, low when it releases "
                "it): the adapter inverts CTS or DTR. Use an adapter wired as set/on = high.");
    } else if (!followsLow) {
        SayLine("SDA read-back: DTR pulled SDA low but CTS still reads high: CTS is not wired to SDA, or DTR does "
                "not reach SDA. Check the adapter's wiring.");
    } else {
        SayLine("SDA read-back: DTR released SDA but CTS still reads low: CTS is not wired to SDA, SDA has no "
                "pull-up, or a device or a short holds SDA low. Check the wiring and the pull-up, then unplug the "
                "bus's devices one at a time.");
    }
    return false;
}

void SayAddressTable(const std::vector<std::uint8_t>& asked, const std::vector<std::uint8_t>& answered)
{
    for (const std::string& row : AddressTable(asked, answered))
        SayLine(row);
}

// 4. Address-only frames: no data byte, so no relay moves on any card.
// expects: bus idle; leaves: bus idle
bool CheckCard()
{
    if (AddressAnswers(RelayCardAddress)) {
        SayLine("Card: the relay card answers at address byte " + AddressByteText(RelayCardAddress) +
                " (only its address was sent; no relay moved).");
        return true;
    }
    std::vector<std::uint8_t> others;
    for (std::uint8_t addressByte : ExpanderAddressBytes())
        if (addressByte != RelayCardAddress)
            others.push_back(addressByte);
    const std::vector<std::uint8_t> answered = AnsweringAmong(others);

    const std::string nothing = "Card: nothing answers at address byte " + AddressByteText(RelayCardAddress);
    if (answered.empty()) {
        SayLine(nothing + ", nor at 0x40 to 0x4E or 0x72 to 0x7E. Check the card's power, its address straps and "
                          "that RTS reaches SCL.");
    } else {
        SayLine(nothing + "; " + (answered.size() == 1 ? "a device answers at " : "devices answer at ") +
                AddressListText(answered) + "; the card's address straps may differ (0x70 wants A2, A1 and A0 low).");
    }
    SayAddressTable(ExpanderAddressBytes(), answered);
    return false;
}

// 5. The bus runs as fast as the line calls allow; it is said, not changed.
// expects: bus idle; leaves: bus idle
void ReportTiming()
{
    const BusTiming timing = MeasureBusTiming(kTimingRounds);
    std::string line = "Timing: a line call takes " + DurationText(timing.lineCall) + " (median of " +
                       std::to_string(timing.calls) + " calls), so a relay frame of " +
                       std::to_string(kFrameLineWrites + kFrameLineReads) + " calls takes " +
                       DurationText(timing.frame) + " and SCL runs at about " + RateText(timing.sclRate);
    if (timing.sclRate > kStandardModeHertz)
        line += ": faster than the 100 kHz of standard-mode I2C that 8-bit expanders of this kind are made for. "
                "The bus timing is the system's own (the 60-count BusDelay and the call latency) and is not changed "
                "here.";
    else
        line += ".";
    SayLine(line);
}

ProbeStatus ChecksOnOpenPort()
{
    I2CIdle();  // as the relay program leaves the bus after its open
    if (!CheckModemStatus())
        return ProbeStatus::BusNotReadable;
    if (!CheckSdaReadBack())
        return ProbeStatus::BusNotReadable;
    if (!CheckCard())
        return ProbeStatus::NoCardAtAddress;
    ReportTiming();
    return ProbeStatus::CardAnswered;
}

}  // namespace

ProbeStatus RunChecks()
{
    if (CheckPort() == PortOutcome::DidNotOpen)
        return ProbeStatus::PortDidNotOpen;
    const ProbeStatus status = ChecksOnOpenPort();
    ClosePort();
    return status;
}
