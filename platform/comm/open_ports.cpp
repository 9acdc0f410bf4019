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

// The bus driver makes 64 calls a frame on one handle: the last one found is
// kept, so that a line call costs no table search. A map's entries stay where
// they are until erased, and ForgetPort forgets the kept one with its entry.
struct LastFound {
    std::uintptr_t value = 0;
    PortEntry* entry = nullptr;
};

LastFound& Last()
{
    static LastFound last;
    return last;
}

}  // namespace

HANDLE RegisterPort(PortEntry entry)
{
    const std::uintptr_t value = NextHandleValue();
    Table().emplace(value, std::move(entry));
    return reinterpret_cast<HANDLE>(value);
}

PortEntry* FindPort(HANDLE handle)
{
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    LastFound& last = Last();
    if (last.entry != nullptr && last.value == value)
        return last.entry;
    const auto found = Table().find(value);
    if (found == Table().end())
        return nullptr;
    last = {value, &found->second};
    return last.entry;
}

bool ForgetPort(HANDLE handle)
{
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (Last().value == value)
        Last() = {};
    return Table().erase(value) == 1;
}

}  // namespace win32
