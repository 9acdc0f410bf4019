// Figure 5: start-up to the window shown, and peak memory, of the program
// against the minimal Qt program, on the X display this runs on (Xvfb).
// "Shown" is the X server mapping the top-level window titled Form1, seen
// here as it happens; peak memory is the process's largest resident set.
//   window_start_bench PROGRAM MINIMAL
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "figure_line.h"
#include "median.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
    double shownMs = -1;  // -1: never shown
    double peakMiB = 0;
};

class Display {
public:
    Display() : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_)) {
            std::fprintf(stderr, "window_start_bench: no X display\n");
            std::exit(1);
        }
        // Told of every window mapped on the root: the top-level ones.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    ~Display() { xcb_disconnect(connection_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Waits until a window of that title is mapped; false at the deadline.
    bool WaitForMapped(const std::string& title, Clock::time_point deadline)
    {
        pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                                    TitleOf(reinterpret_cast<xcb_map_notify_event_t*>(event)->window) == title;
                std::free(event);
                if (mapped)
                    return true;
            }
            poll(&fd, 1, 5);
        }
        return false;
    }

    void Drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }

private:
    std::string TitleOf(xcb_window_t window)
    {
        const auto cookie =
            xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        if (reply == nullptr)
            return {};
        std::string title(static_cast<const char*>(xcb_get_property_value(reply)),
                          static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        return title;
    }

    xcb_connection_t* connection_;
};

Start Measure(Display& display, const char* program, const char* com2)
{
    if (com2 != nullptr)
        setenv("COM2", com2, 1);
    else
        unsetenv("COM2");
    display.Drain();
    const Clock::time_point started = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    Start start;
    if (display.WaitForMapped("Form1", started + std::chrono::seconds(30)))
        start.shownMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    usleep(700'000);  // painted and settled
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    start.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return start;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM MINIMAL\n", argv[0]);
        return 2;
    }
    Display display;
    constexpr int kRuns = 7;
    std::vector<double> programMs, programMiB, minimalMs, minimalMiB, panelMs, panelMiB;
    Measure(display, argv[2], nullptr);  // a first start fills the page cache for both
    for (int run = 0; run < kRuns; ++run) {
        // No card on the simulated bus: no card panel, so the same eight controls alone.
        const Start program = Measure(display, argv[1], "sim:empty");
        const Start minimal = Measure(display, argv[2], nullptr);
        const Start panel = Measure(display, argv[1], "sim");
        if (program.shownMs < 0 || minimal.shownMs < 0 || panel.shownMs < 0) {
            std::printf("figure 5  a window was never shown\n");
            return 1;
        }
        programMs.push_back(program.shownMs);
        programMiB.push_back(program.peakMiB);
        minimalMs.push_back(minimal.shownMs);
        minimalMiB.push_back(minimal.peakMiB);
        panelMs.push_back(panel.shownMs);
        panelMiB.push_back(panel.peakMiB);
    }
    PrintRatioFigure(5, "start-up to window shown, relaycard / minimal Qt", Median(programMs), Median(minimalMs), "ms",
                     1.15);
    PrintRatioFigure(5, "peak memory, relaycard / minimal Qt", Median(programMiB), Median(minimalMiB), "MiB", 1.15);
    std::printf("          (with the simulated card's panel, COM2=sim: %.1f ms, %.1f MiB)\n", Median(panelMs),
                Median(panelMiB));
    return 0;
}
