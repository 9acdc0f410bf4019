// The demo's own words: its report that cannot be written is an error
// (standard output on a full device makes the exit status 1, with the reason
// on standard error), its first line tells whether the port opened, and its
// last one that the port it opened is closed.
#include <gtest/gtest.h>

#include "spawned_program.h"
#include "temp_dir.h"

namespace {

using namespace std::chrono_literals;

TEST(DemoOutput, OnAFullDeviceEndsWithStatus1AndSaysWhy)
{
    TempDir dir;
    SpawnedProgram demo(RELAYCARD_DEMO, {{"COM2", "sim"}}, dir.Path().string(), {.stdoutPath = "/dev/full"});
    const ProgramEnd end = demo.Wait(10s);
    EXPECT_EQ(end.exitCode, 1) << end.Describe();
    EXPECT_NE(demo.StandardError().find("relaycard-demo: standard output: No space left on device\n"),
              std::string::npos)
        << demo.StandardError();
}

// From the program's own start: a port that is missing is never reported opened, nor closed.
TEST(DemoOutput, APortThatIsMissingIsSaidNotToOpen)
{
    const ProgramRun run = RunProgram(RELAYCARD_DEMO, {}, {{"COM2", "/nonexistent/ttyUSB9"}, {"COM2_TRACE", std::nullopt}}, 30s);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.standardOutput.rfind("port did not open\n", 0), 0u) << run.standardOutput;
    EXPECT_EQ(run.standardOutput.find("closed"), std::string::npos) << run.standardOutput;
}

TEST(DemoOutput, APortThatOpenedIsSaidToBeClosedAtTheEnd)
{
    const ProgramRun run = RunProgram(RELAYCARD_DEMO, {}, {{"COM2", "sim"}, {"COM2_TRACE", std::nullopt}}, 30s);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput.rfind("port opened\n", 0), 0u) << run.standardOutput;
    EXPECT_TRUE(run.standardOutput.ends_with("\nCOM2 closed\n")) << run.standardOutput;
}

}  // namespace
