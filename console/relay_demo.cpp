// Sends one relay frame and three counting steps to whatever backs COM2 (by
// default the simulated relay card, which reports each frame it receives on
// standard error), then closes the port.
#include <cstdio>

#include "i2c.h"
#include "relay_control.h"

int main()
{
    StartRelayConsole();
    std::printf("port %s\n", PortOpen ? "opened" : "did not open");

    SendRelayState(true, false, true);
    std::printf("sent relay byte 0x%02X, acknowledged: %s\n", RelayByte, AckReceived ? "yes" : "no");

    for (int Step = 0; Step < 3; ++Step) {
        const int Value = Counter;
        SendCountingStep();
        std::printf("sent counting value %d, acknowledged: %s\n", Value, AckReceived ? "yes" : "no");
    }

    ShutDownRelayConsole();
    return 0;
}
