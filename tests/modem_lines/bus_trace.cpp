/*
 * Records each change of SCL and SDA with a time stamp. The constructor writes the header and the
 * starting levels before it joins the bus, so OnBusChange has to write only the lines that moved.
 * Without an open file it never joins, and so the callback needs no check.
 */
#include "bus_trace.h"

#include <cinttypes>

namespace modem_lines {

BusTrace::BusTrace(sim::I2cBus& bus, const std::string& path) : bus_(bus), file_(OpenOutputFile(path))
{
    if (!file_)
        return;
    std::fputs("$timescale 1 ns $end\n$scope module bus $end\n$var wire 1 c SCL $end\n$var wire 1 d SDA $end\n"
               "$upscope $end\n$enddefinitions $end\n",
               file_.get());
    const sim::BusLevels levels = bus_.Levels();
    Stamp();
    std::fprintf(file_.get(), "%dc\n%dd\n", levels.scl ? 1 : 0, levels.sda ? 1 : 0);
    bus_.AddListener(this);
}

BusTrace::~BusTrace()
{
    if (!file_)
        return;
    bus_.RemoveListener(this);
    Stamp();
}

void BusTrace::OnBusChange(sim::BusLevels before, sim::BusLevels after)
{
    Stamp();
    if (before.scl != after.scl)
        std::fprintf(file_.get(), "%dc\n", after.scl ? 1 : 0);
    if (before.sda != after.sda)
        std::fprintf(file_.get(), "%dd\n", after.sda ? 1 : 0);
}

// Nanoseconds since the start, each stamp later than the one before.
void BusTrace::Stamp()
{
    const auto elapsed = std::chrono::steady_clock::now() - started_;
    auto time = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
    // A reader needs times that go up, even for changes on the same clock tick: with lastTime_ at
    // 500, a reading of 500 becomes 501.
    if (time <= lastTime_)
        time = lastTime_ + 1;
    lastTime_ = time;
    std::fprintf(file_.get(), "#%" PRIu64 "\n", time);
}

}  // namespace modem_lines
