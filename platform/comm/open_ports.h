// The table of open port handles. Handles are never reused, so a closed
// handle stays invalid for good.
#pragma once

#include <memory>
#include <string>

#include "line_trace.h"
#include "port_backend.h"

namespace win32 {

// The trace is declared first, so it outlives the backend that tells it of lines.
struct PortEntry {
    std::string device;
    std::unique_ptr<LineTrace> trace;  // nullptr for none
    std::unique_ptr<PortBackend> backend;
    COMMTIMEOUTS timeouts{};  // as SetCommTimeouts last took them; a fresh port has none
};

HANDLE RegisterPort(PortEntry entry);

// nullptr for 0, INVALID_HANDLE_VALUE, a closed or an unknown handle.
PortEntry* FindPort(HANDLE handle);

// false when the handle was not open.
bool ForgetPort(HANDLE handle);

}  // namespace win32
