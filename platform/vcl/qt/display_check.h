// Qt aborts when it finds no display; the program says so in one line instead.
#pragma once

// Returns when Qt will find a display: a chosen platform (offscreen, say), a
// Wayland compositor or an X server that takes a connection. Otherwise says
// why there is none, and how to run the program, and exits with status 1.
void ExitUnlessThereIsADisplay();

// Whether the X server of DISPLAY takes a connection now: after the program's
// own connection broke, it tells an X server that ended from another client
// that closed the connection (xkill).
bool XServerAnswers();
