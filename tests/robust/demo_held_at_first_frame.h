// The demo on the simulated card, its trace a FIFO that the test reads,
// held at the write of its first frame (write_hold_control.h): the frame is
// on the bus, its records not yet in the trace, and the demo sits there for
// a test to act on it. It runs in a folder of its own.
#pragma once

#include <memory>
#include <string>

#include "full_fifo.h"
#include "spawned_program.h"
#include "temp_dir.h"
#include "write_hold_control.h"

class DemoHeldAtFirstFrame {
public:
    explicit DemoHeldAtFirstFrame(const std::string& demo);

    // Empty once the demo is held; else what went wrong.
    const std::string& Problem() const { return problem_; }

    FullFifo& Fifo() { return *fifo_; }
    SpawnedProgram& Demo() { return *demo_; }
    // Lets the held write, and the demo, go on.
    void Release() const { hold_->Release(); }
    // The demo's folder, for what the test keeps beside it.
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
    std::string problem_;
    std::unique_ptr<FullFifo> fifo_;
    std::unique_ptr<WriteHold> hold_;
    std::unique_ptr<SpawnedProgram> demo_;
};
