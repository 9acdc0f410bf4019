/*
 * Prints the answer to a start option, if there is one, and ends the program.
 */
#include <cstdio>
#include <cstdlib>

#include "program_arguments.h"
#include "start_options.h"

void AnswerStartOptions()
{
    const std::optional<std::string> answer = StartOptionAnswer(ProgramArguments());
    if (!answer)
        return;
    // A write error may surface only when the buffer is flushed.
    const bool written = std::fputs(answer->c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    std::exit(written ? EXIT_SUCCESS : EXIT_FAILURE);
}
