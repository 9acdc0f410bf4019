/*
 * Keeps one bench per device name in a process-wide map, where it lives until BenchFor replaces it
 * or ForgetBenches drops them all.
 */
#include "sim_bench.h"

#include <map>

namespace sim {

namespace {

std::map<std::string, std::unique_ptr<SimBench>>& Benches()
{
    static std::map<std::string, std::unique_ptr<SimBench>> benches;
    return benches;
}

}  // namespace

SimBench::SimBench(bool withCard)
{
    if (withCard)
        card = std::make_unique<RelayCard>(bus);
}

SimBench& BenchFor(const std::string& device, bool withCard)
{
    std::unique_ptr<SimBench>& bench = Benches()[device];
    // A new name has just been entered with a null pointer; replacing a bench invalidates
    // references to the old one.
    if (!bench || (bench->card != nullptr) != withCard)
        bench = std::make_unique<SimBench>(withCard);
    return *bench;
}

SimBench* FindBench(const std::string& device)
{
    const auto found = Benches().find(device);
    return found == Benches().end() ? nullptr : found->second.get();
}

void ForgetBenches()
{
    Benches().clear();
}

}  // namespace sim
