// BuildCommDCBA: the mode string the system opens its port with, read into a
// DCB, as Windows reads it. Two forms follow an optional "COMn:" (a blank may
// stand before the colon, or instead of it):
//   short    baud[,parity[,data[,stop[,x|p]]]]       "91200,N,8,1"
//   keyword  key=value separated by blanks           "baud=91200 parity=n dtr=off"
// The keyword form changes what it names, and the stop bits always: one when
// it names none (two for 110 baud). The short form sets the flow control as
// well, from its last field; 110 baud without stop bits means two there too.
// A blank is a space; none may lead the string, stand by an '=' or end a
// keyword string. 0 baud is a rate like any other. A string that is wrong anywhere changes nothing, so
// the port keeps the state GetCommState gave.
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

#include "last_error.h"
#include "mode_string_parts.h"
#include "port_setting.h"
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

// The keyword form always leaves the stop bits set: one, unless it named them or 110 baud.
void ApplyDefaultStopBits(bool baudNamed, bool stopBitsNamed, DCB& dcb)
{
    if (!stopBitsNamed)
        dcb.StopBits = ONESTOPBIT;
    ApplyStopBitsOf110Baud(baudNamed, stopBitsNamed, dcb);
}

// to= is about time-outs, which live outside the DCB: checked, then dropped.
bool CheckTimeoutSwitch(std::string_view value, DCB&)
{
    return ParseOnOff(value).has_value();
}

// An on/off key: set(1) or set(0) once the value reads as on or off. (The
// DCB's flags are bit-fields, which no member pointer can name.)
template <class Set>
bool ApplyOnOff(std::string_view value, Set set)
{
    const auto on = ParseOnOff(value);
    if (on)
        set(*on ? 1u : 0u);
    return on.has_value();
}

bool ApplyXon(std::string_view value, DCB& dcb)
{
    return ApplyOnOff(value, [&dcb](unsigned on) { dcb.fOutX = dcb.fInX = on; });
}

bool ApplyOutputDsr(std::string_view value, DCB& dcb)
{
    return ApplyOnOff(value, [&dcb](unsigned on) { dcb.fOutxDsrFlow = on; });
}

bool ApplyOutputCts(std::string_view value, DCB& dcb)
{
    return ApplyOnOff(value, [&dcb](unsigned on) { dcb.fOutxCtsFlow = on; });
}

bool ApplyInputDsr(std::string_view value, DCB& dcb)
{
    return ApplyOnOff(value, [&dcb](unsigned on) { dcb.fDsrSensitivity = on; });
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

// What follows "COMn:"; the colon may be left out, as the mode command
// allows, when a blank or the end follows the number, and blanks may stand
// before and after it. Without a whole prefix the text stays as it is and
// fails later as a mode, as "COM0:9600" should.
std::string_view AfterDevicePrefix(std::string_view text)
{
    std::string_view rest = text;
    if (!ConsumeIgnoringCase(rest, "com"))
        return text;
    if (!win32::IsComPortNumber(TakeWhile(rest, IsDigit)))
        return text;
    if (!rest.empty() && !IsBlank(rest.front()) && rest.front() != ':')
        return text;
    SkipBlanks(rest);
    if (ConsumeIgnoringCase(rest, ":"))
        SkipBlanks(rest);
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

// --- The keyword form: key=value pairs, one or more blanks between them, none around '='.

struct Keyword {
    std::string_view name;
    ApplyValue apply;
};

// clang-format off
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
// clang-format on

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
        SkipBlanks(text);
        const std::string_view key = TakeWhile(text, IsLetter);
        if (!ConsumeIgnoringCase(text, "="))
            return false;
        const std::string_view value = TakeWhile(text, IsNotBlank);
        if (!ApplyKeyword(key, value, dcb))
            return false;
        baudNamed = baudNamed || SameIgnoringCase(key, "baud");
        stopBitsNamed = stopBitsNamed || SameIgnoringCase(key, "stop");
    }
    ApplyDefaultStopBits(baudNamed, stopBitsNamed, dcb);
    return true;
}

// A string that names nothing is a keyword form that names nothing: it sets one stop bit.
bool ApplyModeString(std::string_view text, DCB& dcb)
{
    if (!text.empty() && IsBlank(text.front()))
        return false;
    const std::string_view mode = AfterDevicePrefix(text);
    if (mode.empty() || IsLetter(mode.front()))
        return ApplyKeywordForm(mode, dcb);
    return ApplyShortForm(mode, dcb);
}

}  // namespace

// Success leaves the last error alone; a refused string sets ERROR_INVALID_PARAMETER.
BOOL WINAPI BuildCommDCBA(LPCSTR lpDef, LPDCB lpDCB)
{
    if (lpDef == nullptr || lpDCB == nullptr)
        return win32::Fail(ERROR_INVALID_PARAMETER);
    DCB changed = *lpDCB;  // filled in a copy: a bad string must leave the caller's DCB whole
    if (!ApplyModeString(lpDef, changed))
        return win32::Fail(ERROR_INVALID_PARAMETER);
    *lpDCB = changed;
    return TRUE;
}
