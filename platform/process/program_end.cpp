#include "program_end.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

volatile std::sig_atomic_t StopSignal = 0;

namespace {

void OnStopSignal(int Number)
{
    StopSignal = Number;
}

}  // namespace

#ifdef _WIN32
// The C runtime puts the default back before it calls the handler. Windows
// has no SIGHUP and no SIGPIPE: a broken pipe only fails the write.
void CatchStopSignals(bool /*BrokenPipeToo*/)
{
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}
#else
namespace {

// A signal ignored when the program started (nohup, a background job) stays ignored.
void Catch(int Number, int Flags)
{
    struct sigaction Current {};
    if (sigaction(Number, nullptr, &Current) != 0 || Current.sa_handler == SIG_IGN)
        return;
    struct sigaction Action {};
    Action.sa_handler = OnStopSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = Flags;
    sigaction(Number, &Action, nullptr);
}

}  // namespace

void CatchStopSignals(bool BrokenPipeToo)
{
    for (const int Number : {SIGINT, SIGTERM, SIGHUP})
        Catch(Number, SA_RESTART | SA_RESETHAND);
    // Kept: every later write to the gone reader raises it again, and must not end the program.
    if (BrokenPipeToo)
        Catch(SIGPIPE, SA_RESTART);
}
#endif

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
    std::signal(Number, SIG_DFL);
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
