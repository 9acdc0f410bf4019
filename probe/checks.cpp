#include "checks.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "address_scan.h"
#include "bus_timing.h"
#include "checked_frames.h"
#include "hex_byte.h"
#include "i2c.h"
#include "line_calls.h"
#include "open_failure.h"
#include "port_identity.h"
#include "port_name.h"
#include "printable_text.h"
#include "probe_output.h"
#include "program_end.h"
#include "relay_control.h"
#include "sda_read_back.h"

namespace {

using Clock = std::chrono::steady_clock;

// Enough line calls for a steady median, few enough to take well under a
// second on a USB adapter.
constexpr int kTimingRounds = 200;

enum class PortOutcome { Opened, ModeRefused, DidNotOpen };

// 1. OpenPort's false has two causes; PortHandle tells them apart.
PortOutcome CheckPort()
{
    if (OpenPort(RelayPortMode)) {
        SayLine("Port: " + RelayPortName() + " is open and took the mode " + RelayPortMode +
                ", with DTR and RTS under the program's control.");
        return PortOutcome::Opened;
    }
    if (PortHandle == INVALID_HANDLE_VALUE) {
        SayLine("Port: " + RelayPortName() + " did not open: " + WhyPortDidNotOpen(RelayPortPath()) +
                ". Check that the adapter is plugged in, that it is " + RelayPortName() +
                ", and that no other program has it open.");
        return PortOutcome::DidNotOpen;
    }
    SayLine("Port: " + RelayPortName() + " is open, but its driver refused the mode " + RelayPortMode +
            " (SetCommState failed). The relay program goes on with this handle and its line calls still reach "
            "the lines, so the checks go on.");
    return PortOutcome::ModeRefused;
}

// What the machine knows of the port, before any line call tells more.
void SayDevice(const std::optional<PortIdentity>& identity)
{
    if (!identity)
        return;
    const std::string port = identity->port == RelayPortName()
                                 ? RelayPortName()
                                 : RelayPortName() + " (" + win32::PrintableText(identity->port) + ")";
    if (identity->driver.empty() && identity->name.empty())
        SayLine("Device: " + port +
                " has no device record (a pseudo-terminal, or a port the system does not "
                "manage), so its driver is not known.");
    else
        SayLine("Device: " + port + ": " + IdentityText(*identity) + ".");
}

// 2. The first line calls on the port: the bus put idle as the relay program
// puts it after its open (I2CIdle: clock first), and CTS asked of the port
// itself, since ReadSDA reads a dead port as "released". A port may do one
// kind of call and not the other.
// leaves: bus idle
// "DTR and RTS", "DTR" or "RTS": the lines the port would not set; empty for none.
std::string RefusedLines(bool dtrSet, bool rtsSet)
{
    if (!dtrSet && !rtsSet)
        return "DTR and RTS";
    if (!dtrSet)
        return "DTR";
    return rtsSet ? std::string() : "RTS";
}

bool CheckModemLines()
{
    // Both are tried, so the words name the line that is refused; the first refusal is the one told.
    LineCallFailure refused;
    const bool rtsSet = TryEscape(SETRTS, refused);
    LineCallFailure dtrRefused;
    const bool dtrSet = TryEscape(SETDTR, dtrRefused);
    if (rtsSet && !dtrSet)
        refused = dtrRefused;
    const std::string refusedLines = RefusedLines(dtrSet, rtsSet);
    DWORD status = 0;
    LineCallFailure unreadable;
    if (!TryModemStatus(status, unreadable)) {
        SayLine("Modem status: " + RelayPortName() + " cannot report CTS, so the bus cannot be read back; " +
                unreadable.call + " fails: " + unreadable.error +
                ". A pseudo-terminal or a port without modem "
                "lines does this: put the adapter on a serial port with DTR, RTS and CTS.");
        return false;
    }
    if (!refusedLines.empty()) {
        SayLine("Modem status: " + RelayPortName() + " reports CTS, but its driver refuses to set " + refusedLines +
                ", so the bus cannot be driven and no relay can be switched through this adapter; " + refused.call +
                " fails: " + refused.error +
                ". USB CDC ACM adapters with the control-line quirk do this: use an "
                "adapter whose driver sets DTR and RTS.");
        return false;
    }
    SayLine("Modem status: " + RelayPortName() + " reports its modem lines; with the bus idle CTS is " +
            ((status & MS_CTS_ON) != 0 ? "on (SDA high)." : "off (SDA low)."));
    return true;
}

// 3. The lag is what the bus master does not allow for: it reads CTS once,
// one line call after SCL rose.
// expects: bus idle; leaves: bus idle. The clock the card check needs, or nothing.
std::optional<BusClock> CheckSdaReadBack(const std::string& driver, bool deviceOfThisMachine)
{
    // A bridge that caches CTS still shows the open's own line moves for as
    // long as its lag, and a change measured then would show early: a port of
    // this machine may be one, so its lines are left still that long first.
    if (deviceOfThisMachine)
        std::this_thread::sleep_for(kLongestCtsLag);
    const SdaReadBack readBack = JudgeSdaReadBack();
    const std::string follows =
        "SDA read-back: with SCL low, CTS reads SDA low when DTR pulls it low and high when DTR releases it";
    switch (readBack.following) {
    case CtsFollowing::AtOnce:
        SayLine(follows + "; it shows each change at the first read, " + DurationText(readBack.lag) + " after it.");
        return readBack.clock;
    case CtsFollowing::Late: {
        const std::string cached =
            CtsReportOf(driver) == CtsReport::Cached
                ? ", as the driver " + win32::PrintableText(driver) + " answers from the status its chip last sent"
                : std::string();
        SayLine(follows + ", but a change shows on CTS only after " + DurationText(readBack.lag) + " (" +
                std::to_string(readBack.reads) + " reads)" + cached +
                ": longer than one line call, so the relay program reads the card's acknowledge from a stale "
                "CTS. Relays still switch (the program does not act on the acknowledge); the card check below waits "
                "for CTS to settle before each sample.");
        return readBack.clock;
    }
    case CtsFollowing::StaysOn:
        if (CtsReportOf(driver) == CtsReport::AlwaysOn)
            SayLine("SDA read-back: CTS stays on whatever DTR does, and the driver " + win32::PrintableText(driver) +
                    " reports CTS on whatever the line does: this adapter cannot read SDA back, so neither the card's "
                    "acknowledge nor the card can be checked through it. Relays can still be switched: the relay "
                    "program does not act on the acknowledge.");
        else
            SayLine("SDA read-back: DTR pulled SDA low but CTS still reads high: CTS is not wired to SDA, or DTR does "
                    "not reach SDA, or the adapter reports CTS always on (USB CDC ACM adapters do). Check the "
                    "adapter's wiring.");
        return std::nullopt;
    case CtsFollowing::Inverted:
        SayLine("SDA read-back: CTS reads the opposite of SDA (high when DTR pulls SDA low, low when it releases "
                "it): the adapter inverts CTS or DTR. Use an adapter wired as set/on = high.");
        return std::nullopt;
    case CtsFollowing::StaysOff:
        SayLine("SDA read-back: DTR released SDA but CTS still reads low: CTS is not wired to SDA, SDA has no "
                "pull-up, or a device or a short holds SDA low. Check the wiring and the pull-up, then unplug the "
                "bus's devices one at a time.");
        return std::nullopt;
    }
    return std::nullopt;
}

void SayAddressTable(const std::vector<std::uint8_t>& asked, const std::vector<std::uint8_t>& answered)
{
    for (const std::string& row : AddressTable(asked, answered))
        SayLine(row);
}

// 4. Address-only frames: no data byte, so no relay moves on any card.
// expects: bus idle; leaves: bus idle
bool CheckCard(const BusClock& clock)
{
    const std::string slowClock = clock.ctsSettle.count() == 0
                                      ? std::string()
                                      : ", asked with the probe's slow clock, which waits " +
                                            DurationText(clock.ctsSettle) + " for CTS before each acknowledge";
    if (AddressAnswers(RelayCardAddress, clock)) {
        SayLine("Card: the relay card answers at address byte " + win32::ByteInHex(RelayCardAddress) +
                " (only its address was sent; no relay moved)" + slowClock + ".");
        return true;
    }
    std::vector<std::uint8_t> others;
    for (std::uint8_t addressByte : ExpanderAddressBytes())
        if (addressByte != RelayCardAddress)
            others.push_back(addressByte);
    const std::vector<std::uint8_t> answered = AnsweringAmong(others, clock);

    const std::string nothing = "Card: nothing answers at address byte " + win32::ByteInHex(RelayCardAddress);
    if (answered.empty()) {
        SayLine(nothing + ", nor at 0x40 to 0x4E or 0x72 to 0x7E" + slowClock +
                ". Check the card's power, its address straps and that RTS reaches SCL.");
    } else {
        SayLine(nothing + slowClock + "; " + (answered.size() == 1 ? "a device answers at " : "devices answer at ") +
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
    std::string line = "Timing: a line write takes " + DurationText(timing.lineWrite) + " and a CTS read " +
                       DurationText(timing.lineRead) + " (medians of " + std::to_string(timing.rounds) +
                       " each), so a relay frame of " + std::to_string(kFrameLineWrites + kFrameLineReads) +
                       " calls takes " + DurationText(timing.frame) + " and SCL runs at about " +
                       RateText(timing.sclRate);
    if (timing.sclRate > kStandardModeHertz)
        line += ": faster than the 100 kHz of standard-mode I2C that 8-bit expanders of this kind are made for. "
                "The bus timing is the system's own (the 60-count BusDelay and the call latency) and is not changed "
                "here.";
    else
        line += ".";
    SayLine(line);
}

// Between two checks, a stop signal ends the run: the bus is idle there.
bool StopAsked(ChecksRun& run, const char* checkDone)
{
    run.lastCheck = checkDone;
    return StopSignal != 0;
}

void ChecksOnOpenPort(ChecksRun& run, const std::optional<PortIdentity>& identity)
{
    const std::string driver = identity ? identity->driver : std::string();
    if (StopAsked(run, "Device"))
        return;
    if (!CheckModemLines()) {
        run.status = ProbeStatus::BusNotReadable;
        return;
    }
    if (StopAsked(run, "Modem status"))
        return;
    const std::optional<BusClock> clock = CheckSdaReadBack(driver, identity.has_value());
    if (!clock) {
        run.status = ProbeStatus::BusNotReadable;
        return;
    }
    if (StopAsked(run, "SDA read-back"))
        return;
    if (!CheckCard(*clock)) {
        run.status = ProbeStatus::NoCardAtAddress;
        return;
    }
    if (StopAsked(run, "Card"))
        return;
    ReportTiming();
    run.lastCheck = "Timing";
    run.status = ProbeStatus::CardAnswered;
}

}  // namespace

ChecksRun RunChecks()
{
    ChecksRun run;
    run.lastCheck = "Port";
    if (CheckPort() == PortOutcome::DidNotOpen) {
        run.status = ProbeStatus::PortFailed;
        return run;
    }
    const std::optional<PortIdentity> identity = IdentityOfCom2();
    SayDevice(identity);
    try {
        ChecksOnOpenPort(run, identity);
    } catch (const AdapterStopped& stopped) {
        SayLine("Adapter: " + RelayPortName() + " stopped answering; " + stopped.Failure().call +
                " failed: " + stopped.Failure().error +
                ". The adapter was unplugged or its driver failed; nothing can be said of the wiring or the card. "
                "Plug it in again and run the probe once more.");
        run.status = ProbeStatus::PortFailed;
    }
    ClosePort();
    return run;
}
