// The topics of one card, NAME already checked (card_name.h).
#pragma once

#include <string>

namespace mqtt {

constexpr int kRelays = 3;

struct Topics {
    explicit Topics(const std::string& name);

    std::string RelaySet(int relay) const;  // relay 1..3
    std::string RelayState(int relay) const;
    std::string outputsSet;
    std::string outputsState;
    std::string availability;
    std::string relaySetFilter;  // relaycard/NAME/relay/+/set

private:
    std::string base_;  // relaycard/NAME
};

// Home Assistant's own: it says online here when it starts, and then wants
// every discovery config again.
inline const char* const kHomeAssistantStatus = "homeassistant/status";

}  // namespace mqtt
