// Which place a program's panel takes among the panels open on one display:
// each program on sim has a card, and a panel, of its own. A place is a lock
// on a file in the user's own runtime directory, held for as long as its
// program runs: free again the moment the program ends, however it ends, and
// out of reach of every other user, who can neither take nor fake it.
#pragma once

#include <string>

class PanelPlaceLock {
public:
    static constexpr int kPlaces = 16;

    // Holds the lowest place not held on that display by any process of
    // this user; Index() is kPlaces when all of them are, and 0 when the
    // user has no runtime directory that is private to them.
    explicit PanelPlaceLock(const std::string& display);
    ~PanelPlaceLock();
    PanelPlaceLock(const PanelPlaceLock&) = delete;
    PanelPlaceLock& operator=(const PanelPlaceLock&) = delete;

    int Index() const { return index_; }

private:
    int lock_ = -1;
    int index_ = 0;
};

// One name for one display however it is written: ":1", ":1.0", "unix:1",
// "unix:1.0" and ":01" are the same X screen; other hosts stay apart.
std::string DisplayKey(const std::string& platform, const std::string& x11Display, const std::string& waylandDisplay);

// This program's place on the display it shows its windows on, held until
// it ends. Windows nobody sees (the offscreen and minimal platforms) cover nothing: 0.
int PanelPlaceOnThisDisplay();
