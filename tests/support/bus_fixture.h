// Opens COM2 through the bus driver on a fresh simulated bench.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "card_frame.h"
#include "fresh_bench.h"

class SimulatedBus : public ::testing::Test {
protected:
    explicit SimulatedBus(std::string setting = "sim") : fresh_(std::move(setting)) {}

    void SetUp() override
    {
        ASSERT_TRUE(OpenPort("com2:91200,N,8,1"));
        I2CIdle();
        bench_ = fresh_.Bench();
        ASSERT_NE(bench_, nullptr);
        bench_->checker.Clear();
    }

    void TearDown() override
    {
        if (PortHandle != 0)
            ClosePort();
    }

    sim::SimBench& Bench() { return *bench_; }

private:
    FreshBench fresh_;
    sim::SimBench* bench_ = nullptr;
};

class EmptyBus : public SimulatedBus {
protected:
    EmptyBus() : SimulatedBus("sim:empty") {}
};
