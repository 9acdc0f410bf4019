#include "panel_place_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>

#include "screen_fit.h"

namespace {

// The display's name is the user's to choose and may be long: it goes into
// the file name as a hash.
std::uint64_t Fnv1a(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// A directory of this user's that nobody else may write to.
bool Private(const std::string& directory)
{
    struct stat found {};
    return lstat(directory.c_str(), &found) == 0 && S_ISDIR(found.st_mode) && found.st_uid == getuid() &&
           (found.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// $XDG_RUNTIME_DIR, made by the login for this user alone; without one, a
// directory of our own in /tmp, made private, and refused if another user made it first.
std::string PlacesDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && Private(runtime))
        return runtime;
    const std::string own = "/tmp/relaycard-" + std::to_string(getuid());
    mkdir(own.c_str(), 0700);
    return Private(own) ? own : std::string();
}

// The lock file of the place, locked, or -1 when another process holds it.
int Hold(const std::string& directory, const std::string& display, int place)
{
    char name[96];
    std::snprintf(name, sizeof name, "/relaycard-panel-place-%016llx-%d.lock",
                  static_cast<unsigned long long>(Fnv1a(display)), place);
    const int fd = open((directory + name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A number as X reads it: "0301" is 301.
std::string WithoutLeadingZeros(const std::string& number)
{
    const std::size_t first = number.find_first_not_of('0');
    return first == std::string::npos ? (number.empty() ? number : "0") : number.substr(first);
}

// "[host]:display[.screen]" as host, display and screen; "unix" is this host.
std::string X11DisplayKey(const std::string& name)
{
    const std::size_t colon = name.rfind(':');
    if (colon == std::string::npos)
        return name;
    std::string host = name.substr(0, colon);
    if (host == "unix")
        host.clear();
    std::string number = name.substr(colon + 1);
    std::string screen = "0";
    if (const std::size_t dot = number.find('.'); dot != std::string::npos) {
        screen = number.substr(dot + 1);
        number.erase(dot);
    }
    return host + ":" + WithoutLeadingZeros(number) + "." + WithoutLeadingZeros(screen);
}

}  // namespace

std::string DisplayKey(const std::string& platform, const std::string& x11Display, const std::string& waylandDisplay)
{
    if (platform == "xcb")
        return "x11|" + X11DisplayKey(x11Display);
    if (platform == "wayland")
        return "wayland|" + (waylandDisplay.empty() ? std::string("wayland-0") : waylandDisplay);
    return platform + "|" + x11Display + "|" + waylandDisplay;
}

PanelPlaceLock::PanelPlaceLock(const std::string& display)
{
    const std::string directory = PlacesDirectory();
    if (directory.empty())
        return;  // no place can be claimed safely: every panel at place 0, still clear of the form
    for (int place = 0; place < kPlaces; ++place) {
        lock_ = Hold(directory, display, place);
        if (lock_ >= 0) {
            index_ = place;
            return;
        }
    }
    index_ = kPlaces;
}

PanelPlaceLock::~PanelPlaceLock()
{
    if (lock_ >= 0)
        close(lock_);
}

int PanelPlaceOnThisDisplay()
{
    if (ShownToNobody())
        return 0;
    static const PanelPlaceLock place(DisplayKey(QGuiApplication::platformName().toStdString(),
                                                 qEnvironmentVariable("DISPLAY").toStdString(),
                                                 qEnvironmentVariable("WAYLAND_DISPLAY").toStdString()));
    return place.Index();
}
