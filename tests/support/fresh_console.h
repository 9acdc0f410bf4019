// The relay console as at program start, on a fresh simulated bench.
#pragma once

#include <string>
#include <utility>

#include "fresh_bench.h"
#include "relay_control.h"

// What the relay console holds at program start: nothing opened, relay byte
// and counter 0.
inline void ResetConsole()
{
    PortHandle = 0;
    AckReceived = 0;
    PortOpen = false;
    RelayByte = 0;
    Counter = 0;
}

class FreshConsole : public FreshBench {
public:
    explicit FreshConsole(std::string setting = "sim") : FreshBench(std::move(setting)) { ResetConsole(); }
    ~FreshConsole() { ResetConsole(); }
    FreshConsole(const FreshConsole&) = delete;
    FreshConsole& operator=(const FreshConsole&) = delete;
};
