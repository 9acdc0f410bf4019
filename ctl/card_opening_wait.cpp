/*
 * Opens the card and tries again only while the failure is the port not opening.
 */
#include "card_opening_wait.h"

#include "port_name.h"
#include "stoppable_wait.h"

bool PortNeverOpened(const CardOpening& opening)
{
    // A starts-with test on the failure text, so rewording that message would end the retries.
    return opening.reach == CardReach::PortFailed && opening.words.rfind(RelayPortName() + " did not open", 0) == 0;
}

CardOpening OpenCardWaiting(std::optional<std::chrono::milliseconds> wait)
{
    constexpr auto kRetry = std::chrono::milliseconds(100);
    // Without a wait the deadline is already now, so there is one attempt.
    const auto deadline = std::chrono::steady_clock::now() + wait.value_or(std::chrono::milliseconds(0));
    CardOpening opening = OpenCard();
    // A port that opened but failed later does not come right by waiting.
    while (PortNeverOpened(opening) && std::chrono::steady_clock::now() + kRetry <= deadline &&
           WaitUnlessStopped(std::chrono::steady_clock::now() + kRetry))
        opening = OpenCard();
    return opening;
}
