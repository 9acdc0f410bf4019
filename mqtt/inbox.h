// What the broker's thread hands the bus thread: commands, last wins per
// topic, and the news that the broker (or Home Assistant) wants every state
// again. The bus thread takes it all in one go, so frames never interleave.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "command.h"

namespace mqtt {

struct Delivery {
    std::vector<Command> commands;  // in the order of each topic's last command
    bool connected = false;         // the broker took us (again): availability, states, discovery
    bool homeAssistantStarted = false;
};

class Inbox {
public:
    // From the broker's thread.
    void Put(const Command& command);
    void Connected();
    void HomeAssistantStarted();
    void BrokerTookAll();  // only wakes the bus thread: states held back can go now

    // From the bus thread: waits until something came or Deadline passed.
    Delivery Take(std::chrono::steady_clock::time_point deadline);

private:
    static std::size_t SlotOf(const Command& command);
    bool Empty() const;

    std::mutex mutex_;
    std::condition_variable arrived_;
    // One slot a topic (relays 1..3, the outputs): a later command replaces
    // the one not carried out yet, and its arrival decides its turn.
    std::array<std::optional<Command>, kRelays + 1> slots_;
    std::array<std::uint64_t, kRelays + 1> arrival_{};
    std::uint64_t arrivals_ = 0;
    bool connected_ = false;
    bool homeAssistantStarted_ = false;
    bool woken_ = false;
};

}  // namespace mqtt
