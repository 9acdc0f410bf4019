// The card session: what OpenCard finds a port can do, in words a user reads,
// and the card written and read back through it; the port closed with its
// settings back on every path.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "card_session.h"
#include "file_text.h"
#include "fresh_program.h"
#include "i2c.h"
#include "line_calls.h"
#include "pty.h"
#include "spawned_program.h"
#include "temp_dir.h"

namespace {

bool Holds(const std::string& text, const std::string& words)
{
    return text.find(words) != std::string::npos;
}

// The bench outlives the card's port, as a powered card outlives a program.
class CardSession : public ::testing::Test {
protected:
    // Runs after a fatal assertion too, so a failed test does not leave the port open for the next
    // one. CloseCard must therefore accept a card that is already closed.
    void TearDown() override { CloseCard(); }
    // Puts a new bench behind COM2 and may be called repeatedly in one test. The card is closed
    // first, while the bench its port belongs to still exists. The returned reference is good only
    // until the next call, which destroys the old FreshProgram.
    FreshProgram& Bench(const std::string& setting)
    {
        CloseCard();
        return fresh_.emplace(FreshProgram::Level::Nothing, setting);
    }

private:
    // Optional because the setting is known only in the test body. As a member it is destroyed
    // after TearDown, so the port closes before the bench goes.
    std::optional<FreshProgram> fresh_;
};

TEST_F(CardSession, OnTheSimulatedCardIsReadableAndReadsBackWhatWasWritten)
{
    FreshProgram& fresh = Bench("sim");
    const CardOpening opening = OpenCard();
    ASSERT_EQ(opening.reach, CardReach::Readable) << opening.words;
    EXPECT_EQ(opening.words, "COM2: CTS follows SDA, so frames are confirmed by the card's acknowledge and read-back");
    EXPECT_EQ(opening.clock.ctsSettle.count(), 0);
    EXPECT_EQ(fresh.Bench()->checker.FrameCount(), 0u) << "the judgement sends no frame";
    EXPECT_EQ(fresh.Bench()->card->Outputs(), 0xFF) << "and moves no relay";

    const WriteOutcome written = WriteCard(0x05, opening.clock);
    EXPECT_TRUE(written.addressAcked && written.dataAcked);
    EXPECT_EQ(fresh.Bench()->card->Outputs(), 0x05);
    const ReadOutcome read = ReadCard(opening.clock);
    EXPECT_TRUE(read.addressAcked);
    EXPECT_EQ(read.data, 0x05);

    CloseCard();
    EXPECT_EQ(PortHandle, HANDLE(0));
    // Closed: the port opens again, as another program would open it.
    EXPECT_EQ(OpenCard().reach, CardReach::Readable);
}

TEST_F(CardSession, PinsHeldLowReadBackAsSomethingElseThanWasSent)
{
    Bench("sim:pins-low=0x02");
    const CardOpening opening = OpenCard();
    ASSERT_EQ(opening.reach, CardReach::Readable) << opening.words;
    EXPECT_TRUE(WriteCard(0x07, opening.clock).dataAcked);
    // The mask 0x02 holds bit 1 low: 0x07 without it is 0x05. The write is acknowledged all the
    // same, so only the read-back shows the difference.
    EXPECT_EQ(ReadCard(opening.clock).data, 0x05);
}

TEST_F(CardSession, OnAnEmptyBusIsReadableButNothingAcknowledges)
{
    Bench("sim:empty");
    const CardOpening opening = OpenCard();
    ASSERT_EQ(opening.reach, CardReach::Readable) << opening.words;
    const WriteOutcome written = WriteCard(0x05, opening.clock);
    EXPECT_FALSE(written.addressAcked || written.dataAcked);
    const ReadOutcome read = ReadCard(opening.clock);
    EXPECT_FALSE(read.addressAcked);
    // A card with all pins high would also read 0xFF, so addressAcked has to be looked at before
    // the data means anything.
    EXPECT_EQ(read.data, 0xFF);
}

TEST_F(CardSession, APortThatDoesNotOpenFailsWithTheSystemsWordsAndWhatToDo)
{
    TempDir dir;
    Bench(dir.File("ttyGone"));
    const CardOpening opening = OpenCard();
    EXPECT_EQ(opening.reach, CardReach::PortFailed);
    EXPECT_EQ(opening.words, "COM2 did not open: The system cannot find the file specified (error 2) - check that the "
                             "adapter is plugged in, that it is COM2, and that no other program has it open");
    EXPECT_EQ(PortHandle, HANDLE(0)) << "nothing is left open";
}

TEST_F(CardSession, APortHeldByAnotherProgramFailsAsBusy)
{
    Bench("sim");
    ASSERT_TRUE(OpenPort("com2:91200,N,8,1"));
    const HANDLE holder = PortHandle;
    // Taken out of the global because OpenPort closes the handle it finds there, which would free
    // the port instead of leaving it busy.
    PortHandle = 0;
    const CardOpening opening = OpenCard();
    EXPECT_EQ(opening.reach, CardReach::PortFailed);
    EXPECT_TRUE(Holds(opening.words, "COM2 did not open: ")) << opening.words;
    EXPECT_TRUE(Holds(opening.words, "no other program has it open")) << opening.words;
    // Put back so that ClosePort releases the holder's handle.
    PortHandle = holder;
    ClosePort();
}

// The adapter vanishes at a line call of the opening or of the frames after
// it. The opening makes 11: I2CIdle's two, unchecked as the window makes
// them, DTR and RTS tried, the modem status asked, and the read-back's six.
TEST_F(CardSession, AnAdapterThatVanishesIsAFailedPortOrAnAdapterStoppedFrame)
{
    // The lines stay dead from the chosen call on. A loss at call 1 or 2, inside the unchecked
    // I2CIdle, therefore still shows at call 3, the first one checked.
    for (int at = 1; at <= 11; ++at) {
        Bench("sim:fail-from=" + std::to_string(at));
        const CardOpening opening = OpenCard();
        EXPECT_EQ(opening.reach, CardReach::PortFailed) << "vanishing at " << at << ": " << opening.words;
        EXPECT_TRUE(Holds(opening.words, "COM2 stopped answering (")) << opening.words;
        EXPECT_TRUE(Holds(opening.words, "): the adapter was unplugged or its driver failed - plug it in again"))
            << opening.words;
        EXPECT_EQ(PortHandle, HANDLE(0)) << "the port is closed again";
    }
    // The opening takes 11 calls and a write frame 64, so the frame covers calls 12 to 75 and the
    // loss falls inside it.
    Bench("sim:fail-from=40");
    const CardOpening opening = OpenCard();
    ASSERT_EQ(opening.reach, CardReach::Readable) << opening.words;
    EXPECT_THROW(WriteCard(0x05, opening.clock), AdapterStopped);
    CloseCard();
    EXPECT_EQ(PortHandle, HANDLE(0));
}

// A pty takes neither line call: nothing could go out, so nothing is said to.
TEST_F(CardSession, APseudoTerminalWithoutModemLinesIsAFailedPort)
{
    Pty pty;
    ASSERT_FALSE(pty.Path().empty()) << "no pseudo-terminal";
    Bench(pty.Path());
    const CardOpening opening = OpenCard();
    EXPECT_EQ(opening.reach, CardReach::PortFailed) << opening.words;
    EXPECT_EQ(opening.words, "COM2 refuses to set DTR and RTS (EscapeCommFunction(SETRTS) fails: The request is not "
                             "supported (error 50)), so the bus cannot be driven: use an adapter whose driver sets "
                             "DTR and RTS");
    EXPECT_EQ(PortHandle, HANDLE(0)) << "the port is closed again";
    CloseCard();
    EXPECT_TRUE(pty.AsAtStart()) << "the pty's settings are given back";
}

// The adapter classes of the modem-line stand-in, each in a process of its own.
using Settings = std::map<std::string, std::string>;

struct AdapterCase {
    const char* name;
    Settings modemLines;
    std::vector<std::string> says;  // lines card_session_run prints, whole or in part
};

// GoogleTest finds this overload through the argument's namespace and prints the name in place of
// the struct's raw bytes.
void PrintTo(const AdapterCase& adapter, std::ostream* out)
{
    *out << adapter.name;
}

// clang-format off
const AdapterCase kAdapters[] = {
    {"wired", {}, {"reach: Readable\n", "settle: 0 us\n", "write: address acked, data acked\n",
                   "read: address acked, 0x05\n"}},
    {"late_cts_cached_bridge", {{"MODEM_LINES_CTS_CACHE_US", "3000"}, {"MODEM_LINES_DRIVER", "ch341-uart"}},
     {"reach: Readable\n", "words: COM2: CTS follows SDA after ", ", so each sample waits ",
      "write: address acked, data acked\n", "read: address acked, 0x05\n"}},
    {"pins_held_low", {{"MODEM_LINES_PINS_LOW", "0x04"}},
     {"reach: Readable\n", "write: address acked, data acked\n", "read: address acked, 0x01\n"}},
    {"card_at_0x74", {{"MODEM_LINES_CARD", "0x74"}},
     {"reach: Readable\n", "write: address not acked, data not acked\n", "read: address not acked, 0xFF\n"}},
    {"cts_always_on", {{"MODEM_LINES_CTS", "always-on"}, {"MODEM_LINES_DRIVER", "cdc_acm"}},
     {"reach: WriteOnly\n",
      "words: COM2 reports CTS on whatever DTR does (CTS not wired to SDA, or a driver that reports it always on, as "
      "cdc_acm does), so SDA cannot be read back: frames go out unconfirmed and the card's outputs cannot be read - "
      "relaycard-probe checks the adapter\n",
      "write: address not acked, data not acked\n"}},
    {"cts_unwired", {{"MODEM_LINES_CTS", "unwired"}},
     {"reach: WriteOnly\n", "words: COM2 reports CTS off whatever DTR does", "write: "}},
    {"lines_refused", {{"MODEM_LINES_REFUSE_LINES", "1"}, {"MODEM_LINES_DRIVER", "cdc_acm"}},
     {"reach: PortFailed\n",
      "words: COM2 refuses to set DTR and RTS (EscapeCommFunction(SETRTS) fails: The request is not supported "
      "(error 50)), so the bus cannot be driven: use an adapter whose driver sets DTR and RTS\n"}},
};
// clang-format on

class CardSessionOnAdapter : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(CardSessionOnAdapter, SaysWhatTheAdapterCanConfirmAndWritesAndReadsThroughIt)
{
    TempDir dir;
    Pty pty;
    ASSERT_FALSE(pty.Path().empty()) << "no pseudo-terminal";
    EnvironmentChanges changes{{"COM2", pty.Path()},
                               {"COM2_TRACE", std::nullopt},
                               {"LD_PRELOAD", MODEM_LINES},
                               {"MODEM_LINES_PTY", pty.Path()},
                               {"MODEM_LINES_REPORT", dir.File("card.txt")}};
    const char* asan = std::getenv("ASAN_OPTIONS");
    // AddressSanitizer refuses to start when a preloaded library comes before its runtime; this
    // option turns that check off. It is appended so that options already set are kept.
    changes["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
    for (const auto& [name, value] : GetParam().modemLines)
        changes[name] = value;

    // With no argument the program writes 0x05, the byte the latch checks below look for.
    const ProgramRun run = RunProgram(CARD_SESSION_RUN, {}, changes, std::chrono::seconds(60));
    const std::string said = run.standardOutput + "--- standard error:\n" + run.standardError;
    ASSERT_TRUE(run.finished) << said;
    // Holds for lines_refused too: a port that fails to open is reported in words with status 0,
    // and only AdapterStopped makes it 1.
    EXPECT_EQ(run.exitCode, 0) << said;
    for (const std::string& words : GetParam().says)
        EXPECT_TRUE(Holds(run.standardOutput, words)) << "wanted \"" << words << "\" in:\n" << said;
    EXPECT_FALSE(Holds(run.standardOutput, "stopped:")) << said;
    EXPECT_TRUE(pty.AsAtStart()) << "the port's settings are given back";

    // What reached the card: the byte latched, and read back where the reach allowed.
    const std::string card = FileText(dir.File("card.txt"));
    // The program's word alone is not enough: a CTS that is off all the time reads as SDA low, the
    // level of an acknowledge. The card's report shows whether the byte really arrived.
    if (Holds(run.standardOutput, "write: address acked")) {
        EXPECT_TRUE(Holds(card, "frame: latched 0x05\n")) << card;
    }
    if (Holds(run.standardOutput, "read: address acked")) {
        // The searched text is 21 characters long, and the 4 after it are the value, such as 0x01
        // for pins_held_low.
        const std::string read = run.standardOutput.substr(run.standardOutput.find("read: address acked, ") + 21, 4);
        // The two lines must be adjacent, so nothing else was reported between the write and the
        // read.
        EXPECT_TRUE(Holds(card, "frame: latched 0x05\nframe: read " + read + "\n")) << card;
    }
}

INSTANTIATE_TEST_SUITE_P(ModemLines, CardSessionOnAdapter, ::testing::ValuesIn(kAdapters),
                         [](const ::testing::TestParamInfo<AdapterCase>& adapter) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique, which binds the names in kAdapters.
                             return std::string(adapter.param.name);
                         });

}  // namespace
