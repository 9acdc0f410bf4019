// The demo's own words: its report that cannot be written is an error
// (standard output on a full device makes the exit status 1, with the reason
// on standard error), its first line tells whether the port opened, its last
// one that the port it opened is closed, and each value it says it sent is
// the one the card latched from that frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include "file_text.h"
#include "pty.h"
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
    const ProgramRun run =
        RunProgram(RELAYCARD_DEMO, {}, {{"COM2", "/nonexistent/ttyUSB9"}, {"COM2_TRACE", std::nullopt}}, 30s);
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

void PrintTo(const ArgumentCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::string kUsageHead = "usage: relaycard-demo [--help | --version]\n";

// clang-format off
const ArgumentCase kArgumentCases[] = {
    {"help", {"--help"}, 0, kUsageHead, ""},
    {"version", {"--version"}, 0, std::string("relaycard-demo ") + RELAYCARD_VERSION + "\n", ""},
    {"unknown", {"--verbose"}, 64, "", "relaycard-demo: unknown argument '--verbose'\n" + kUsageHead},
    {"two", {"--help", "now"}, 64, "",
     "relaycard-demo: one argument at most, and 'now' is a second one\n" + kUsageHead},
    {"escape_bytes", {"\x1b[2J"}, 64, "", "relaycard-demo: unknown argument '\\x1B[2J'\n" + kUsageHead},
};
// clang-format on

class DemoArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(DemoArguments, AnswerOrRefuseWithoutOpeningThePort)
{
    TempDir dir;
    const std::string trace = dir.File("trace.vcd");
    const ProgramRun run =
        RunProgram(RELAYCARD_DEMO, GetParam().arguments, {{"COM2", "sim"}, {"COM2_TRACE", trace}}, 30s);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, GetParam().status) << run.standardError;
    EXPECT_EQ(run.standardOutput.rfind(GetParam().output, 0), 0u) << run.standardOutput;
    EXPECT_EQ(GetParam().output.empty(), run.standardOutput.empty()) << run.standardOutput;
    EXPECT_EQ(run.standardError.rfind(GetParam().error, 0), 0u) << run.standardError;
    EXPECT_EQ(GetParam().error.empty(), run.standardError.empty()) << run.standardError;
    EXPECT_FALSE(std::filesystem::exists(trace)) << "COM2 was opened";
}

INSTANTIATE_TEST_SUITE_P(Arguments, DemoArguments, ::testing::ValuesIn(kArgumentCases), RowName<ArgumentCase>);

// Relays 1 and 3, then three counting steps from 0.
const std::vector<unsigned> kSent{0x05, 0, 1, 2};

// The value each "sent ..." line names, in order.
std::vector<unsigned> SentValues(const std::string& output)
{
    std::vector<unsigned> values;
    for (const std::string& line : LinesOf(output)) {
        unsigned value = 0;
        if (std::sscanf(line.c_str(), "sent relay byte 0x%x,", &value) == 1 ||
            std::sscanf(line.c_str(), "sent counting value %u,", &value) == 1)
            values.push_back(value);
    }
    return values;
}

// The simulated card's line after each frame: what it latched, its relays,
// and how many frames it had, each said right after the value that made it.
TEST(DemoOutput, SaysAfterEachSentValueTheLatchItLeftOnTheSimulatedCard)
{
    const ProgramRun run = RunProgram(RELAYCARD_DEMO, {}, {{"COM2", "sim"}, {"COM2_TRACE", std::nullopt}}, 30s);
    ASSERT_TRUE(run.finished);
    const std::vector<std::string> lines = LinesOf(run.standardOutput);
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].rfind("sent ", 0) == 0)
            pairs.push_back(lines[i] + " / " + lines[i + 1]);
    const std::vector<std::string> expected{
        "sent relay byte 0x05, acknowledged: yes /   card: outputs 0x05, relays on: 1 3, frames received 1",
        "sent counting value 0, acknowledged: yes /   card: outputs 0x00, relays on: none, frames received 2",
        "sent counting value 1, acknowledged: yes /   card: outputs 0x01, relays on: 1, frames received 3",
        "sent counting value 2, acknowledged: yes /   card: outputs 0x02, relays on: 2, frames received 4",
    };
    EXPECT_EQ(pairs, expected) << run.standardOutput;
}

// The same pairs on the tty path, where the card behind the modem lines
// keeps its own record of each frame's latch.
TEST(DemoOutput, SendsOverTheTtyPathTheValuesItSaysInTheirOrder)
{
    TempDir dir;
    Pty pty;
    ASSERT_FALSE(pty.Path().empty()) << "no pseudo-terminal";
    const std::string report = dir.File("card.txt");
    const char* asan = std::getenv("ASAN_OPTIONS");
    const ProgramRun run = RunProgram(RELAYCARD_DEMO, {},
                                      {{"COM2", pty.Path()},
                                       {"COM2_TRACE", std::nullopt},
                                       {"LD_PRELOAD", MODEM_LINES},
                                       {"MODEM_LINES_PTY", pty.Path()},
                                       {"MODEM_LINES_REPORT", report},
                                       {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}},
                                      30s);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(SentValues(run.standardOutput), kSent) << run.standardOutput;
    std::vector<unsigned> latched;
    for (const std::string& line : LinesOf(FileText(report))) {
        unsigned value = 0;
        if (std::sscanf(line.c_str(), "frame: latched 0x%x", &value) == 1)
            latched.push_back(value);
    }
    EXPECT_EQ(latched, kSent) << FileText(report);
}

}  // namespace
