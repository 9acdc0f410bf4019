// BuildCommDCBA under libFuzzer: any bytes as a mode string. It must not
// crash or hang, a refused string must leave the DCB as it was and set
// ERROR_INVALID_PARAMETER, and an accepted one may only change what a mode
// string can name, and leaves the last error alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "untouched.h"
#include "win32_comm.h"

namespace {

DCB Patterned()
{
    DCB dcb;
    std::memset(&dcb, 0xA5, sizeof dcb);
    return dcb;
}

// The fields no mode string names, whatever it says.
bool UntouchedBesideTheMode(const DCB& after, const DCB& before)
{
    return after.DCBlength == before.DCBlength && after.fBinary == before.fBinary && after.fParity == before.fParity &&
           after.fTXContinueOnXoff == before.fTXContinueOnXoff && after.fErrorChar == before.fErrorChar &&
           after.fNull == before.fNull && after.fAbortOnError == before.fAbortOnError &&
           after.fDummy2 == before.fDummy2 && after.wReserved == before.wReserved && after.XonLim == before.XonLim &&
           after.XoffLim == before.XoffLim && after.XonChar == before.XonChar && after.XoffChar == before.XoffChar &&
           after.ErrorChar == before.ErrorChar && after.EofChar == before.EofChar && after.EvtChar == before.EvtChar &&
           after.wReserved1 == before.wReserved1;
}

bool Sensible(const DCB& after, const DCB& before)
{
    const bool byteSizeOk = after.ByteSize == before.ByteSize || (after.ByteSize >= 5 && after.ByteSize <= 8);
    const bool parityOk = after.Parity == before.Parity || after.Parity <= SPACEPARITY;
    const bool stopOk = after.StopBits == before.StopBits || after.StopBits <= TWOSTOPBITS;
    return byteSizeOk && parityOk && stopOk;  // any rate, 0 baud too, as Windows takes it
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A C string is all BuildCommDCBA is ever given: stop at the first NUL.
    const std::string mode(reinterpret_cast<const char*>(data), size);
    const DCB before = Patterned();
    DCB after = before;

    SetLastError(kUntouched);
    if (BuildCommDCBA(mode.c_str(), &after) == FALSE) {
        if (std::memcmp(&after, &before, sizeof(DCB)) != 0 || GetLastError() != ERROR_INVALID_PARAMETER)
            std::abort();
    } else if (!UntouchedBesideTheMode(after, before) || !Sensible(after, before) || GetLastError() != kUntouched) {
        std::abort();
    }
    return 0;
}
