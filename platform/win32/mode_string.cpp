// BuildCommDCBA: the mode string the system opens its port with, read into a
// DCB. Two forms follow an optional "COMn:":
//   short    baud[,parity[,data[,stop[,x|p]]]]       "91200,N,8,1"
//   keyword  key=value separated by blanks           "baud=91200 parity=n dtr=off"
// The keyword form changes only what it names; the short form sets the flow
// control as well, from its last field. 110 baud without stop bits means two.
// A string that is wrong anywhere changes nothing, so the port keeps the
// state GetCommState gave.
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

#include "com_port_number.h"
#include "mode_string_parts.h"
#include "win32_comm.h"

namespace {

using namespace win32::mode_string;

bool IsNotBlank(char c)
{
    return !IsBlank(c);
}

std::string_view TakeWhile(std::string_view& text, bool (*belongs)(char))
{
    std::size_t length = 0;
    while (length < text.size() && belongs(text[length]))
        ++length;
    const std::string_view taken = text.substr(0, length);
    text.remove_prefix(length);
    return taken;
}

void SkipBlanks(std::string_view& text)
{
    TakeWhile(text, IsBlank);
}

// --- What one value does to the DCB. Each one fails on a value it does not know.

// A value that is one field of the DCB, read by its parser.
template <auto Parse, auto Field>
bool ApplyField(std::string_view value, DCB& dcb)
{
    const auto parsed = Parse(value);
    if (parsed)
        dcb.*Field = *parsed;
    return parsed.has_value();
}

constexpr auto ApplyBaud = ApplyField<ParseBaud, &DCB::BaudRate>;
// fParity (checking on receive) is not the mode string's business.
constexpr auto ApplyParity = ApplyField<ParseParity, &DCB::Parity>;
constexpr auto ApplyDataBits = ApplyField<ParseDataBits, &DCB::ByteSize>;
constexpr auto ApplyStopBits = ApplyField<ParseStopBits, &DCB::StopBits>;

// The short form's last field: x for XON/XOFF, p for the hardware
// handshake. Read here, applied with the rest of the flow control below.
enum class Retry { None, Xon, Hardware };

std::optional<Retry> ParseRetry(std::string_view value)
{
    if (SameIgnoringCase(value, "x"))
        return Retry::Xon;
    if (SameIgnoringCase(value, "p"))
        return Retry::Hardware;
    return std::nullopt;
}

// The short form always sets the flow control, as the mode command does: no
// handshake at all, XON/XOFF with DTR and RTS raised, or DSR/CTS with DTR and
// RTS handing the handshake to the port.
void ApplyFlowControl(Retry retry, DCB& dcb)
{
    const bool xon = retry == Retry::Xon;
    const bool hardware = retry == Retry::Hardware;
    dcb.fOutX = xon ? 1 : 0;
    dcb.fInX = xon ? 1 : 0;
    dcb.fOutxCtsFlow = hardware ? 1 : 0;
    dcb.fOutxDsrFlow = hardware ? 1 : 0;
    dcb.fDtrControl = hardware ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE;
    dcb.fRtsControl = hardware ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
}

// As the mode command has it: a string that names 110 baud and no stop bits means two.
void ApplyStopBitsOf110Baud(bool baudNamed, bool stopBitsNamed, DCB& dcb)
{
    if (baudNamed && !stopBitsNamed && dcb.BaudRate == 110)
        dcb.StopBits = TWOSTOPBITS;
}

// to= is about time-outs, which live outside the DCB: checked, then dropped.
bool CheckTimeoutSwitch(std::string_view value, DCB&)
{
    return ParseOnOff(value).has_value();
}

bool ApplyXon(std::string_view value, DCB& dcb)
{
    const auto on = ParseOnOff(value);
    if (on) {
        dcb.fOutX = *on ? 1 : 0;
        dcb.fInX = *on ? 1 : 0;
    }
    return on.has_value();
}

bool ApplyOutputDsr(std::string_view value, DCB& dcb)
{
    const auto on = ParseOnOff(value);
    if (on)
        dcb.fOutxDsrFlow = *on ? 1 : 0;
    return on.has_value();
}

bool ApplyOutputCts(std::string_view value, DCB& dcb)
{
    const auto on = ParseOnOff(value);
    if (on)
        dcb.fOutxCtsFlow = *on ? 1 : 0;
    return on.has_value();
}

bool ApplyInputDsr(std::string_view value, DCB& dcb)
{
    const auto on = ParseOnOff(value);
    if (on)
        dcb.fDsrSensitivity = *on ? 1 : 0;
    return on.has_value();
}

bool ApplyDtr(std::string_view value, DCB& dcb)
{
    const auto control = ParseDtrControl(value);
    if (control)
        dcb.fDtrControl = *control;
    return control.has_value();
}

bool ApplyRts(std::string_view value, DCB& dcb)
{
    const auto control = ParseRtsControl(value);
    if (control)
        dcb.fRtsControl = *control;
    return control.has_value();
}

using ApplyValue = bool (*)(std::string_view value, DCB& dcb);

// --- The device prefix.

// What follows "COMn:" or "\\.\COMn:"; the colon may be left out, as the
// mode command allows, when a blank or the end follows the number. Without a
// whole prefix the text stays as it is and fails later as a mode, as
// "COM0:9600" should.
std::string_view AfterDevicePrefix(std::string_view text)
{
    std::string_view rest = text;
    SkipBlanks(rest);
    ConsumeIgnoringCase(rest, "\\\\.\\");
    if (!ConsumeIgnoringCase(rest, "com"))
        return text;
    if (!win32::IsComPortNumber(TakeWhile(rest, IsDigit)))
        return text;
    if (!rest.empty() && !IsBlank(rest.front()) && rest.front() != ':')
        return text;
    SkipBlanks(rest);
    ConsumeIgnoringCase(rest, ":");
    return rest;
}

// --- The short form: fields by position, an empty one names nothing.

bool ApplyShortForm(std::string_view text, DCB& dcb)
{
    constexpr ApplyValue valuesInOrder[] = {ApplyBaud, ApplyParity, ApplyDataBits, ApplyStopBits};
    constexpr std::size_t valueCount = std::size(valuesInOrder);
    constexpr std::size_t stopBitsIndex = 3;

    bool baudNamed = false;
    bool stopBitsNamed = false;
    Retry retry = Retry::None;
    for (std::size_t index = 0;; ++index) {
        const std::size_t comma = text.find(',');
        const std::string_view field = TrimBlanks(text.substr(0, comma));
        if (index > valueCount)
            return false;  // one field too many
        const bool named = !field.empty();
        if (named && index < valueCount && !valuesInOrder[index](field, dcb))
            return false;
        if (named && index == valueCount) {
            const std::optional<Retry> parsed = ParseRetry(field);
            if (!parsed)
                return false;
            retry = *parsed;
        }
        baudNamed = baudNamed || (index == 0 && named);
        stopBitsNamed = stopBitsNamed || (index == stopBitsIndex && named);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (!baudNamed)
        return false;  // the baud rate is what the short form is for
    ApplyFlowControl(retry, dcb);
    ApplyStopBitsOf110Baud(baudNamed, stopBitsNamed, dcb);
    return true;
}

// --- The keyword form: key=value pairs, blanks allowed around '='.

struct Keyword {
    std::string_view name;
    ApplyValue apply;
};

constexpr Keyword keywords[] = {
    {"baud", ApplyBaud},
    {"parity", ApplyParity},
    {"data", ApplyDataBits},
    {"stop", ApplyStopBits},
    {"to", CheckTimeoutSwitch},
    {"xon", ApplyXon},
    {"odsr", ApplyOutputDsr},
    {"octs", ApplyOutputCts},
    {"dtr", ApplyDtr},
    {"rts", ApplyRts},
    {"idsr", ApplyInputDsr},
};

bool ApplyKeyword(std::string_view key, std::string_view value, DCB& dcb)
{
    for (const Keyword& keyword : keywords)
        if (SameIgnoringCase(key, keyword.name))
            return keyword.apply(value, dcb);
    return false;
}

bool ApplyKeywordForm(std::string_view text, DCB& dcb)
{
    bool baudNamed = false;
    bool stopBitsNamed = false;
    while (!text.empty()) {
        const std::string_view key = TakeWhile(text, IsLetter);
        SkipBlanks(text);
        if (!ConsumeIgnoringCase(text, "="))
            return false;
        SkipBlanks(text);
        const std::string_view value = TakeWhile(text, IsNotBlank);
        SkipBlanks(text);
        if (!ApplyKeyword(key, value, dcb))
            return false;
        baudNamed = baudNamed || SameIgnoringCase(key, "baud");
        stopBitsNamed = stopBitsNamed || SameIgnoringCase(key, "stop");
    }
    ApplyStopBitsOf110Baud(baudNamed, stopBitsNamed, dcb);
    return true;
}

bool ApplyModeString(std::string_view text, DCB& dcb)
{
    const std::string_view mode = TrimBlanks(AfterDevicePrefix(text));
    if (mode.empty())
        return false;
    return IsLetter(mode.front()) ? ApplyKeywordForm(mode, dcb) : ApplyShortForm(mode, dcb);
}

}  // namespace

BOOL WINAPI BuildCommDCBA(LPCSTR lpDef, LPDCB lpDCB)
{
    if (lpDef == nullptr || lpDCB == nullptr)
        return FALSE;
    DCB changed = *lpDCB;  // filled in a copy: a bad string must leave the caller's DCB whole
    if (!ApplyModeString(lpDef, changed))
        return FALSE;
    *lpDCB = changed;
    return TRUE;
}
