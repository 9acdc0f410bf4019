// BuildCommDCBA: the mode string the system opens its port with, read into a
// DCB. Two forms follow an optional "COMn:":
//   short    baud[,parity[,data[,stop[,x|p]]]]       "91200,N,8,1"
//   keyword  key=value separated by blanks           "baud=91200 parity=n dtr=off"
// Only what the string names changes. A string that is wrong anywhere
// changes nothing, so the port keeps the state GetCommState gave.
#include <cstddef>
#include <iterator>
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

// The short form's last field: x for XON/XOFF, p for the hardware handshake.
bool ApplyRetry(std::string_view value, DCB& dcb)
{
    if (SameIgnoringCase(value, "x")) {
        dcb.fOutX = 1;
        dcb.fInX = 1;
        dcb.fOutxCtsFlow = 0;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        return true;
    }
    if (SameIgnoringCase(value, "p")) {
        dcb.fOutX = 0;
        dcb.fInX = 0;
        dcb.fOutxCtsFlow = 1;
        dcb.fOutxDsrFlow = 1;
        dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        return true;
    }
    return false;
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

// What follows "COMn:" or "\\.\COMn:". Without a whole prefix the text stays
// as it is and fails later as a mode, as "com2 9600" or "COM0:9600" should.
std::string_view AfterDevicePrefix(std::string_view text)
{
    std::string_view rest = text;
    SkipBlanks(rest);
    ConsumeIgnoringCase(rest, "\\\\.\\");
    if (!ConsumeIgnoringCase(rest, "com"))
        return text;
    if (!win32::IsComPortNumber(TakeWhile(rest, IsDigit)))
        return text;
    SkipBlanks(rest);
    if (!ConsumeIgnoringCase(rest, ":"))
        return text;
    return rest;
}

// --- The short form: fields by position, an empty one names nothing.

bool ApplyShortForm(std::string_view text, DCB& dcb)
{
    constexpr ApplyValue fieldsInOrder[] = {ApplyBaud, ApplyParity, ApplyDataBits, ApplyStopBits, ApplyRetry};
    constexpr std::size_t fieldCount = std::size(fieldsInOrder);

    for (std::size_t index = 0;; ++index) {
        const std::size_t comma = text.find(',');
        const std::string_view field = TrimBlanks(text.substr(0, comma));
        if (index == fieldCount)
            return false;  // one field too many
        const bool named = !field.empty();
        if (index == 0 && !named)
            return false;  // the baud rate is what the short form is for
        if (named && !fieldsInOrder[index](field, dcb))
            return false;
        if (comma == std::string_view::npos)
            return true;
        text.remove_prefix(comma + 1);
    }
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
    }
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
