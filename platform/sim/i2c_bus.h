// An I2C bus of two open-collector lines: a line is high unless some driver
// pulls it low (wired-AND). Listeners hear every change of the bus levels.
#pragma once

#include <vector>

namespace sim {

struct BusLevels {
    bool sda = true;
    bool scl = true;
    friend bool operator==(BusLevels, BusLevels) = default;
};

enum class BusLine { SDA, SCL };

class BusListener {
public:
    virtual ~BusListener() = default;
    virtual void OnBusChange(BusLevels before, BusLevels after) = 0;
};

class I2cBus {
public:
    using DriverId = int;

    // A new open-collector output, released.
    DriverId AttachDriver();

    // Pull the line low, or release it. A change that a listener makes while
    // it is being told of another one is delivered after that one.
    void Drive(DriverId driver, BusLine line, bool pullLow);

    BusLevels Levels() const;

    // Listeners are told in the order they were added; the bus does not own them.
    void AddListener(BusListener* listener);
    void RemoveListener(BusListener* listener);

private:
    // defined by the implementation
    struct Driver {
        bool pullsSda = false;
        bool pullsScl = false;
    };
    void Settle();

    std::vector<Driver> drivers_;
    std::vector<BusListener*> listeners_;
    BusLevels levels_;
    bool notifying_ = false;
};

}  // namespace sim
