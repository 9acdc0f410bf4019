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

    bool GetState(DCB& dcb) override { return PresentOrFail() && port_->GetState(dcb); }
    bool SetState(const DCB& dcb) override { return PresentOrFail() && port_->SetState(dcb); }
    bool SetTimeouts(const COMMTIMEOUTS& timeouts) override { return PresentOrFail() && port_->SetTimeouts(timeouts); }
    BOOL SetLine(ControlLine line, bool raised) override
    {
        return CountLineOperationPresentOrFail() && port_->SetLine(line, raised);
    }
    bool SetBreak(bool on) override { return CountLineOperationPresentOrFail() && port_->SetBreak(on); }
    bool ModemStatus(DWORD& status) override { return CountLineOperationPresentOrFail() && port_->ModemStatus(status); }
    bool SetLineForState(ControlLine line, bool raised) override
    {
        return PresentOrFail() && port_->SetLineForState(line, raised);
    }
    bool Levels(LineLevels& levels) override { return !gone_ && port_->Levels(levels); }
    void WatchLines(LineWatcher* watcher) override { port_->WatchLines(watcher); }

private:
    // true while the adapter is there. A port whose adapter is gone fails as a
    // device that stopped working: false, and the last error an unplugged
    // tty's EIO, which Windows reports as ERROR_GEN_FAILURE.
    bool PresentOrFail() { return !gone_ || Fail(ERROR_GEN_FAILURE); }

    // Counts one of the caller's line operations, at the Nth of which the
    // adapter vanishes; then PresentOrFail().
    bool CountLineOperationPresentOrFail()
    {
        ++lineOperations_;
        gone_ = gone_ || lineOperations_ >= vanishesAt_;
        return PresentOrFail();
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
