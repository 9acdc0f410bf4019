// The journal's lines for refused payloads, limited so that a flood of them
// cannot fill the journal, and the broker's back-off.
#include <string>

#include <gtest/gtest.h>

#include "backoff.h"
#include "refusal_log.h"

namespace {

using mqtt::RefusalLog;

// Counts newline characters, so text after the last newline would not count as a line.
int LinesIn(const std::string& text)
{
    int lines = 0;
    for (const char c : text)
        lines += c == '\n';
    return lines;
}

TEST(RefusalLog, SaysEachUpToItsLimitThenHowManyMoreOnceTheWindowIsOver)
{
    RefusalLog log;
    const auto start = RefusalLog::Clock::now();
    testing::internal::CaptureStderr();
    // All refusals carry the same instant: the first kLines are printed, and the 25 beyond them
    // are only counted, which gives the "25 more" further down.
    for (int i = 0; i < RefusalLog::kLines + 25; ++i)
        log.Refused("relaycard/bench/relay/1/set", "on", "not ON or OFF", start);
    // Half a window later the summary must still be held back; if it were printed here, the count
    // below would be kLines + 1.
    log.SayWhatWasLeftOut(start + RefusalLog::kWindow / 2);
    const std::string inWindow = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LinesIn(inWindow), RefusalLog::kLines) << inWindow;
    EXPECT_NE(inWindow.find("relaycard-mqtt: ignored 'on' on relaycard/bench/relay/1/set: not ON or OFF\n"),
              std::string::npos)
        << inWindow;

    testing::internal::CaptureStderr();
    // The window is over at exactly start + kWindow, not just after it. The next refusal, at that
    // same instant, is printed again.
    log.SayWhatWasLeftOut(start + RefusalLog::kWindow);
    log.Refused("relaycard/bench/outputs/set", "256", "a byte is 0 to 255", start + RefusalLog::kWindow);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "relaycard-mqtt: 25 more payloads ignored, not each said\n"
              "relaycard-mqtt: ignored '256' on relaycard/bench/outputs/set: a byte is 0 to 255\n");
}

TEST(RefusalLine, ShowsAnyPayloadSafelyAndShort)
{
    EXPECT_EQ(mqtt::RefusalLine("t", "", "why"), "ignored an empty payload on t: why");
    EXPECT_EQ(mqtt::RefusalLine("t", "\xff\x1b[2J", "why"), "ignored '\\xFF\\x1B[2J' on t: why");
    // 1 << 20 is 1048576, the byte count the line must give in place of the whole payload.
    const std::string megabyte = mqtt::RefusalLine("t", std::string(1 << 20, 'O'), "why");
    EXPECT_LT(megabyte.size(), 100u) << megabyte;
    EXPECT_NE(megabyte.find("1048576 bytes"), std::string::npos) << megabyte;
}

TEST(Backoff, WaitsOneSecondDoublingToAMinuteAndStartsAgainAfterAConnection)
{
    mqtt::Backoff backoff;
    std::string waits;
    // Nine waits reach past the cap: after 32 a doubling would give 64, but the wait stops at 60
    // and stays there.
    for (int i = 0; i < 9; ++i)
        waits += std::to_string(backoff.Next().count()) + " ";
    EXPECT_EQ(waits, "1 2 4 8 16 32 60 60 60 ");
    backoff.Reset();
    EXPECT_EQ(backoff.Next().count(), 1);
}

}  // namespace
