// One frame to the relay card through the bus driver: start, the card's
// address, the data byte, stop. expects and leaves: idle.
#pragma once

#include <cstdint>

#include "i2c.h"

inline void SendCardFrame(std::uint8_t data)
{
    I2CStart();
    I2CWriteByte(0x70);
    I2CWriteByte(data);
    I2CStop();
}
