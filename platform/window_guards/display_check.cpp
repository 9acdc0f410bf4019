#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "display_check.h"
#include "platform_plugins.h"

namespace {

constexpr int kLeastDepth = 15;  // Qt's styles paint nothing sound on fewer bits a pixel

// The check's connection, held until Qt has made its own: a server that
// resets when its last client leaves (plain Xvfb) would otherwise reset just
// as Qt connects, and turn Qt away.
xcb_connection_t* heldConnection = nullptr;

// The process of the X server the window started on; 0 when it is not on
// this machine.
long serverAtStart = 0;

bool IsSet(const char* Name)
{
    const char* value = std::getenv(Name);
    return value && *value;
}

std::string ValueOf(const char* Name) { return IsSet(Name) ? std::getenv(Name) : ""; }

std::string Joined(const std::vector<std::string>& Words, const char* Between)
{
    std::string all;
    for (const std::string& word : Words)
        all += (all.empty() ? "" : Between) + word;
    return all;
}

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

// Why the compositor of WAYLAND_DISPLAY cannot take the window; empty when it can.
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

// What xcb says when the server turns the connection down ("Authorization
// required, ..."): it writes that to standard error itself, which here is a
// pipe of ours for the call, so that the program says one line of its own.
struct XConnection {
    int error = 0;
    std::string refusal;
    int depth = 0;
};

// The process at the other end of a connection over a local socket; 0 over
// TCP (ssh -X), where nothing tells one server from another.
long ServerProcess(xcb_connection_t* Connection)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(xcb_get_file_descriptor(Connection), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return 0;
    return peer.pid;
}

XConnection ConnectToX()
{
    XConnection result;
    int pipeEnds[2] = {-1, -1};
    const int savedStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const bool capturing = savedStderr >= 0 && pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) == 0;
    if (capturing)
        dup2(pipeEnds[1], STDERR_FILENO);
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (capturing) {
        dup2(savedStderr, STDERR_FILENO);
        char words[512] = {};
        const ssize_t got = read(pipeEnds[0], words, sizeof words - 1);
        if (got > 0)
            result.refusal.assign(words, static_cast<std::size_t>(got));
        while (!result.refusal.empty() && (result.refusal.back() == '\n' || result.refusal.back() == '\r'))
            result.refusal.pop_back();
        close(pipeEnds[0]);
        close(pipeEnds[1]);
    }
    if (savedStderr >= 0)
        close(savedStderr);
    result.error = xcb_connection_has_error(connection);
    if (result.error == 0) {
        xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screen.rem > 0; ++i)
            xcb_screen_next(&screen);
        result.depth = screen.rem > 0 ? screen.data->root_depth : 0;
    }
    if (result.error == 0)
        serverAtStart = ServerProcess(connection);
    if (result.error == 0 && !heldConnection)
        heldConnection = connection;
    else
        xcb_disconnect(connection);
    return result;
}



std::string XauthorityWords()
{
    return IsSet("XAUTHORITY") ? "XAUTHORITY=" + ValueOf("XAUTHORITY") + " holds no key to it"
                               : "XAUTHORITY is unset, and this user's ~/.Xauthority holds no key to it";
}

// A reason for the one line: display says it is the "no display" kind, to
// which the line adds how to run the program without one.
struct Problem {
    std::string words;
    bool noDisplay = true;
};

// Why the X server of DISPLAY cannot take the window; nullopt when it can.
// It is the connection Qt makes, with the same parsing of DISPLAY, the same
// transports and the same authorisation.
std::optional<Problem> WhyNoXServer()
{
    const std::string display = "DISPLAY=" + ValueOf("DISPLAY");
    if (!IsSet("DISPLAY"))
        return Problem{"DISPLAY is unset"};
    const XConnection x = ConnectToX();
    if (!x.refusal.empty())
        return Problem{"the X server of " + display + " refused the connection (" + x.refusal + ") - " +
                           XauthorityWords() + "; as another user (su, sudo), point XAUTHORITY at the file of the "
                                               "user who owns the display",
                       false};
    switch (x.error) {
    case 0: break;
    case XCB_CONN_CLOSED_PARSE_ERR: return Problem{display + " names no display"};
    case XCB_CONN_CLOSED_INVALID_SCREEN: return Problem{display + " names a screen that its X server does not have"};
    default: return Problem{"no X server answers on " + display};
    }
    if (x.depth < kLeastDepth)
        return Problem{"the X screen of " + display + " has " + std::to_string(x.depth) +
                           " bits a pixel, and the window needs " + std::to_string(kLeastDepth) +
                           " or more - start the X server with a deeper screen, e.g. Xvfb -screen 0 1280x1024x24",
                       false};
    return std::nullopt;
}

std::optional<Problem> MissingPlugin(const std::string& Key)
{
    if (PlatformPluginInstalled(Key))
        return std::nullopt;
    const std::string package = PackageOfPlatformPlugin(Key);
    const std::string install = package.empty() ? "no Debian package of Qt 6 has it" : "apt-get install " + package;
    std::string others = Joined(InstalledPlatformPlugins(), ", ");
    return Problem{"Qt's platform plugin \"" + Key + "\" is not installed (" + install + "); installed: " +
                       (others.empty() ? std::string("none") : others),
                   false};
}

// Why Qt cannot show the window on platform Key; nullopt when it can.
std::optional<Problem> WhyNot(const std::string& Key)
{
    if (auto missing = MissingPlugin(Key))
        return missing;
    if (Key == "xcb")
        return WhyNoXServer();
    if (Key == "wayland" || Key == "wayland-egl") {
        if (IsSet("WAYLAND_SOCKET"))
            return std::nullopt;  // a compositor's socket handed over by number is Qt's to try
        const std::string why = WhyNoWaylandCompositor();
        return why.empty() ? std::nullopt : std::optional<Problem>(Problem{why});
    }
    return std::nullopt;  // offscreen, minimal, vnc, ...: no display server to ask
}

// QT_QPA_PLATFORM's names, in the order Qt tries them: "wayland;xcb",
// "xcb:nograb" (options after the colon).
std::vector<std::string> ChosenPlatforms()
{
    std::vector<std::string> names;
    const std::string chosen = ValueOf("QT_QPA_PLATFORM");
    for (std::size_t start = 0; start < chosen.size();) {
        const std::size_t end = std::min(chosen.find(';', start), chosen.size());
        std::string name = chosen.substr(start, end - start);
        name.erase(std::min(name.find(':'), name.size()));
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!name.empty())
            names.push_back(name);
        start = end + 1;
    }
    return names;
}

[[noreturn]] void ExitWith(const Problem& Why)
{
    if (Why.noDisplay)
        std::fprintf(stderr,
                     "%s: no display to show the window on (%s); "
                     "run it as: xvfb-run -s '-screen 0 1280x1024x24' %s, or with QT_QPA_PLATFORM=offscreen\n",
                     program_invocation_short_name, Why.words.c_str(), program_invocation_name);
    else
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, Why.words.c_str());
    std::exit(EXIT_FAILURE);
}

// QT_QPA_PLATFORM's platforms, the first usable one taken.
void CheckChosenPlatforms(const std::vector<std::string>& Chosen)
{
    std::vector<std::string> reasons;
    bool noDisplay = true;
    for (const std::string& key : Chosen) {
        const std::optional<Problem> why = WhyNot(key);
        if (!why)
            return;
        if (Chosen.size() == 1)
            ExitWith(why->noDisplay ? Problem{"QT_QPA_PLATFORM=" + ValueOf("QT_QPA_PLATFORM") + ", and " + why->words}
                                    : *why);
        reasons.push_back(key + ": " + why->words);
        noDisplay = noDisplay && why->noDisplay;
    }
    ExitWith(Problem{"QT_QPA_PLATFORM=" + ValueOf("QT_QPA_PLATFORM") + ", and " + Joined(reasons, "; "), noDisplay});
}

}  // namespace

void ExitUnlessThereIsADisplay()
{
    if (const std::vector<std::string> chosen = ChosenPlatforms(); !chosen.empty()) {
        CheckChosenPlatforms(chosen);
        return;
    }
    // Qt tries a Wayland compositor first, where one is named and its plugin
    // is there, then the X server.
    std::string why;
    if ((IsSet("WAYLAND_DISPLAY") || IsSet("WAYLAND_SOCKET")) && PlatformPluginInstalled("wayland")) {
        const std::optional<Problem> wayland = WhyNot("wayland");
        if (!wayland)
            return;
        why = wayland->words + ", and ";
    }
    if (!IsSet("DISPLAY"))
        ExitWith(Problem{why.empty() ? "DISPLAY and WAYLAND_DISPLAY are unset" : why + "DISPLAY is unset"});
    if (const std::optional<Problem> x = WhyNot("xcb")) {
        ExitWith(x->noDisplay ? Problem{why + x->words} : *x);
    }
}

namespace {

// A connection to the server the window started on that still works a while
// after it was made: a server that is ending may take one more connection on
// its way out, but not keep it; and a freed display number is soon taken by
// another server.
bool ConnectionLasts()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool lasts = xcb_connection_has_error(connection) == 0 &&
                 (serverAtStart == 0 || ServerProcess(connection) == serverAtStart);
    if (lasts) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        lasts = reply != nullptr && xcb_connection_has_error(connection) == 0;
        std::free(reply);
    }
    xcb_disconnect(connection);
    return lasts;
}

}  // namespace

void LetGoOfTheDisplayCheck()
{
    if (heldConnection)
        xcb_disconnect(heldConnection);
    heldConnection = nullptr;
}

bool XServerAnswers()
{
    if (!IsSet("DISPLAY"))
        return false;
    // A server that resets when its last client leaves turns connections away
    // for a moment: one that ended never takes one again.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    do {
        if (ConnectionLasts())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    return false;
}
