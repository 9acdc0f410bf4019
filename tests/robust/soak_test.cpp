// 100,000 relay frames through the bus driver onto the simulated card: the
// bus stays clean, the card follows every byte, and memory stays flat.
#include <gtest/gtest.h>

#include <cstdint>

#include "fresh_program.h"
#include "heap_in_use.h"
#include "relay_control.h"

namespace {

constexpr int kFrames = 100'000;
constexpr int kWarmUpFrames = 5'000;
// The checker keeps its last frames and the card a frame's bytes: once both
// are full, nothing more may stay behind. A little slack for the allocator.
constexpr std::size_t kAllowedGrowth = 16 * 1024;

// Every byte value, in an order that changes many bits from frame to frame.
std::uint8_t ByteOfFrame(int n)
{
    return static_cast<std::uint8_t>(n * 167 + 13);
}

TEST(Soak, HundredThousandFramesLeaveNoViolationEveryByteLatchedMemoryFlat)
{
    FreshProgram program(FreshProgram::Level::Port);
    ASSERT_NE(PortHandle, INVALID_HANDLE_VALUE);
    sim::SimBench* bench = program.Bench();
    ASSERT_TRUE(bench != nullptr && bench->card != nullptr);

    int missedBytes = 0;
    int unacknowledged = 0;
    int firstMiss = -1;
    std::size_t heapAfterWarmUp = 0;
    std::size_t largestHeap = 0;
    for (int n = 0; n < kFrames; ++n) {
        const std::uint8_t byte = ByteOfFrame(n);
        SendRelayFrame(byte);
        if (bench->card->Outputs() != byte) {
            ++missedBytes;
            if (firstMiss < 0)
                firstMiss = n;
        }
        if (AckReceived != 1)
            ++unacknowledged;
        if (n + 1 == kWarmUpFrames)
            heapAfterWarmUp = HeapInUse();
        else if (n + 1 > kWarmUpFrames && (n + 1) % 1000 == 0 && HeapInUse() > largestHeap)
            largestHeap = HeapInUse();
    }

    EXPECT_EQ(missedBytes, 0) << "first at frame " << firstMiss;
    EXPECT_EQ(unacknowledged, 0);
    EXPECT_EQ(bench->checker.FrameCount(), static_cast<std::uint64_t>(kFrames));
    EXPECT_EQ(bench->card->FramesReceived(), static_cast<std::uint64_t>(kFrames));
    EXPECT_EQ(bench->checker.ViolationCount(), 0u)
        << (bench->checker.RecentViolations().empty() ? "" : bench->checker.RecentViolations().front());
    EXPECT_LE(largestHeap, heapAfterWarmUp + kAllowedGrowth)
        << "heap after warm-up " << heapAfterWarmUp << " bytes, largest later " << largestHeap;

    ClosePort();
}

}  // namespace
