#include "relay_control.h"

#include "i2c.h"

bool PortOpen = false;
std::uint8_t RelayByte = 0;
std::int32_t Counter = 0;

const char* const RelayPortMode = "com2:91200,N,8,1";

namespace {

// 255 values a cycle: 0 to 254, so all eight bits are never set at once.
constexpr std::int32_t CountingCycle = 255;

}  // namespace

void InitRelayPort()
{
    if (OpenPort(RelayPortMode))
        PortOpen = true;
    I2CIdle();  // whether or not the port opened
}

void SetRelayBit(int Index)
{
    RelayByte = static_cast<std::uint8_t>(RelayByte | (1u << Index));
}

void ClearRelayBit(int Index)
{
    RelayByte = static_cast<std::uint8_t>(RelayByte & ~(1u << Index));
}

void SendRelayFrame(std::uint8_t Data)
{
    // A missing acknowledge does not stop the frame.
    I2CStart();
    I2CWriteByte(RelayCardAddress);
    I2CWriteByte(Data);
    I2CStop();
}

void StartRelayConsole()
{
    InitRelayPort();
    RelayByte = 0;
}

void SendRelayState(bool Relay1, bool Relay2, bool Relay3)
{
    const bool Checked[] = {Relay1, Relay2, Relay3};
    for (int Bit = 0; Bit < 3; ++Bit) {
        if (Checked[Bit])
            SetRelayBit(Bit);
        else
            ClearRelayBit(Bit);
    }
    SendRelayFrame(RelayByte);
}

void SendCountingStep()
{
    SendRelayFrame(static_cast<std::uint8_t>(Counter & 0xFF));
    Counter = Counter + 1;
    if (Counter == CountingCycle)
        Counter = 0;
}

void ShutDownRelayConsole()
{
    if (PortOpen)
        ClosePort();
}
