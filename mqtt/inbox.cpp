/*
 * Passes news from one thread to another through slots and flags under one mutex. The putting
 * methods record what came and wake the waiter; Take sleeps until Empty is false or the deadline
 * passes, then hands everything over and clears it. After a timeout the Delivery is simply empty.
 */
#include "inbox.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace mqtt {

// Relays 1 to 3 take slots 0 to 2, the outputs byte the slot after them.
std::size_t Inbox::SlotOf(const Command& command)
{
    if (const auto* relay = std::get_if<RelayCommand>(&command))
        return static_cast<std::size_t>(relay->relay - 1);
    return kRelays;
}

void Inbox::Put(const Command& command)
{
    {
        const std::lock_guard lock(mutex_);
        const std::size_t slot = SlotOf(command);
        slots_[slot] = command;
        // Relay 1 ON, outputs 0, relay 1 OFF leaves arrivals 3 for relay 1 and 2 for the outputs:
        // Take gives outputs 0, then relay 1 OFF.
        arrival_[slot] = ++arrivals_;
    }
    arrived_.notify_one();
}

void Inbox::Connected()
{
    {
        const std::lock_guard lock(mutex_);
        connected_ = true;
    }
    arrived_.notify_one();
}

void Inbox::HomeAssistantStarted()
{
    {
        const std::lock_guard lock(mutex_);
        homeAssistantStarted_ = true;
    }
    arrived_.notify_one();
}

void Inbox::BrokerTookAll()
{
    {
        const std::lock_guard lock(mutex_);
        // Without this flag the wait's condition would stay false and the thread would go back to
        // sleep.
        woken_ = true;
    }
    arrived_.notify_one();
}

bool Inbox::Empty() const
{
    return !woken_ && !connected_ && !homeAssistantStarted_ &&
           std::none_of(slots_.begin(), slots_.end(), [](const auto& slot) { return slot.has_value(); });
}

Delivery Inbox::Take(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so news that came between two calls is not missed.
    arrived_.wait_until(lock, deadline, [this] { return !Empty(); });
    woken_ = false;
    Delivery delivery;
    delivery.connected = std::exchange(connected_, false);
    delivery.homeAssistantStarted = std::exchange(homeAssistantStarted_, false);
    std::array<std::size_t, kRelays + 1> order{};
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) { return arrival_[a] < arrival_[b]; });
    for (const std::size_t slot : order) {
        // Empty slots keep their old arrival numbers, which does no harm as they are skipped here.
        if (slots_[slot])
            delivery.commands.push_back(*std::exchange(slots_[slot], std::nullopt));
    }
    return delivery;
}

}  // namespace mqtt
