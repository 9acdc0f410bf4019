/*
 * Opens the relay port, decides once whether the card's answers can be seen through CTS, and hands
 * frames to the checked frame calls. OpenCard comes first: the clock in its result goes to
 * WriteCard and ReadCard, since nothing here remembers it. The port is shared state in PortHandle,
 * and a PortFailed result is returned only after CloseCard has reset it. An adapter that stops
 * during opening becomes such a result, while one that stops during a frame throws through to the
 * caller.
 */
#include "card_session.h"

#include "figure_text.h"
#include "i2c.h"
#include "line_calls.h"
#include "open_failure.h"
#include "port_name.h"
#include "relay_control.h"
#include "sda_read_back.h"

namespace {

// The write address with the read bit.
constexpr std::uint8_t kCardReadAddress = RelayCardAddress | 1;

CardOpening Failed(std::string words)
{
    CloseCard();
    return {CardReach::PortFailed, std::move(words), {}};
}

CardOpening WriteOnly(const std::string& why)
{
    // The port stays open here, and the empty clock means a zero ctsSettle, so frames run without
    // waiting for CTS.
    return {CardReach::WriteOnly,
            RelayPortName() + " " + why +
                ", so SDA cannot be read back: frames go out unconfirmed and the card's "
                "outputs cannot be read - relaycard-probe checks the adapter",
            {}};
}

CardOpening Judged(const SdaReadBack& readBack)
{
    switch (readBack.following) {
    case CtsFollowing::AtOnce:
        return {CardReach::Readable,
                RelayPortName() + ": CTS follows SDA, so frames are confirmed by the card's acknowledge and read-back",
                readBack.clock};
    case CtsFollowing::Late:
        // The wait is twice the measured lag, capped at kLongestCtsLag: a lag of 3 ms gives 6 ms,
        // one of 60 ms gives 100 ms.
        return {CardReach::Readable,
                RelayPortName() + ": CTS follows SDA after " + DurationText(readBack.lag) + ", so each sample waits " +
                    DurationText(readBack.clock.ctsSettle) +
                    " for it; frames are confirmed by the card's acknowledge and read-back",
                readBack.clock};
    case CtsFollowing::StaysOn:
        return WriteOnly("reports CTS on whatever DTR does (CTS not wired to SDA, or a driver that reports it "
                         "always on, as cdc_acm does)");
    case CtsFollowing::StaysOff:
        return WriteOnly("reports CTS off whatever DTR does (CTS not wired to SDA, SDA without its pull-up, or SDA "
                         "held low)");
    case CtsFollowing::Inverted: return WriteOnly("reports CTS the opposite of SDA (the adapter inverts CTS or DTR)");
    }
    return WriteOnly("reports CTS in no way known");
}

// The first line calls on the port: the lines set as I2CIdle sets them, then CTS asked.
// expects: bus idle; leaves: bus idle
CardOpening JudgedOpenPort()
{
    LineCallFailure refused;
    // SCL goes high before SDA, and the first refusal skips the second call, so refused describes
    // the call that failed.
    if (!TryEscape(SETRTS, refused) || !TryEscape(SETDTR, refused))
        return Failed(RelayPortName() + " refuses to set DTR and RTS (" + refused.call + " fails: " + refused.error +
                      "), so the bus cannot be driven: use an adapter whose driver sets DTR and RTS");
    DWORD status = 0;
    LineCallFailure unreadable;
    // Only whether the call works matters here; the CTS level in status is judged afterwards,
    // against a moving SDA.
    if (!TryModemStatus(status, unreadable))
        return WriteOnly("cannot report CTS (" + unreadable.call + " fails: " + unreadable.error + ")");
    return Judged(JudgeSdaReadBack());
}

}  // namespace

CardOpening OpenCard()
{
    // Must precede the first checked call: a flag left from an earlier opening would turn a plain
    // refusal into AdapterStopped.
    ForgetLineCallsWorked();
    InitRelayPort();
    // OpenPort's false has two causes: a refused mode leaves a handle whose
    // line calls still reach the lines, as the window goes on with it.
    if (PortHandle == INVALID_HANDLE_VALUE)
        return Failed(RelayPortName() + " did not open: " + WhyPortDidNotOpen(RelayPortPath()) +
                      " - check that the adapter is plugged in, that it is " + RelayPortName() +
                      ", and that no other program has it open");
    try {
        return JudgedOpenPort();
    } catch (const AdapterStopped& stopped) {
        return Failed(RelayPortName() + " stopped answering (" + stopped.Failure().call + " failed: " +
                      stopped.Failure().error + "): the adapter was unplugged or its driver failed - plug it in again");
    }
}

WriteOutcome WriteCard(std::uint8_t data, const BusClock& clock)
{
    return WriteFrame(RelayCardAddress, data, clock);
}

ReadOutcome ReadCard(const BusClock& clock)
{
    return ReadFrame(kCardReadAddress, clock);
}

void CloseCard()
{
    if (PortHandle != 0 && PortHandle != INVALID_HANDLE_VALUE)
        ClosePort();
    // A failed open leaves INVALID_HANDLE_VALUE, which skips ClosePort, so the handle is zeroed
    // here for both cases.
    PortHandle = 0;
    PortOpen = false;
}
