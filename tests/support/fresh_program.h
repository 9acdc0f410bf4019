// A fresh program on a fresh simulated bench, for one test: COM2 names a
// simulated adapter (no trace), no bench is left from before, and the bus
// driver's and the relay console's variables hold their start values. The
// same again when the holder goes, however the test ends, so the next test
// starts clean too. At Level::Port the bus driver has opened COM2 as the
// console does and idled the bus; at Level::Console the relay console has
// started. Either way the checker starts with nothing seen. The window's level
// is the form fixture's (tests/gui/form_fixture.h), which builds on this one.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "i2c.h"
#include "relay_control.h"
#include "scoped_env.h"
#include "sim_bench.h"

class FreshProgram {
public:
    enum class Level { Nothing, Port, Console };

    // setting: what COM2 is set to; nullopt leaves it unset.
    explicit FreshProgram(Level level = Level::Nothing, std::optional<std::string> setting = "sim")
        : level_(level), com2_("COM2", std::move(setting))
    {
        Reset();
        if (level_ == Level::Port && OpenPort(RelayPortMode))
            I2CIdle();
        if (level_ == Level::Console)
            StartRelayConsole();
        if (Bench() != nullptr)
            Bench()->checker.Clear();
    }

    ~FreshProgram()
    {
        if (level_ == Level::Console)
            ShutDownRelayConsole();
        else if (PortHandle != 0 && PortHandle != INVALID_HANDLE_VALUE)
            ClosePort();
        Reset();
    }

    FreshProgram(const FreshProgram&) = delete;
    FreshProgram& operator=(const FreshProgram&) = delete;

    // The bench behind COM2 once the port is open; nullptr before.
    sim::SimBench* Bench() const { return sim::FindBench("COM2"); }

    // What a program holds at start: nothing opened, no bench, relay byte and counter 0.
    static void Reset()
    {
        sim::ForgetBenches();
        PortHandle = 0;
        AckReceived = 0;
        PortOpen = false;
        RelayByte = 0;
        Counter = 0;
    }

private:
    Level level_;
    ScopedEnv com2_;
    ScopedEnv trace_{"COM2_TRACE", std::nullopt};
};
