// Only the kernel's own termios here: <termios.h> would clash with it.
#include "tty_settings.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>
#include <sys/types.h>

namespace win32 {

namespace {

// Turns framing values into bits of the kernel's termios2 and back. A change starts from the tty's
// current settings, alters the fields concerned and writes the whole structure back, so what it
// does not touch survives; a failed read ends it before anything is written. Reading decodes the
// same bits with the inverse helpers. A saved copy of the structure allows a later restore, which
// writes back every field, the read timer included.
bool Read(int fd, termios2& settings)
{
    return ioctl(fd, TCGETS2, &settings) == 0;
}

bool Write(int fd, const termios2& settings)
{
    return ioctl(fd, TCSETS2, &settings) == 0;
}

// A size outside 5 to 7 becomes eight bits without an error, so a caller must refuse an impossible
// size beforehand.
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
    switch (cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
    }
}

// CMSPAR makes the parity bit constant, and PARODD then picks its level: set for mark, clear for
// space.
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
    if ((cflag & PARENB) == 0)
        return NOPARITY;
    const bool odd = (cflag & PARODD) != 0;
    if ((cflag & CMSPAR) != 0)
        return odd ? MARKPARITY : SPACEPARITY;
    return odd ? ODDPARITY : EVENPARITY;
}

// One flag stands for both longer stops: with 5-bit characters CSTOPB reads back as 1.5 stop bits,
// with 6 to 8 as two.
BYTE StopBitsOf(tcflag_t cflag)
{
    if ((cflag & CSTOPB) == 0)
        return ONESTOPBIT;
    return (cflag & CSIZE) == CS5 ? ONE5STOPBITS : TWOSTOPBITS;
}

// Bytes pass untouched both ways: no echo, no line editing, no signals, no
// translation. The signals stay where asked: no byte travels over the data
// lines, so none of the bus's can be taken for an interrupt key.
void MakeRaw(termios2& settings, bool keepSignals)
{
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN | (keepSignals ? 0 : ISIG));
}

void ApplyFraming(const TtyFraming& framing, termios2& settings)
{
    // The old bits must go first, as CSIZE is a field of several bits: CS6 ORed onto a leftover
    // CS7 would still read as CS7.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // CLOCAL ignores the carrier line, so a device that does not raise it can still be used; CREAD
    // turns the receiver on.
    settings.c_cflag |= CLOCAL | CREAD | ByteSizeFlag(framing.byteSize) | ParityFlags(framing.parity);
    if (framing.stopBits != ONESTOPBIT)
        settings.c_cflag |= CSTOPB;
    if (framing.ctsFlow)
        settings.c_cflag |= CRTSCTS;

    settings.c_iflag &= ~static_cast<tcflag_t>(INPCK | IXON | IXOFF);
    // Without a parity bit there is nothing to check, so a request for checking with NOPARITY
    // reads back as parityCheck false.
    if (framing.parityCheck && framing.parity != NOPARITY)
        settings.c_iflag |= INPCK;
    if (framing.xonOut)
        settings.c_iflag |= IXON;
    if (framing.xonIn)
        settings.c_iflag |= IXOFF;
    if (framing.xonOut || framing.xonIn) {
        settings.c_cc[VSTART] = static_cast<cc_t>(framing.xonChar);
        settings.c_cc[VSTOP] = static_cast<cc_t>(framing.xoffChar);
    }
}

// BOTHER takes the rate as a number, so 91200 works as well as 9600.
void ApplyRate(unsigned baud, termios2& settings)
{
    // The input rate has its own field, IBSHIFT bits higher; both are cleared so that no old rate
    // code mixes with BOTHER.
    settings.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    settings.c_ispeed = baud;
    settings.c_ospeed = baud;
}

}  // namespace

bool ReadFraming(int fd, TtyFraming& framing)
{
    termios2 settings{};
    if (!Read(fd, settings))
        return false;
    framing.baud = settings.c_ospeed;
    framing.byteSize = ByteSizeOf(settings.c_cflag);
    framing.parity = ParityOf(settings.c_cflag);
    framing.stopBits = StopBitsOf(settings.c_cflag);
    framing.parityCheck = (settings.c_iflag & INPCK) != 0;
    framing.ctsFlow = (settings.c_cflag & CRTSCTS) != 0;
    framing.xonOut = (settings.c_iflag & IXON) != 0;
    framing.xonIn = (settings.c_iflag & IXOFF) != 0;
    framing.xonChar = static_cast<char>(settings.c_cc[VSTART]);
    framing.xoffChar = static_cast<char>(settings.c_cc[VSTOP]);
    return true;
}

bool WriteFraming(int fd, const TtyFraming& framing, bool keepSignals)
{
    termios2 settings{};
    if (!Read(fd, settings))
        return false;
    // Raw mode comes first: it clears IXON, which the framing may then set again for output flow
    // control.
    MakeRaw(settings, keepSignals);
    ApplyFraming(framing, settings);
    ApplyRate(framing.baud, settings);
    return Write(fd, settings);
}

// The kernel tells a terminal's session only to a process whose controlling terminal it is.
bool IsControllingTerminal(int fd)
{
    pid_t session = 0;
    return ioctl(fd, TIOCGSID, &session) == 0;
}

bool WriteReadTimer(int fd, unsigned char minimumBytes, unsigned char tenthsOfASecond)
{
    termios2 settings{};
    if (!Read(fd, settings))
        return false;
    // With 0 and 5 a read waits up to half a second for a first byte; with 1 and 0 it waits for
    // one byte without limit.
    settings.c_cc[VMIN] = minimumBytes;
    settings.c_cc[VTIME] = tenthsOfASecond;
    return Write(fd, settings);
}

SavedTtySettings::SavedTtySettings() = default;
// Defined here, where termios2 is complete: the header just declares it, and unique_ptr cannot
// delete an incomplete type.
SavedTtySettings::~SavedTtySettings() = default;

bool SavedTtySettings::Save(int fd)
{
    auto settings = std::make_unique<termios2>();
    if (!Read(fd, *settings))
        return false;
    saved_ = std::move(settings);
    return true;
}

void SavedTtySettings::Restore(int fd) const
{
    if (saved_)
        Write(fd, *saved_);
}

}  // namespace win32
