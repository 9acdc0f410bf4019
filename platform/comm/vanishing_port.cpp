#include "vanishing_port.h"

#include "last_error.h"

namespace win32 {

namespace {

class VanishingPort final : public PortBackend {
public:
    VanishingPort(std::uint64_t lineOperation, std::unique_ptr<PortBackend> port)
        : vanishesAt_(lineOperation), port_(std::move(port))
    {
    }

    bool GetState(DCB& dcb) override { return StillThere() && port_->GetState(dcb); }
    bool SetState(const DCB& dcb) override { return StillThere() && port_->SetState(dcb); }
    bool SetTimeouts(const COMMTIMEOUTS& timeouts) override { return StillThere() && port_->SetTimeouts(timeouts); }
    BOOL SetLine(ControlLine line, bool raised) override { return !CountLineOperation() && port_->SetLine(line, raised); }
    bool SetBreak(bool on) override { return !CountLineOperation() && port_->SetBreak(on); }
    bool ModemStatus(DWORD& status) override { return !CountLineOperation() && port_->ModemStatus(status); }
    bool SetLineForState(ControlLine line, bool raised) override
    {
        return StillThere() && port_->SetLineForState(line, raised);
    }
    bool Levels(LineLevels& levels) override { return !gone_ && port_->Levels(levels); }
    void WatchLines(LineWatcher* watcher) override { port_->WatchLines(watcher); }

private:
    // A port whose adapter is gone fails as a device that stopped working: an
    // unplugged tty's EIO, which Windows reports as ERROR_GEN_FAILURE.
    bool StillThere() const { return !gone_ || Fail(ERROR_GEN_FAILURE); }

    // true once the adapter is gone, from the line operation it vanishes at.
    bool CountLineOperation()
    {
        ++lineOperations_;
        gone_ = gone_ || lineOperations_ >= vanishesAt_;
        return !StillThere();
    }

    std::uint64_t vanishesAt_;
    std::uint64_t lineOperations_ = 0;
    bool gone_ = false;
    std::unique_ptr<PortBackend> port_;
};

}  // namespace

std::unique_ptr<PortBackend> VanishingAt(std::uint64_t lineOperation, std::unique_ptr<PortBackend> port)
{
    return std::make_unique<VanishingPort>(lineOperation, std::move(port));
}

}  // namespace win32
