// A command from the broker: a relay ON or OFF, or the whole outputs byte.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "topics.h"

namespace mqtt {

struct RelayCommand {
    int relay = 1;  // 1..3: bits 0..2
    bool on = false;
};

struct OutputsCommand {
    std::uint8_t outputs = 0;
};

using Command = std::variant<RelayCommand, OutputsCommand>;

struct CommandReading {
    bool understood = false;
    Command command;
    std::string problem;  // when not understood: why, for the journal
};

// Payloads are exactly ON or OFF (Home Assistant's own) for a relay, and 0 to
// 255 in plain decimal digits for the outputs; anything else is refused.
CommandReading ReadCommand(const Topics& topics, const std::string& topic, const std::string& payload);

// The card's outputs once Command is carried out on Outputs.
std::uint8_t Applied(const Command& command, std::uint8_t outputs);

// What the card shows for relay 1..3 in Outputs.
inline bool RelayOn(std::uint8_t outputs, int relay)
{
    return (outputs >> (relay - 1) & 1) != 0;
}

}  // namespace mqtt
