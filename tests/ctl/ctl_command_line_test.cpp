// relaycardctl's command line, run as a user runs it: each wrong argument is
// named in the first line on standard error, the usage follows, the exit
// status is 64, and COM2 is never opened (its line trace never made).
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "spawned_program.h"
#include "temp_dir.h"

namespace {

// Runs relaycardctl as a child process and checks its exit status and both output streams for
// wrong command lines, for --help and --version, and for help text that cannot be written. The
// rows of kMisuses feed one parameterised test, which points COM2 at the simulator and COM2_TRACE
// at a file in a temporary directory. A port opened by mistake would therefore show in two places,
// as a line on standard error and as a trace file. The other tests stand alone because they expect
// other exit statuses.
constexpr auto kDeadline = std::chrono::seconds(30);

struct Misuse {
    const char* name;
    std::vector<std::string> arguments;
    // A row may stop early: "byte '-1': not a number" also accepts a line that goes on to list the
    // number forms, which the byte_bad_binary row spells out.
    std::string says;  // the first line on standard error begins with it
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const Misuse& misuse, std::ostream* out)
{
    *out << misuse.name;
}

// clang-format off
const Misuse kMisuses[] = {
    {"no_command", {}, "relaycardctl: no command given (set, on, off, byte, status, pulse or count)"},
    {"unknown_command", {"toggle", "1"}, "relaycardctl: unknown command 'toggle'"},
    {"relay_past_3", {"set", "1", "4"}, "relaycardctl: relay 4: the card has relays 1 to 3"},
    {"relay_0", {"on", "0"}, "relaycardctl: relay 0: the card has relays 1 to 3"},
    {"relay_not_a_number", {"off", "two"}, "relaycardctl: relay 'two': not a relay number (1 to 3)"},
    {"no_relay", {"on"}, "relaycardctl: on: name the relays (1 to 3)"},
    {"relay_twice", {"off", "2", "3", "2"}, "relaycardctl: relay 2: named twice"},
    {"none_and_a_relay", {"set", "none", "2"}, "relaycardctl: set: 'none' and '2' contradict"},
    {"a_relay_and_none", {"set", "3", "none"}, "relaycardctl: set: 'none' and '3' contradict"},
    {"none_for_on", {"on", "none"}, "relaycardctl: relay 'none': not a relay number"},
    {"byte_of_9_bits", {"byte", "0x1FF"}, "relaycardctl: byte 0x1FF: more than 8 bits"},
    {"byte_256", {"byte", "256"}, "relaycardctl: byte 256: more than 8 bits"},
    {"byte_huge", {"byte", "99999999999999999999"}, "relaycardctl: byte 99999999999999999999: more than 8 bits"},
    {"byte_bad_binary", {"byte", "0b102"}, "relaycardctl: byte '0b102': not a number (decimal, 0x.. or 0b..)"},
    {"byte_negative", {"byte", "-1"}, "relaycardctl: byte '-1': not a number"},
    {"byte_missing", {"byte"}, "relaycardctl: byte: name the byte"},
    {"byte_twice", {"byte", "1", "2"}, "relaycardctl: byte: one byte, and '2' is a second one"},
    {"pulse_negative", {"pulse", "2", "-1s"}, "relaycardctl: pulse: -1s is no duration"},
    {"pulse_unknown_unit", {"pulse", "2", "5days"}, "relaycardctl: pulse: 5days is no duration"},
    {"pulse_longer_than_a_day", {"pulse", "2", "25h"}, "relaycardctl: pulse: 25h is no duration"},
    {"pulse_zero", {"pulse", "2", "0ms"}, "relaycardctl: pulse: 0ms is too short"},
    {"pulse_without_length", {"pulse", "2"}, "relaycardctl: pulse: name one relay and how long"},
    {"pulse_relay_4", {"pulse", "4", "1s"}, "relaycardctl: relay 4: the card has relays 1 to 3"},
    {"status_with_relay", {"status", "1"}, "relaycardctl: status takes nothing more, and '1' is more"},
    {"unknown_format", {"--format=xml", "status"}, "relaycardctl: --format=xml: the formats are text, shell and json"},
    {"format_without_value", {"status", "--format"}, "relaycardctl: --format: give it a value"},
    {"unknown_option", {"--verbose", "status"}, "relaycardctl: unknown option '--verbose'"},
    {"from_without_count", {"status", "--from", "3"}, "relaycardctl: --from: only count takes it"},
    {"from_255", {"count", "--from", "255"}, "relaycardctl: --from 255: the count runs from 0 to 254"},
    {"frames_0", {"count", "--frames=0"}, "relaycardctl: --frames 0: a number of frames from 1 up"},
    {"frames_past_a_billion", {"count", "--frames", "1000000001"},
     "relaycardctl: --frames 1000000001: a number of frames from 1 up"},
    {"frames_huge", {"count", "--frames", "99999999999999999999"},
     "relaycardctl: --frames 99999999999999999999: a number"},
    {"wait_no_duration", {"--wait", "forever", "status"}, "relaycardctl: --wait: forever is no duration"},
    // What cannot be seen is quoted.
    {"wait_empty", {"--wait=", "status"}, "relaycardctl: --wait: '' is no duration"},
    {"pulse_with_a_space", {"pulse", "2", " 1s"}, "relaycardctl: pulse: ' 1s' is no duration"},
    // Outside bytes never reach the terminal as they are.
    {"escape_in_relay", {"set", "\xff\x1b[2J"}, "relaycardctl: relay '\\xFF\\x1B[2J': not a relay number"},
    {"broken_utf8_command", {"\xc3\x28"}, "relaycardctl: unknown command '\\xC3('"},
};
// clang-format on

class CtlMisuse : public ::testing::TestWithParam<Misuse> {};

// Each row gets its own temporary directory, so a trace file found afterwards can only come from
// this run.
TEST_P(CtlMisuse, NamesTheArgumentSendsNothingAndExits64)
{
    const Misuse& misuse = GetParam();
    TempDir dir;
    const std::string trace = dir.File("com2.vcd");
    const ProgramRun run =
        RunProgram(RELAYCARDCTL, misuse.arguments, {{"COM2", "sim"}, {"COM2_TRACE", trace}}, kDeadline);
    // The output of a run that did not finish proves nothing, so the checks below are skipped.
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 64) << run.standardError;
    // Without a newline, find gives npos and substr keeps the whole text, so a message that lacks
    // its line end is still compared.
    const std::string firstLine = run.standardError.substr(0, run.standardError.find('\n'));
    // With position 0, rfind can match only at the very start, which makes this a starts-with
    // test.
    EXPECT_EQ(firstLine.rfind(misuse.says, 0), 0u) << "said: " << firstLine << "\nwanted: " << misuse.says;
    // The newline in the pattern requires the usage to begin a line of its own after the message.
    EXPECT_NE(run.standardError.find("\nusage: relaycardctl "), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
    // The port layer says one line when COM2 opens; none came, and no trace was made.
    EXPECT_EQ(run.standardError.find("COM2:"), std::string::npos) << run.standardError;
    EXPECT_FALSE(std::filesystem::exists(trace));
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores, or GoogleTest refuses them.
INSTANTIATE_TEST_SUITE_P(Arguments, CtlMisuse, ::testing::ValuesIn(kMisuses),
                         [](const ::testing::TestParamInfo<Misuse>& misuse) { return std::string(misuse.param.name); });

TEST(CtlCommandLine, HelpAndVersionGoToStandardOutputWithoutOpeningTheCard)
{
    const ProgramRun help = RunProgram(RELAYCARDCTL, {"--help"}, {{"COM2", "sim"}}, kDeadline);
    EXPECT_EQ(help.exitCode, 0);
    const std::string usageLine = "usage: relaycardctl [--format=text|shell|json] [--wait DURATION] COMMAND\n";
    EXPECT_EQ(help.standardOutput.rfind(usageLine, 0), 0u) << help.standardOutput;
    // Opening COM2 puts a line on standard error, so the empty text also shows that the card was
    // left alone.
    EXPECT_EQ(help.standardError, "");
    // Options stand anywhere: after the command too.
    const ProgramRun version = RunProgram(RELAYCARDCTL, {"status", "--version"}, {{"COM2", "sim"}}, kDeadline);
    EXPECT_EQ(version.exitCode, 0);
    // The line is compared whole, so the program and this test must be built with the same
    // RELAYCARD_VERSION.
    EXPECT_EQ(version.standardOutput, std::string("relaycardctl ") + RELAYCARD_VERSION + "\n");
    EXPECT_EQ(version.standardError, "");
}

TEST(CtlCommandLine, HelpThatCannotBeWrittenEndsWithStatus1)
{
    TempDir dir;
    // /dev/full can be opened like any file but fails each write with ENOSPC, so the loss shows
    // only once the help text is written out.
    SpawnedProgram program(RELAYCARDCTL, {}, dir.Path().string(), {{"--help"}, "/dev/full"});
    ASSERT_TRUE(program.Started());
    const ProgramEnd end = program.Wait(std::chrono::seconds(30));
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 1) << end.Describe();
    EXPECT_NE(program.StandardError().find("relaycardctl: standard output: No space left on device"), std::string::npos)
        << program.StandardError();
}

}  // namespace
