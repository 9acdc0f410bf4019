#include "sim_adapter.h"

namespace sim {

SimAdapter::SimAdapter(SimBench& bench) : bench_(bench), driver_(bench.bus.AttachDriver()) {}

SimAdapter::~SimAdapter()
{
    // The bus lets go of the clock first: with SDA still low that is a stop,
    // so the devices see the end of whatever the program left unfinished.
    bench_.bus.DetachDriver(driver_);
}

// A set line releases its open-collector output; a cleared one pulls low.
void SimAdapter::SetDtr(bool set)
{
    dtr_ = set;
    bench_.bus.Drive(driver_, BusLine::SDA, !set);
}

void SimAdapter::SetRts(bool set)
{
    rts_ = set;
    bench_.bus.Drive(driver_, BusLine::SCL, !set);
}

bool SimAdapter::Cts() const
{
    return bench_.bus.Levels().sda;
}

}  // namespace sim
