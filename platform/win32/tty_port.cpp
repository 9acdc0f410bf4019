// A real serial port. Each line operation is exactly one ioctl: the bus
// driver clocks I2C with these, so nothing here re-reads, retries or sleeps.
#include "tty_port.h"

#include <sys/ioctl.h>
#include <termios.h>

#include <cstdint>
#include <limits>

#include "dcb_rules.h"
#include "tty_baud.h"
#include "tty_open.h"
#include "unique_fd.h"

namespace win32 {

namespace {

// As ReadIntervalTimeout this value is a request rather than a duration: return at once with what
// has arrived.
constexpr DWORD kMaxDword = std::numeric_limits<DWORD>::max();

// The default covers 8 and any unlisted size alike, which is why SetState asks IsFramingPossible
// first.
tcflag_t ByteSizeFlag(BYTE byteSize)
{
    switch (byteSize) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

BYTE ByteSizeOf(tcflag_t cflag)
{
    // The size is a field of two bits, not a set of flags: CS8 contains the bits of CS6 and CS7,
    // so the whole field is compared.
    switch (cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
    }
}

// CMSPAR makes the parity bit constant; PARODD then picks its value, 1 for mark and 0 for space.
tcflag_t ParityFlags(BYTE parity)
{
    switch (parity) {
    case ODDPARITY: return PARENB | PARODD;
    case EVENPARITY: return PARENB;
    case MARKPARITY: return PARENB | CMSPAR | PARODD;
    case SPACEPARITY: return PARENB | CMSPAR;
    default: return 0;
    }
}

BYTE ParityOf(tcflag_t cflag)
{
    // PARENB is tested first because PARODD and CMSPAR mean nothing without it.
    if ((cflag & PARENB) == 0)
        return NOPARITY;
    const bool odd = (cflag & PARODD) != 0;
    if ((cflag & CMSPAR) != 0)
        return odd ? MARKPARITY : SPACEPARITY;
    return odd ? ODDPARITY : EVENPARITY;
}

// One flag stands for both longer stops, and the data bits tell them apart: CSTOPB with CS5 reads
// as 1.5, with CS8 as 2.
BYTE StopBitsOf(tcflag_t cflag)
{
    if ((cflag & CSTOPB) == 0)
        return ONESTOPBIT;
    return (cflag & CSIZE) == CS5 ? ONE5STOPBITS : TWOSTOPBITS;
}

// Rounds up, so a wait is not cut short until the one-byte limit: 250 ms gives 3, 30000 ms gives
// 255 (25.5 s). Zero becomes 1, since a VTIME of 0 would switch the timer off. Dividing before
// rounding keeps values near the DWORD limit from wrapping.
cc_t Deciseconds(DWORD milliseconds)
{
    const DWORD tenths = milliseconds / 100 + (milliseconds % 100 != 0 ? 1 : 0);
    return static_cast<cc_t>(tenths == 0 ? 1 : (tenths > 255 ? 255 : tenths));
}

// termios knows a first-byte wait or a gap between bytes, in tenths of a second.
void ApplyReadTimeouts(const COMMTIMEOUTS& timeouts, termios& settings)
{
    // VTIME cannot grow with the number of bytes asked for, so the multiplier only tells that a
    // wait is wanted; with a constant of 0 that wait is one tenth.
    const bool totalWait = timeouts.ReadTotalTimeoutConstant != 0 || timeouts.ReadTotalTimeoutMultiplier != 0;
    if (timeouts.ReadIntervalTimeout == kMaxDword) {
        // Whatever has arrived, at once; or wait for the first byte up to the total.
        settings.c_cc[VMIN] = 0;
        settings.c_cc[VTIME] = totalWait ? Deciseconds(timeouts.ReadTotalTimeoutConstant) : 0;
    } else if (timeouts.ReadIntervalTimeout != 0) {
        // VMIN 1 waits for the first byte without limit. This case is tested before the total,
        // which therefore has no effect when both are set.
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = Deciseconds(timeouts.ReadIntervalTimeout);
    } else if (totalWait) {
        settings.c_cc[VMIN] = 0;
        settings.c_cc[VTIME] = Deciseconds(timeouts.ReadTotalTimeoutConstant);
    } else {
        // All three values are zero, which means no timeouts: a read blocks until a byte arrives.
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
    }
}

// Keeps no DCB of its own: SetState writes to the tty and GetState translates back what the tty
// holds, so changes made through another descriptor show as well.
class TtyPort final : public PortBackend {
public:
    explicit TtyPort(UniqueFd fd) : fd_(std::move(fd)) {}

    // A pty keeps its exclusive flag while the master lives; give the port back clean.
    ~TtyPort() override { ioctl(fd_.Get(), TIOCNXCL); }

    bool GetState(DCB& dcb) override
    {
        termios settings{};
        // The rate is read apart from the rest because ReadBaud gets it as a plain number,
        // standard or not.
        unsigned baud = 0;
        if (tcgetattr(fd_.Get(), &settings) != 0 || !ReadBaud(fd_.Get(), baud))
            return false;

        // Reached only when both reads worked, so a failure leaves the caller's DCB untouched.
        dcb = DCB{};
        dcb.DCBlength = sizeof(DCB);
        dcb.BaudRate = baud;
        dcb.fBinary = 1;
        dcb.fParity = (settings.c_iflag & INPCK) != 0 ? 1 : 0;
        dcb.fOutxCtsFlow = (settings.c_cflag & CRTSCTS) != 0 ? 1 : 0;
        dcb.fOutX = (settings.c_iflag & IXON) != 0 ? 1 : 0;
        dcb.fInX = (settings.c_iflag & IXOFF) != 0 ? 1 : 0;
        dcb.ByteSize = ByteSizeOf(settings.c_cflag);
        dcb.Parity = ParityOf(settings.c_cflag);
        dcb.StopBits = StopBitsOf(settings.c_cflag);
        dcb.XonChar = static_cast<char>(settings.c_cc[VSTART]);
        dcb.XoffChar = static_cast<char>(settings.c_cc[VSTOP]);
        ReportLineControl(dcb, (settings.c_cflag & CRTSCTS) != 0);
        return true;
    }

    bool SetState(const DCB& dcb) override
    {
        termios settings{};
        // The current settings are the starting point, so whatever is not changed below keeps its
        // value.
        if (!IsFramingPossible(dcb) || tcgetattr(fd_.Get(), &settings) != 0)
            return false;

        // The read timeouts are SetTimeouts' business; raw mode must not undo them.
        const cc_t minimum = settings.c_cc[VMIN];
        const cc_t time = settings.c_cc[VTIME];
        // This also sets 8 data bits and clears parity and IXON, so it has to run before the
        // caller's framing and flow control go in.
        cfmakeraw(&settings);
        settings.c_cc[VMIN] = minimum;
        settings.c_cc[VTIME] = time;

        // Cleared before the new bits are added: CS7 put on top of a leftover CS8 would still read
        // as CS8.
        settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
        // CLOCAL keeps the port working without a carrier signal, and CREAD turns the receiver on.
        settings.c_cflag |= CLOCAL | CREAD | ByteSizeFlag(dcb.ByteSize) | ParityFlags(dcb.Parity);
        // 1.5 and 2 stop bits share this flag; the data bits decide which is sent.
        if (dcb.StopBits != ONESTOPBIT)
            settings.c_cflag |= CSTOPB;
        if (dcb.fOutxCtsFlow)
            settings.c_cflag |= CRTSCTS;

        settings.c_iflag &= ~(INPCK | IXON | IXOFF);
        if (dcb.fParity && dcb.Parity != NOPARITY)
            settings.c_iflag |= INPCK;
        if (dcb.fOutX)
            settings.c_iflag |= IXON;
        if (dcb.fInX)
            settings.c_iflag |= IXOFF;
        // Without software flow control the DCB's characters are ignored and the tty keeps its
        // own.
        if (dcb.fOutX || dcb.fInX) {
            settings.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
            settings.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
        }

        // The rate goes last: settings still carries the earlier speed, while SetArbitraryBaud
        // reads the tty afresh and changes the rate alone. When the rate is refused, the new
        // framing is already in force.
        if (tcsetattr(fd_.Get(), TCSANOW, &settings) != 0 || !SetArbitraryBaud(fd_.Get(), dcb.BaudRate))
            return false;
        // Best effort: a pty has no modem lines and still takes the framing.
        ApplyLineControl(dcb, [this](ControlLine line, bool raised) { SetLine(line, raised); });
        return true;
    }

    bool SetTimeouts(const COMMTIMEOUTS& timeouts) override
    {
        termios settings{};
        if (tcgetattr(fd_.Get(), &settings) != 0)
            return false;
        ApplyReadTimeouts(timeouts, settings);
        if (tcsetattr(fd_.Get(), TCSANOW, &settings) != 0)
            return false;
        timeouts_ = timeouts;
        return true;
    }

    bool Escape(DWORD function) override
    {
        switch (function) {
        case SETDTR: return SetLine(ControlLine::DTR, true);
        case CLRDTR: return SetLine(ControlLine::DTR, false);
        case SETRTS: return SetLine(ControlLine::RTS, true);
        case CLRRTS: return SetLine(ControlLine::RTS, false);
        // The break lasts until CLRBREAK ends it.
        case SETBREAK: return ioctl(fd_.Get(), TIOCSBRK) == 0;
        case CLRBREAK: return ioctl(fd_.Get(), TIOCCBRK) == 0;
        default: return false;
        }
    }

    bool ModemStatus(DWORD& status) override
    {
        int lines = 0;
        if (ioctl(fd_.Get(), TIOCMGET, &lines) != 0)
            return false;
        status = ((lines & TIOCM_CTS) != 0 ? MS_CTS_ON : 0) | ((lines & TIOCM_DSR) != 0 ? MS_DSR_ON : 0) |
                 ((lines & TIOCM_RNG) != 0 ? MS_RING_ON : 0) | ((lines & TIOCM_CD) != 0 ? MS_RLSD_ON : 0);
        return true;
    }

    // The waveform starts from the levels the port really has.
    void TraceTo(LineTrace* trace) override
    {
        // Attached even when the levels cannot be read; the trace then merely lacks its starting
        // values. Null detaches it.
        trace_ = trace;
        int lines = 0;
        if (trace == nullptr || ioctl(fd_.Get(), TIOCMGET, &lines) != 0)
            return;
        trace->Record(TracedLine::DTR, (lines & TIOCM_DTR) != 0);
        trace->Record(TracedLine::RTS, (lines & TIOCM_RTS) != 0);
        trace->Record(TracedLine::CTS, (lines & TIOCM_CTS) != 0);
    }

private:
    // One ioctl; the trace shows the change only once the port has made it.
    bool SetLine(ControlLine line, bool raised)
    {
        // TIOCMBIS and TIOCMBIC touch only the bits named here, so the other line keeps its level
        // without being read first. They take a pointer, hence the variable.
        int bit = line == ControlLine::DTR ? TIOCM_DTR : TIOCM_RTS;
        if (ioctl(fd_.Get(), raised ? TIOCMBIS : TIOCMBIC, &bit) != 0)
            return false;
        if (trace_)
            trace_->Record(line == ControlLine::DTR ? TracedLine::DTR : TracedLine::RTS, raised);
        return true;
    }

    // The control mode is read off the lines themselves: Linux raises both on
    // open, and a port without modem lines (a pty) counts as raised.
    void ReportLineControl(DCB& dcb, bool rtsHandshake)
    {
        int lines = TIOCM_DTR | TIOCM_RTS;
        if (ioctl(fd_.Get(), TIOCMGET, &lines) != 0)
            lines = TIOCM_DTR | TIOCM_RTS;
        dcb.fDtrControl = (lines & TIOCM_DTR) != 0 ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
        // Under handshake the driver moves RTS itself, so its level says nothing about the mode.
        dcb.fRtsControl = rtsHandshake ? RTS_CONTROL_HANDSHAKE
                                       : ((lines & TIOCM_RTS) != 0 ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE);
    }

    // Destroyed after the destructor's body, so TIOCNXCL still has a descriptor to work on.
    UniqueFd fd_;
    COMMTIMEOUTS timeouts_{};
    LineTrace* trace_ = nullptr;
};

}  // namespace

std::unique_ptr<PortBackend> OpenTtyPort(const std::string& path, std::string& error)
{
    UniqueFd fd = OpenTtyExclusive(path, error);
    if (!fd.IsOpen())
        return nullptr;
    return std::make_unique<TtyPort>(std::move(fd));
}

}  // namespace win32
