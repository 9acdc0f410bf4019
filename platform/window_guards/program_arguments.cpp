#include "program_arguments.h"

namespace {

std::vector<std::string>& Kept()
{
    static std::vector<std::string> arguments;
    return arguments;
}

// glibc calls each function of .init_array with main's own argc, argv and
// envp, before main: no /proc is needed, and no change to main.
void KeepArguments(int argc, char** argv, char** /*envp*/)
{
    for (int i = 1; i < argc; ++i)
        Kept().emplace_back(argv[i]);
}

[[gnu::used, gnu::section(".init_array")]] void (*const keepArguments)(int, char**, char**) = KeepArguments;

}  // namespace

const std::vector<std::string>& ProgramArguments()
{
    return Kept();
}
