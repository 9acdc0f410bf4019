#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <xcb/xcb.h>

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

std::string ValueOf(const char* Name) { return IsSet(Name) ? std::getenv(Name) : ""; }

bool CanConnect(const std::string& SocketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (SocketPath.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, SocketPath.data(), SocketPath.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;  // we cannot tell; Qt will
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// WAYLAND_DISPLAY names a socket in the runtime directory, or gives its path.
bool WaylandCompositorAnswers()
{
    const std::string name = ValueOf("WAYLAND_DISPLAY");
    if (name.front() == '/')
        return CanConnect(name);
    return IsSet("XDG_RUNTIME_DIR") && CanConnect(ValueOf("XDG_RUNTIME_DIR") + "/" + name);
}

// xcb's error when it cannot connect to the X server of DISPLAY, 0 when it can.
// It is the connection Qt makes, with the same parsing of DISPLAY, the same
// transports and the same authorisation.
int XConnectionError()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return error;
}

std::string WhyNoXServer(int Error)
{
    const std::string display = "DISPLAY=" + ValueOf("DISPLAY");
    switch (Error) {
    case XCB_CONN_CLOSED_PARSE_ERR: return display + " names no display";
    case XCB_CONN_CLOSED_INVALID_SCREEN: return display + " names a screen that its X server does not have";
    default: return "no X server answers on " + display;
    }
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
    // A chosen platform (offscreen, say) needs no display, and a compositor's
    // socket handed over by number is Qt's to try; Qt then has its own word.
    if (IsSet("QT_QPA_PLATFORM") || IsSet("WAYLAND_SOCKET"))
        return;
    // Qt tries a Wayland compositor first, then the X server.
    std::string why;
    if (IsSet("WAYLAND_DISPLAY")) {
        if (WaylandCompositorAnswers())
            return;
        why = "no Wayland compositor answers on WAYLAND_DISPLAY=" + ValueOf("WAYLAND_DISPLAY") + ", and ";
    }
    if (!IsSet("DISPLAY"))
        ExitWithHowToRun(why.empty() ? "DISPLAY and WAYLAND_DISPLAY are unset" : why + "DISPLAY is unset");
    if (const int error = XConnectionError(); error != 0)
        ExitWithHowToRun(why + WhyNoXServer(error));
}

bool XServerAnswers() { return IsSet("DISPLAY") && XConnectionError() == 0; }
