// The pieces BuildCommDCBA reads a mode string with ("com2:91200,N,8,1" or
// "com2: baud=91200 parity=n"): plain character scanning, and one parser per
// kind of value. A value parser gets the value's text without blanks around
// it and answers nothing for anything it does not know.
#pragma once

#include <optional>
#include <string_view>

#include "win32_comm.h"

namespace win32::mode_string {

// Text. Only ASCII counts as a letter, digit or blank; high bytes are
// just characters that match nothing.
bool IsBlank(char c);
bool IsDigit(char c);
bool IsLetter(char c);
std::string_view TrimBlanks(std::string_view text);
bool SameIgnoringCase(std::string_view text, std::string_view lowerCaseWord);
// Drops lowerCaseWord from the front of text when it stands there in any case.
bool ConsumeIgnoringCase(std::string_view& text, std::string_view lowerCaseWord);

// Values.
std::optional<DWORD> ParseDecimal(std::string_view digits);   // unsigned, fits in 32 bits
std::optional<DWORD> ParseBaud(std::string_view text);        // also the old "96" for 9600
std::optional<BYTE> ParseParity(std::string_view text);       // n e o m s
std::optional<BYTE> ParseDataBits(std::string_view text);     // 5 .. 8
std::optional<BYTE> ParseStopBits(std::string_view text);     // 1 1.5 2
std::optional<bool> ParseOnOff(std::string_view text);        // on off
std::optional<DWORD> ParseDtrControl(std::string_view text);  // on off hs
std::optional<DWORD> ParseRtsControl(std::string_view text);  // on off hs tg

}  // namespace win32::mode_string
