// The I2C bus master, one line step per line. Timing is the 60-count
// BusDelay plus the latency of the line calls; SCL is never read back.
#include "i2c.h"

std::int32_t AckReceived = 0;

void BusDelay()
{
    // volatile keeps the optimiser from dropping the count.
    volatile int Count = 60;
    while (Count > 0)
        Count = Count - 1;
}

// leaves: SCL high, SDA high (idle)
void I2CIdle()
{
    SetSCL(true);
    SetSDA(true);
}

// expects: idle. leaves: SCL low, SDA low
void I2CStart()
{
    BusDelay();
    SetSDA(false);  // SDA falls while SCL is high
    BusDelay();
    SetSCL(false);
}

// expects: SCL low. leaves: idle
void I2CStop()
{
    BusDelay();
    SetSCL(false);
    SetSDA(false);
    BusDelay();
    SetSCL(true);
    BusDelay();
    SetSDA(true);  // SDA rises while SCL is high
}

// expects: SCL low. leaves: SCL low, SDA high (released)
void I2CWriteByte(std::uint8_t Value)
{
    for (std::uint8_t Mask = 0x80; Mask != 0; Mask >>= 1) {
        const bool Bit = (Value & Mask) == Mask;
        BusDelay();
        SetSDA(Bit);
        BusDelay();
        SetSCL(true);
        BusDelay();
        SetSCL(false);
    }

    // the acknowledge clock
    BusDelay();
    SetSCL(false);  // already low; the call is made all the same
    SetSDA(true);   // SDA to the receiver
    BusDelay();
    SetSCL(true);
    BusDelay();
    AckReceived = ReadSDA() ? 0 : 1;
    BusDelay();
    SetSCL(false);
}
