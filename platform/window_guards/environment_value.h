// A variable of the environment, as the checks read it: set means set to
// something, for an empty value names nothing.
#pragma once

#include <cstdlib>
#include <string>

inline bool IsSet(const char* Name)
{
    const char* value = std::getenv(Name);
    return value && *value;
}

inline std::string ValueOf(const char* Name)
{
    return IsSet(Name) ? std::getenv(Name) : "";
}
