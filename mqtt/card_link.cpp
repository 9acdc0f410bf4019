/*
 * Holds the card's port and the outputs byte last read from it. Open, Read and Carry reach the
 * card's state through ReadBack, the one place that gives outputs_ a value, so a byte written does
 * not count until the card returns it. An AdapterStopped thrown during a read or write ends in
 * Stopped, which closes the port; the caller then has to Open again before the next Read or Carry.
 */
#include "card_link.h"

#include "hex_byte.h"
#include "journal.h"
#include "line_calls.h"
#include "port_name.h"

namespace mqtt {

void CardLink::Say(const std::string& words)
{
    // Compares with the latest words only: a failure that repeats is said once, but is said again
    // after a different line.
    if (words == said_)
        return;
    said_ = words;
    Journal(words);
}

void CardLink::Open()
{
    const CardOpening opening = OpenCard();
    if (opening.reach == CardReach::PortFailed) {
        Say(opening.words + "; trying again every few seconds");
        return;
    }
    if (opening.reach == CardReach::WriteOnly) {
        // The states come from the card's read-back, and there is none.
        CloseCard();
        Say(opening.words + "; relaycard-mqtt needs the read-back, so it leaves " + RelayPortName() +
            " closed and tries again every few seconds");
        return;
    }
    // Set before Read, because a failing Read closes the port and clears this; set afterwards, it
    // would mark a closed port as open.
    portOpen_ = true;
    clock_ = opening.clock;
    Read();
}

void CardLink::Stopped(const AdapterStopped& stopped)
{
    Say(RelayPortName() + " stopped answering (" + stopped.Failure().call + " failed: " + stopped.Failure().error +
        "): the adapter was unplugged or its driver failed; trying again every few seconds");
    Close();
}

// expects: bus idle; leaves: bus idle, or the port closed
void CardLink::ReadBack()
{
    const ReadOutcome read = ReadCard(clock_);
    if (!read.addressAcked) {
        // Goes offline but leaves the port open, so that a later Read can find the card again.
        outputs_.reset();
        Say("the card on " + RelayPortName() +
            " does not answer at address byte 0x71 - check its power and its wiring; reading it again every few "
            "seconds");
        return;
    }
    // outputs_ is empty after opening or a missed answer, so this speaks when the card comes
    // online, not at each read.
    if (!outputs_)
        Say(RelayPortName() + " is open and the card answered: outputs " + win32::ByteInHex(read.data));
    outputs_ = read.data;
}

void CardLink::Read()
{
    try {
        ReadBack();
    } catch (const AdapterStopped& stopped) {
        Stopped(stopped);
    }
}

void CardLink::Carry(const std::vector<Command>& commands)
{
    // Needs outputs_ filled: dereferencing an empty optional is undefined.
    std::uint8_t outputs = *outputs_;
    // Folds the commands into one byte: from 0x01, relay 2 ON gives 0x03, then relay 1 OFF gives
    // 0x02, and only 0x02 is written.
    for (const Command& command : commands)
        outputs = Applied(command, outputs);
    try {
        const WriteOutcome written = WriteCard(outputs, clock_);
        if (!written.addressAcked || !written.dataAcked)
            Journal("the card did not acknowledge the frame with " + win32::ByteInHex(outputs) +
                    "; its state is read back");
        ReadBack();
    } catch (const AdapterStopped& stopped) {
        Stopped(stopped);
    }
}

void CardLink::Close()
{
    CloseCard();
    portOpen_ = false;
    outputs_.reset();
}

}  // namespace mqtt
