// An I2C bus of two open-collector lines: a line is high unless some driver
// pulls it low (wired-AND). Listeners hear every change of the bus levels.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "i2c_decoder.h"
#include "observer_list.h"

namespace sim {

using BusLevels = i2c::Levels;

enum class BusLine { SDA, SCL };

class BusListener {
public:
    virtual ~BusListener() = default;
    // Exactly one line differs between before and after.
    virtual void OnBusChange(BusLevels before, BusLevels after) = 0;
};

class I2cBus {
public:
    using DriverId = int;

    I2cBus();
    I2cBus(const I2cBus&) = delete;
    I2cBus& operator=(const I2cBus&) = delete;

    // A new open-collector output, released.
    DriverId AttachDriver();

    // The output lets go of both lines and its id may be handed out again.
    void DetachDriver(DriverId driver);

    // Pull the line low, or release it. A change that a listener makes while
    // it is being told of another one is delivered after that one.
    void Drive(DriverId driver, BusLine line, bool pullLow);

    BusLevels Levels() const { return levels_; }

    // Listeners are told in the order they were added (observer_list.h says
    // when one added or removed while they are told hears); the bus does not own them.
    void AddListener(BusListener* listener);
    void RemoveListener(BusListener* listener);

private:
    struct Driver {
        bool attached = false;
        std::array<bool, 2> pulls{};  // by BusLine
    };
    struct PendingDrive {
        DriverId driver;
        BusLine line;
        bool pullLow;
        bool detach;  // release both lines, then leave the bus
    };

    void Enqueue(PendingDrive drive);
    void Apply(PendingDrive drive);
    void MoveLine(std::size_t driver, BusLine line, bool pullLow);
    void Notify(BusLevels before, BusLevels after);

    std::vector<Driver> drivers_;
    std::array<int, 2> pullers_{};  // drivers pulling each line low
    ObserverList<BusListener*> listeners_;
    std::vector<PendingDrive> pending_;  // keeps its capacity: no allocation per change
    BusLevels levels_;
    bool delivering_ = false;
};

}  // namespace sim
