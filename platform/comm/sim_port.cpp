/*
 * Opens a simulated adapter as a port backend and keeps account of which ones are open. A
 * SimulatedPort enters its device and bench on construction and takes them out on destruction, so
 * the life of the returned object is what holds the device. Line calls go to the SimAdapter, while
 * a change of SDA on the bench's bus comes back through OnBusChange to the watcher, if there is
 * one.
 */
#include "sim_port.h"

#include <set>
#include <vector>

#include "last_error.h"
#include "sim_adapter.h"

namespace win32 {

namespace {

std::set<std::string>& OpenDevices()
{
    static std::set<std::string> devices;
    return devices;
}

// The benches of the open simulated ports, the last opened last.
std::vector<sim::SimBench*>& OpenBenches()
{
    static std::vector<sim::SimBench*> benches;
    return benches;
}

// A port as it comes from a fresh open: 9600 8N1, DTR and RTS raised, and
// the XON/XOFF characters and limits a serial driver starts with.
DCB DefaultState()
{
    DCB dcb{};
    dcb.XonLim = 2048;
    dcb.XoffLim = 512;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = 9600;
    dcb.fBinary = 1;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    return dcb;
}

class SimulatedPort final : public PortBackend, private sim::BusListener {
public:
    SimulatedPort(const std::string& device, bool withCard, std::uint8_t pinsHeldLow)
        : device_(device), adapter_(sim::BenchFor(device, withCard))
    {
        if (adapter_.Bench().card)
            adapter_.Bench().card->HoldPinsLow(pinsHeldLow);
        OpenDevices().insert(device_);
        OpenBenches().push_back(&adapter_.Bench());
        adapter_.Bench().bus.AddListener(this);
    }

    ~SimulatedPort() override
    {
        // The port leaves the bus while it is still whole, so the bus keeps no pointer to a
        // destroyed listener. adapter_ is a member and outlives this body, which keeps the bench
        // reachable for these steps.
        adapter_.Bench().bus.RemoveListener(this);
        std::erase(OpenBenches(), &adapter_.Bench());
        OpenDevices().erase(device_);
    }

    SimulatedPort(const SimulatedPort&) = delete;
    SimulatedPort& operator=(const SimulatedPort&) = delete;

    bool GetState(DCB& dcb) override
    {
        dcb = state_;
        return true;
    }

    bool SetState(const DCB& dcb) override
    {
        // Checked before the store, so a refused DCB leaves state_ as it was.
        if (!IsFramingPossible(dcb))
            return Fail(ERROR_NOT_SUPPORTED);
        state_ = dcb;
        return true;
    }

    bool SetTimeouts(const COMMTIMEOUTS& /*timeouts*/) override
    {
        return true;  // no data moves over the simulated port
    }

    bool ModemStatus(DWORD& status) override
    {
        status = adapter_.Cts() ? MS_CTS_ON : 0;
        return true;
    }

    bool SetLine(ControlLine line, bool raised) override
    {
        if (line == ControlLine::DTR)
            adapter_.SetDtr(raised);
        else
            adapter_.SetRts(raised);
        return true;
    }

    bool Levels(LineLevels& levels) override
    {
        levels = {adapter_.Dtr(), adapter_.Rts(), adapter_.Cts()};
        return true;
    }

    void WatchLines(LineWatcher* watcher) override { watcher_ = watcher; }

private:
    // CTS follows the bus SDA, whoever moves it: the card's acknowledge shows too.
    void OnBusChange(sim::BusLevels before, sim::BusLevels after) override
    {
        // A bus change that leaves SDA as it was moves no CTS and is not reported.
        if (watcher_ != nullptr && before.sda != after.sda)
            watcher_->MovedWithoutACall(TracedLine::CTS, after.sda);
    }

    std::string device_;
    sim::SimAdapter adapter_;
    DCB state_ = DefaultState();
    LineWatcher* watcher_ = nullptr;
};

}  // namespace

sim::SimBench* OpenSimulatedBench()
{
    // With COM2 opened before COM3, closing COM3 makes COM2's bench the answer again.
    return OpenBenches().empty() ? nullptr : OpenBenches().back();
}

std::unique_ptr<PortBackend> OpenSimulatedPort(const PortBacking& backing, std::string& error)
{
    // Asked before the port is made: the constructor enters the device without looking, and a set
    // takes a duplicate silently.
    if (OpenDevices().contains(backing.device)) {
        error = "the simulated port is already open";
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return std::make_unique<SimulatedPort>(backing.device, backing.kind == PortBacking::Kind::SimulatedCard,
                                           backing.pinsHeldLow);
}

}  // namespace win32
