// An adapter that vanishes mid-run (COM2=sim:fail-from=N: every line operation
// from the Nth on fails, as when a USB adapter is pulled). The relay console
// goes on as if nothing happened: frames run to their end, nobody seems to
// acknowledge any more, and closing the window closes the port.
#include <gtest/gtest.h>

#include <string>

#include "fresh_console.h"

namespace {

// Line operations: I2CIdle makes 2, a frame 64; a byte's acknowledge read is
// its 28th, so the first frame reads at operations 32 and 61.
struct Vanish {
    const char* when;
    int failFrom;
    int framesAcknowledged;  // whole frames the card took before
};

void PrintTo(const Vanish& vanish, std::ostream* out) { *out << "fails from line operation " << vanish.failFrom; }

const Vanish kVanishes[] = {
    {"at the first line operation", 1, 0},
    {"at the first acknowledge read", 32, 0},
    {"between the bytes of the first frame", 33, 0},
    {"right after the first frame", 67, 1},
    {"in the middle of the sixth frame", 2 + 5 * 64 + 40, 5},
};

class VanishingAdapter : public ::testing::TestWithParam<Vanish> {
protected:
    VanishingAdapter() : fresh_("sim:fail-from=" + std::to_string(GetParam().failFrom)) {}

private:
    FreshConsole fresh_;
};

TEST_P(VanishingAdapter, FramesStillCompleteWithoutAcknowledgeAndClosingWorks)
{
    const Vanish& vanish = GetParam();
    StartRelayConsole();
    ASSERT_TRUE(PortOpen) << "the port opens; it vanishes only later";
    sim::SimBench* bench = sim::FindBench("COM2");
    ASSERT_TRUE(bench != nullptr && bench->card != nullptr);

    constexpr int kSteps = 8;
    int acknowledged = 0;
    for (int step = 0; step < kSteps; ++step) {
        SendCountingStep();
        if (step >= vanish.framesAcknowledged) {
            EXPECT_EQ(AckReceived, 0) << "counting step " << step;
        }
        acknowledged += AckReceived;
    }
    EXPECT_EQ(acknowledged, vanish.framesAcknowledged);
    EXPECT_EQ(Counter, kSteps) << "every step ran to its end";
    EXPECT_EQ(bench->card->Outputs(), vanish.framesAcknowledged == 0 ? 0xFF : vanish.framesAcknowledged - 1)
        << "the card keeps the last byte it took";

    ShutDownRelayConsole();
    EXPECT_EQ(PortHandle, nullptr);
    // SDA may stay low: a card caught in its acknowledge holds it until a clock comes.
    EXPECT_TRUE(bench->bus.Levels().scl) << "the unplugged adapter lets go of the clock";
    EXPECT_TRUE(OpenPort(RelayPortMode)) << "the port was given back";
    ClosePort();
}

INSTANTIATE_TEST_SUITE_P(Moments, VanishingAdapter, ::testing::ValuesIn(kVanishes),
                         [](const ::testing::TestParamInfo<Vanish>& moment) {
                             std::string name = moment.param.when;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

}  // namespace
