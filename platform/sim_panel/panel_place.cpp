#include "panel_place.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <QGuiApplication>

namespace {

// The display's name is the user's to choose and may be long: it goes into
// the socket name as a hash.
std::uint64_t Fnv1a(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// A socket bound to the place's name, or -1 when another process holds it.
int Hold(const std::string& display, int place)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: an abstract name, in no file system.
    const int length = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1,
                                     "relaycard/panel-place/%u/%016llx/%d", static_cast<unsigned>(getuid()),
                                     static_cast<unsigned long long>(Fnv1a(display)), place);
    if (length < 0)
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(length));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string DisplayName()
{
    return QGuiApplication::platformName().toStdString() + "|" + qEnvironmentVariable("DISPLAY").toStdString() + "|" +
           qEnvironmentVariable("WAYLAND_DISPLAY").toStdString();
}

}  // namespace

PanelPlace::PanelPlace(const std::string& display)
{
    for (int place = 0; place < kPlaces; ++place) {
        socket_ = Hold(display, place);
        if (socket_ >= 0) {
            index_ = place;
            return;
        }
    }
}

PanelPlace::~PanelPlace()
{
    if (socket_ >= 0)
        close(socket_);
}

int PanelPlaceOnThisDisplay()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return 0;
    static const PanelPlace place(DisplayName());
    return place.Index();
}
