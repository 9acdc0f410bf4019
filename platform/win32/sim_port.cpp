/*
 * Backs a port with a simulated adapter on the bench that belongs to the device name. Escape and
 * SetState both end in SetLine, which moves DTR or RTS on the adapter; the bus reports its changes
 * to OnBusChange, where a change of SDA becomes a CTS entry in the trace. The names of open
 * devices sit in one set shared by the whole process: the constructor adds a name, the destructor
 * removes it, and OpenSimulatedPort checks it before it builds a port.
 */
#include "sim_port.h"

#include <set>

#include "dcb_rules.h"
#include "sim_adapter.h"

namespace win32 {

namespace {

std::set<std::string>& OpenDevices()
{
    static std::set<std::string> devices;
    return devices;
}

// A port as it comes from a fresh open: 9600 8N1, DTR and RTS raised.
DCB DefaultState()
{
    DCB dcb{};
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

class SimulatedPort : public PortBackend, private sim::BusListener {
public:
    SimulatedPort(const SimulatedPortSetup& setup)
        : device_(setup.device), failFrom_(setup.failFrom), adapter_(sim::BenchFor(setup.device, setup.withCard))
    {
        OpenDevices().insert(device_);
        adapter_.Bench().bus.AddListener(this);
    }

    ~SimulatedPort() override
    {
        // The bus was given a bare pointer to this port, so it has to drop it before the members
        // are destroyed.
        adapter_.Bench().bus.RemoveListener(this);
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
        // A refused DCB leaves both state_ and the lines as they were.
        if (!IsFramingPossible(dcb))
            return false;
        state_ = dcb;
        ApplyLineControl(dcb, [this](ControlLine line, bool raised) {
            // Lines already at the wanted level are left alone, so setting the same state twice
            // adds nothing to the trace.
            if (Level(line) != raised)
                SetLine(line, raised);
        });
        return true;
    }

    bool SetTimeouts(const COMMTIMEOUTS& /*timeouts*/) override
    {
        return true;  // no data moves over the simulated port
    }

    bool Escape(DWORD function) override
    {
        // Counted before the function is looked at, so an unsupported one uses up an operation
        // too.
        if (Vanished())
            return false;
        switch (function) {
        case SETDTR: SetLine(ControlLine::DTR, true); return true;
        case CLRDTR: SetLine(ControlLine::DTR, false); return true;
        case SETRTS: SetLine(ControlLine::RTS, true); return true;
        case CLRRTS: SetLine(ControlLine::RTS, false); return true;
        default: return false;
        }
    }

    bool ModemStatus(DWORD& status) override
    {
        if (Vanished())
            return false;
        status = adapter_.Cts() ? MS_CTS_ON : 0;
        return true;
    }

    void TraceTo(LineTrace* trace) override
    {
        trace_ = trace;
        if (!trace_)
            return;
        trace_->Record(TracedLine::DTR, adapter_.Dtr());
        trace_->Record(TracedLine::RTS, adapter_.Rts());
        trace_->Record(TracedLine::CTS, adapter_.Cts());
    }

private:
    // Counts the line operation; true from the one the adapter vanishes at.
    bool Vanished()
    {
        ++lineOperations_;
        // With failFrom 3, operations 1 and 2 work and the third and later ones fail. Escape and
        // ModemStatus count; SetState does not.
        return failFrom_ != 0 && lineOperations_ >= failFrom_;
    }

    bool Level(ControlLine line) const { return line == ControlLine::DTR ? adapter_.Dtr() : adapter_.Rts(); }

    // The trace has the change before its effect, so the CTS it brings follows it.
    void SetLine(ControlLine line, bool raised)
    {
        if (trace_)
            trace_->Record(line == ControlLine::DTR ? TracedLine::DTR : TracedLine::RTS, raised);
        if (line == ControlLine::DTR)
            adapter_.SetDtr(raised);
        else
            adapter_.SetRts(raised);
    }

    // CTS follows the bus SDA, whoever moves it: the card's acknowledge shows too.
    void OnBusChange(sim::BusLevels before, sim::BusLevels after) override
    {
        // A change of the clock alone leaves CTS where it is and records nothing.
        if (trace_ && before.sda != after.sda)
            trace_->Record(TracedLine::CTS, after.sda);
    }

    std::string device_;
    std::uint64_t failFrom_;
    std::uint64_t lineOperations_ = 0;
    sim::SimAdapter adapter_;
    DCB state_ = DefaultState();
    LineTrace* trace_ = nullptr;
};

}  // namespace

std::unique_ptr<PortBackend> OpenSimulatedPort(const SimulatedPortSetup& setup, std::string& error)
{
    // The check must come first: a second port on the same name would erase it from the set when
    // destroyed, while the first was still open.
    if (OpenDevices().contains(setup.device)) {
        error = "the simulated port is already open";
        return nullptr;
    }
    return std::make_unique<SimulatedPort>(setup);
}

}  // namespace win32
