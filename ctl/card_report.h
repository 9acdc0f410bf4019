// What relaycardctl prints on standard output for one frame: the byte it sent
// (writes) and what the card holds when read back (the relays are bits 0 to 2
// of it). Relays are said from what the card holds, never from what was asked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "command_line.h"

struct CardReport {
    std::optional<std::uint8_t> sent;  // a write frame went out with it
    std::optional<std::uint8_t> held;  // the card was read back
};

// One line, ending in a newline:
//   text   "sent 0x05; the card holds relay 1 on, relay 2 off, relay 3 on; outputs 0x05 = 0b00000101"
//   shell  "sent=0x05 relay1=on relay2=off relay3=on outputs=0x05"
//   json   {"sent":5,"relay1":true,"relay2":false,"relay3":true,"outputs":5}
std::string ReportLine(OutputFormat format, const CardReport& report);
