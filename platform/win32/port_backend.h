// What stands behind one open port handle: a real tty or the simulated adapter.
// Each call is one operation on the port; a line operation is one system call.
#pragma once

#include "line_trace.h"
#include "win32_comm.h"

namespace win32 {

class PortBackend {
public:
    virtual ~PortBackend() = default;

    virtual bool GetState(DCB& dcb) = 0;
    virtual bool SetState(const DCB& dcb) = 0;
    virtual bool SetTimeouts(const COMMTIMEOUTS& timeouts) = 0;

    // SETDTR, CLRDTR, SETRTS, CLRRTS (and the rest of EscapeCommFunction's codes).
    virtual bool Escape(DWORD function) = 0;

    // The MS_* bits of the modem status.
    virtual bool ModemStatus(DWORD& status) = 0;

    // Where the backend records the changes of DTR and RTS it has made, and
    // those no call makes (the bus SDA as the simulated card moves it), from
    // the levels at open on; nullptr for none. CTS read by ModemStatus is
    // recorded by the caller.
    virtual void TraceTo(LineTrace* /*trace*/) {}
};

}  // namespace win32
