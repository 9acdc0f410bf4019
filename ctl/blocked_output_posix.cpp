/*
 * Takes SA_RESTART off the handlers already installed for the three stop signals; a signal left at
 * default or ignored stays untouched.
 */
#include "blocked_output.h"

#include <signal.h>

#include <initializer_list>

void LetStopSignalsCutWrites()
{
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        if (sigaction(number, nullptr, &action) != 0 || action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN)
            continue;
        action.sa_flags &= ~SA_RESTART;
        sigaction(number, &action, nullptr);
    }
}
