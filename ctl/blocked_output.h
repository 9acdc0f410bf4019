// Standard output to a reader that stopped reading (a full pipe, a terminal
// held by Ctrl+S) blocks the write of a frame's line. A stop signal must still
// end the run: the port closed with its settings back, then the signal.
#pragma once

// After CatchStopSignals: a stop signal cuts a blocked write short (it fails
// with EINTR) instead of taking it up again.
void LetStopSignalsCutWrites();
