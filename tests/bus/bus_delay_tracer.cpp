// Built without -finstrument-functions: the hooks must not trace themselves.
#include "bus_delay_tracer.h"

#include "i2c.h"

namespace {

std::vector<std::string>* listener = nullptr;

}  // namespace

BusDelaysInto::BusDelaysInto(std::vector<std::string>& calls)
{
    listener = &calls;
}
BusDelaysInto::~BusDelaysInto()
{
    listener = nullptr;
}

// GCC passes the function's own address, inlined or not.
extern "C" void __cyg_profile_func_enter(void* function, void* /*caller*/)
{
    if (listener != nullptr && function == reinterpret_cast<void*>(&BusDelay))
        listener->push_back("W");
}

extern "C" void __cyg_profile_func_exit(void* /*function*/, void* /*caller*/) {}
