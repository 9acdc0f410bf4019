#include "program_end.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "signal_taking.h"

volatile std::sig_atomic_t StopSignal = 0;

namespace {

void OnStopSignal(int Number)
{
    StopSignal = Number;
}

}  // namespace

void CatchStopSignals(bool BrokenPipeToo)
{
    // clang-format off
    for (const int Number : {SIGINT, SIGTERM})
        TakeSignal(Number, OnStopSignal, true);
    // Windows has no SIGHUP and no SIGPIPE: a broken pipe there only fails the write.
#ifndef _WIN32
    // clang-format on
    TakeSignal(SIGHUP, OnStopSignal, true);
    // Kept: every later write to the gone reader raises it again, and must not end the program.
    if (BrokenPipeToo)
        TakeSignal(SIGPIPE, OnStopSignal);
#else
    (void)BrokenPipeToo;
#endif
}

const char* SignalName(int Number)
{
    switch (Number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
#ifndef _WIN32
    case SIGHUP: return "SIGHUP";
    case SIGPIPE: return "SIGPIPE";
#endif
    }
    return "a signal";
}

void EndBySignal(int Number)
{
    std::fflush(stdout);
    GiveSignalBack(Number);
    std::raise(Number);
    std::_Exit(128 + Number);
}

bool OutputWritten(const char* Program, int EarlierError)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0)
        return true;
    const int Error = EarlierError != 0 ? EarlierError : errno;
    std::fprintf(stderr, "%s: standard output: %s\n", Program, Error != 0 ? std::strerror(Error) : "write error");
    return false;
}
