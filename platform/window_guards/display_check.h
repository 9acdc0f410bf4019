// Qt aborts when it finds no display; the program says so in one line instead.
#pragma once

// Returns when Qt will find a display: a chosen platform (offscreen, say), a
// Wayland compositor or an X server that takes a connection. Otherwise says
// why there is none, and how to run the program, and exits with status 1.
// The X connection it made stays open until LetGoOfTheDisplayCheck (x_server.h).
void ExitUnlessThereIsADisplay();
