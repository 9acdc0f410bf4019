// Sends one relay frame and three counting steps to whatever backs COM2, then
// closes the port, saying after each frame whether it was acknowledged.
#include <cstdio>

#include "demo_card_report.h"
#include "i2c.h"
#include "relay_control.h"

int main()
{
    StartRelayConsole();
    std::printf("port %s\n", PortOpen ? "opened" : "did not open");

    SendRelayState(true, false, true);
    std::printf("sent relay byte 0x%02X, acknowledged: %s\n", RelayByte, AckReceived ? "yes" : "no");
    ReportCard();

    for (int Step = 0; Step < 3; ++Step) {
        const int Value = Counter;
        SendCountingStep();
        std::printf("sent counting value %d, acknowledged: %s\n", Value, AckReceived ? "yes" : "no");
        ReportCard();
    }

    ShutDownRelayConsole();
    return 0;
}
