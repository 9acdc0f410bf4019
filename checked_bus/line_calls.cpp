#include "line_calls.h"

#include "call_error.h"
#include "i2c.h"

namespace {

// Kept while the port is there, so the first failure is told from a call the port never did.
// Per line: a driver may set RTS and refuse DTR.
bool DtrWorked = false;
bool RtsWorked = false;
bool ModemStatusWorked = false;

bool& EscapeWorked(DWORD function)
{
    return function == SETDTR || function == CLRDTR ? DtrWorked : RtsWorked;
}

std::string EscapeName(DWORD function)
{
    switch (function) {
    case SETDTR: return "EscapeCommFunction(SETDTR)";
    case CLRDTR: return "EscapeCommFunction(CLRDTR)";
    case SETRTS: return "EscapeCommFunction(SETRTS)";
    case CLRRTS: return "EscapeCommFunction(CLRRTS)";
    }
    return "EscapeCommFunction(" + std::to_string(function) + ")";
}

// A port whose adapter is gone fails GetCommState too; one without modem lines does not.
bool PortStillAnswers()
{
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    return GetCommState(PortHandle, &dcb) != FALSE;
}

// The error is taken before GetCommState can overwrite it.
bool Judged(bool succeeded, bool& worked, const std::string& call, LineCallFailure& failure)
{
    if (succeeded) {
        worked = true;
        return true;
    }
    failure = {call, CallErrorText()};
    if (worked || !PortStillAnswers())
        throw AdapterStopped(failure);
    return false;
}

void Checked(bool succeeded, bool& worked, const std::string& call)
{
    LineCallFailure failure;
    if (!Judged(succeeded, worked, call, failure))
        throw AdapterStopped(failure);
}

bool Escape(DWORD function)
{
    ClearCallError();
    return EscapeCommFunction(PortHandle, function) != FALSE;
}

bool ModemStatus(DWORD& status)
{
    ClearCallError();
    return GetCommModemStatus(PortHandle, &status) != FALSE;
}

}  // namespace

AdapterStopped::AdapterStopped(LineCallFailure failure)
    : std::runtime_error(failure.call + " failed: " + failure.error), failure_(std::move(failure))
{
}

void ForgetLineCallsWorked()
{
    DtrWorked = false;
    RtsWorked = false;
    ModemStatusWorked = false;
}

bool TryEscape(DWORD function, LineCallFailure& failure)
{
    return Judged(Escape(function), EscapeWorked(function), EscapeName(function), failure);
}

bool TryModemStatus(DWORD& status, LineCallFailure& failure)
{
    return Judged(ModemStatus(status), ModemStatusWorked, "GetCommModemStatus", failure);
}

void SetSdaChecked(bool level)
{
    const DWORD function = level ? SETDTR : CLRDTR;
    Checked(Escape(function), EscapeWorked(function), EscapeName(function));
}

void SetSclChecked(bool level)
{
    const DWORD function = level ? SETRTS : CLRRTS;
    Checked(Escape(function), EscapeWorked(function), EscapeName(function));
}

bool ReadSdaChecked()
{
    DWORD status = 0;
    Checked(ModemStatus(status), ModemStatusWorked, "GetCommModemStatus");
    return (status & MS_CTS_ON) != 0;
}
