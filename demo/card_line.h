// What the demo says of the card after each frame. Where COM2 is the
// simulated card, one line of what it latched and how many frames it has had:
//   card: outputs 0x05, relays on: 1 3, frames received 1
// A real card answers only with its acknowledge, which the demo shows already.
#pragma once

#ifdef RELAYCARD_SIMULATED_CARD
#include <cstdio>

#include "sim_port.h"
#endif

inline void ReportCard()
{
#ifdef RELAYCARD_SIMULATED_CARD
    // COM2 was opened by the console; where it is simulated, its bench has the card.
    const sim::SimBench* bench = win32::OpenSimulatedBench();
    if (bench == nullptr || !bench->card) {
        std::printf("  (no simulated card on the port)\n");
        return;
    }
    const sim::RelayCard& card = *bench->card;
    std::printf("  card: outputs 0x%02X, relays on:", card.Outputs());
    bool any = false;
    for (int relay = 1; relay <= sim::RelayCard::kRelays; ++relay) {
        if (card.RelayOn(relay)) {
            std::printf(" %d", relay);
            any = true;
        }
    }
    std::printf("%s, frames received %llu\n", any ? "" : " none",
                static_cast<unsigned long long>(card.FramesReceived()));
#endif
}
