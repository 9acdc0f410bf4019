// Sends one relay frame and three counting steps to whatever backs COM2, then
// closes the port. When COM2 is the simulated card, it shows what the card
// latched after each frame.
#include <cstdio>

#include "i2c.h"
#include "relay_control.h"
#include "sim_bench.h"

namespace {

void ShowCard()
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

}  // namespace

int main()
{
    StartRelayConsole();
    std::printf("port %s\n", PortOpen ? "opened" : "did not open");

    SendRelayState(true, false, true);
    std::printf("sent relay byte 0x%02X, acknowledged: %s\n", RelayByte, AckReceived ? "yes" : "no");
    ShowCard();

    for (int Step = 0; Step < 3; ++Step) {
        const int Value = Counter;
        SendCountingStep();
        std::printf("sent counting value %d, acknowledged: %s\n", Value, AckReceived ? "yes" : "no");
        ShowCard();
    }

    ShutDownRelayConsole();
    return 0;
}
