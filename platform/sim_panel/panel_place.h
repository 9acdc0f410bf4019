// Which place a program's panel takes among the panels open on one display:
// each program on sim has a card, and a panel, of its own. A place is an
// abstract Unix socket name bound for as long as it is held, so that it is
// free again the moment its program ends, however it ends, and leaves no file.
#pragma once

#include <string>

class PanelPlace {
public:
    static constexpr int kPlaces = 16;

    // Holds the lowest place not held on that display by any process of
    // this user; Index() is kPlaces when all of them are.
    explicit PanelPlace(const std::string& display);
    ~PanelPlace();
    PanelPlace(const PanelPlace&) = delete;
    PanelPlace& operator=(const PanelPlace&) = delete;

    int Index() const { return index_; }

private:
    int socket_ = -1;
    int index_ = kPlaces;
};

// This program's place on the display it shows its windows on, held until
// it ends. Windows nobody sees (the offscreen platform) cover nothing: 0.
int PanelPlaceOnThisDisplay();
