/*
 * Writes the report line by line and turns lists of address bytes into text. SayLine flushes each
 * line and keeps the error number of the first flush that failed; the program reads it at its end
 * to choose the exit status. The two address functions print nothing and only return text.
 */
#include "probe_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "hex_byte.h"

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

namespace {

int FirstOutputError = 0;

#ifdef _WIN32
const char* LineEnd()
{
    return "\n";  // the C runtime's text mode adds the carriage return
}
#else
// COM2=/dev/tty makes the user's own terminal the port, and the port layer
// turns its output processing off: there a bare newline would step down
// without going back to the start of the line.
const char* LineEnd()
{
    termios settings{};
    // Fails when the output is a pipe or a file, where a bare newline is right.
    if (tcgetattr(STDOUT_FILENO, &settings) != 0)
        return "\n";
    // ONLCR has an effect only while OPOST is set, so both are needed. They are read anew for each
    // line, because the port layer may change them between two lines.
    const bool addsReturn = (settings.c_oflag & OPOST) != 0 && (settings.c_oflag & ONLCR) != 0;
    return addsReturn ? "\n" : "\r\n";
}
#endif

bool Holds(const std::vector<std::uint8_t>& values, std::uint8_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

void SayLine(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputs(LineEnd(), stdout);
    // Cleared so that a failed flush does not record an error left by an earlier call.
    errno = 0;
    if (std::fflush(stdout) != 0 && FirstOutputError == 0)
        FirstOutputError = errno;
}

int FirstOutputErrorNumber()
{
    return FirstOutputError;
}

std::string AddressListText(const std::vector<std::uint8_t>& addressBytes)
{
    std::string text;
    for (std::size_t i = 0; i < addressBytes.size(); ++i) {
        // Three bytes read "a, b and c", two "a and b"; an empty list gives an empty text.
        if (i > 0)
            text += i + 1 == addressBytes.size() ? " and " : ", ";
        text += win32::ByteInHex(addressBytes[i]);
    }
    return text;
}

std::vector<std::string> AddressTable(const std::vector<std::uint8_t>& asked, const std::vector<std::uint8_t>& answered)
{
    std::vector<std::string> rows{"     0  2  4  6  8  a  c  e"};
    // An int, because a byte would wrap from 0xF0 to 0x00 and the loop would not end.
    for (int rowStart = 0x00; rowStart <= 0xF0; rowStart += 0x10) {
        char head[8];
        std::snprintf(head, sizeof head, "%02x:", rowStart);
        std::string row = head;
        bool anyAsked = false;
        for (int column = 0; column < 16; column += 2) {
            const auto addressByte = static_cast<std::uint8_t>(rowStart + column);
            char cell[8];
            // Blank means not asked, "--" asked without an answer. With 0x70 to 0x76 asked and
            // only 0x70 answering, the row is "70: 70 -- -- --", its trailing blanks cut below.
            if (!Holds(asked, addressByte)) {
                std::snprintf(cell, sizeof cell, "   ");
            } else {
                anyAsked = true;
                if (Holds(answered, addressByte))
                    std::snprintf(cell, sizeof cell, " %02x", addressByte);
                else
                    std::snprintf(cell, sizeof cell, " --");
            }
            row += cell;
        }
        if (anyAsked) {
            while (!row.empty() && row.back() == ' ')
                row.pop_back();
            rows.push_back(row);
        }
    }
    return rows;
}
