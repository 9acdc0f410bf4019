#include "stoppable_wait.h"

#include <algorithm>
#include <thread>

#include "program_end.h"

bool WaitUnlessStopped(std::chrono::steady_clock::time_point until)
{
    // A sleep is taken up again after a signal, so it is cut in slices short
    // enough that a stop is seen at once.
    constexpr auto kSlice = std::chrono::milliseconds(10);
    while (StopSignal == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until)
            return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - now, kSlice));
    }
    return false;
}
