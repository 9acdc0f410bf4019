/*
 * Prints one line in pieces from a bench's card: output byte, relays on, frame count.
 */
#include "card_report.h"

#include <cstdio>

namespace sim {

void PrintCardReport(const SimBench* bench)
{
    if (bench == nullptr || !bench->card) {
        std::printf("  (no simulated card on the port)\n");
        return;
    }
    const RelayCard& card = *bench->card;
    std::printf("  card: outputs 0x%02X, relays on:", card.Outputs());
    bool any = false;
    for (int relay = 1; relay <= RelayCard::kRelays; ++relay) {
        if (card.RelayOn(relay)) {
            std::printf(" %d", relay);
            any = true;
        }
    }
    // Relays 1 and 3 on give "relays on: 1 3, frames"; with none on, "relays on: none, frames".
    std::printf("%s, frames received %llu\n", any ? "" : " none",
                static_cast<unsigned long long>(card.FramesReceived()));
}

}  // namespace sim
