// The strip on the frame the program itself sends: the bus driver's own
// line calls, through the simulated adapter, to the card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bus_fixture.h"
#include "frame_strip.h"

namespace {

TEST_F(SimulatedBus, TheStripShowsTheFrameOfRelays1And3AsTheDriverSendsIt)
{
    FrameStrip strip(Bench().checker);
    SendCardFrame(0x05);

    std::vector<std::string> labels;
    for (const StripItem& item : strip.LastFrame().items)
        labels.push_back(item.Label());
    EXPECT_EQ(labels, (std::vector<std::string>{"S", "0", "1", "1", "1", "0", "0", "0", "0x38", "W", "A",
                                                "0", "0", "0", "0", "0", "1", "0", "1", "0x05", "A", "P"}));
    EXPECT_FALSE(strip.LastFrame().flagged);
    EXPECT_EQ(strip.LastFrame().steps.front(), (sim::BusLevels{true, true}));
    EXPECT_EQ(strip.LastFrame().steps.back(), (sim::BusLevels{true, true}));
}

}  // namespace
