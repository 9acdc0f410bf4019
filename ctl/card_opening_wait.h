// --wait: COM2 held by another program (the window, say) is tried again until
// it comes free or the time is up.
#pragma once

#include <chrono>
#include <optional>

#include "card_session.h"

// OpenCard once, or, with a wait, again every 100 ms while COM2 does not open,
// up to that long or a stop signal.
CardOpening OpenCardWaiting(std::optional<std::chrono::milliseconds> wait);

// True when COM2 did not open at all (busy, missing, forbidden), as against a
// port that opened and failed later (refused lines, a vanished adapter).
bool PortNeverOpened(const CardOpening& opening);
