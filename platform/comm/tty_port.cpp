// A real serial port. Each line operation is exactly one ioctl: the bus
// driver clocks I2C with these, so nothing here re-reads, retries or sleeps.
#include "tty_port.h"

#include <sys/ioctl.h>

#include <limits>

#include "last_error.h"
#include "tty_open.h"
#include "tty_settings.h"
#include "unique_fd.h"

namespace win32 {

namespace {

constexpr DWORD kMaxDword = std::numeric_limits<DWORD>::max();

unsigned char Deciseconds(DWORD milliseconds)
{
    const DWORD tenths = milliseconds / 100 + (milliseconds % 100 != 0 ? 1 : 0);
    return static_cast<unsigned char>(tenths == 0 ? 1 : (tenths > 255 ? 255 : tenths));
}

struct ReadTimer {
    unsigned char minimumBytes;
    unsigned char tenths;
};

// termios knows a first-byte wait or a gap between bytes, in tenths of a second.
ReadTimer ReadTimerOf(const COMMTIMEOUTS& timeouts)
{
    const bool totalWait = timeouts.ReadTotalTimeoutConstant != 0 || timeouts.ReadTotalTimeoutMultiplier != 0;
    if (timeouts.ReadIntervalTimeout == kMaxDword)
        // Whatever has arrived, at once; or wait for the first byte up to the total.
        return {0, totalWait ? Deciseconds(timeouts.ReadTotalTimeoutConstant) : static_cast<unsigned char>(0)};
    if (timeouts.ReadIntervalTimeout != 0)
        return {1, Deciseconds(timeouts.ReadIntervalTimeout)};
    if (totalWait)
        return {0, Deciseconds(timeouts.ReadTotalTimeoutConstant)};
    return {1, 0};
}

TtyFraming FramingOf(const DCB& dcb)
{
    TtyFraming framing;
    framing.baud = dcb.BaudRate;
    framing.byteSize = dcb.ByteSize;
    framing.parity = dcb.Parity;
    framing.stopBits = dcb.StopBits;
    framing.parityCheck = dcb.fParity != 0;
    framing.ctsFlow = dcb.fOutxCtsFlow != 0;
    framing.xonOut = dcb.fOutX != 0;
    framing.xonIn = dcb.fInX != 0;
    framing.xonChar = dcb.XonChar;
    framing.xoffChar = dcb.XoffChar;
    return framing;
}

void CopyFraming(const TtyFraming& framing, DCB& dcb)
{
    dcb.BaudRate = framing.baud;
    dcb.ByteSize = framing.byteSize;
    dcb.Parity = framing.parity;
    dcb.StopBits = framing.stopBits;
    dcb.fParity = framing.parityCheck ? 1 : 0;
    dcb.fOutxCtsFlow = framing.ctsFlow ? 1 : 0;
    dcb.fOutX = framing.xonOut ? 1 : 0;
    dcb.fInX = framing.xonIn ? 1 : 0;
    dcb.XonChar = framing.xonChar;
    dcb.XoffChar = framing.xoffChar;
}

// What a fresh port holds beyond its termios: Linux raises DTR and RTS on open.
DCB FreshPortExtras()
{
    DCB dcb{};
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    return dcb;
}

class TtyPort final : public PortBackend {
public:
    explicit TtyPort(HeldTty held)
        : lock_(std::move(held.lock)), fd_(std::move(held.fd)), keepSignals_(IsControllingTerminal(fd_.Get()))
    {
        opened_.Save(fd_.Get());
    }

    // The user's terminal gets its settings back, and a pty, which keeps its
    // exclusive flag while the master lives, is given back clean: the flag
    // is this program's own, as the open refuses a port whose flag is set.
    // The lock file goes last, once the port is closed.
    ~TtyPort() override
    {
        opened_.Restore(fd_.Get());
        ioctl(fd_.Get(), TIOCNXCL);
    }

    TtyPort(const TtyPort&) = delete;
    TtyPort& operator=(const TtyPort&) = delete;

    bool GetState(DCB& dcb) override
    {
        TtyFraming framing;
        if (!ReadFraming(fd_.Get(), framing))
            return FailWithErrno();
        dcb = lastSet_;
        dcb.DCBlength = sizeof(DCB);
        dcb.fBinary = 1;
        CopyFraming(framing, dcb);
        return true;
    }

    bool SetState(const DCB& dcb) override
    {
        if (!IsFramingPossible(dcb))
            return Fail(ERROR_NOT_SUPPORTED);
        if (!WriteFraming(fd_.Get(), FramingOf(dcb), keepSignals_))
            return FailWithErrno();
        lastSet_ = dcb;
        return true;
    }

    bool SetTimeouts(const COMMTIMEOUTS& timeouts) override
    {
        const ReadTimer timer = ReadTimerOf(timeouts);
        return WriteReadTimer(fd_.Get(), timer.minimumBytes, timer.tenths) || FailWithErrno();
    }

    bool ModemStatus(DWORD& status) override
    {
        int lines = 0;
        if (ioctl(fd_.Get(), TIOCMGET, &lines) != 0)
            return FailWithErrno();
        status = ((lines & TIOCM_CTS) != 0 ? MS_CTS_ON : 0) | ((lines & TIOCM_DSR) != 0 ? MS_DSR_ON : 0) |
                 ((lines & TIOCM_RNG) != 0 ? MS_RING_ON : 0) | ((lines & TIOCM_CD) != 0 ? MS_RLSD_ON : 0);
        return true;
    }

    // One ioctl.
    BOOL SetLine(ControlLine line, bool raised) override
    {
        int bit = line == ControlLine::DTR ? TIOCM_DTR : TIOCM_RTS;
        return ioctl(fd_.Get(), raised ? TIOCMBIS : TIOCMBIC, &bit) == 0 || FailWithErrno();
    }

    // One ioctl.
    bool SetBreak(bool on) override { return ioctl(fd_.Get(), on ? TIOCSBRK : TIOCCBRK) == 0 || FailWithErrno(); }

    bool Levels(LineLevels& levels) override
    {
        int lines = 0;
        if (ioctl(fd_.Get(), TIOCMGET, &lines) != 0)
            return false;
        levels = {(lines & TIOCM_DTR) != 0, (lines & TIOCM_RTS) != 0, (lines & TIOCM_CTS) != 0};
        return true;
    }

private:
    UucpLock lock_;
    UniqueFd fd_;
    // The port is the terminal the user started the program from (COM2=/dev/tty):
    // raw mode there leaves the interrupt and suspend keys working.
    bool keepSignals_;
    SavedTtySettings opened_;
    DCB lastSet_ = FreshPortExtras();
};

}  // namespace

std::unique_ptr<PortBackend> OpenTtyPort(const std::string& path, std::string& error)
{
    HeldTty held = OpenTtyExclusive(path, error);
    if (!held.fd.IsOpen())
        return nullptr;
    return std::make_unique<TtyPort>(std::move(held));
}

}  // namespace win32
