#include "demo_held_at_first_frame.h"

#include <chrono>

namespace {

// The trace's writes: the header, the lines made idle at the open (which the
// decoder reads as a stop), then the first frame.
constexpr int kFirstFramesWrite = 3;

// Room for the header and a frame or two; a trace that does not fit waits in
// the demo until the test reads.
constexpr std::size_t kRoom = 4000;

constexpr long kReadCall = 0;

}  // namespace

DemoHeldAtFirstFrame::DemoHeldAtFirstFrame(const std::string& demo)
{
    fifo_ = std::make_unique<FullFifo>(dir_.File("trace.fifo"), kRoom);
    if (!fifo_->Ready()) {
        problem_ = "the FIFO could not be made";
        return;
    }
    hold_ = std::make_unique<WriteHold>(dir_, fifo_->Path(), kFirstFramesWrite);
    EnvironmentChanges environment = hold_->Environment();
    environment["COM2"] = "sim";
    environment["COM2_TRACE"] = fifo_->Path();
    demo_ = std::make_unique<SpawnedProgram>(demo, environment, dir_.Path().string());
    if (!demo_->WaitInSystemCall(kReadCall, std::chrono::seconds(10)))
        problem_ = "the demo was never held at its first frame: " + demo_->StandardError();
}
