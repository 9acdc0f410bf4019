#include "wayland_answer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "environment_value.h"

namespace {

// A connected socket, or -1; the caller closes it.
int Connected(const std::string& SocketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (SocketPath.size() >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, SocketPath.data(), SocketPath.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A compositor answers wl_display.sync (object 1, request 0, a new callback
// 2) with the callback's done event, and forgets the callback's id: any
// message from object 1 or 2 is Wayland. A socket that stays silent for a
// second, closes or says something else is not a compositor.
bool SpeaksWayland(int Fd)
{
    const std::uint32_t sync[] = {1, (12u << 16) | 0u, 2};
    if (send(Fd, sync, sizeof sync, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof sync))
        return false;
    pollfd reply{Fd, POLLIN, 0};
    if (poll(&reply, 1, 1000) != 1)
        return false;
    std::uint32_t head[2] = {};
    if (read(Fd, head, sizeof head) != static_cast<ssize_t>(sizeof head))
        return false;
    return (head[0] == 1 || head[0] == 2) && (head[1] >> 16) >= 8;
}

}  // namespace

std::string WhyNoWaylandCompositor()
{
    const std::string name = IsSet("WAYLAND_DISPLAY") ? ValueOf("WAYLAND_DISPLAY") : "wayland-0";
    const std::string named = "WAYLAND_DISPLAY=" + name;
    if (name.front() != '/' && !IsSet("XDG_RUNTIME_DIR"))
        return "no Wayland compositor answers on " + named + " (XDG_RUNTIME_DIR is unset)";
    const int fd = Connected(name.front() == '/' ? name : ValueOf("XDG_RUNTIME_DIR") + "/" + name);
    if (fd < 0)
        return "no Wayland compositor answers on " + named;
    const bool speaks = SpeaksWayland(fd);
    close(fd);
    return speaks ? std::string() : "the socket of " + named + " takes connections but speaks no Wayland";
}
