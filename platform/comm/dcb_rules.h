// What every backend makes of a DCB, whatever stands behind the port.
#pragma once

#include "win32_comm.h"

namespace win32 {

// A framing a UART can send: with five data bits the second stop bit is one
// and a half long, so that is the only place 1.5 exists and the only width 2 does not.
bool IsFramingPossible(const DCB& dcb);

enum class ControlLine { DTR, RTS };

// fDtrControl and fRtsControl: DISABLE lowers the line, ENABLE raises it,
// handshaking leaves it to the port. SCL (RTS) falls first and rises last, so
// SDA (DTR) moves only while the clock is low and the bus never sees a start
// or a stop that nobody sent. setLine(ControlLine, bool raised).
template <class SetLine>
void ApplyLineControl(const DCB& dcb, SetLine setLine)
{
    if (dcb.fRtsControl == RTS_CONTROL_DISABLE)
        setLine(ControlLine::RTS, false);
    if (dcb.fDtrControl == DTR_CONTROL_DISABLE || dcb.fDtrControl == DTR_CONTROL_ENABLE)
        setLine(ControlLine::DTR, dcb.fDtrControl == DTR_CONTROL_ENABLE);
    if (dcb.fRtsControl == RTS_CONTROL_ENABLE)
        setLine(ControlLine::RTS, true);
}

}  // namespace win32
