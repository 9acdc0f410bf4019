/*
 * Copies text piece by piece, choosing for each position between a doubled backslash, plain ASCII,
 * a whole UTF-8 character and an escaped byte. After a bad byte it moves on by one, so a valid
 * character right behind it is still found.
 */
#include "printable_text.h"

#include <cstdint>
#include <cstdio>

namespace win32 {

namespace {

// The length of the UTF-8 character at text[at], or 0 when the bytes there are
// no whole, shortest-form character or encode a C1 control (U+0080..U+009F),
// which terminals act on as they do on escape bytes.
std::size_t Utf8CharacterAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint32_t code = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only codes past
    // U+10FFFF, so they count as no character, as a stray continuation byte does.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool c1Control = code >= 0x80 && code <= 0x9F;
    if (overlong || surrogate || c1Control || code > 0x10FFFF)
        return 0;
    return length;
}

void AppendEscaped(std::string& out, std::uint8_t byte)
{
    // Backslash, x, two hex digits and the terminating zero.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    out += escaped;
}

}  // namespace

std::string PrintableText(std::string_view text, std::size_t maxBytes)
{
    std::string out;
    std::size_t at = 0;
    // The limit is checked before a piece is added, not after, so no piece is split: with 199
    // bytes out and a limit of 200, an escape still brings it to 203.
    while (at < text.size() && out.size() < maxBytes) {
        const auto byte = static_cast<std::uint8_t>(text[at]);
        if (byte == '\\') {
            out += "\\\\";
            ++at;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++at;
        } else if (const std::size_t length = Utf8CharacterAt(text, at); length != 0) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            AppendEscaped(out, byte);
            ++at;
        }
    }
    if (at < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace win32
