#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display_check.h"

namespace {

bool IsSet(const char* Name)
{
    const char* value = std::getenv(Name);
    return value && *value;
}

// The display number of a local X display (":1", ":1.0", "unix:1"); -1 for
// any other form, which is left to Qt.
int LocalDisplayNumber(const std::string& Display)
{
    const std::size_t colon = Display.rfind(':');
    if (colon == std::string::npos)
        return -1;
    const std::string host = Display.substr(0, colon);
    if (!host.empty() && host != "unix")
        return -1;
    const std::string number = Display.substr(colon + 1, Display.find('.', colon) - colon - 1);
    if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(number.c_str());
}

// An X server listens on its socket in the file system, or (on Linux) on
// the abstract socket of the same name.
bool CanConnect(const std::string& SocketPath, bool Abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = Abstract ? 1 : 0;
    if (SocketPath.size() + offset >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path + offset, SocketPath.data(), SocketPath.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;  // we cannot tell; Qt will
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + SocketPath.size());
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    return connected;
}

bool LocalXServerAnswers(int Number)
{
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(Number);
    return CanConnect(path, false) || CanConnect(path, true);
}

[[noreturn]] void ExitWithHowToRun(const std::string& Why)
{
    std::fprintf(stderr,
                 "%s: no display to show the window on (%s); "
                 "run it as: xvfb-run -s '-screen 0 1280x1024x24' %s, or with QT_QPA_PLATFORM=offscreen\n",
                 program_invocation_short_name, Why.c_str(), program_invocation_name);
    std::exit(EXIT_FAILURE);
}

}  // namespace

void ExitUnlessThereIsADisplay()
{
    // A chosen platform (offscreen, say) needs no display; Qt then has its own word.
    if (IsSet("QT_QPA_PLATFORM") || IsSet("WAYLAND_DISPLAY"))
        return;
    if (!IsSet("DISPLAY"))
        ExitWithHowToRun("DISPLAY and WAYLAND_DISPLAY are unset");
    // Qt aborts when the X server is not there; a local one is cheap to ask first.
    const std::string display = std::getenv("DISPLAY");
    const int number = LocalDisplayNumber(display);
    if (number >= 0 && !LocalXServerAnswers(number))
        ExitWithHowToRun("no X server answers on DISPLAY=" + display);
}
