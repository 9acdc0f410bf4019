// A standard stream that came closed (`2>&-`) is taken by the next file the
// program opens: the serial port, the trace, the X connection. Words meant
// for standard error would then go out over the port's TxD or into the X
// stream. So every program first puts /dev/null where a stream is missing,
// as careful daemons and shells do.
#pragma once

// Opens /dev/null on each of fd 0, 1 and 2 that is closed; ends the program
// (status 1) when it cannot. Call it before anything opens a file.
void OpenClosedStandardStreams();
