// Checked line calls: what the bus driver's SetSDA, SetSCL and ReadSDA do (one
// EscapeCommFunction or GetCommModemStatus on PortHandle), with the result
// looked at. The bus driver leaves its results alone; a program that tells the
// user what the card did must not, or an adapter that stopped answering looks
// like wiring, a silent card or a card holding 0xFF.
#pragma once

#include <stdexcept>
#include <string>

#include "win32_comm.h"

struct LineCallFailure {
    std::string call;   // "EscapeCommFunction(CLRDTR)", "GetCommModemStatus"
    std::string error;  // CallErrorText() right after it
};

// The adapter went away (unplugged, or its driver failed): a line call failed
// on a port that no longer answers GetCommState, or a call that had worked failed.
class AdapterStopped : public std::runtime_error {
public:
    explicit AdapterStopped(LineCallFailure failure);
    const LineCallFailure& Failure() const { return failure_; }

private:
    LineCallFailure failure_;
};

// One call, for the first use of each kind on a port that may not have modem
// lines at all: false, with failure filled in, when the port took the call
// but does not do it. Throws AdapterStopped when the port itself is gone.
bool TryEscape(DWORD function, LineCallFailure& failure);
bool TryModemStatus(DWORD& status, LineCallFailure& failure);

// A port just opened: nothing is known yet of which calls it does.
void ForgetLineCallsWorked();

// Once the port is known to do these: every failure throws AdapterStopped.
void SetSdaChecked(bool level);
void SetSclChecked(bool level);
bool ReadSdaChecked();  // true when CTS is on (SDA high)
