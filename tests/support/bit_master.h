// A bus master that drives the simulated bus directly, bit by bit, so that a
// test can also send what the real driver never would (half bytes, empty frames).
#pragma once

#include <cstdint>
#include <vector>

#include "i2c_bus.h"

class BitMaster {
public:
    explicit BitMaster(sim::I2cBus& bus) : bus_(bus), driver_(bus.AttachDriver()) {}
    ~BitMaster() { bus_.DetachDriver(driver_); }
    BitMaster(const BitMaster&) = delete;
    BitMaster& operator=(const BitMaster&) = delete;

    // expects: idle. leaves: SCL low, SDA low.
    void Start()
    {
        Sda(true);
        Scl(true);
        Sda(false);
        Scl(false);
    }

    // A start from the middle of a frame. expects: SCL low.
    void RepeatedStart()
    {
        Sda(true);
        Scl(true);
        Start();
    }

    // expects: SCL low. leaves: idle.
    void Stop()
    {
        Sda(false);
        Scl(true);
        Sda(true);
    }

    // The first `bits` bits of value, most significant first. expects and leaves: SCL low.
    void Bits(std::uint8_t value, int bits)
    {
        for (int i = 7; i > 7 - bits; --i) {
            Sda(((value >> i) & 1) != 0);
            Scl(true);
            Scl(false);
        }
    }

    // Eight bits and the acknowledge clock; true when a receiver acknowledged.
    bool WriteByte(std::uint8_t value)
    {
        Bits(value, 8);
        Sda(true);
        Scl(true);
        const bool acked = !bus_.Levels().sda;
        Scl(false);
        return acked;
    }

    // Eight clocks with SDA left to the transmitter, each bit taken while SCL
    // is high, then the master's acknowledge (SDA low: another byte) or its
    // not-acknowledge. expects and leaves: SCL low, SDA released.
    std::uint8_t ReadByte(bool acknowledge)
    {
        Sda(true);
        std::uint8_t value = 0;
        for (int bit = 0; bit < 8; ++bit) {
            Scl(true);
            value = static_cast<std::uint8_t>((value << 1) | (bus_.Levels().sda ? 1 : 0));
            Scl(false);
        }
        Sda(!acknowledge);
        Scl(true);
        Scl(false);
        Sda(true);
        return value;
    }

    // Start, the bytes, stop; the acknowledge of each byte. expects and leaves: idle.
    std::vector<bool> Frame(const std::vector<std::uint8_t>& bytes)
    {
        std::vector<bool> acks;
        Start();
        for (std::uint8_t byte : bytes)
            acks.push_back(WriteByte(byte));
        Stop();
        return acks;
    }

    // Two frames to the card at addressByte, the second one begun with a
    // repeated start instead of a stop. expects and leaves: idle.
    void TwoFramesJoinedByARepeatedStart(std::uint8_t addressByte, std::uint8_t first, std::uint8_t second)
    {
        Start();
        WriteByte(addressByte);
        WriteByte(first);
        RepeatedStart();
        WriteByte(addressByte);
        WriteByte(second);
        Stop();
    }

    // Lines set up and let go as idling a port does, with a stop outside any
    // frame, then one clock on the idle bus: no frame.
    void IdleTheBusAndClockIt()
    {
        Scl(false);
        Sda(false);
        Scl(true);
        Sda(true);
        Scl(false);
        Scl(true);
    }

    void Sda(bool high) { bus_.Drive(driver_, sim::BusLine::SDA, !high); }
    void Scl(bool high) { bus_.Drive(driver_, sim::BusLine::SCL, !high); }

private:
    sim::I2cBus& bus_;
    sim::I2cBus::DriverId driver_;
};
