/*
 * Looks up a signal's current action and replaces it only where that is the default.
 */
#include "signal_taking.h"

bool TakeSignal(int Number, SignalHandler Handler, bool FirstOnly)
{
    struct sigaction current {};
    // A null new action only asks, so a signal that is refused keeps its action untouched.
    if (sigaction(Number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return false;
    struct sigaction action {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | (FirstOnly ? SA_RESETHAND : 0);
    return sigaction(Number, &action, nullptr) == 0;
}

void GiveSignalBack(int Number)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(Number, &action, nullptr);
}
