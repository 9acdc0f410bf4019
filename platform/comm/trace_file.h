// The file a line trace goes to. The path comes from the environment and may
// lie in a directory others can write to, so it is opened the careful way:
// a symbolic link is not followed, a FIFO with no reader does not hang the
// open, and a file that another program traces into is left alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "unique_fd.h"

namespace win32 {

// Opened for writing, locked for this program alone, then emptied, and not
// handed on to programs started from here. Not open, and the reason in
// error (words that read well after the path), when it cannot be.
UniqueFd OpenTraceFile(const std::string& path, std::string& error);

// All of bytes, however the kernel splits the write: 0, or the errno of the failure.
int WriteAll(int fd, std::string_view bytes);

// What another program did to the file since this one wrote its last byte at
// offset `written`: "removed", "truncated by another program"; nullptr when
// nothing. A FIFO or a device has no such size.
const char* ChangedFromOutside(int fd, std::uint64_t written);

// A write error in words: the reader of a FIFO that went away, or the system's own.
std::string WriteErrorWords(int error);

}  // namespace win32
