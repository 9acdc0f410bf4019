#include "x_server.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "environment_value.h"

namespace {

// The check's connection, held until Qt has made its own: a server that
// resets when its last client leaves (plain Xvfb) would otherwise reset just
// as Qt connects, and turn Qt away.
xcb_connection_t* heldConnection = nullptr;

// The process of the X server the window started on; 0 when it is not on
// this machine.
long serverAtStart = 0;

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

}  // namespace

// What xcb says when the server turns the connection down ("Authorization
// required, ..."): it writes that to standard error itself, which here is a
// pipe of ours for the call, so that the program says one line of its own.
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

namespace {

// A connection to the server the window started on that still works a while
// after it was made: a server that is ending may take one more connection on
// its way out, but not keep it; and a freed display number is soon taken by
// another server.
bool ConnectionLasts()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool lasts =
        xcb_connection_has_error(connection) == 0 && (serverAtStart == 0 || ServerProcess(connection) == serverAtStart);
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
