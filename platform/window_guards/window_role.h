// What a screen reader takes a top-level window for. Qt reads a plain
// widget as a filler even when it is a window of its own; the form and the
// windows beside it are windows on the desktop, so they read as frames,
// named by their captions.
#pragma once

// Once is enough; later calls do nothing. Before the first window is shown:
// a window keeps the reading it was first given.
void ReadTopLevelWidgetsAsFrames();
