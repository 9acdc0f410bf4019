/*
 * Maps handle values to the open ports, which the table owns. RegisterPort issues a fresh value,
 * FindPort looks it up and ForgetPort ends the port's life.
 */
#include "open_ports.h"

#include <cstdint>
#include <map>

namespace win32 {

namespace {

std::map<std::uintptr_t, PortEntry>& Table()
{
    static std::map<std::uintptr_t, PortEntry> table;
    return table;
}

// Counts up in fours, away from 0 and INVALID_HANDLE_VALUE, and never repeats.
std::uintptr_t NextHandleValue()
{
    static std::uintptr_t next = 0x100;
    const std::uintptr_t value = next;
    next += 4;
    return value;
}

}  // namespace

HANDLE RegisterPort(PortEntry entry)
{
    const std::uintptr_t value = NextHandleValue();
    Table().emplace(value, std::move(entry));
    return reinterpret_cast<HANDLE>(value);
}

// The pointer stays valid while other ports are opened or closed, because std::map does not move
// its elements.
PortEntry* FindPort(HANDLE handle)
{
    const auto found = Table().find(reinterpret_cast<std::uintptr_t>(handle));
    return found == Table().end() ? nullptr : &found->second;
}

bool ForgetPort(HANDLE handle)
{
    return Table().erase(reinterpret_cast<std::uintptr_t>(handle)) == 1;
}

}  // namespace win32
