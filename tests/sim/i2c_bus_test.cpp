// The bus as two wired-AND lines, and what its listeners hear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i2c_bus.h"

namespace {

using sim::BusLevels;
using sim::BusLine;

// Keeps each change as one "before>after" word, so a test can compare a whole sequence of changes,
// order included, with one vector.
class ChangeLog : public sim::BusListener {
public:
    void OnBusChange(BusLevels before, BusLevels after) override
    {
        changes.push_back(Word(before) + ">" + Word(after));
    }
    // A capital letter stands for a high line and a small one for a low line: D or d is SDA, C or
    // c is SCL. SDA low with SCL high gives "dC".
    static std::string Word(BusLevels levels) { return std::string(levels.sda ? "D" : "d") + (levels.scl ? "C" : "c"); }
    std::vector<std::string> changes;
};

struct WiredAndCase {
    // True is passed on to Drive and pulls SDA low; false lets it go. The `high` field is the
    // level expected on the line, so it is true in just the row where both pulls are false.
    bool firstPulls;
    bool secondPulls;
    bool high;
};

void PrintTo(const WiredAndCase& wired, std::ostream* out)
{
    *out << "first " << (wired.firstPulls ? "pulls" : "lets go") << ", second "
         << (wired.secondPulls ? "pulls" : "lets go") << ": SDA " << (wired.high ? "high" : "low");
}

class WiredAnd : public ::testing::TestWithParam<WiredAndCase> {};

TEST_P(WiredAnd, LineIsHighOnlyWhenNoDriverPullsIt)
{
    sim::I2cBus bus;
    const auto first = bus.AttachDriver();
    const auto second = bus.AttachDriver();
    bus.Drive(first, BusLine::SDA, GetParam().firstPulls);
    bus.Drive(second, BusLine::SDA, GetParam().secondPulls);
    EXPECT_EQ(bus.Levels().sda, GetParam().high);
    EXPECT_TRUE(bus.Levels().scl) << "SCL is nobody's business here";
}

INSTANTIATE_TEST_SUITE_P(TwoDrivers, WiredAnd,
                         ::testing::Values(WiredAndCase{false, false, true}, WiredAndCase{true, false, false},
                                           WiredAndCase{false, true, false}, WiredAndCase{true, true, false}));

TEST(I2cBus, ListenersHearEachRealChangeOnce)
{
    sim::I2cBus bus;
    ChangeLog log;
    bus.AddListener(&log);
    const auto a = bus.AttachDriver();
    const auto b = bus.AttachDriver();

    bus.Drive(a, BusLine::SDA, true);   // falls
    bus.Drive(b, BusLine::SDA, true);   // already low: no change
    bus.Drive(a, BusLine::SDA, false);  // b still holds it: no change
    bus.Drive(a, BusLine::SCL, true);   // falls
    bus.Drive(b, BusLine::SDA, false);  // rises

    // Five drives leave three entries: SDA falls when `a` pulls it and rises when `b`, the last to
    // hold it, lets go. The clock's fall in between shows SDA still low.
    EXPECT_EQ(log.changes, (std::vector<std::string>{"DC>dC", "dC>dc", "dc>Dc"}));
}

TEST(I2cBus, DetachingADriverReleasesWhatItHeld)
{
    sim::I2cBus bus;
    const auto a = bus.AttachDriver();
    bus.Drive(a, BusLine::SDA, true);
    bus.Drive(a, BusLine::SCL, true);
    ChangeLog log;
    // Added after both lines are down, so the log holds just what the detaching causes.
    bus.AddListener(&log);
    bus.DetachDriver(a);
    EXPECT_EQ(bus.Levels(), (BusLevels{true, true}));
    // The clock first: with SDA still low that is a stop, so the devices see
    // the end of the frame an unplugged adapter left open.
    EXPECT_EQ(log.changes, (std::vector<std::string>{"dc>dC", "dC>DC"}));
    bus.RemoveListener(&log);
    bus.Drive(a, BusLine::SDA, true);
    EXPECT_TRUE(bus.Levels().sda) << "a detached driver pulls nothing";
}

// A listener that answers a change with one of its own, as a device does.
class Echo : public sim::BusListener {
public:
    Echo(sim::I2cBus& bus) : bus_(bus), driver_(bus.AttachDriver()) {}
    void OnBusChange(BusLevels, BusLevels after) override
    {
        // The flag is set before driving because the answer is itself a change with SCL still low;
        // without it the echo would answer its own answer.
        if (!after.scl && !answered_) {
            answered_ = true;
            bus_.Drive(driver_, BusLine::SDA, true);
        }
    }

private:
    sim::I2cBus& bus_;
    sim::I2cBus::DriverId driver_;
    bool answered_ = false;
};

TEST(I2cBus, AChangeMadeWhileListenersAreToldFollowsThatChange)
{
    sim::I2cBus bus;
    Echo echo(bus);
    ChangeLog log;
    // The order matters: the echo drives SDA before the log has had its turn for the clock's fall.
    // A bus that passed the answer on at once would give the log "Dc>dc" first.
    bus.AddListener(&echo);
    bus.AddListener(&log);  // told after the echo has already answered

    bus.Drive(bus.AttachDriver(), BusLine::SCL, true);

    EXPECT_EQ(log.changes, (std::vector<std::string>{"DC>Dc", "Dc>dc"}))
        << "every listener hears the clock fall before the answer to it";
}

TEST(I2cBus, AListenerRemovedWhileToldHearsNoMore)
{
    sim::I2cBus bus;
    ChangeLog log;
    struct Remover : sim::BusListener {
        sim::I2cBus* bus;
        sim::BusListener* victim;
        void OnBusChange(BusLevels, BusLevels) override { bus->RemoveListener(victim); }
    } remover;
    remover.bus = &bus;
    remover.victim = &log;
    // The remover goes first, so on SDA's fall the log is taken off before its turn. The later
    // rise asks again to remove a listener that is already gone.
    bus.AddListener(&remover);
    bus.AddListener(&log);

    const auto a = bus.AttachDriver();
    bus.Drive(a, BusLine::SDA, true);
    bus.Drive(a, BusLine::SDA, false);
    EXPECT_TRUE(log.changes.empty());
}

}  // namespace
