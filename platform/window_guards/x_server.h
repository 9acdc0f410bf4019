// The X server of DISPLAY, asked through the connection Qt makes: the same
// parsing of DISPLAY, the same transports and the same authorisation.
#pragma once

#include <string>

struct XConnection {
    int error = 0;        // xcb's, 0 when connected
    std::string refusal;  // the server's words when it turned the connection down
    int depth = 0;        // bits a pixel of the screen DISPLAY names
};

// Connects and disconnects, except the first connection that works: that one
// stays open until LetGoOfTheDisplayCheck, and its server is the one
// XServerAnswers asks about later.
XConnection ConnectToX();

// Once Qt has connected to the display.
void LetGoOfTheDisplayCheck();

// Whether the X server the window started on still takes connections and
// keeps them: after the program's own connection broke, it tells an X server
// that ended from another client that closed the connection (xkill), on a
// server that resets when its last client leaves too.
bool XServerAnswers();
