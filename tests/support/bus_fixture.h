// COM2 opened through the bus driver on a fresh simulated bench, the bus idle.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "card_frame.h"
#include "fresh_program.h"

class SimulatedBus : public ::testing::Test {
protected:
    explicit SimulatedBus(std::string setting = "sim") : program_(FreshProgram::Level::Port, std::move(setting)) {}

    void SetUp() override
    {
        ASSERT_NE(PortHandle, INVALID_HANDLE_VALUE);
        ASSERT_NE(program_.Bench(), nullptr);
    }

    sim::SimBench& Bench() { return *program_.Bench(); }

private:
    FreshProgram program_;
};

class EmptyBus : public SimulatedBus {
protected:
    EmptyBus() : SimulatedBus("sim:empty") {}
};
