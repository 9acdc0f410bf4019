// Opens COM2 through the bus driver on a fresh simulated bench.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "i2c.h"
#include "scoped_env.h"
#include "sim_bench.h"

// Gives each test COM2 opened through the bus driver on a new simulated bench. SetUp drops old
// benches, opens and idles the port, then clears the checker so that only the test's own frames
// are counted. TearDown closes the port before the benches go.
class SimulatedBus : public ::testing::Test {
protected:
    explicit SimulatedBus(std::string setting = "sim") : env_("COM2", std::move(setting)), trace_("COM2_TRACE", std::nullopt) {}

    void SetUp() override
    {
        sim::ForgetBenches();
        // The driver keeps these two as globals, so without the reset one test's values would
        // reach the next.
        PortHandle = 0;
        AckReceived = 0;
        ASSERT_TRUE(OpenPort("com2:91200,N,8,1"));
        I2CIdle();
        bench_ = sim::FindBench("COM2");
        ASSERT_NE(bench_, nullptr);
        bench_->checker.Clear();
    }

    void TearDown() override
    {
        if (PortHandle != 0)
            ClosePort();
        sim::ForgetBenches();
    }

    void SendFrame(std::uint8_t data)
    {
        I2CStart();
        I2CWriteByte(0x70);
        I2CWriteByte(data);
        I2CStop();
    }

    sim::SimBench& Bench() { return *bench_; }

private:
    ScopedEnv env_;
    ScopedEnv trace_;
    sim::SimBench* bench_ = nullptr;
};

class EmptyBus : public SimulatedBus {
protected:
    EmptyBus() : SimulatedBus("sim:empty") {}
};
