// The command line comes from /proc: the program's main block takes none.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "start_options.h"

namespace {

std::vector<std::string> ArgumentsAfterTheName()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t end = std::min(all.find('\0', start), all.size());
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    return arguments;
}

}  // namespace

void AnswerStartOptions()
{
    const std::optional<std::string> answer = StartOptionAnswer(ArgumentsAfterTheName());
    if (!answer)
        return;
    const bool written = std::fputs(answer->c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    std::exit(written ? EXIT_SUCCESS : EXIT_FAILURE);
}
