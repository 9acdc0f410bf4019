/*
 * Answers the modem-line requests from the simulated bus. Raise, Lower and SetTo work out the
 * level wanted for both lines and leave the moving to Drive, which then tells cts_ the new CTS
 * level for Lines to report. The adapter itself holds the present DTR and RTS.
 */
#include "wired_port.h"

#include <sys/ioctl.h>

namespace modem_lines {

namespace {

std::unique_ptr<sim::RelayCard> CardOn(sim::I2cBus& bus, const Setup& setup)
{
    if (!setup.cardAddressByte)
        return nullptr;
    auto card = std::make_unique<sim::RelayCard>(bus, *setup.cardAddressByte);
    card->HoldPinsLow(setup.pinsHeldLow);
    return card;
}

}  // namespace

WiredPort::WiredPort(const Setup& setup)
    : cts_(setup.cts, setup.ctsCache), busTrace_(std::make_unique<BusTrace>(bench_.bus, setup.busTracePath))
{
    bench_.card = CardOn(bench_.bus, setup);
    if (bench_.card)
        latchLog_ = std::make_unique<CardLatchLog>(*bench_.card, setup.reportPath);
    // Without this first level, a wired CTS would read on until the first Drive, whatever the
    // adapter says.
    cts_.Saw(adapter_.Cts());
}

int WiredPort::Lines() const
{
    int lines = 0;
    if (adapter_.Dtr())
        lines |= TIOCM_DTR;
    if (adapter_.Rts())
        lines |= TIOCM_RTS;
    if (cts_.Reported())
        lines |= TIOCM_CTS;
    return lines;
}

void WiredPort::Raise(int lines)
{
    Drive(adapter_.Dtr() || (lines & TIOCM_DTR) != 0, adapter_.Rts() || (lines & TIOCM_RTS) != 0);
}

void WiredPort::Lower(int lines)
{
    Drive(adapter_.Dtr() && (lines & TIOCM_DTR) == 0, adapter_.Rts() && (lines & TIOCM_RTS) == 0);
}

void WiredPort::SetTo(int lines)
{
    Drive((lines & TIOCM_DTR) != 0, (lines & TIOCM_RTS) != 0);
}

// One call may move both lines; a UART moves them one after the other. SCL
// falls first and rises last, so SDA never moves while the clock is high.
void WiredPort::Drive(bool dtr, bool rts)
{
    // From both on to both off this gives RTS 0, DTR 0; back again, DTR 1, RTS 1. If RTS stays on,
    // DTR moves alone, which is how I2C makes a start or a stop.
    if (!rts && adapter_.Rts()) {
        adapter_.SetRts(false);
        lineLog_.Moved("RTS", false);
    }
    if (dtr != adapter_.Dtr()) {
        adapter_.SetDtr(dtr);
        lineLog_.Moved("DTR", dtr);
    }
    if (rts && !adapter_.Rts()) {
        adapter_.SetRts(true);
        lineLog_.Moved("RTS", true);
    }
    cts_.Saw(adapter_.Cts());
}

}  // namespace modem_lines
