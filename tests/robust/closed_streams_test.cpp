// A standard stream that the shell closed (`>&-`, `2>&-`) is not taken by the
// serial port: with COM2 on a pty, none of the words the demo and the probe
// say (relaycardctl's too) reaches the pty's far end (TxD), and each ends as it does with its
// streams open. (The window program with standard error closed is run under
// Xvfb, in tests/gui/program.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "pty.h"
#include "row_name.h"
#include "spawned_program.h"
#include "temp_dir.h"

namespace {

using namespace std::chrono_literals;

struct ClosedStream {
    const char* name;
    const char* program;
    int closed;
    std::vector<std::string> arguments{};
};

void PrintTo(const ClosedStream& c, std::ostream* out)
{
    *out << c.name;
}

// clang-format off
const ClosedStream kCases[] = {
    {"demo_stdout", RELAYCARD_DEMO, STDOUT_FILENO},
    {"demo_stderr", RELAYCARD_DEMO, STDERR_FILENO},
    {"probe_stdout", RELAYCARD_PROBE, STDOUT_FILENO},
    {"probe_stderr", RELAYCARD_PROBE, STDERR_FILENO},
    {"ctl_stdout", RELAYCARDCTL, STDOUT_FILENO, {"status"}},
    {"ctl_stderr", RELAYCARDCTL, STDERR_FILENO, {"status"}},
};
// clang-format on

struct RunOnPty {
    ProgramEnd end;
    std::string sentOverTxd;
    std::string standardError;
};

RunOnPty RunOnItsPty(const ClosedStream& c, std::vector<int> closed)
{
    const TempDir dir;
    const Pty pty;
    if (pty.Path().empty())
        return {{}, "", "the system gives no pseudo-terminal"};
    SpawnedProgram program(c.program, {{"COM2", pty.Path()}, {"COM2_TRACE", std::nullopt}}, dir.Path().string(),
                           {.arguments = c.arguments, .closed = std::move(closed)});
    RunOnPty run{program.Wait(20s), "", program.StandardError()};
    program.Kill();
    run.sentOverTxd = pty.Received();
    return run;
}

class ClosedStandardStream : public ::testing::TestWithParam<ClosedStream> {};

TEST_P(ClosedStandardStream, SendsNoWordOverTheDataLines)
{
    const RunOnPty open = RunOnItsPty(GetParam(), {});
    ASSERT_TRUE(open.end.ended) << "with its streams open: " << open.end.Describe() << "\n" << open.standardError;
    EXPECT_TRUE(open.sentOverTxd.empty()) << "with its streams open: " << open.sentOverTxd;

    const RunOnPty closed = RunOnItsPty(GetParam(), {GetParam().closed});
    ASSERT_TRUE(closed.end.ended) << closed.end.Describe() << " 20 s on, with fd " << GetParam().closed << " closed";
    EXPECT_EQ(closed.end.Describe(), open.end.Describe()) << "with fd " << GetParam().closed << " closed";
    EXPECT_TRUE(closed.sentOverTxd.empty()) << closed.sentOverTxd.size() << " bytes went out over TxD:\n"
                                            << closed.sentOverTxd;
}

INSTANTIATE_TEST_SUITE_P(Programs, ClosedStandardStream, ::testing::ValuesIn(kCases), RowName<ClosedStream>);

}  // namespace
