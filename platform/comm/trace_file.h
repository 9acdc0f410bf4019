// The file a line trace goes to. The path comes from the environment and may
// lie in a directory others can write to, so it is opened the careful way:
// only a file or a FIFO (never a device: a disk, a terminal, the port itself),
// a symbolic link is not followed, a FIFO with no reader does not hang the
// open, and a file that another program traces into is left alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "unique_fd.h"

namespace win32 {

struct TraceFile {
    UniqueFd fd;
    bool created = false;  // this open made it, so a trace refused later takes it away again
    bool fifo = false;     // a reader sets the pace; a write of a piece up to PIPE_BUF is all or nothing
};

// Opened for writing without blocking, locked for this program alone, then
// emptied, and not handed on to programs started from here. Not open, and the
// reason in error (words that read well after the path), when it cannot be;
// a file this open made is removed again then.
TraceFile OpenTraceFile(const std::string& path, std::string& error);

// Removes the file at path if this open made it and it is still the one there.
void RemoveIfCreated(const std::string& path, const TraceFile& file);

// As much of bytes as the file takes now, however the kernel splits the
// write; `written` says how much. 0, or the errno of a failure: a full FIFO
// is no failure, it takes nothing more for now.
int WriteWhatFits(int fd, std::string_view bytes, std::size_t& written);

// Waits up to `milliseconds` for a FIFO's reader to make room; false when none came.
bool WaitForRoom(int fd, int milliseconds);

// What another program did to the file since this one wrote its last byte at
// offset `written`: "removed", "truncated by another program"; nullptr when
// nothing. A FIFO has no such size.
const char* ChangedFromOutside(int fd, std::uint64_t written);

// A write error in words: the reader of a FIFO that went away, or the system's own.
std::string WriteErrorWords(int error);

}  // namespace win32
