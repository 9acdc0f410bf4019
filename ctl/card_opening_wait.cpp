#include "card_opening_wait.h"

#include "port_name.h"
#include "stoppable_wait.h"

namespace {

// A port that opened but failed later (refused lines, a vanished adapter)
// does not come right by waiting.
bool DidNotOpen(const CardOpening& opening)
{
    return opening.reach == CardReach::PortFailed && opening.words.rfind(RelayPortName() + " did not open", 0) == 0;
}

}  // namespace

CardOpening OpenCardWaiting(std::optional<std::chrono::milliseconds> wait)
{
    constexpr auto kRetry = std::chrono::milliseconds(100);
    const auto deadline = std::chrono::steady_clock::now() + wait.value_or(std::chrono::milliseconds(0));
    CardOpening opening = OpenCard();
    while (DidNotOpen(opening) && std::chrono::steady_clock::now() + kRetry <= deadline &&
           WaitUnlessStopped(std::chrono::steady_clock::now() + kRetry))
        opening = OpenCard();
    return opening;
}
