// The demo's report that cannot be written is an error: standard output on
// a full device makes the exit status 1, with the reason on standard error.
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

}  // namespace
