// The real relaycard-probe, run as a user runs it, on every kind of COM2 it
// must tell apart: the simulated card and an empty simulated bus, a missing
// port, a pty without modem lines, and a pty given the modem lines of a port
// wired to the simulated adapter and card (the modem-line stand-in), wired
// right, with CTS unwired, with the card at 0x74, with a refused rate and
// with a USB adapter's latency. And its command line.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "pty.h"
#include "spawned_program.h"
#include "temp_dir.h"

namespace {

constexpr auto kDeadline = std::chrono::seconds(60);

struct Workbench {
    TempDir dir;
    Pty pty;
    std::string CardReport() const { return dir.File("card.txt"); }
};

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The checks that said their line, in order: "Port", "Modem status", ... (the
// address table's rows are no check).
std::vector<std::string> ChecksThatSpoke(const std::string& output)
{
    std::vector<std::string> checks;
    for (const std::string& line : LinesOf(output))
        if (!line.empty() && line[0] >= 'A' && line[0] <= 'Z')
            checks.push_back(line.substr(0, line.find(':')));
    return checks;
}

std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the probe with COM2 and, when modemLines is set, the stand-in loaded
// on the workbench's pty with those settings.
ProgramRun RunProbeOn(Workbench& bench, const std::optional<std::string>& com2,
                    const std::optional<std::map<std::string, std::string>>& modemLines)
{
    std::map<std::string, std::optional<std::string>> changes{{"COM2", com2}, {"COM2_TRACE", std::nullopt}};
    if (modemLines) {
        changes["LD_PRELOAD"] = MODEM_LINES;
        changes["MODEM_LINES_PTY"] = bench.pty.Path();
        changes["MODEM_LINES_REPORT"] = bench.CardReport();
        for (const auto& [name, value] : *modemLines)
            changes[name] = value;
        // Under AddressSanitizer the stand-in comes before its runtime: that is fine.
        const char* asan = std::getenv("ASAN_OPTIONS");
        changes["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
    }
    return RunProgram(RELAYCARD_PROBE, {}, changes, kDeadline);
}

const std::vector<std::string> kAllChecks{"Port", "Modem status", "SDA read-back", "Card", "Timing"};
const std::vector<std::string> kUpToCard{"Port", "Modem status", "SDA read-back", "Card"};

struct ProbeCase {
    const char* name;
    std::function<std::optional<std::string>(Workbench&)> com2;
    std::optional<std::map<std::string, std::string>> modemLines;  // nullopt: no stand-in
    int exitStatus;
    std::vector<std::string> checks;  // the checks that speak, in order
    std::vector<std::string> says;    // words standard output must hold
};

void PrintTo(const ProbeCase& probeCase, std::ostream* out)
{
    *out << probeCase.name << " (exit " << probeCase.exitStatus << ")";
}

std::optional<std::string> OnPty(Workbench& bench)
{
    return bench.pty.Path();
}

using Settings = std::map<std::string, std::string>;

const ProbeCase kCases[] = {
    {"sim", [](Workbench&) { return "sim"; }, std::nullopt, 0, kAllChecks,
     {"Port: COM2 is open and took the mode com2:91200,N,8,1", "SDA read-back: with SCL low, CTS reads SDA low",
      "Card: the relay card answers at address byte 0x70", "faster than the 100 kHz of standard-mode I2C"}},
    {"unset_means_sim", [](Workbench&) { return std::nullopt; }, std::nullopt, 0, kAllChecks,
     {"answers at address byte 0x70"}},
    {"sim_empty", [](Workbench&) { return "sim:empty"; }, std::nullopt, 3, kUpToCard,
     {"Card: nothing answers at address byte 0x70, nor at 0x40 to 0x4E or 0x72 to 0x7E",
      "     0  2  4  6  8  a  c  e\n40: -- -- -- -- -- -- -- --\n70: -- -- -- -- -- -- -- --\n"}},
    {"missing_path", [](Workbench& bench) { return bench.dir.File("ttyGone"); }, std::nullopt, 1, {"Port"},
     {"Port: COM2 did not open: the line above says why."}},
    {"pty_without_modem_lines", OnPty, std::nullopt, 2, {"Port", "Modem status"},
     {"Modem status: COM2 cannot report CTS (GetCommModemStatus fails)", "pseudo-terminal"}},
    {"modem_lines_wired", OnPty, Settings{}, 0, kAllChecks,
     {"Modem status: COM2 reports its modem lines; with the bus idle CTS is on",
      "Card: the relay card answers at address byte 0x70"}},
    {"modem_lines_cts_unwired", OnPty, Settings{{"MODEM_LINES_CTS", "unwired"}}, 2,
     {"Port", "Modem status", "SDA read-back"},
     {"SDA read-back: DTR released SDA but CTS still reads low: CTS is not wired to SDA"}},
    {"modem_lines_card_at_0x74", OnPty, Settings{{"MODEM_LINES_CARD", "0x74"}}, 3, kUpToCard,
     {"Card: nothing answers at address byte 0x70; a device answers at 0x74; the card's address straps may differ",
      "70: -- -- 74 -- -- -- -- --\n"}},
    {"modem_lines_rate_refused", OnPty, Settings{{"MODEM_LINES_REFUSE_RATE", "1"}}, 0, kAllChecks,
     {"Port: COM2 is open, but its driver refused the mode com2:91200,N,8,1", "so the checks go on",
      "answers at address byte 0x70"}},
};

class ProbeOnPort : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeOnPort, SaysOneLinePerCheckUpToTheFirstThatFailsAndExitsWithItsStatus)
{
    const ProbeCase& probeCase = GetParam();
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    const ProgramRun run = RunProbeOn(bench, probeCase.com2(bench), probeCase.modemLines);
    const std::string said = run.standardOutput + "--- standard error:\n" + run.standardError;

    ASSERT_TRUE(run.finished) << said;
    EXPECT_EQ(run.exitCode, probeCase.exitStatus) << said;
    EXPECT_EQ(ChecksThatSpoke(run.standardOutput), probeCase.checks) << said;
    for (const std::string& words : probeCase.says)
        EXPECT_NE(run.standardOutput.find(words), std::string::npos) << "wanted \"" << words << "\" in:\n" << said;
    // The port layer's one line: what backs COM2, or why it did not open.
    EXPECT_EQ(LinesOf(run.standardError).size(), 1u) << said;

    if (probeCase.modemLines) {
        // Only address bytes went out: the card latched nothing, so no relay moved.
        const std::string card = FileText(bench.CardReport());
        EXPECT_EQ(card.find("latched"), std::string::npos) << card;
        if (probeCase.exitStatus == 0) {
            EXPECT_NE(card.find("frame: address only, outputs stay 0xFF"), std::string::npos) << card;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Com2, ProbeOnPort, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ProbeCase>& probeCase) { return std::string(probeCase.param.name); });

// "... a relay frame of 64 calls takes 68.0 ms ..." in milliseconds; -1 when not said.
double FrameMilliseconds(const std::string& output)
{
    const std::string before = "a relay frame of 64 calls takes ";
    const std::size_t at = output.find(before);
    if (at == std::string::npos)
        return -1;
    std::istringstream figure(output.substr(at + before.size()));
    double value = -1;
    std::string unit;
    figure >> value >> unit;
    if (unit == "us")
        return value / 1000;
    if (unit == "s")
        return value * 1000;
    return unit == "ms" ? value : -1;
}

// "... SCL runs at about 333 Hz ..." in hertz; -1 when not said.
double SclHertz(const std::string& output)
{
    const std::string before = "SCL runs at about ";
    const std::size_t at = output.find(before);
    if (at == std::string::npos)
        return -1;
    std::istringstream figure(output.substr(at + before.size()));
    double value = -1;
    std::string unit;
    figure >> value >> unit;
    if (unit.rfind("kHz", 0) == 0)
        return value * 1e3;
    return unit.rfind("Hz", 0) == 0 ? value : -1;
}

// A USB adapter answers each line call after about a millisecond: a frame of
// 64 calls then takes about 64 ms, and SCL, three calls a bit, runs at about
// 333 Hz, far below 100 kHz.
TEST(ProbeTiming, OneMillisecondPerLineCallMakesAFrameOfAbout64MillisecondsAndSclOfAbout333Hertz)
{
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    const ProgramRun run = RunProbeOn(bench, bench.pty.Path(), Settings{{"MODEM_LINES_LATENCY_US", "1000"}});
    ASSERT_TRUE(run.finished) << run.standardOutput << run.standardError;
    EXPECT_EQ(run.exitCode, 0) << run.standardOutput << run.standardError;
    EXPECT_NEAR(FrameMilliseconds(run.standardOutput), 64.0, 6.4) << run.standardOutput;
    EXPECT_NEAR(SclHertz(run.standardOutput), 1000.0 / 3, 33.3) << run.standardOutput;
    EXPECT_NE(run.standardOutput.find("Timing: a line call takes 1."), std::string::npos) << run.standardOutput;
    EXPECT_EQ(run.standardOutput.find("faster than the 100 kHz"), std::string::npos) << run.standardOutput;
}

struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitStatus;
    std::string output;  // standard output, whole
    std::string error;   // standard error, whole
};

void PrintTo(const ArgumentCase& argumentCase, std::ostream* out)
{
    *out << argumentCase.name << " (exit " << argumentCase.exitStatus << ")";
}

const std::string kUsage = "usage: relaycard-probe [--help | --version]\n";

class ProbeArguments : public ::testing::TestWithParam<ArgumentCase> {};

// None of these opens COM2: the port layer says nothing.
TEST_P(ProbeArguments, AnswerWithoutTouchingThePort)
{
    const ArgumentCase& argumentCase = GetParam();
    const ProgramRun run = RunProgram(RELAYCARD_PROBE, argumentCase.arguments, {{"COM2", "sim"}}, kDeadline);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, argumentCase.exitStatus);
    if (argumentCase.output == kUsage)
        EXPECT_EQ(run.standardOutput.rfind(kUsage, 0), 0u) << run.standardOutput;
    else
        EXPECT_EQ(run.standardOutput, argumentCase.output);
    if (argumentCase.error == kUsage)
        EXPECT_EQ(run.standardError.rfind(kUsage, 0), 0u) << run.standardError;
    else
        EXPECT_EQ(run.standardError, argumentCase.error);
    EXPECT_EQ(run.standardError.find("COM2:"), std::string::npos) << run.standardError;
}

const ArgumentCase kArguments[] = {
    {"help", {"--help"}, 0, kUsage, ""},
    {"version", {"--version"}, 0, std::string("relaycard-probe ") + RELAYCARD_VERSION + "\n", ""},
    {"unknown_option", {"--verbose"}, 64, "", kUsage},
    {"short_help_is_not_known", {"-h"}, 64, "", kUsage},
    {"a_port_name", {"COM3"}, 64, "", kUsage},
    {"empty_argument", {""}, 64, "", kUsage},
    {"help_with_more", {"--help", "--version"}, 64, "", kUsage},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, ProbeArguments, ::testing::ValuesIn(kArguments),
                         [](const ::testing::TestParamInfo<ArgumentCase>& argumentCase) {
                             return std::string(argumentCase.param.name);
                         });

}  // namespace
