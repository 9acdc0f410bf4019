#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "display_check.h"
#include "environment_value.h"
#include "platform_plugins.h"
#include "wayland_answer.h"
#include "x_server.h"

namespace {

constexpr int kLeastDepth = 15;  // Qt's styles paint nothing sound on fewer bits a pixel

std::string Joined(const std::vector<std::string>& Words, const char* Between)
{
    std::string all;
    for (const std::string& word : Words)
        all += (all.empty() ? "" : Between) + word;
    return all;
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
                           XauthorityWords() +
                           "; as another user (su, sudo), point XAUTHORITY at the file of the "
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
    return Problem{"Qt's platform plugin \"" + Key + "\" is not installed (" + install +
                       "); installed: " + (others.empty() ? std::string("none") : others),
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
