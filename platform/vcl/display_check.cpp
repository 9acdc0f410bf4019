#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "display_check.h"

namespace {

bool IsSet(const char* Name)
{
    const char* value = std::getenv(Name);
    return value && *value;
}

}  // namespace

void ExitUnlessThereIsADisplay()
{
    // A chosen platform (offscreen, say) needs no display; Qt then has its own word.
    if (IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"))
        return;
    std::fprintf(stderr,
                 "%s: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                 "run it as: xvfb-run -s '-screen 0 1280x1024x24' %s, or with QT_QPA_PLATFORM=offscreen\n",
                 program_invocation_short_name, program_invocation_name);
    std::exit(EXIT_FAILURE);
}
