// The last error as a caller of the Win32 functions reads it: what each kind
// of failed open sets, that it is the calling thread's own, and the words
// FormatMessageA gives for it (Windows' own, ending in CR LF).
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "row_name.h"
#include "scoped_env.h"
#include "untouched.h"
#include "win32_comm.h"

namespace {

// Puts kUntouched in the last error before the call, so that what GetLastError gives afterwards
// was set by CreateFileA and is no leftover of an earlier call. The handle of an open that works
// is the caller's to close.
HANDLE Open(const char* name)
{
    SetLastError(kUntouched);
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

struct FailedOpen {
    const char* name;
    // The name handed to CreateFileA, which need not be COM5: LPT1 and COM0 are opened while COM5
    // is set to sim, so that those rows fail by their name and not by the setting.
    const char* device;
    const char* setting;  // what COM5 is set to
    DWORD lastError;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailedOpen; without it a failing row would be printed as raw bytes.
void PrintTo(const FailedOpen& row, std::ostream* out)
{
    *out << row.name;
}

class FailedOpenTest : public ::testing::TestWithParam<FailedOpen> {};

TEST_P(FailedOpenTest, SetsTheLastErrorWindowsGives)
{
    ScopedEnv env("COM5", GetParam().setting);
    const HANDLE handle = Open(GetParam().device);
    EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), GetParam().lastError);
}

// A busy tty, a forbidden one and a missing one are in tty_port_test.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Devices, FailedOpenTest,
    ::testing::Values(FailedOpen{"NoSerialPortName", "LPT1", "sim", ERROR_FILE_NOT_FOUND},
                      FailedOpen{"PortNumberZero", "\\\\.\\COM0", "sim", ERROR_FILE_NOT_FOUND},
                      FailedOpen{"SettingNamesNoPort", "COM5", "bogus", ERROR_FILE_NOT_FOUND},
                      FailedOpen{"SettingEmpty", "COM5", "", ERROR_FILE_NOT_FOUND},
                      FailedOpen{"MissingTty", "COM5", "/dev/relaycard-no-such-tty", ERROR_FILE_NOT_FOUND}),
    RowName<FailedOpen>);
// clang-format on

TEST(LastError, ASimulatedPortThatIsHeldIsDeniedAndAnOpenThatWorksClearsTheError)
{
    ScopedEnv env("COM5", "sim");
    const HANDLE first = Open("COM5");
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // Open put kUntouched there just before, so the zero here was written by the successful
    // CreateFileA itself.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    EXPECT_EQ(Open("COM5"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(first));
}

TEST(LastError, IsTheCallingThreadsOwn)
{
    SetLastError(ERROR_INVALID_HANDLE);
    DWORD seenByAnother = kUntouched;
    std::thread([&seenByAnother] {
        SetLastError(ERROR_ACCESS_DENIED);
        // Read inside the thread, as the main thread could not see this value; the join makes the
        // copy visible before it is compared.
        seenByAnother = GetLastError();
    }).join();
    EXPECT_EQ(seenByAnother, ERROR_ACCESS_DENIED);
    // The other thread's call came later than the one above, so a last error shared by the process
    // would give ERROR_ACCESS_DENIED here.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// --- FormatMessageA ---------------------------------------------------------

std::string SystemMessage(DWORD error)
{
    char text[256];
    // No argument list is passed, so FORMAT_MESSAGE_IGNORE_INSERTS is needed to keep an insert
    // sequence in a message from being looked up in it.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    // Zero means that the call failed; otherwise the length counts the CR LF but not the
    // terminating zero.
    return length == 0 ? "(none)" : std::string(text, length);
}

TEST(FormatMessage, GivesWindowsWordsForTheErrorsThePortCallsSet)
{
    EXPECT_EQ(SystemMessage(ERROR_SUCCESS), "The operation completed successfully.\r\n");
    EXPECT_EQ(SystemMessage(ERROR_FILE_NOT_FOUND), "The system cannot find the file specified.\r\n");
    EXPECT_EQ(SystemMessage(ERROR_ACCESS_DENIED), "Access is denied.\r\n");
    EXPECT_EQ(SystemMessage(ERROR_INVALID_HANDLE), "The handle is invalid.\r\n");
    EXPECT_EQ(SystemMessage(ERROR_GEN_FAILURE), "A device attached to the system is not functioning.\r\n");
    EXPECT_EQ(SystemMessage(ERROR_NOT_SUPPORTED), "The request is not supported.\r\n");
    EXPECT_EQ(SystemMessage(ERROR_INVALID_PARAMETER), "The parameter is incorrect.\r\n");
}

TEST(FormatMessage, FailsWithTheLastErrorWindowsSets)
{
    char text[256] = "kept";
    SetLastError(kUntouched);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x2C0FFEE0, 0, text, sizeof text, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND) << "a number with no message";

    char small[8] = "kept";
    EXPECT_EQ(
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, small, sizeof small, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER) << "a buffer too small";

    // Room for the words and not their terminating zero is too small, and nothing is written past it.
    const std::string denied = "Access is denied.\r\n";
    // The message has 19 characters, so the marker sits at index 19, inside the array but just
    // past the size given first. A size of 19 must fail and leave it; a size of 20 succeeds and
    // returns 19.
    char exact[32];
    exact[denied.size()] = '#';
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, exact,
                             static_cast<DWORD>(denied.size()), nullptr),
              0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER) << "no room for the zero";
    EXPECT_EQ(exact[denied.size()], '#');
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, exact,
                             static_cast<DWORD>(denied.size() + 1), nullptr),
              denied.size());

    // Only the system's messages, into the caller's buffer.
    EXPECT_EQ(FormatMessageA(0, nullptr, ERROR_FILE_NOT_FOUND, 0, text, sizeof text, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(FormatMessage, ASuccessLeavesTheLastErrorAlone)
{
    SetLastError(kUntouched);
    // Shows that the call worked, without which an untouched last error would prove nothing.
    EXPECT_NE(SystemMessage(ERROR_FILE_NOT_FOUND), "(none)");
    EXPECT_EQ(GetLastError(), kUntouched);
}

}  // namespace
