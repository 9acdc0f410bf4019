#include "standard_streams.h"

// Nothing to do: CreateFileA hands out a handle, never a C runtime descriptor,
// and the runtime marks a standard stream it found closed at start as having
// no handle, so no file the program opens can become one of them.
void OpenClosedStandardStreams() {}
