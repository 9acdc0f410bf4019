#include "i2c_bus.h"

namespace sim {

namespace {

std::size_t IndexOf(BusLine line)
{
    return line == BusLine::SDA ? 0 : 1;
}

void SetLevel(BusLevels& levels, BusLine line, bool high)
{
    (line == BusLine::SDA ? levels.sda : levels.scl) = high;
}

// Clears the delivering flag even when a listener throws.
class DeliveryScope {
public:
    explicit DeliveryScope(bool& delivering) : delivering_(delivering) { delivering_ = true; }
    ~DeliveryScope() { delivering_ = false; }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

private:
    bool& delivering_;
};

}  // namespace

I2cBus::I2cBus()
{
    // Room for what a card and a checker do at one clock edge, and more.
    pending_.reserve(16);
}

I2cBus::DriverId I2cBus::AttachDriver()
{
    // Reuse a detached slot, so a bench that sees many opens keeps its size.
    for (std::size_t i = 0; i < drivers_.size(); ++i) {
        if (!drivers_[i].attached) {
            drivers_[i] = Driver{true, {}};
            return static_cast<DriverId>(i);
        }
    }
    drivers_.push_back(Driver{true, {}});
    return static_cast<DriverId>(drivers_.size() - 1);
}

void I2cBus::DetachDriver(DriverId driver)
{
    Enqueue(PendingDrive{driver, BusLine::SCL, false, true});
}

void I2cBus::Drive(DriverId driver, BusLine line, bool pullLow)
{
    Enqueue(PendingDrive{driver, line, pullLow, false});
}

void I2cBus::Enqueue(PendingDrive drive)
{
    pending_.push_back(drive);
    if (delivering_)
        return;  // the outer call delivers it, once the current change is told

    DeliveryScope scope(delivering_);
    // By index: a listener may queue more while we go, and the vector may grow.
    for (std::size_t i = 0; i < pending_.size(); ++i)
        Apply(pending_[i]);
    pending_.clear();
}

void I2cBus::Apply(PendingDrive drive)
{
    if (drive.driver < 0 || static_cast<std::size_t>(drive.driver) >= drivers_.size())
        return;
    // By index: a listener told of a change may attach a driver, and the vector may grow.
    const auto driver = static_cast<std::size_t>(drive.driver);
    if (!drivers_[driver].attached)
        return;  // a detached output is off the bus
    if (drive.detach) {
        // Clock first: with SDA still held this is a stop, which ends what the driver left open.
        MoveLine(driver, BusLine::SCL, false);
        MoveLine(driver, BusLine::SDA, false);
        drivers_[driver].attached = false;
        return;
    }
    MoveLine(driver, drive.line, drive.pullLow);
}

// Invariant: pullers_ counts, per line, the attached drivers whose pulls are set.
void I2cBus::MoveLine(std::size_t driver, BusLine line, bool pullLow)
{
    const std::size_t index = IndexOf(line);
    bool& pulls = drivers_[driver].pulls[index];
    if (pulls == pullLow)
        return;
    pulls = pullLow;
    pullers_[index] += pullLow ? 1 : -1;

    const BusLevels before = levels_;
    SetLevel(levels_, line, pullers_[index] == 0);
    if (levels_ != before)
        Notify(before, levels_);
}

void I2cBus::Notify(BusLevels before, BusLevels after)
{
    listeners_.TellEach([before, after](BusListener* listener) { listener->OnBusChange(before, after); });
}

void I2cBus::AddListener(BusListener* listener)
{
    listeners_.Add(listener);
}

void I2cBus::RemoveListener(BusListener* listener)
{
    listeners_.RemoveObserver(listener);
}

}  // namespace sim
