// A fresh program on a fresh simulated bench: COM2 names a simulated adapter
// (no trace), no bench is left from before, and the bus driver's variables
// hold their start values. The same again when the holder goes, however the
// test ends, so the next test starts clean too.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "i2c.h"
#include "scoped_env.h"
#include "sim_bench.h"

class FreshBench {
public:
    explicit FreshBench(std::string setting = "sim") : com2_("COM2", std::move(setting)) { Reset(); }
    ~FreshBench() { Reset(); }
    FreshBench(const FreshBench&) = delete;
    FreshBench& operator=(const FreshBench&) = delete;

    // The bench behind COM2 once the port is open; nullptr before.
    sim::SimBench* Bench() const { return sim::FindBench("COM2"); }

private:
    static void Reset()
    {
        sim::ForgetBenches();
        PortHandle = 0;
        AckReceived = 0;
    }

    ScopedEnv com2_;
    ScopedEnv trace_{"COM2_TRACE", std::nullopt};
};
