// The real relaycard-probe, run as a user runs it, on every kind of COM2 it
// must tell apart: the simulated card and an empty simulated bus, a missing
// port, a pty without modem lines, and a pty given the modem lines of a port
// wired to the simulated adapter and card (the modem-line stand-in), wired
// right, with CTS unwired, with the card at 0x74, with a refused rate and
// with a USB adapter's latency. And its command line.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "file_text.h"
#include "full_fifo.h"
#include "pty.h"
#include "row_name.h"
#include "spawned_program.h"
#include "temp_dir.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kDeadline = std::chrono::seconds(60);

struct Workbench {
    TempDir dir;
    Pty pty;
    std::string CardReport() const { return dir.File("card.txt"); }
};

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

// COM2 and, when modemLines is set, the stand-in loaded on the workbench's
// pty with those settings.
EnvironmentChanges ProbeEnvironment(Workbench& bench, const std::optional<std::string>& com2,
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
    return changes;
}

ProgramRun RunProbeOn(Workbench& bench, const std::optional<std::string>& com2,
                      const std::optional<std::map<std::string, std::string>>& modemLines)
{
    return RunProgram(RELAYCARD_PROBE, {}, ProbeEnvironment(bench, com2, modemLines), kDeadline);
}

const std::vector<std::string> kAllChecks{"Port", "Modem status", "SDA read-back", "Card", "Timing"};
const std::vector<std::string> kUpToCard{"Port", "Modem status", "SDA read-back", "Card"};
// A tty path also gets what the machine knows of its device.
const std::vector<std::string> kAllTtyChecks{"Port", "Device", "Modem status", "SDA read-back", "Card", "Timing"};
const std::vector<std::string> kTtyUpToCard{"Port", "Device", "Modem status", "SDA read-back", "Card"};
const std::vector<std::string> kTtyUpToReadBack{"Port", "Device", "Modem status", "SDA read-back"};
const std::vector<std::string> kTtyUpToModemStatus{"Port", "Device", "Modem status"};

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

// clang-format off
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
     {"Port: COM2 did not open: The system cannot find the file specified (error 2)."}},
    {"pty_without_modem_lines", OnPty, std::nullopt, 2, kTtyUpToModemStatus,
     {"Device: COM2 (/dev/pts/", ") has no device record (a pseudo-terminal",
      "Modem status: COM2 cannot report CTS, so the bus cannot be read back; GetCommModemStatus fails: The request "
      "is not supported (error 50). A pseudo-terminal",
      "pseudo-terminal"}},
    {"modem_lines_wired", OnPty, Settings{}, 0, kAllTtyChecks,
     {"Modem status: COM2 reports its modem lines; with the bus idle CTS is on",
      "it shows each change at the first read", "Card: the relay card answers at address byte 0x70 (only its "
      "address was sent; no relay moved).\n"}},
    {"modem_lines_cts_unwired", OnPty, Settings{{"MODEM_LINES_CTS", "unwired"}}, 2, kTtyUpToReadBack,
     {"SDA read-back: DTR released SDA but CTS still reads low: CTS is not wired to SDA"}},
    {"modem_lines_card_at_0x74", OnPty, Settings{{"MODEM_LINES_CARD", "0x74"}}, 3, kTtyUpToCard,
     {"Card: nothing answers at address byte 0x70; a device answers at 0x74; the card's address straps may differ",
      "70: -- -- 74 -- -- -- -- --\n"}},
    {"modem_lines_rate_refused", OnPty, Settings{{"MODEM_LINES_REFUSE_RATE", "1"}}, 0, kAllTtyChecks,
     {"Port: COM2 is open, but its driver refused the mode com2:91200,N,8,1", "so the checks go on",
      "answers at address byte 0x70"}},
    // The adapter classes, by how their drivers answer the line calls.
    {"live_cts_usb_bridge", OnPty,
     Settings{{"MODEM_LINES_LATENCY_US", "200"}, {"MODEM_LINES_DRIVER", "ftdi_sio"},
              {"MODEM_LINES_USB", "0403:6001 USB UART"}},
     0, kAllTtyChecks,
     {"): USB serial bridge, driver ftdi_sio (0403:6001 \"USB UART\").", "it shows each change at the first read",
      "Card: the relay card answers at address byte 0x70 (only its address was sent; no relay moved).\n"}},
    {"cached_cts_usb_bridge", OnPty,
     Settings{{"MODEM_LINES_CTS_CACHE_US", "3000"}, {"MODEM_LINES_DRIVER", "ch341-uart"},
              {"MODEM_LINES_USB", "1a86:7523 USB Serial"}},
     0, kAllTtyChecks,
     {"): USB serial bridge, driver ch341-uart (1a86:7523 \"USB Serial\").",
      "but a change shows on CTS only after ", "as the driver ch341-uart answers from the status its chip last sent",
      "longer than one line call, so the relay program reads the card's "
      "acknowledge from a stale CTS. Relays still switch",
      "Card: the relay card answers at address byte 0x70 (only its address was sent; no relay moved), asked with "
      "the probe's slow clock"}},
    {"cached_cts_card_at_0x74", OnPty,
     Settings{{"MODEM_LINES_CTS_CACHE_US", "3000"}, {"MODEM_LINES_CARD", "0x74"}}, 3, kTtyUpToCard,
     {"from a stale CTS", "a device answers at 0x74", "70: -- -- 74 -- -- -- -- --\n"}},
    {"cts_always_on_cdc_acm", OnPty,
     Settings{{"MODEM_LINES_CTS", "always-on"}, {"MODEM_LINES_DRIVER", "cdc_acm"},
              {"MODEM_LINES_USB", "2e8a:000a Board CDC"}},
     2, kTtyUpToReadBack,
     {"driver cdc_acm (2e8a:000a \"Board CDC\")",
      "SDA read-back: CTS stays on whatever DTR does, and the driver cdc_acm reports CTS on whatever the line does: "
      "this adapter cannot read SDA back",
      "Relays can still be switched"}},
    {"cts_always_on_unknown_driver", OnPty, Settings{{"MODEM_LINES_CTS", "always-on"}}, 2, kTtyUpToReadBack,
     {"DTR pulled SDA low but CTS still reads high", "or the adapter reports CTS always on"}},
    {"lines_refused", OnPty, Settings{{"MODEM_LINES_REFUSE_LINES", "1"}, {"MODEM_LINES_DRIVER", "cdc_acm"}}, 2,
     kTtyUpToModemStatus,
     {"Modem status: COM2 reports CTS, but its driver refuses to set DTR and RTS, so the bus cannot be driven and no "
      "relay can be switched through this adapter; EscapeCommFunction(SETRTS) fails: The request is not supported "
      "(error 50). USB CDC ACM",
      "no relay can be switched through this adapter"}},
    // One kind of line call refused, the others done.
    {"dtr_refused_rts_set", OnPty, Settings{{"MODEM_LINES_REFUSE_LINES", "dtr"}}, 2, kTtyUpToModemStatus,
     {"Modem status: COM2 reports CTS, but its driver refuses to set DTR, so the bus cannot be driven",
      "EscapeCommFunction(SETDTR) fails: The request is not supported (error 50)."}},
    {"rts_refused_dtr_set", OnPty, Settings{{"MODEM_LINES_REFUSE_LINES", "rts"}}, 2, kTtyUpToModemStatus,
     {"Modem status: COM2 reports CTS, but its driver refuses to set RTS, so the bus cannot be driven",
      "EscapeCommFunction(SETRTS) fails: The request is not supported (error 50)."}},
    {"status_refused_lines_set", OnPty, Settings{{"MODEM_LINES_REFUSE_STATUS", "1"}}, 2, kTtyUpToModemStatus,
     {"Modem status: COM2 cannot report CTS, so the bus cannot be read back; GetCommModemStatus fails: The request "
      "is not supported (error 50)."}},
    // The adapter unplugged after the port opened (EIO from then on), at the
    // open's own line calls, the probe's first line call, its first status
    // read and in the card check.
    {"gone_during_the_open", OnPty, Settings{{"MODEM_LINES_GONE_FROM", "1"}}, 1, {"Port", "Device", "Adapter"},
     {"Port: COM2 is open", "Adapter: COM2 stopped answering; EscapeCommFunction(SETRTS) failed: A device attached "
      "to the system is not functioning (error 31). The adapter was unplugged"}},
    {"gone_at_the_first_line_call", OnPty, Settings{{"MODEM_LINES_GONE_FROM", "3"}}, 1, {"Port", "Device", "Adapter"},
     {"Adapter: COM2 stopped answering; EscapeCommFunction(SETRTS) failed: A device attached to the system is not "
      "functioning (error 31)."}},
    {"gone_at_the_first_status_read", OnPty, Settings{{"MODEM_LINES_GONE_FROM", "5"}}, 1,
     {"Port", "Device", "Adapter"},
     {"Adapter: COM2 stopped answering; GetCommModemStatus failed: A device attached to the system is not "
      "functioning (error 31)."}},
    {"gone_in_the_card_check", OnPty, Settings{{"MODEM_LINES_GONE_FROM", "40"}}, 1,
     {"Port", "Device", "Modem status", "SDA read-back", "Adapter"},
     {"Adapter: COM2 stopped answering; ", " failed: A device attached to the system is not functioning (error 31)."}},
};
// clang-format on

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

INSTANTIATE_TEST_SUITE_P(Com2, ProbeOnPort, ::testing::ValuesIn(kCases), RowName<ProbeCase>);

// The figure the probe says after `before`, in seconds or hertz, e.g. "1.05
// ms" after "a line call takes "; -1 when not said.
double FigureAfter(const std::string& output, const std::string& before)
{
    const std::size_t at = output.find(before);
    if (at == std::string::npos)
        return -1;
    std::istringstream figure(output.substr(at + before.size()));
    double value = -1;
    std::string unit;
    figure >> value >> unit;
    const std::pair<const char*, double> units[] = {{"ns", 1e-9}, {"us", 1e-6}, {"ms", 1e-3}, {"s", 1},
                                                    {"Hz", 1},    {"kHz", 1e3}, {"MHz", 1e6}};
    while (!unit.empty() && (unit.back() == '.' || unit.back() == ':' || unit.back() == ','))
        unit.pop_back();
    for (const auto& [name, scale] : units)
        if (unit == name)
            return value * scale;
    return -1;
}

class ProbeTiming : public ::testing::TestWithParam<int> {};

// A USB adapter answers each line call after a round trip, a millisecond or
// so: a frame of 64 calls then takes 64 of them, and SCL, three calls a bit,
// runs at a third of their rate: from 5 us a call on, below the 100 kHz of
// standard mode. The latency is a floor (a busy machine only adds to it), and
// the frame and SCL figures follow from the measured calls.
TEST_P(ProbeTiming, LineCallLatencyMakesAFrameOf64CallsAndSclOfThreeCallsABit)
{
    const double latency = GetParam() * 1e-6;
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    const ProgramRun run =
        RunProbeOn(bench, bench.pty.Path(), Settings{{"MODEM_LINES_LATENCY_US", std::to_string(GetParam())}});
    ASSERT_TRUE(run.finished) << run.standardOutput << run.standardError;
    EXPECT_EQ(run.exitCode, 0) << run.standardOutput << run.standardError;
    const std::string& said = run.standardOutput;
    const double lineWrite = FigureAfter(said, "Timing: a line write takes ");
    const double ctsRead = FigureAfter(said, " and a CTS read ");
    const double frame = FigureAfter(said, "a relay frame of 64 calls takes ");
    const double scl = FigureAfter(said, "SCL runs at about ");
    // The injected latency is a floor that load only raises; the figures that
    // follow are made of the same measured calls.
    EXPECT_GE(lineWrite, 0.995 * latency) << said;
    EXPECT_GE(ctsRead, 0.995 * latency) << said;
    EXPECT_NEAR(frame / (62 * lineWrite + 2 * ctsRead), 1.0, 0.1) << said;
    EXPECT_NEAR(scl * 3 * lineWrite, 1.0, 0.1) << said;
    EXPECT_EQ(said.find("faster than the 100 kHz"), std::string::npos) << said;
    EXPECT_NE(said.find(" calls takes "), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(LatencyInMicroseconds, ProbeTiming, ::testing::Values(5, 20, 100, 1000),
                         [](const ::testing::TestParamInfo<int>& latency) {
                             return std::to_string(latency.param) + "us";
                         });

struct CtsLagCase {
    const char* name;
    Settings modemLines;
    int exitStatus;
    std::vector<std::string> says;
    double lag;  // seconds: the probe says CTS shows this late at least, from two reads on, and waits twice
                 // what it says; 0 for no lag said
};

void PrintTo(const CtsLagCase& lagCase, std::ostream* out)
{
    *out << lagCase.name;
}

class ProbeCtsLag : public ::testing::TestWithParam<CtsLagCase> {};

// A bridge that reports CTS as it was some time ago: from the first lag a
// read can see, the probe says how late CTS shows and asks the card with a
// clock that waits twice that; a CTS that never moves is no read-back. The
// open's own line moves, seen through the cache, do not make it look sooner.
TEST_P(ProbeCtsLag, SaysHowLateCtsShowsAndStillFindsTheCard)
{
    const CtsLagCase& lagCase = GetParam();
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    const ProgramRun run = RunProbeOn(bench, bench.pty.Path(), lagCase.modemLines);
    const std::string& said = run.standardOutput;
    ASSERT_TRUE(run.finished) << said;
    EXPECT_EQ(run.exitCode, lagCase.exitStatus) << said;
    for (const std::string& words : lagCase.says)
        EXPECT_NE(said.find(words), std::string::npos) << "wanted \"" << words << "\" in:\n" << said;
    if (lagCase.lag > 0) {
        const double lag = FigureAfter(said, "a change shows on CTS only after ");
        EXPECT_GE(lag, 0.9 * lagCase.lag) << said;
        EXPECT_NEAR(FigureAfter(said, "slow clock, which waits ") / lag, 2.0, 0.02) << said;
        const std::size_t reads = said.find(" reads)");
        ASSERT_NE(reads, std::string::npos) << said;
        EXPECT_GE(std::stoi(said.substr(said.rfind('(', reads) + 1)), 2) << said;
    }
}

// clang-format off
const CtsLagCase kCtsLags[] = {
    {"live", Settings{{"MODEM_LINES_CTS_CACHE_US", "0"}}, 0,
     {"it shows each change at the first read", "Card: the relay card answers at address byte 0x70 (only its "
      "address was sent; no relay moved).\n"}, 0},
    {"cached_50us", Settings{{"MODEM_LINES_CTS_CACHE_US", "50"}}, 0, {" reads): longer than one line call"}, 50e-6},
    {"cached_100us", Settings{{"MODEM_LINES_CTS_CACHE_US", "100"}}, 0, {" reads): longer than one line call"}, 100e-6},
    {"cached_200us", Settings{{"MODEM_LINES_CTS_CACHE_US", "200"}}, 0, {" reads): longer than one line call"}, 200e-6},
    {"cached_500us", Settings{{"MODEM_LINES_CTS_CACHE_US", "500"}}, 0, {" reads): longer than one line call"}, 500e-6},
    {"cached_1000us_pl2303", Settings{{"MODEM_LINES_CTS_CACHE_US", "1000"}, {"MODEM_LINES_DRIVER", "pl2303"}}, 0,
     {" reads), as the driver pl2303 answers from the status its chip last sent"}, 1000e-6},
    {"cached_3000us", Settings{{"MODEM_LINES_CTS_CACHE_US", "3000"}}, 0, {" reads): longer than one line call"},
     3000e-6},
    // Slow calls put the open's own DTR pulse one cache lag before the read-back.
    {"cached_5000us_behind_1ms_calls",
     Settings{{"MODEM_LINES_CTS_CACHE_US", "5000"}, {"MODEM_LINES_LATENCY_US", "1000"}},
     0, {" reads): longer than one line call"}, 5000e-6},
    {"always_on", Settings{{"MODEM_LINES_CTS", "always-on"}}, 2,
     {"SDA read-back: DTR pulled SDA low but CTS still reads high"}, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(CacheLag, ProbeCtsLag, ::testing::ValuesIn(kCtsLags),
                         [](const ::testing::TestParamInfo<CtsLagCase>& lagCase) {
                             return std::string(lagCase.param.name);
                         });

// The longest run of DTR moves the card saw with RTS low, and the move that
// ended it: a driver that drops a write changing nothing (Linux's serial core)
// is timed only on writes that move a line.
struct SclLowRun {
    int dtrMoves = 0;
    std::string lastDtr;  // "DTR 1": SDA released before SCL rose
};

SclLowRun LongestSclLowRun(const std::vector<std::string>& moves)
{
    SclLowRun longest;
    SclLowRun run;
    bool sclLow = false;
    for (const std::string& move : moves) {
        if (move == "RTS 0") {
            sclLow = true;
            run = {};
        } else if (move == "RTS 1") {
            sclLow = false;
            if (run.dtrMoves > longest.dtrMoves)
                longest = run;
        } else if (sclLow && move.rfind("DTR ", 0) == 0) {
            ++run.dtrMoves;
            run.lastDtr = move;
        }
    }
    return longest;
}

// Each timed write moves SDA, with SCL low, and SDA is released before SCL
// rises: no start, no stop, so the card sees the address-only frame alone.
TEST(ProbeTiming, TimesDtrWritesThatMoveSdaWhileSclIsLowAndMakesNoBusCondition)
{
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    const std::string lineLog = bench.dir.File("lines.txt");
    const ProgramRun run = RunProbeOn(bench, bench.pty.Path(), Settings{{"MODEM_LINES_LINE_LOG", lineLog}});
    ASSERT_TRUE(run.finished) << run.standardOutput << run.standardError;
    EXPECT_EQ(run.exitCode, 0) << run.standardOutput << run.standardError;
    ASSERT_NE(run.standardOutput.find("Timing: a line write takes "), std::string::npos) << run.standardOutput;

    const SclLowRun longest = LongestSclLowRun(LinesOf(FileText(lineLog)));
    EXPECT_GE(longest.dtrMoves, 200) << FileText(lineLog);
    EXPECT_EQ(longest.lastDtr, "DTR 1");
    EXPECT_EQ(FileText(bench.CardReport()), "frame: address only, outputs stay 0xFF\n");
}

// The adapter vanishes at the Nth line call (COM2=sim:fail-from=N), wherever
// that falls in the run: the probe says so, with the call and its error, and
// exits 1; never a wiring or card verdict. From the N past its last call on,
// the run is whole.
TEST(ProbeOnVanishingAdapter, SaysTheAdapterStoppedAnsweringWhereverItVanishes)
{
    constexpr int kLastN = 520;
    std::string wrong;
    int lastVanished = 0;
    for (int n = 1; n <= kLastN; ++n) {
        const ProgramRun run =
            RunProgram(RELAYCARD_PROBE, {},
                       {{"COM2", "sim:fail-from=" + std::to_string(n)}, {"COM2_TRACE", std::nullopt}}, kDeadline);
        const std::vector<std::string> checks = ChecksThatSpoke(run.standardOutput);
        const bool whole = run.exitCode == 0 && checks == kAllChecks;
        const bool vanished = run.exitCode == 1 && !checks.empty() && checks.back() == "Adapter" &&
                              run.standardOutput.find("Adapter: COM2 stopped answering; ") != std::string::npos &&
                              run.standardOutput.find(" failed: A device attached to the system is not functioning "
                                                      "(error 31). The adapter was unplugged or its driver "
                                                      "failed") != std::string::npos;
        if (vanished && lastVanished == n - 1)
            lastVanished = n;
        else if (!(whole && lastVanished > 0))
            wrong += "fail-from=" + std::to_string(n) + " (exit " + std::to_string(run.exitCode) + "):\n" +
                     run.standardOutput;
        if (wrong.size() > 4000)
            break;
    }
    EXPECT_EQ(wrong, "");
    // Idle, modem status, read-back, one address frame and 400 timed calls.
    EXPECT_GT(lastVanished, 400);
}

// Its report lost: the status says so, as the demo's does.
TEST(ProbeOutput, LostToAFullDiskMakesTheStatus1AndIsSaid)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"},
          std::vector<std::string>{"--list"}}) {
        TempDir dir;
        SpawnedProgram probe(RELAYCARD_PROBE, {{"COM2", "sim"}, {"COM2_TRACE", std::nullopt}}, dir.Path().string(),
                             SpawnOptions{arguments, "/dev/full"});
        const ProgramEnd end = probe.Wait(kDeadline);
        const std::string asked = arguments.empty() ? "the checks" : arguments[0];
        EXPECT_EQ(end.exitCode, 1) << asked << ": " << end.Describe();
        EXPECT_NE(probe.StandardError().find("relaycard-probe: standard output: No space left on device\n"),
                  std::string::npos)
            << asked << ": " << probe.StandardError();
    }
}

// COM2 is the terminal the report goes to (COM2=/dev/tty): the port layer
// turned its output processing off, and the lines still start at the left.
TEST(ProbeOutput, OnTheTerminalThatIsTheTtyPortEndsLinesInCarriageReturnAndNewline)
{
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    SpawnedProgram probe(RELAYCARD_PROBE, ProbeEnvironment(bench, bench.pty.Path(), std::nullopt),
                         bench.dir.Path().string(), SpawnOptions{{}, bench.pty.Path()});
    const ProgramEnd end = probe.Wait(kDeadline);
    const std::string written = bench.pty.WrittenToSlave();
    EXPECT_EQ(end.exitCode, 2) << end.Describe() << probe.StandardError();
    ASSERT_NE(written.find("Port: COM2 is open"), std::string::npos) << written;
    for (std::size_t at = written.find('\n'); at != std::string::npos; at = written.find('\n', at + 1))
        EXPECT_TRUE(at > 0 && written[at - 1] == '\r') << "a bare newline at byte " << at << " of:\n" << written;
}

struct SignalCase {
    const char* name;
    int signal;
};

void PrintTo(const SignalCase& signalCase, std::ostream* out)
{
    *out << signalCase.name;
}

class ProbeSignal : public ::testing::TestWithParam<SignalCase> {};

// Ctrl+C, a hang-up, a kill or a reader that went away (| head -1) while the
// checks run on a tty: the probe stops after the check under way, gives the
// port back (its settings as found, no exclusive lock left) and ends by that signal.
TEST_P(ProbeSignal, StopsAfterTheCheckUnderWayAndGivesThePortBack)
{
    const SignalCase& signalCase = GetParam();
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    FullFifo reader(bench.dir.File("report"), 4000);
    ASSERT_TRUE(reader.Ready());
    const bool pipe = signalCase.signal == SIGPIPE;
    // 1 ms a line call: the run lasts about half a second.
    SpawnedProgram probe(RELAYCARD_PROBE,
                         ProbeEnvironment(bench, bench.pty.Path(), Settings{{"MODEM_LINES_LATENCY_US", "1000"}}),
                         bench.dir.Path().string(), SpawnOptions{{}, pipe ? reader.Path() : std::string()});
    ASSERT_TRUE(probe.WaitToSay("COM2 (", 10s)) << probe.StandardError();
    if (pipe)
        reader.CloseReader();
    else
        probe.Signal(signalCase.signal);

    const ProgramEnd end = probe.Wait(kDeadline);
    EXPECT_EQ(end.signal, signalCase.signal) << end.Describe() << "\n" << probe.StandardError();
    EXPECT_NE(probe.StandardError().find(std::string("relaycard-probe: ") + signalCase.name +
                                         " - stopped after the check \""),
              std::string::npos)
        << probe.StandardError();
    if (!pipe) {
        EXPECT_EQ(probe.StandardOutput().find("Timing:"), std::string::npos) << probe.StandardOutput();
    }
    EXPECT_TRUE(bench.pty.AsAtStart()) << "the port's settings were given back";
    EXPECT_TRUE(bench.pty.Hold()) << "the port is free for the next program";
}

INSTANTIATE_TEST_SUITE_P(Signals, ProbeSignal,
                         ::testing::Values(SignalCase{"SIGINT", SIGINT}, SignalCase{"SIGTERM", SIGTERM},
                                           SignalCase{"SIGHUP", SIGHUP}, SignalCase{"SIGPIPE", SIGPIPE}),
                         RowName<SignalCase>);

struct StopCase {
    const char* name;
    int signalAt;  // the modem-line call SIGINT comes at; the open makes the first two
    const char* lastCheck;
    std::vector<std::string> checks;
};

void PrintTo(const StopCase& stopCase, std::ostream* out)
{
    *out << stopCase.name;
}

class ProbeStopsAfterTheCheck : public ::testing::TestWithParam<StopCase> {};

// Ctrl+C at one line call of a check: that check says its line, and no later one does.
TEST_P(ProbeStopsAfterTheCheck, UnderWayWhenCtrlCCame)
{
    const StopCase& stopCase = GetParam();
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    const ProgramRun run =
        RunProbeOn(bench, bench.pty.Path(), Settings{{"MODEM_LINES_SIGNAL_AT", std::to_string(stopCase.signalAt)}});
    ASSERT_TRUE(run.finished) << run.standardOutput << run.standardError;
    EXPECT_EQ(ChecksThatSpoke(run.standardOutput), stopCase.checks) << run.standardOutput;
    EXPECT_NE(run.standardError.find(std::string("relaycard-probe: SIGINT - stopped after the check \"") +
                                     stopCase.lastCheck + "\", COM2 closed"),
              std::string::npos)
        << run.standardError;
    EXPECT_TRUE(bench.pty.AsAtStart()) << "the port's settings were given back";
}

const StopCase kStops[] = {
    {"in_the_open", 1, "Device", {"Port", "Device"}},
    {"in_the_modem_status", 4, "Modem status", {"Port", "Device", "Modem status"}},
    {"in_the_read_back", 8, "SDA read-back", {"Port", "Device", "Modem status", "SDA read-back"}},
    {"in_the_card_check", 20, "Card", kTtyUpToCard},
};

INSTANTIATE_TEST_SUITE_P(CtrlC, ProbeStopsAfterTheCheck, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase>& stopCase) {
                             return std::string(stopCase.param.name);
                         });

// Ctrl+C while the report waits for a slow reader (| less): the write goes
// on once the reader reads, no line is lost, and the probe stops after the
// check under way.
TEST(ProbeSignalInAWrite, LosesNoLineOfTheReport)
{
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    FullFifo reader(bench.dir.File("report"), 16);
    ASSERT_TRUE(reader.Ready());
    SpawnedProgram probe(RELAYCARD_PROBE, ProbeEnvironment(bench, bench.pty.Path(), Settings{}),
                         bench.dir.Path().string(), SpawnOptions{{}, reader.Path()});
    ASSERT_TRUE(probe.WaitInSystemCall(1, 10s)) << probe.StandardError();

    probe.Signal(SIGINT);
    ASSERT_TRUE(probe.WaitToStopCatching(SIGINT, 10s)) << "the SIGINT was never taken";
    const std::string report = reader.ReadToEnd(kDeadline);
    const ProgramEnd end = probe.Wait(kDeadline);
    EXPECT_EQ(end.signal, SIGINT) << end.Describe();
    EXPECT_EQ(report.rfind("Port: COM2 is open and took the mode com2:91200,N,8,1", 0), 0u) << report;
    EXPECT_EQ(ChecksThatSpoke(report), (std::vector<std::string>{"Port", "Device"})) << report;
    EXPECT_NE(probe.StandardError().find("relaycard-probe: SIGINT - stopped after the check \"Device\", COM2 closed"),
              std::string::npos)
        << probe.StandardError();
}

// Ctrl+C a second time, while the probe is still stuck in the write of its
// first line (a reader that does not read): it ends at once, by SIGINT.
TEST(ProbeSignalTwice, SecondSigintWhileTheFirstIsHandledEndsItAtOnce)
{
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    FullFifo reader(bench.dir.File("report"), 16);
    ASSERT_TRUE(reader.Ready());
    SpawnedProgram probe(RELAYCARD_PROBE, ProbeEnvironment(bench, bench.pty.Path(), Settings{}),
                         bench.dir.Path().string(), SpawnOptions{{}, reader.Path()});
    ASSERT_TRUE(probe.WaitInSystemCall(1, 10s)) << probe.StandardError();

    probe.Signal(SIGINT);
    ASSERT_TRUE(probe.WaitToStopCatching(SIGINT, 10s)) << "the first SIGINT was never taken";
    ASSERT_TRUE(probe.WaitInSystemCall(1, 10s)) << "no longer stuck in write()";
    probe.Signal(SIGINT);
    const ProgramEnd end = probe.Wait(5s);
    EXPECT_EQ(end.signal, SIGINT) << end.Describe();
    EXPECT_EQ(probe.StandardError().find("stopped after"), std::string::npos) << probe.StandardError();
}

bool RunsUnderStrace()
{
    const ProgramRun run = RunProgram("/usr/bin/strace", {"-o", "/dev/null", "/bin/true"}, {}, kDeadline);
    return run.finished && run.exitCode == 0;
}

// The leak check cannot run under ptrace.
std::string WithoutLeakCheck()
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    return std::string(asan ? asan : "") + ":detect_leaks=0";
}

// --list names each serial port with its driver, and opens none of them:
// strace, not the probe, says which files it opened.
TEST(ProbeList, NamesEachSerialPortWithItsDriverAndOpensNone)
{
    if (!RunsUnderStrace())
        GTEST_SKIP() << "strace cannot trace here";
    TempDir dir;
    const std::string calls = dir.File("calls.txt");
    const ProgramRun run =
        RunProgram("/usr/bin/strace", {"-f", "-e", "trace=open,openat,openat2", "-o", calls, RELAYCARD_PROBE, "--list"},
                   {{"COM2", "sim"}, {"ASAN_OPTIONS", WithoutLeakCheck()}}, kDeadline);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    const std::vector<std::string> lines = LinesOf(run.standardOutput);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        if (line == "No serial port found on this machine.")
            continue;
        EXPECT_EQ(line.rfind("/dev/", 0), 0u) << line;
        EXPECT_NE(line.find(": "), std::string::npos) << line;
        EXPECT_NE(line.find(", driver "), std::string::npos) << line;
        EXPECT_EQ(line.find("/dev/tty0:"), std::string::npos) << "a virtual console is no serial port: " << line;
    }
    for (const std::string& call : LinesOf(FileText(calls)))
        EXPECT_EQ(call.find("\"/dev/tty"), std::string::npos) << "a port was opened: " << call;
    EXPECT_EQ(run.standardError, "") << "COM2 was not opened either";
}

// --list where the system cannot be asked: no /sys (a tmpfs over it, in a
// mount namespace of the probe's own), or too few descriptors for udev. The
// probe says it could not list, and why, and ends with status 1: an empty
// list would read as "no serial port here".
struct CannotListCase {
    const char* name;
    std::string command;  // sh -c, with the probe as $0
    const char* why;      // after "cannot list the serial ports: "
};

void PrintTo(const CannotListCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProbeListCannotLook : public ::testing::TestWithParam<CannotListCase> {};

TEST_P(ProbeListCannotLook, SaysItCouldNotListAndWhyWithStatus1)
{
    const ProgramRun run = RunProgram(
        "/usr/bin/unshare", {"--mount", "--propagation", "private", "sh", "-c", GetParam().command, RELAYCARD_PROBE},
        {{"COM2", "sim"}}, kDeadline);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_EQ(run.standardOutput, "") << "a list was printed";
    EXPECT_EQ(run.standardError,
              std::string("relaycard-probe: cannot list the serial ports: ") + GetParam().why + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    List, ProbeListCannotLook,
    ::testing::Values(CannotListCase{"no_sys", "mount -t tmpfs tmpfs /sys && exec \"$0\" --list",
                                     "/sys/class/tty: No such file or directory - is /sys mounted?"},
                      CannotListCase{"descriptors_exhausted", "exec 3>&- 4>&-; ulimit -n 5 && exec \"$0\" --list",
                                     "udev: Too many open files"}),
    RowName<CannotListCase>);

struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitStatus;
    std::string output;  // standard output, whole
    std::string error;   // standard error, whole; for a wrong argument, the line before the usage
};

void PrintTo(const ArgumentCase& argumentCase, std::ostream* out)
{
    *out << argumentCase.name << " (exit " << argumentCase.exitStatus << ")";
}

const std::string kUsage = "usage: relaycard-probe [--list | --help | --version]\n";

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
    if (argumentCase.exitStatus == 64)
        EXPECT_EQ(run.standardError.rfind(argumentCase.error + "\n" + kUsage, 0), 0u) << run.standardError;
    else
        EXPECT_EQ(run.standardError, argumentCase.error);
    EXPECT_EQ(run.standardError.find("COM2:"), std::string::npos) << run.standardError;
}

// clang-format off
const ArgumentCase kArguments[] = {
    {"help", {"--help"}, 0, kUsage, ""},
    {"version", {"--version"}, 0, std::string("relaycard-probe ") + RELAYCARD_VERSION + "\n", ""},
    {"unknown_option", {"--verbose"}, 64, "", "relaycard-probe: unknown argument '--verbose'"},
    {"short_help_is_not_known", {"-h"}, 64, "", "relaycard-probe: unknown argument '-h'"},
    {"a_port_name", {"COM3"}, 64, "", "relaycard-probe: unknown argument 'COM3'"},
    {"empty_argument", {""}, 64, "", "relaycard-probe: unknown argument ''"},
    {"escape_in_argument", {"\x1b[2J"}, 64, "", "relaycard-probe: unknown argument '\\x1B[2J'"},
    {"help_with_more", {"--help", "--version"}, 64, "",
     "relaycard-probe: one argument at most, and '--version' is a second one"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(CommandLine, ProbeArguments, ::testing::ValuesIn(kArguments), RowName<ArgumentCase>);

}  // namespace
