/*
 * Judges a DCB's framing: rate, width and parity are range-checked first, so the stop-bit cases
 * only meet widths 5 to 8.
 */
#include "dcb_rules.h"

namespace win32 {

bool IsFramingPossible(const DCB& dcb)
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

}  // namespace win32
