#include "card_commands.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "hex_byte.h"
#include "line_calls.h"
#include "port_name.h"
#include "program_end.h"
#include "relay_control.h"
#include "stoppable_wait.h"

namespace {

constexpr auto kCountingTick = std::chrono::milliseconds(500);  // the window's timer

// A frame that tells nothing can be trusted after it: the command ends with status 1.
struct CardFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool NeedsReadBack(Verb verb)
{
    return verb == Verb::On || verb == Verb::Off || verb == Verb::Pulse || verb == Verb::Status;
}

const char* VerbName(Verb verb)
{
    switch (verb) {
    case Verb::Set: return "set";
    case Verb::On: return "on";
    case Verb::Off: return "off";
    case Verb::Byte: return "byte";
    case Verb::Status: return "status";
    case Verb::Pulse: return "pulse";
    case Verb::Count: return "count";
    }
    return "this command";
}

std::uint8_t RelayMask(const std::vector<int>& relays)
{
    std::uint8_t mask = 0;
    for (int relay : relays)
        mask = static_cast<std::uint8_t>(mask | 1u << (relay - 1));
    return mask;
}

class CommandRun {
public:
    CommandRun(const CardOpening& opening, const ReportSink& report)
        : clock_(opening.clock), readable_(opening.reach == CardReach::Readable), opening_(opening), report_(report)
    {
    }

    // expects: bus idle; leaves: bus idle
    std::uint8_t ReadHeld(const char* whenNot)
    {
        const ReadOutcome read = ReadCard(clock_);
        if (!read.addressAcked)
            throw CardFailed(std::string("the card did not acknowledge its read address byte 0x71, ") + whenNot +
                             " - check that the card is powered and on the bus (relaycard-probe looks for it)");
        return read.data;
    }

    // The frame, then the card read back: what it holds is said, and kept
    // against what was sent. expects: bus idle; leaves: bus idle
    void WriteAndReadBack(std::uint8_t data)
    {
        writeBegun_ = true;
        const WriteOutcome write = WriteCard(data, clock_);
        ++end_.framesSent;
        if (!readable_) {
            report_({data, std::nullopt});
            Worsen(2, win32::ByteInHex(data) + " was sent but is not confirmed: " + opening_.words);
            return;
        }
        if (!write.addressAcked)
            throw CardFailed("the card did not acknowledge its address byte 0x70, so the relays may not have moved" +
                             PulseLeft() +
                             " - check that the card is powered and on the bus (relaycard-probe looks for it)");
        if (!write.dataAcked)
            throw CardFailed("the card acknowledged its address but not the data byte " + win32::ByteInHex(data) +
                             ", so the relays may not have moved" + PulseLeft() + " - check the card and its wiring");
        if (undoing_)
            pulsedRelay_.reset();
        unconfirmed_ = data;
        const std::uint8_t held = ReadHeld(("so " + win32::ByteInHex(data) + " was sent but is not confirmed").c_str());
        unconfirmed_.reset();
        report_({data, held});
        if (held != data)
            Worsen(3, "sent " + win32::ByteInHex(data) + " and the card acknowledged it, but it holds " +
                          win32::ByteInHex(held) +
                          ": an output is held low from outside, or another program writes to the card");
    }

    void Status() { report_({std::nullopt, ReadHeld("so what it holds is not known")}); }

    void Change(const std::vector<int>& relays, bool on)
    {
        const std::uint8_t held = ReadHeld("so nothing was sent");
        const std::uint8_t mask = RelayMask(relays);
        if (StopSignal == 0)
            WriteAndReadBack(static_cast<std::uint8_t>(on ? held | mask : held & ~mask));
    }

    // The relays named on, the others off, outputs 3 to 7 written 0: the send button's frame.
    void Set(const std::vector<int>& relays)
    {
        for (int bit = 0; bit < 3; ++bit) {
            if (std::find(relays.begin(), relays.end(), bit + 1) != relays.end())
                SetRelayBit(bit);
            else
                ClearRelayBit(bit);
        }
        WriteAndReadBack(RelayByte);
    }

    // On for the length, then the byte the card held before, also after a stop signal.
    void Pulse(int relay, std::chrono::milliseconds length)
    {
        const std::uint8_t held = ReadHeld("so nothing was sent");
        if (StopSignal != 0)
            return;
        const auto until = std::chrono::steady_clock::now() + length;
        pulsedRelay_ = relay;
        WriteAndReadBack(static_cast<std::uint8_t>(held | RelayMask({relay})));
        WaitUnlessStopped(until);
        undoing_ = true;
        WriteAndReadBack(held);
    }

    // From the first value at once, one value a tick; the tick times are kept
    // from the start, so a slow frame does not shift the ones after it.
    void Count(int from, std::optional<long> frames, const std::function<bool()>& outputFine)
    {
        Counter = from;
        const auto start = std::chrono::steady_clock::now();
        for (long frame = 0; !frames || frame < *frames; ++frame) {
            if (!WaitUnlessStopped(start + frame * kCountingTick))
                return;
            WriteAndReadBack(static_cast<std::uint8_t>(Counter & 0xFF));
            // The pattern's step after its frame, as the window's timer makes it.
            Counter = Counter + 1;
            if (Counter == 255)
                Counter = 0;
            if (!outputFine())
                return;
        }
    }

    void Fail(const std::string& words) { end_ = {1, words, end_.framesSent}; }

    void FailStopped(const AdapterStopped& stopped)
    {
        std::string what = ", so the relays may not have moved";
        if (unconfirmed_)
            what = ", after the card acknowledged " + win32::ByteInHex(*unconfirmed_) + " and before it was read back";
        else if (!writeBegun_)
            what = ", before anything was sent: the relays have not moved";
        else if (undoing_)
            what = ", before the pulse was undone";
        Fail(RelayPortName() + " stopped answering (" + stopped.Failure().call + " failed: " + stopped.Failure().error +
             "): the adapter was unplugged or its driver failed" + what + PulseLeft() +
             " - plug it in again and look with relaycard-probe");
    }
    const CommandEnd& End() const { return end_; }

private:
    // A pulse that went out and was not undone with an acknowledged frame.
    std::string PulseLeft() const
    {
        return pulsedRelay_ ? ", and relay " + std::to_string(*pulsedRelay_) + " may be left on from the pulse" : "";
    }

    // The first word of the worst status stays.
    void Worsen(int status, const std::string& words)
    {
        if (status > end_.status)
            end_ = {status, words, end_.framesSent};
    }

    BusClock clock_;
    bool readable_;
    const CardOpening& opening_;
    const ReportSink& report_;
    CommandEnd end_;
    std::optional<std::uint8_t> unconfirmed_;  // written and acknowledged, not yet read back
    bool writeBegun_ = false;                  // before it, only reads went out: no relay moved
    std::optional<int> pulsedRelay_;           // from the pulse's frame until its undo is acknowledged
    bool undoing_ = false;
};

void Run(CommandRun& run, const CtlRequest& request, const std::function<bool()>& outputFine)
{
    // A stop while the port was opened: no frame at all.
    if (StopSignal != 0)
        return;
    switch (request.verb) {
    case Verb::Set: run.Set(request.relays); return;
    case Verb::On: run.Change(request.relays, true); return;
    case Verb::Off: run.Change(request.relays, false); return;
    case Verb::Byte: run.WriteAndReadBack(request.byte); return;
    case Verb::Status: run.Status(); return;
    case Verb::Pulse: run.Pulse(request.relays.front(), request.pulseLength); return;
    case Verb::Count: run.Count(request.countFrom, request.countFrames, outputFine); return;
    }
}

}  // namespace

CommandEnd RunCommand(const CtlRequest& request, const CardOpening& opening, const ReportSink& report,
                      const std::function<bool()>& outputFine)
{
    if (opening.reach != CardReach::Readable && NeedsReadBack(request.verb))
        return {
            2, std::string(VerbName(request.verb)) + " needs the card read back, so nothing was sent: " + opening.words,
            0};
    CommandRun run(opening, report);
    try {
        Run(run, request, outputFine);
    } catch (const CardFailed& failed) {
        run.Fail(failed.what());
    } catch (const AdapterStopped& stopped) {
        run.FailStopped(stopped);
    }
    return run.End();
}
