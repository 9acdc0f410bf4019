// Where COM2 is the simulated card: what it latched, and how many frames it has had.
#include <cstdio>

#include "demo_card_report.h"
#include "sim_bench.h"

void ReportCard()
{
    const sim::SimBench* bench = sim::FindBench("COM2");
    if (bench == nullptr || !bench->card) {
        std::printf("  (no simulated card on COM2)\n");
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
}
