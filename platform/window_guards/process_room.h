// What the window needs of the process before it starts: files it may open
// and a thread. Without them Qt waits for good for an X reply it cannot
// read, stops on a GLib trap, or blocks in the session bus.
#pragma once

// Says what is missing and how to give it, and ends the program with status
// 1, when the process may open too few files (ulimit -n) or start no thread
// (ulimit -u, ulimit -v). Raises the soft limit of open files up to the hard
// one where that is all it takes.
void ExitUnlessTheProcessHasRoom();

// From here on, a thread that Qt cannot start ends the program with those
// words, after CloseFirst (the port is closed there).
void EndWhenQtGetsNoThread(void (*CloseFirst)());
