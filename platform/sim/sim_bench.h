// A simulated bench per serial device: the adapter's bus, the checker that
// watches it and, unless the bus is empty, the relay card. A bench outlives
// the opens of its port, as a powered card outlives the program's handle.
#pragma once

#include <memory>
#include <string>

#include "i2c_bus.h"
#include "protocol_checker.h"
#include "relay_card.h"

namespace sim {

struct SimBench {
    explicit SimBench(bool withCard);

    I2cBus bus;
    ProtocolChecker checker{bus};
    std::unique_ptr<RelayCard> card;  // null on an empty bus
};

// The bench of a device ("COM2"); made anew when it has no bench yet or its
// card presence differs.
SimBench& BenchFor(const std::string& device, bool withCard);

// nullptr when the device has no bench.
SimBench* FindBench(const std::string& device);

// Every bench dropped. Tests alone call it: each test starts on a card fresh
// from power-on, and nothing else a test can do takes a card's latch away.
void ForgetBenches();

}  // namespace sim
