// The Win32 serial functions, dispatched by handle to the backend that holds
// the port. A handle that is not open (0, INVALID_HANDLE_VALUE, closed,
// unknown) makes every call return FALSE with ERROR_INVALID_HANDLE; a backend
// that fails has set the last error itself. What a call changed on the lines
// goes to the port's trace here, once the call has succeeded.
// Which escape code moves which line is said here alone (EscapeCommFunction).
#include <cstdio>
#include <memory>
#include <string>

#include "last_error.h"
#include "open_ports.h"
#include "port_backend.h"
#include "port_setting.h"
#include "printable_text.h"
#include "sim_port.h"
#include "tty_port.h"
#include "vanishing_port.h"
#include "win32_comm.h"

namespace {

using win32::PortEntry;
using win32::TracedLine;

// The layer speaks once per open; the system above it shows nothing. Outside
// text in the line has been made printable by whoever put it there.
void Say(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The last failed open's words, until an open succeeds.
std::string& LastFailureSaid()
{
    static std::string said;
    return said;
}

// Why an open failed, said once: a second try that fails for the same words
// (as a caller asking GetLastError after OpenPort makes) adds nothing.
void SayWhyOpenFailed(const std::string& line)
{
    if (line != LastFailureSaid())
        Say(line);
    LastFailureSaid() = line;
}

// The backend a port's backing names, opened: nullptr, a reason a user can act
// on and the last error set, when the port cannot be had.
std::unique_ptr<win32::PortBackend> OpenPlainBackend(const win32::PortBacking& backing, std::string& error)
{
    switch (backing.kind) {
    case win32::PortBacking::Kind::SimulatedCard:
    case win32::PortBacking::Kind::SimulatedEmptyBus: return win32::OpenSimulatedPort(backing, error);
    case win32::PortBacking::Kind::Tty: return win32::OpenTtyPort(backing.path, error);
    case win32::PortBacking::Kind::Invalid:
        // A setting that names no port: there is no such device.
        error = backing.problem;
        SetLastError(ERROR_FILE_NOT_FOUND);
        break;
    }
    return nullptr;
}

std::unique_ptr<win32::PortBackend> OpenBackend(const win32::PortBacking& backing, std::string& error)
{
    std::unique_ptr<win32::PortBackend> backend = OpenPlainBackend(backing, error);
    if (backend && backing.failFrom != 0)
        return win32::VanishingAt(backing.failFrom, std::move(backend));
    return backend;
}

std::unique_ptr<win32::LineTrace> OpenTrace(const std::string& device)
{
    const std::string path = win32::TracePathOf(device);
    if (path.empty())
        return nullptr;
    std::string error;
    auto trace = win32::LineTrace::Create(path, error);
    if (!trace)
        Say(device + "_TRACE (" + win32::PrintableText(path) + "): " + error + " - no line trace");
    return trace;
}

void StartTrace(PortEntry& entry)
{
    if (!entry.trace)
        return;
    entry.backend->WatchLines(entry.trace.get());
    win32::LineLevels levels;
    if (entry.backend->Levels(levels))
        entry.trace->Start(levels);
}

// The open port behind handle; nullptr and ERROR_INVALID_HANDLE when there is none.
PortEntry* PortOf(HANDLE handle)
{
    PortEntry* entry = win32::FindPort(handle);
    if (entry == nullptr)
        win32::Fail(ERROR_INVALID_HANDLE);
    return entry;
}

// The same for a call that takes a pointer: a missing one is ERROR_INVALID_PARAMETER,
// once the handle is known to be open.
PortEntry* PortOf(HANDLE handle, const void* argument)
{
    PortEntry* entry = PortOf(handle);
    if (entry == nullptr || argument != nullptr)
        return entry;
    win32::Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
}

// A call on the port behind handle that takes a pointer: call(entry) once the
// handle is open and the pointer given; FALSE when any of it fails.
template <class Call>
BOOL PortCall(HANDLE handle, const void* argument, Call call)
{
    PortEntry* entry = PortOf(handle, argument);
    return entry != nullptr && call(*entry) ? TRUE : FALSE;
}

TracedLine TracedLineOf(win32::ControlLine line)
{
    return line == win32::ControlLine::DTR ? TracedLine::DTR : TracedLine::RTS;
}

// fDtrControl and fRtsControl: DISABLE lowers the line, ENABLE raises it,
// handshaking leaves it to the port. SCL (RTS) falls first and rises last, so
// SDA (DTR) moves only while the clock is low and the bus never sees a start
// or a stop that nobody sent.
template <class SetLine>
void ApplyLineControl(const DCB& dcb, SetLine setLine)
{
    if (dcb.fRtsControl == RTS_CONTROL_DISABLE)
        setLine(win32::ControlLine::RTS, false);
    if (dcb.fDtrControl == DTR_CONTROL_DISABLE || dcb.fDtrControl == DTR_CONTROL_ENABLE)
        setLine(win32::ControlLine::DTR, dcb.fDtrControl == DTR_CONTROL_ENABLE);
    if (dcb.fRtsControl == RTS_CONTROL_ENABLE)
        setLine(win32::ControlLine::RTS, true);
}

// The line control, once the port took the rest of the DCB. Best
// effort: a pty has no modem lines and still takes the framing, and the last
// error stays as the call that succeeded found it.
void ApplyLineControlOf(const DCB& dcb, PortEntry& entry)
{
    const DWORD lastError = GetLastError();
    ApplyLineControl(dcb, [&entry](win32::ControlLine line, bool raised) {
        if (entry.backend->SetLineForState(line, raised) && entry.trace) {
            entry.trace->Control(TracedLineOf(line), raised);
            entry.trace->EndOfCall();
        }
    });
    SetLastError(lastError);
}

// EscapeCommFunction's line codes: one SetLine, and its record once it succeeded.
// Untraced, the backend's answer is the call's: SetLine is reached by a jump,
// so the system call returns straight to the bus driver's caller. A return
// that runs after a system call is mispredicted where the kernel refills the
// return stack, and each frame left waiting costs one.
BOOL LineCall(PortEntry& entry, win32::ControlLine line, bool raised)
{
    if (!entry.trace)
        return entry.backend->SetLine(line, raised);
    if (!entry.backend->SetLine(line, raised))
        return FALSE;
    entry.trace->Record(TracedLineOf(line), raised);
    entry.trace->EndOfCall();
    return TRUE;
}

BOOL BreakCall(PortEntry& entry, bool on)
{
    if (!entry.backend->SetBreak(on))
        return FALSE;
    if (entry.trace)
        entry.trace->EndOfCall();
    return TRUE;
}

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD /*dwDesiredAccess*/, DWORD /*dwShareMode*/,
                          LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, DWORD /*dwCreationDisposition*/,
                          DWORD /*dwFlagsAndAttributes*/, HANDLE /*hTemplateFile*/)
{
    // Only serial ports are opened, and always exclusively.
    // A name that is no port here is not found, as Windows has no such device.
    const std::string device = win32::SerialDeviceName(lpFileName);
    if (device.empty()) {
        SayWhyOpenFailed((lpFileName == nullptr ? std::string("(no name)") : win32::PrintableText(lpFileName)) +
                         ": not a serial port (COM1 to COM255)");
        win32::Fail(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    const win32::PortBacking backing = win32::BackingOf(device);
    std::string error;
    auto backend = OpenBackend(backing, error);
    if (!backend) {
        SayWhyOpenFailed(win32::SpokenName(backing) + ": " + error);
        return INVALID_HANDLE_VALUE;
    }
    Say(win32::Description(backing));
    LastFailureSaid().clear();
    SetLastError(ERROR_SUCCESS);

    PortEntry entry{device, OpenTrace(device), std::move(backend)};
    StartTrace(entry);
    return win32::RegisterPort(std::move(entry));
}

BOOL WINAPI CloseHandle(HANDLE hObject)
{
    return win32::ForgetPort(hObject) ? TRUE : win32::Fail(ERROR_INVALID_HANDLE);
}

BOOL WINAPI GetCommState(HANDLE hFile, LPDCB lpDCB)
{
    return PortCall(hFile, lpDCB, [lpDCB](PortEntry& entry) { return entry.backend->GetState(*lpDCB); });
}

BOOL WINAPI SetCommState(HANDLE hFile, LPDCB lpDCB)
{
    return PortCall(hFile, lpDCB, [lpDCB](PortEntry& entry) {
        if (!entry.backend->SetState(*lpDCB))
            return false;
        ApplyLineControlOf(*lpDCB, entry);
        return true;
    });
}

BOOL WINAPI SetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts)
{
    return PortCall(hFile, lpCommTimeouts, [lpCommTimeouts](PortEntry& entry) {
        if (!entry.backend->SetTimeouts(*lpCommTimeouts))
            return false;
        entry.timeouts = *lpCommTimeouts;
        return true;
    });
}

BOOL WINAPI GetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts)
{
    return PortCall(hFile, lpCommTimeouts, [lpCommTimeouts](const PortEntry& entry) {
        *lpCommTimeouts = entry.timeouts;
        return true;
    });
}

BOOL WINAPI EscapeCommFunction(HANDLE hFile, DWORD dwFunc)
{
    PortEntry* entry = PortOf(hFile);
    if (entry == nullptr)
        return FALSE;
    switch (dwFunc) {
    case SETDTR: return LineCall(*entry, win32::ControlLine::DTR, true);
    case CLRDTR: return LineCall(*entry, win32::ControlLine::DTR, false);
    case SETRTS: return LineCall(*entry, win32::ControlLine::RTS, true);
    case CLRRTS: return LineCall(*entry, win32::ControlLine::RTS, false);
    case SETBREAK: return BreakCall(*entry, true);
    case CLRBREAK: return BreakCall(*entry, false);
    default: return win32::Fail(ERROR_INVALID_PARAMETER);
    }
}

// A port that cannot tell its lines reports none of them on: the status is 0.
BOOL WINAPI GetCommModemStatus(HANDLE hFile, LPDWORD lpModemStat)
{
    return PortCall(hFile, lpModemStat, [lpModemStat](PortEntry& entry) {
        DWORD status = 0;
        const bool answered = entry.backend->ModemStatus(status);
        *lpModemStat = status;
        if (answered && entry.trace) {
            entry.trace->Record(TracedLine::CTS, (status & MS_CTS_ON) != 0);
            entry.trace->EndOfCall();
        }
        return answered;
    });
}
