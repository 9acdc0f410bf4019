// What the simulated card latched, frame by frame, for the tests to read:
//   frame: latched 0x05
//   frame: address only, outputs stay 0xFF
//   frame: read 0x05
#pragma once

#include <string>

#include "output_file.h"
#include "relay_card.h"

namespace modem_lines {

class CardLatchLog {
public:
    CardLatchLog(sim::RelayCard& card, const std::string& path);
    ~CardLatchLog();
    CardLatchLog(const CardLatchLog&) = delete;
    CardLatchLog& operator=(const CardLatchLog&) = delete;

private:
    void OnFrame(const sim::CardFrame& frame);

    sim::RelayCard& card_;
    OutputFile file_;
    int subscription_ = 0;
};

}  // namespace modem_lines
