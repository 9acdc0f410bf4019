// The relay card on COM2 for a program beside the window: the port opened as
// the window opens it, judged once for what it can confirm, then frames whose
// every line call is checked.
//
//   OpenCard    InitRelayPort (OpenPort(RelayPortMode) + I2CIdle), the modem
//               lines tried, then the SDA read-back judged, all before any frame
//   WriteCard   start, 0x70, data, stop: the relay frame the window sends
//   ReadCard    start, 0x71, the card's eight pins, not-acknowledge, stop
//   CloseCard   ClosePort if the port opened: its settings come back
//
// WriteCard and ReadCard throw AdapterStopped (line_calls.h) when the adapter
// stops answering; the caller closes the card then as on any other path.
#pragma once

#include <cstdint>
#include <string>

#include "checked_frames.h"

enum class CardReach {
    Readable,    // COM2 open, DTR/RTS and CTS work, CTS follows SDA: frames confirmed by acknowledge and read-back
    WriteOnly,   // COM2 open and DTR/RTS work, but SDA cannot be read back (CTS always on, not wired,
                 // no modem status): frames go out unconfirmed
    PortFailed,  // COM2 did not open, DTR/RTS refused, or the adapter stopped answering; the port is closed again
};

struct CardOpening {
    CardReach reach = CardReach::PortFailed;
    std::string words;  // one line, no full stop at its end: why, for the user or the journal
    BusClock clock;     // for WriteCard and ReadCard: the slow clock where CTS follows late
};

// leaves: bus idle, or the port closed (PortFailed)
CardOpening OpenCard();

// expects: bus idle; leaves: bus idle
WriteOutcome WriteCard(std::uint8_t data, const BusClock& clock);
ReadOutcome ReadCard(const BusClock& clock);

// Safe to call on every path, more than once, and after a PortFailed opening.
void CloseCard();
