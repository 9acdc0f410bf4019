// How the probe says what it found: one plain line per check on standard
// output, and the figures and addresses in those lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "figure_text.h"  // DurationText, RateText

// One line, flushed at once, so a user sees each check as it ends. On a
// terminal that does not turn a newline into CR LF, it ends in CR LF.
void SayLine(const std::string& line);

// The errno of the first line that could not be written; 0 when all were.
int FirstOutputErrorNumber();

// "0x74", "0x44 and 0x74", "0x40, 0x44 and 0x74"
std::string AddressListText(const std::vector<std::uint8_t>& addressBytes);

// Address bytes in rows of eight even values, as i2cdetect lays out its table:
// the address byte where a device answered, "--" where none did, blank where
// nothing was asked.
//        0  2  4  6  8  a  c  e
//   40: -- -- -- -- -- -- -- --
//   70: -- -- 74 -- -- -- -- --
std::vector<std::string> AddressTable(const std::vector<std::uint8_t>& asked,
                                      const std::vector<std::uint8_t>& answered);
