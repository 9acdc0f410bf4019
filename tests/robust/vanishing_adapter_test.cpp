// An adapter that vanishes mid-run, as when a USB adapter is pulled: from its
// Nth line operation on every call fails. The same test over both backends it
// can stand in front of: the simulated card (COM2=sim:fail-from=N) and a real
// tty (a pty behind the vanishing wrapper). What a user of the Win32 calls
// sees: the calls before N answer as the port does, from N on every call
// fails with ERROR_GEN_FAILURE, the port closes and is given back, and the
// relay console goes on: frames run to their end, nobody acknowledges any more.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "fresh_program.h"
#include "i2c.h"
#include "open_ports.h"
#include "pty.h"
#include "relay_control.h"
#include "scoped_env.h"
#include "tty_port.h"
#include "untouched.h"
#include "vanishing_port.h"
#include "win32_comm.h"

namespace {

// The simulated adapter with the relay card, opened as the console opens it.
class SimulatedAdapter {
public:
    static constexpr const char* kName = "Simulated";

    HANDLE Open(std::uint64_t failFrom)
    {
        program_.emplace(FreshProgram::Level::Nothing, "sim:fail-from=" + std::to_string(failFrom));
        return CreateFileA("\\\\.\\COM2", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    }

    // A line call before the adapter vanished moves the line.
    static bool AnsweredAsThePortDoes(BOOL result) { return result != FALSE; }

    // The frames the card took, each acknowledged; the last byte it latched.
    static int Acknowledged(int framesBeforeVanishing) { return framesBeforeVanishing; }
    std::optional<int> CardOutputs() const { return program_->Bench()->card->Outputs(); }

    // SDA may stay low: a card caught in its acknowledge holds it until a clock comes.
    bool ClockReleased() const { return program_->Bench()->bus.Levels().scl; }

    bool GivenBack()
    {
        HANDLE again = CreateFileA("\\\\.\\COM2", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        return again != INVALID_HANDLE_VALUE && CloseHandle(again);
    }

private:
    std::optional<FreshProgram> program_;
};

// A real tty behind the vanishing wrapper. A pty has no modem lines: a line
// call there fails as not supported, and nobody ever acknowledges.
class TtyAdapter {
public:
    static constexpr const char* kName = "Tty";

    HANDLE Open(std::uint64_t failFrom)
    {
        FreshProgram::Reset();
        std::string error;
        std::unique_ptr<win32::PortBackend> tty = win32::OpenTtyPort(pty_.Path(), error);
        if (!tty) {
            ADD_FAILURE() << pty_.Path() << ": " << error;
            return INVALID_HANDLE_VALUE;
        }
        return win32::RegisterPort({"COM7", nullptr, win32::VanishingAt(failFrom, std::move(tty))});
    }

    static bool AnsweredAsThePortDoes(BOOL result) { return !result && GetLastError() == ERROR_NOT_SUPPORTED; }

    static int Acknowledged(int /*framesBeforeVanishing*/) { return 0; }
    std::optional<int> CardOutputs() const { return std::nullopt; }
    bool ClockReleased() const { return true; }

    bool GivenBack()
    {
        ScopedEnv com7("COM7", pty_.Path());
        HANDLE again = CreateFileA("COM7", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        return again != INVALID_HANDLE_VALUE && CloseHandle(again);
    }

    ~TtyAdapter() { FreshProgram::Reset(); }

private:
    Pty pty_;
};

template <class Backend>
class VanishingAdapter : public ::testing::Test {
protected:
    Backend backend_;
};

struct BackendName {
    template <class Backend>
    static std::string GetName(int /*index*/)
    {
        return Backend::kName;
    }
};

using Backends = ::testing::Types<SimulatedAdapter, TtyAdapter>;
TYPED_TEST_SUITE(VanishingAdapter, Backends, BackendName);

// Every call that can fail, and its name for the message.
struct Call {
    const char* name;
    BOOL (*Make)(HANDLE);
};

const Call kCallsOnAVanishedPort[] = {
    {"SETDTR", [](HANDLE port) { return EscapeCommFunction(port, SETDTR); }},
    {"CLRDTR", [](HANDLE port) { return EscapeCommFunction(port, CLRDTR); }},
    {"SETRTS", [](HANDLE port) { return EscapeCommFunction(port, SETRTS); }},
    {"CLRRTS", [](HANDLE port) { return EscapeCommFunction(port, CLRRTS); }},
    {"SETBREAK", [](HANDLE port) { return EscapeCommFunction(port, SETBREAK); }},
    {"GetCommModemStatus",
     [](HANDLE port) {
         DWORD status = 0;
         return GetCommModemStatus(port, &status);
     }},
    {"GetCommState",
     [](HANDLE port) {
         DCB dcb{};
         return GetCommState(port, &dcb);
     }},
    {"SetCommState",
     [](HANDLE port) {
         DCB dcb{};
         dcb.DCBlength = sizeof(dcb);
         dcb.BaudRate = 9600;
         dcb.ByteSize = 8;
         return SetCommState(port, &dcb);
     }},
    {"SetCommTimeouts",
     [](HANDLE port) {
         COMMTIMEOUTS timeouts{};
         return SetCommTimeouts(port, &timeouts);
     }},
};

TYPED_TEST(VanishingAdapter, CallsAnswerUpToTheNthLineOperationAndFailAsAStoppedDeviceFromIt)
{
    for (const std::uint64_t failFrom : {1u, 2u, 5u}) {
        SCOPED_TRACE("fails from line operation " + std::to_string(failFrom));
        const HANDLE port = this->backend_.Open(failFrom);
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
        DCB dcb{};
        COMMTIMEOUTS timeouts{};
        EXPECT_TRUE(GetCommState(port, &dcb)) << "no line operation: the adapter is still there";
        EXPECT_TRUE(SetCommState(port, &dcb));
        EXPECT_TRUE(SetCommTimeouts(port, &timeouts));
        for (std::uint64_t operation = 1; operation < failFrom; ++operation) {
            SetLastError(kUntouched);
            DWORD status = 0;
            const BOOL result =
                operation % 2 == 0 ? GetCommModemStatus(port, &status) : EscapeCommFunction(port, CLRDTR);
            EXPECT_TRUE(TypeParam::AnsweredAsThePortDoes(result)) << "line operation " << operation;
        }
        for (const Call& call : kCallsOnAVanishedPort) {
            SetLastError(kUntouched);
            EXPECT_FALSE(call.Make(port)) << call.name;
            EXPECT_EQ(GetLastError(), DWORD{ERROR_GEN_FAILURE}) << call.name
                                                                << ": a port whose adapter is gone "
                                                                   "has stopped working";
        }
        EXPECT_TRUE(CloseHandle(port));
        EXPECT_TRUE(this->backend_.GivenBack()) << "the port behind it was given back";
    }
}

// Line operations of the relay console: I2CIdle makes 2, a frame 64; a byte's
// acknowledge read is its 28th, so the first frame reads at operations 32 and 61.
struct Moment {
    const char* when;
    int failFrom;
    int framesBefore;  // whole frames sent before the adapter vanished
};

const Moment kMoments[] = {
    {"at the first line operation", 1, 0},
    {"at the first acknowledge read", 32, 0},
    {"between the bytes of the first frame", 33, 0},
    {"right after the first frame", 67, 1},
    {"in the middle of the sixth frame", 2 + 5 * 64 + 40, 5},
};

TYPED_TEST(VanishingAdapter, TheConsoleRunsEveryFrameToItsEndAndClosesThePort)
{
    for (const Moment& moment : kMoments) {
        SCOPED_TRACE(moment.when);
        // The console's start-up, on the port the backend opened.
        PortHandle = this->backend_.Open(moment.failFrom);
        ASSERT_NE(PortHandle, INVALID_HANDLE_VALUE);
        PortOpen = true;
        I2CIdle();

        constexpr int kSteps = 8;
        int acknowledged = 0;
        for (int step = 0; step < kSteps; ++step) {
            SendCountingStep();
            if (step >= moment.framesBefore) {
                EXPECT_EQ(AckReceived, 0) << "counting step " << step;
            }
            acknowledged += AckReceived;
        }
        EXPECT_EQ(acknowledged, TypeParam::Acknowledged(moment.framesBefore));
        EXPECT_EQ(Counter, kSteps) << "every step ran to its end";
        if (const std::optional<int> outputs = this->backend_.CardOutputs()) {
            EXPECT_EQ(*outputs, moment.framesBefore == 0 ? 0xFF : moment.framesBefore - 1)
                << "the card keeps the last byte it took";
        }

        ShutDownRelayConsole();
        EXPECT_EQ(PortHandle, nullptr);
        EXPECT_TRUE(this->backend_.ClockReleased()) << "the unplugged adapter lets go of the clock";
        EXPECT_TRUE(this->backend_.GivenBack()) << "the port was given back";
    }
}

}  // namespace
