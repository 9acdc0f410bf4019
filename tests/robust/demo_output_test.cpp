// The demo's own words: its report that cannot be written is an error
// (standard output on a full device makes the exit status 1, with the reason
// on standard error), its first line tells whether the port opened, and its
// last one that the port it opened is closed.
#include <gtest/gtest.h>

#include <filesystem>

#include "row_name.h"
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

// Its arguments: --help and --version answer; anything else is named before
// the usage, status 64. None of them opens COM2: its trace is never made, and
// no relay moves.
struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string output;  // what standard output begins with
    std::string error;   // what standard error begins with
};

void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << c.name; }

const std::string kUsageHead = "usage: relaycard-demo [--help | --version]\n";

const ArgumentCase kArgumentCases[] = {
    {"help", {"--help"}, 0, kUsageHead, ""},
    {"version", {"--version"}, 0, std::string("relaycard-demo ") + RELAYCARD_VERSION + "\n", ""},
    {"unknown", {"--verbose"}, 64, "", "relaycard-demo: unknown argument '--verbose'\n" + kUsageHead},
    {"two", {"--help", "now"}, 64, "", "relaycard-demo: one argument at most, and 'now' is a second one\n" + kUsageHead},
    {"escape_bytes", {"\x1b[2J"}, 64, "", "relaycard-demo: unknown argument '\\x1B[2J'\n" + kUsageHead},
};

class DemoArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(DemoArguments, AnswerOrRefuseWithoutOpeningThePort)
{
    TempDir dir;
    const std::string trace = dir.File("trace.vcd");
    const ProgramRun run = RunProgram(RELAYCARD_DEMO, GetParam().arguments, {{"COM2", "sim"}, {"COM2_TRACE", trace}}, 30s);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, GetParam().status) << run.standardError;
    EXPECT_EQ(run.standardOutput.rfind(GetParam().output, 0), 0u) << run.standardOutput;
    EXPECT_EQ(GetParam().output.empty(), run.standardOutput.empty()) << run.standardOutput;
    EXPECT_EQ(run.standardError.rfind(GetParam().error, 0), 0u) << run.standardError;
    EXPECT_EQ(GetParam().error.empty(), run.standardError.empty()) << run.standardError;
    EXPECT_FALSE(std::filesystem::exists(trace)) << "COM2 was opened";
}

INSTANTIATE_TEST_SUITE_P(Arguments, DemoArguments, ::testing::ValuesIn(kArgumentCases), RowName<ArgumentCase>);

}  // namespace
