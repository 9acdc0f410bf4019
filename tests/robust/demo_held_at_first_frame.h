// The demo on the simulated card, its trace a FIFO with room for the header
// and the idle bus's records but not for a frame: it sits in write() at its
// first frame, for a test to act on it there. It runs in a folder of its own.
#pragma once

#include <memory>
#include <string>

#include "full_fifo.h"
#include "spawned_program.h"
#include "temp_dir.h"

class DemoHeldAtFirstFrame {
public:
    explicit DemoHeldAtFirstFrame(const std::string& demo);

    // Empty once the demo waits in write(); else what went wrong.
    const std::string& Problem() const { return problem_; }

    FullFifo& Fifo() { return *fifo_; }
    SpawnedProgram& Demo() { return *demo_; }
    // The demo's folder, for what the test keeps beside it.
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
    std::string problem_;
    std::unique_ptr<FullFifo> fifo_;
    std::unique_ptr<SpawnedProgram> demo_;
};
