#include "signal_taking.h"

// The C runtime asks for no flags: it puts the default back itself before it
// calls a handler, so every handler runs for the first signal only.
bool TakeSignal(int Number, SignalHandler Handler, bool /*FirstOnly*/)
{
    const SignalHandler previous = std::signal(Number, Handler);
    if (previous == SIG_DFL)
        return true;
    if (previous != SIG_ERR)
        std::signal(Number, previous);
    return false;
}

void GiveSignalBack(int Number)
{
    std::signal(Number, SIG_DFL);
}
