// What stands behind one open port handle: a real tty, the simulated adapter,
// or either of them behind an adapter that vanishes (vanishing_port.h).
//
// Every backend keeps the same rules:
// - A line operation (SetLine, SetBreak and ModemStatus) is exactly one
//   system call on a tty. Nothing is cached, nothing retried. Which escape
//   code means which line is the dispatcher's (comm_functions.cpp) alone.
// - SetState applies all or nothing: when it returns false the port is as it
//   was. It sets what the DCB says of framing, rate and flow control; the lines
//   that fDtrControl and fRtsControl move are the caller's, through
//   SetLineForState (see ApplyLineControl in comm_functions.cpp).
// - GetState reports what the port holds. What a port cannot hold (the DTR
//   and RTS control modes, XonLim and the like) is what SetState last took,
//   or a fresh port's value: DTR_CONTROL_ENABLE and RTS_CONTROL_ENABLE.
// - A call that fails changes nothing the caller gave it, and sets the last
//   error (last_error.h) as Windows would: ModemStatus leaves the status alone.
// - A backend writes no line trace. The caller records what a call changed,
//   once the call has succeeded; a backend only tells a LineWatcher of a line
//   that moved without a call (the card pulling SDA, seen on CTS).
#pragma once

#include "last_error.h"
#include "win32_comm.h"

namespace win32 {

enum class ControlLine { DTR, RTS };

// The lines a line trace shows (line_trace.h).
enum class TracedLine { DTR, RTS, CTS };

// What every backend takes of a DCB: a framing a UART can send. With five data
// bits the second stop bit is one and a half long, so that is the only place
// 1.5 exists and the only width 2 does not.
inline bool IsFramingPossible(const DCB& dcb)
{
    if (dcb.BaudRate == 0 || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY)
        return false;
    switch (dcb.StopBits) {
    case ONESTOPBIT: return true;
    case ONE5STOPBITS: return dcb.ByteSize == 5;
    case TWOSTOPBITS: return dcb.ByteSize != 5;
    default: return false;
    }
}

struct LineLevels {
    bool dtr = true;
    bool rts = true;
    bool cts = true;
};

class LineWatcher {
public:
    virtual void MovedWithoutACall(TracedLine line, bool level) = 0;

protected:
    ~LineWatcher() = default;
};

class PortBackend {
public:
    virtual ~PortBackend() = default;

    virtual bool GetState(DCB& dcb) = 0;
    virtual bool SetState(const DCB& dcb) = 0;
    virtual bool SetTimeouts(const COMMTIMEOUTS& timeouts) = 0;

    // A line operation: raises or lowers one line (SETDTR, CLRDTR, SETRTS, CLRRTS).
    // It answers a BOOL, as EscapeCommFunction does, so that a port without a
    // trace hands the answer on with a jump, not a return (comm_functions.cpp).
    virtual BOOL SetLine(ControlLine line, bool raised) = 0;

    // A line operation: SETBREAK and CLRBREAK. A port without a data line to
    // hold in break refuses them as it refuses a code it does not know.
    virtual bool SetBreak(bool /*on*/) { return Fail(ERROR_INVALID_PARAMETER); }

    // The MS_* bits of the modem status.
    virtual bool ModemStatus(DWORD& status) = 0;

    // SetState's line control: the same move as SetLine, but no line operation
    // of the caller's (an adapter that vanishes at its Nth does not count it).
    virtual bool SetLineForState(ControlLine line, bool raised) { return SetLine(line, raised); }

    // The levels of the three lines now, where the port can tell them (a pty cannot).
    virtual bool Levels(LineLevels& levels) = 0;

    // Who is told of lines that move without a call; nullptr for nobody.
    virtual void WatchLines(LineWatcher* /*watcher*/) {}
};

}  // namespace win32
