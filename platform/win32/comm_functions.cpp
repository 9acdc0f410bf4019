// The Win32 serial functions, dispatched by handle to the backend that holds
// the port. A handle that is not open (0, INVALID_HANDLE_VALUE, closed,
// unknown) makes every call return FALSE.
#include <cstdio>
#include <string>

#include "open_ports.h"
#include "port_backing.h"
#include "sim_port.h"
#include "tty_port.h"
#include "win32_comm.h"

namespace {

using win32::PortBacking;

// The layer speaks once per open; the system above it shows nothing.
void Say(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Builds the line printed after a successful open. A failFrom of 0 means the simulated adapter
// never vanishes on purpose, so the suffix is left out; with 5 the line ends in "vanishing at line
// operation 5".
std::string Describe(const PortBacking& backing)
{
    switch (backing.kind) {
    case PortBacking::Kind::SimulatedCard:
        return backing.device + ": simulated adapter with the relay card at address byte 0x70" +
               (backing.failFrom == 0 ? "" : ", vanishing at line operation " + std::to_string(backing.failFrom));
    case PortBacking::Kind::SimulatedEmptyBus:
        return backing.device + ": simulated adapter on a bus with no device";
    case PortBacking::Kind::Tty:
        return backing.device + " (" + backing.path + "): serial port";
    case PortBacking::Kind::Invalid:
        break;
    }
    return backing.device;
}

// Returns null with the reason in error when there is no port to be had. Both simulated kinds
// share one call, and the flag passed with them tells whether the card is on the bus. For Invalid
// the reason is the text BackingOf already composed.
std::unique_ptr<win32::PortBackend> OpenBacking(const PortBacking& backing, std::string& error)
{
    switch (backing.kind) {
    case PortBacking::Kind::SimulatedCard:
    case PortBacking::Kind::SimulatedEmptyBus:
        return win32::OpenSimulatedPort(
            {backing.device, backing.kind == PortBacking::Kind::SimulatedCard, backing.failFrom}, error);
    case PortBacking::Kind::Tty:
        return win32::OpenTtyPort(backing.path, error);
    case PortBacking::Kind::Invalid:
        error = backing.problem;
        break;
    }
    return nullptr;
}

// Tracing is optional: null comes back both when no path is set and when the file cannot be
// created. Only the second case is reported, and neither stops the port from opening.
std::unique_ptr<win32::LineTrace> OpenTrace(const std::string& device)
{
    const std::string path = win32::TracePathOf(device);
    if (path.empty())
        return nullptr;
    std::string error;
    auto trace = win32::LineTrace::Create(path, error);
    if (!trace)
        Say(device + "_TRACE (" + path + "): " + error + " - no line trace");
    return trace;
}

// The pointer is borrowed from the table's entry and is good only until CloseHandle removes that
// entry.
win32::PortBackend* BackendOf(HANDLE handle)
{
    win32::PortEntry* entry = win32::FindPort(handle);
    return entry == nullptr ? nullptr : entry->backend.get();
}

void Trace(win32::PortEntry& entry, win32::TracedLine line, bool level)
{
    if (entry.trace)
        entry.trace->Record(line, level);
}

}  // namespace

// Opens in stages: the name is reduced to a plain device such as COM3, the environment decides
// what backs it, the backend is opened, and the finished entry is registered for a handle. A
// failure before registration prints its reason and returns INVALID_HANDLE_VALUE, leaving nothing
// in the table. The access, sharing and creation arguments have no effect.
HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD /*dwDesiredAccess*/, DWORD /*dwShareMode*/,
                          LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, DWORD /*dwCreationDisposition*/,
                          DWORD /*dwFlagsAndAttributes*/, HANDLE /*hTemplateFile*/)
{
    // Only serial ports are opened, and always exclusively.
    const std::string device = win32::SerialDeviceName(lpFileName);
    if (device.empty()) {
        Say(std::string(lpFileName == nullptr ? "(no name)" : lpFileName) + ": not a serial port (COM1 to COM255)");
        return INVALID_HANDLE_VALUE;
    }

    const PortBacking backing = win32::BackingOf(device);
    std::string error;
    auto backend = OpenBacking(backing, error);
    if (!backend) {
        Say((backing.kind == PortBacking::Kind::Tty ? device + " (" + backing.path + ")" : device) + ": " + error);
        return INVALID_HANDLE_VALUE;
    }
    Say(Describe(backing));

    // The trace is opened only once the backend exists, since creating the file empties an earlier
    // one; a refused open leaves the old trace intact.
    win32::PortEntry entry{device, OpenTrace(device), std::move(backend)};
    // The backend keeps a plain pointer to the trace. Moving the entry into the table moves only
    // the owning pointer, so the LineTrace stays at the same address.
    entry.backend->TraceTo(entry.trace.get());
    return win32::RegisterPort(std::move(entry));
}

// Removing the entry destroys the backend and the trace it owns, which also flushes the trace
// file. A second close of the same handle finds nothing and returns FALSE.
BOOL WINAPI CloseHandle(HANDLE hObject)
{
    return win32::ForgetPort(hObject) ? TRUE : FALSE;
}

BOOL WINAPI GetCommState(HANDLE hFile, LPDCB lpDCB)
{
    win32::PortBackend* backend = BackendOf(hFile);
    if (backend == nullptr || lpDCB == nullptr)
        return FALSE;
    return backend->GetState(*lpDCB) ? TRUE : FALSE;
}

BOOL WINAPI SetCommState(HANDLE hFile, LPDCB lpDCB)
{
    win32::PortBackend* backend = BackendOf(hFile);
    if (backend == nullptr || lpDCB == nullptr)
        return FALSE;
    return backend->SetState(*lpDCB) ? TRUE : FALSE;
}

BOOL WINAPI SetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts)
{
    win32::PortBackend* backend = BackendOf(hFile);
    if (backend == nullptr || lpCommTimeouts == nullptr)
        return FALSE;
    return backend->SetTimeouts(*lpCommTimeouts) ? TRUE : FALSE;
}

BOOL WINAPI EscapeCommFunction(HANDLE hFile, DWORD dwFunc)
{
    // The backend traces the lines it really moves.
    win32::PortBackend* backend = BackendOf(hFile);
    if (backend == nullptr)
        return FALSE;
    return backend->Escape(dwFunc) ? TRUE : FALSE;
}

BOOL WINAPI GetCommModemStatus(HANDLE hFile, LPDWORD lpModemStat)
{
    win32::PortEntry* entry = win32::FindPort(hFile);
    if (entry == nullptr || lpModemStat == nullptr)
        return FALSE;
    // Read into a local first, so a failed read leaves the caller's variable as it was and records
    // nothing.
    DWORD status = 0;
    if (!entry->backend->ModemStatus(status))
        return FALSE;
    *lpModemStat = status;
    // CTS is recorded on every successful read, changed or not, so the trace also shows when the
    // program polled it.
    Trace(*entry, win32::TracedLine::CTS, (status & MS_CTS_ON) != 0);
    return TRUE;
}
