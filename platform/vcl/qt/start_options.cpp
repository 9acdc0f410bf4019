// The program's main block takes no arguments, and the widget set's start
// needs them for --help and --version: they are taken on their way to main.
#include <cstdio>
#include <cstdlib>

#include "start_options.h"

namespace {

std::vector<std::string>& ArgumentsAfterTheName()
{
    static std::vector<std::string> arguments;
    return arguments;
}

// glibc calls each function of .init_array with main's own argc, argv and
// envp, before main: no /proc is needed, and no change to main.
void KeepArguments(int argc, char** argv, char** /*envp*/)
{
    for (int i = 1; i < argc; ++i)
        ArgumentsAfterTheName().emplace_back(argv[i]);
}

[[gnu::used, gnu::section(".init_array")]] void (*const keepArguments)(int, char**, char**) = KeepArguments;

}  // namespace

void AnswerStartOptions()
{
    const std::optional<std::string> answer = StartOptionAnswer(ArgumentsAfterTheName());
    if (!answer)
        return;
    const bool written = std::fputs(answer->c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    std::exit(written ? EXIT_SUCCESS : EXIT_FAILURE);
}
