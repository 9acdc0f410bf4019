// The port and its three lines. Each line operation is one system call on
// PortHandle; nothing is cached, and results are not looked at.
#include "i2c.h"

HANDLE PortHandle = 0;

// The port is named by what stands before the mode string's first ':'.
std::string DeviceNameOf(const std::string& Mode)
{
    return Mode.substr(0, Mode.find(':'));
}

// The "\\.\" form reaches every COM port on Windows, COM10 and above included.
std::string DevicePathOf(const std::string& DeviceName)
{
    return "\\\\.\\" + DeviceName;
}

namespace {

// Flow control and line control off: DTR and RTS answer only to
// EscapeCommFunction, CTS is a plain input. The flag word becomes 1.
void HandLinesToEscapeCommFunction(DCB& Dcb)
{
    Dcb.fBinary = 1;
    Dcb.fParity = 0;
    Dcb.fOutxCtsFlow = 0;
    Dcb.fOutxDsrFlow = 0;
    Dcb.fDtrControl = DTR_CONTROL_DISABLE;
    Dcb.fDsrSensitivity = 0;
    Dcb.fTXContinueOnXoff = 0;
    Dcb.fOutX = 0;
    Dcb.fInX = 0;
    Dcb.fErrorChar = 0;
    Dcb.fNull = 0;
    Dcb.fRtsControl = RTS_CONTROL_DISABLE;
    Dcb.fAbortOnError = 0;
    Dcb.fDummy2 = 0;
}

}  // namespace

bool OpenPort(const std::string& Mode)
{
    if (PortHandle != 0)
        CloseHandle(PortHandle);

    // clang-format off
    PortHandle = CreateFileA(DevicePathOf(DeviceNameOf(Mode)).c_str(), GENERIC_READ | GENERIC_WRITE,
                             0, nullptr, OPEN_EXISTING, 0, nullptr);
    // clang-format on

    DCB Dcb{};
    Dcb.DCBlength = sizeof(Dcb);
    GetCommState(PortHandle, &Dcb);  // what the mode does not name keeps its value
    BuildCommDCBA(Mode.c_str(), &Dcb);
    HandLinesToEscapeCommFunction(Dcb);
    const bool Accepted = SetCommState(PortHandle, &Dcb) != FALSE;

    SetPortTimeouts(10);
    return Accepted;
}

void SetPortTimeouts(int Constant)
{
    COMMTIMEOUTS Timeouts{};
    Timeouts.ReadIntervalTimeout = 1;
    Timeouts.ReadTotalTimeoutMultiplier = 1;
    Timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(Constant);
    Timeouts.WriteTotalTimeoutMultiplier = 10;
    Timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(Constant);
    SetCommTimeouts(PortHandle, &Timeouts);
}

void ClosePort()
{
    CloseHandle(PortHandle);
    PortHandle = 0;
}

void SetSDA(bool Level)
{
    EscapeCommFunction(PortHandle, Level ? SETDTR : CLRDTR);
}

void SetSCL(bool Level)
{
    EscapeCommFunction(PortHandle, Level ? SETRTS : CLRRTS);
}

// A port whose status cannot be read counts as SDA released, so a dead port
// never looks like an acknowledging device.
bool ReadSDA()
{
    DWORD Status = 0;
    if (!GetCommModemStatus(PortHandle, &Status))
        return true;
    return (Status & MS_CTS_ON) != 0;
}
