// Qt aborts when it finds no display; the program says so in one line instead.
#pragma once

// Returns when Qt will find a display: a chosen platform (offscreen, say), a
// Wayland compositor or an X server that takes a connection. Otherwise says
// why there is none, and how to run the program, and exits with status 1.
// The X connection it made stays open until LetGoOfTheDisplayCheck.
void ExitUnlessThereIsADisplay();

// Once Qt has connected to the display.
void LetGoOfTheDisplayCheck();

// Whether the X server the window started on still takes connections and
// keeps them: after the program's own connection broke, it tells an X server
// that ended from another client that closed the connection (xkill), on a
// server that resets when its last client leaves too.
bool XServerAnswers();
