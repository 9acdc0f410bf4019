// The line trace is written in one place, by one rule for every backend: a
// call's own change once the call has succeeded, a line that moved without a
// call after the call that caused it, and SetCommState's line control only
// where it changed a level. A scripted backend shows each rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "open_ports.h"
#include "temp_dir.h"
#include "vcd_reader.h"
#include "win32_comm.h"

namespace {

// DTR can be raised but not lowered; raising RTS makes the far side pull CTS
// low in the middle of the call, as the simulated card does with SDA.
class ScriptedBackend final : public win32::PortBackend {
public:
    bool GetState(DCB&) override { return true; }
    bool SetState(const DCB& dcb) override { return dcb.BaudRate != 0; }
    bool SetTimeouts(const COMMTIMEOUTS&) override { return true; }
    bool ModemStatus(DWORD& status) override
    {
        status = 0;
        return true;
    }
    BOOL SetLine(win32::ControlLine line, bool raised) override
    {
        if (line == win32::ControlLine::RTS && raised && watcher_ != nullptr)
            watcher_->MovedWithoutACall(win32::TracedLine::CTS, false);
        return line == win32::ControlLine::RTS || raised;
    }
    bool Levels(win32::LineLevels&) override { return false; }
    void WatchLines(win32::LineWatcher* watcher) override { watcher_ = watcher; }

private:
    win32::LineWatcher* watcher_ = nullptr;
};

class LineTraceRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        auto trace = win32::LineTrace::Create(path_, error);
        ASSERT_NE(trace, nullptr) << error;
        handle_ = win32::RegisterPort({"COM9", std::move(trace), std::make_unique<ScriptedBackend>()});
        win32::PortEntry* entry = win32::FindPort(handle_);
        entry->backend->WatchLines(entry->trace.get());
    }

    // The calls are made; the port is closed and its trace read back.
    std::vector<std::string> Words()
    {
        EXPECT_TRUE(CloseHandle(handle_));
        return CallWords(ReadVcd(path_), {"DTR", "RTS", "CTS"});
    }

    static DCB LinesDown()
    {
        DCB dcb{};
        dcb.BaudRate = 9600;
        dcb.fDtrControl = DTR_CONTROL_DISABLE;
        dcb.fRtsControl = RTS_CONTROL_DISABLE;
        return dcb;
    }

    TempDir dir_;
    std::string path_ = dir_.File("com9.vcd");
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

TEST_F(LineTraceRules, ACallThatFailedLeavesNoRecord)
{
    EXPECT_TRUE(EscapeCommFunction(handle_, SETDTR));
    EXPECT_FALSE(EscapeCommFunction(handle_, CLRDTR));
    EXPECT_FALSE(EscapeCommFunction(handle_, SETBREAK));
    EXPECT_EQ(Words(), (std::vector<std::string>{"DTR=1"}));
}

TEST_F(LineTraceRules, EverySucceededLineCallIsARecordEvenWithoutAChange)
{
    DWORD status = 0;
    EXPECT_TRUE(EscapeCommFunction(handle_, SETDTR));
    EXPECT_TRUE(EscapeCommFunction(handle_, SETDTR));
    EXPECT_TRUE(GetCommModemStatus(handle_, &status));
    EXPECT_TRUE(GetCommModemStatus(handle_, &status));
    EXPECT_EQ(Words(), (std::vector<std::string>{"DTR=1", "DTR=1", "CTS=0", "CTS=0"}));
}

TEST_F(LineTraceRules, ALineMovedDuringACallFollowsThatCallsOwnRecord)
{
    EXPECT_TRUE(EscapeCommFunction(handle_, SETRTS));
    EXPECT_TRUE(EscapeCommFunction(handle_, CLRRTS));
    EXPECT_EQ(Words(), (std::vector<std::string>{"RTS=1", "CTS=0", "RTS=0"}));
}

TEST_F(LineTraceRules, SetCommStateRecordsTheLinesItMovedAndOnlyOnceItSucceeded)
{
    DCB refused = LinesDown();
    refused.BaudRate = 0;
    EXPECT_FALSE(SetCommState(handle_, &refused));
    DCB down = LinesDown();
    EXPECT_TRUE(SetCommState(handle_, &down));  // RTS goes down; DTR cannot
    EXPECT_TRUE(SetCommState(handle_, &down));  // nothing changes
    EXPECT_EQ(Words(), (std::vector<std::string>{"RTS=0"}));
}

// The moves of a call wait in the trace's buffer behind what is to be written:
// a call that ends a frame writes the frame without them, and they follow it
// once the call is over.
TEST(LineTraceHeldMoves, AMoveDuringTheCallThatEndsAFrameFollowsItAndStaysOffDiskTillThen)
{
    TempDir dir;
    const std::string path = dir.File("com9.vcd");
    std::string error;
    auto trace = win32::LineTrace::Create(path, error);
    ASSERT_NE(trace, nullptr) << error;
    trace->Start({true, true, true});
    trace->Record(win32::TracedLine::DTR, false);  // a start
    trace->EndOfCall();
    trace->MovedWithoutACall(win32::TracedLine::CTS, false);
    trace->Record(win32::TracedLine::DTR, true);  // the stop: the frame goes to disk
    EXPECT_EQ(CallWords(ReadVcd(path), {"DTR", "RTS", "CTS"}),
              (std::vector<std::string>{"DTR=1", "RTS=1", "CTS=1", "DTR=0", "DTR=1"}));
    trace->EndOfCall();
    trace.reset();
    EXPECT_EQ(CallWords(ReadVcd(path), {"DTR", "RTS", "CTS"}),
              (std::vector<std::string>{"DTR=1", "RTS=1", "CTS=1", "DTR=0", "DTR=1", "CTS=0"}));
}

}  // namespace
