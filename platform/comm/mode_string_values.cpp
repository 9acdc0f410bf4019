// The text helpers and value parsers of the mode string (mode_string_parts.h).
#include <cstdint>

#include "decimal.h"
#include "mode_string_parts.h"

namespace win32::mode_string {

namespace {

// Shifts A to Z alone and ignores the locale, so high bytes come back unchanged.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// A tab is no blank to the system's parser.
bool IsBlank(char c)
{
    return c == ' ';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z';
}

// Only the view shrinks; a text of nothing but blanks ends up empty, which the short form takes as
// a field left out.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Only text is folded, so a capital in lowerCaseWord would never match.
bool SameIgnoringCase(std::string_view text, std::string_view lowerCaseWord)
{
    if (text.size() != lowerCaseWord.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (LowerAscii(text[i]) != lowerCaseWord[i])
            return false;
    return true;
}

bool ConsumeIgnoringCase(std::string_view& text, std::string_view lowerCaseWord)
{
    // substr stops at the end of text, so a text shorter than the word fails on size, and a failed
    // match leaves text untouched.
    if (!SameIgnoringCase(text.substr(0, lowerCaseWord.size()), lowerCaseWord))
        return false;
    text.remove_prefix(lowerCaseWord.size());
    return true;
}

std::optional<DWORD> ParseDecimal(std::string_view digits)
{
    // Empty text, a stray character and a number above 4294967295 all give nothing, so the cast
    // below loses no bits.
    const DecimalReading reading = ReadDecimal(digits, UINT32_MAX);
    if (!reading.IsNumber())
        return std::nullopt;
    return static_cast<DWORD>(reading.value);
}

// A rate beyond 32 bits is read as the largest one, 4294967295.
std::optional<DWORD> ParseBaud(std::string_view text)
{
    const DecimalReading reading = ReadDecimal(text, UINT32_MAX);
    // OutOfRange must not be refused here as ParseDecimal does, since a rate too large is capped
    // instead.
    if (reading.result == DecimalReading::Result::NotDecimal)
        return std::nullopt;
    const std::optional<DWORD> baud =
        reading.result == DecimalReading::Result::OutOfRange ? UINT32_MAX : static_cast<DWORD>(reading.value);
    // Old mode strings wrote only the first two digits; no port runs that slow.
    switch (*baud) {
    // The number is matched, not its spelling: "096" reads as 96 and gives 9600, while 0 or 9600
    // reaches the default unchanged.
    case 11: return 110;
    case 15: return 150;
    case 30: return 300;
    case 60: return 600;
    case 12: return 1200;
    case 24: return 2400;
    case 48: return 4800;
    case 96: return 9600;
    case 19: return 19200;
    default: return baud;
    }
}

std::optional<BYTE> ParseParity(std::string_view text)
{
    if (SameIgnoringCase(text, "n"))
        return NOPARITY;
    if (SameIgnoringCase(text, "e"))
        return EVENPARITY;
    if (SameIgnoringCase(text, "o"))
        return ODDPARITY;
    if (SameIgnoringCase(text, "m"))
        return MARKPARITY;
    if (SameIgnoringCase(text, "s"))
        return SPACEPARITY;
    return std::nullopt;
}

std::optional<BYTE> ParseDataBits(std::string_view text)
{
    const std::optional<DWORD> bits = ParseDecimal(text);
    // Checked before narrowing to a BYTE, where 264 would turn into 8.
    if (!bits || *bits < 5 || *bits > 8)
        return std::nullopt;
    return static_cast<BYTE>(*bits);
}

std::optional<BYTE> ParseStopBits(std::string_view text)
{
    // Compared as text, so "01" is refused, though ParseDataBits takes "08" as 8. The data width
    // plays no part here; IsFramingPossible weighs the two together.
    if (text == "1")
        return ONESTOPBIT;
    if (text == "1.5")
        return ONE5STOPBITS;
    if (text == "2")
        return TWOSTOPBITS;
    return std::nullopt;
}

// An empty result means an unknown word and off is a present false, so callers must test presence
// before the value.
std::optional<bool> ParseOnOff(std::string_view text)
{
    if (SameIgnoringCase(text, "on"))
        return true;
    if (SameIgnoringCase(text, "off"))
        return false;
    return std::nullopt;
}

std::optional<DWORD> ParseDtrControl(std::string_view text)
{
    if (SameIgnoringCase(text, "hs"))
        return DTR_CONTROL_HANDSHAKE;
    const std::optional<bool> on = ParseOnOff(text);
    if (!on)
        return std::nullopt;
    return *on ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
}

std::optional<DWORD> ParseRtsControl(std::string_view text)
{
    if (SameIgnoringCase(text, "hs"))
        return RTS_CONTROL_HANDSHAKE;
    // tg exists for RTS alone; ParseDtrControl refuses it.
    if (SameIgnoringCase(text, "tg"))
        return RTS_CONTROL_TOGGLE;
    const std::optional<bool> on = ParseOnOff(text);
    if (!on)
        return std::nullopt;
    return *on ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
}

}  // namespace win32::mode_string
