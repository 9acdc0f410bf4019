/*
 * Appends each move to the file the environment names; without the variable, or if the file does
 * not open, Moved does nothing.
 */
#include "line_log.h"

#include <cstdlib>

namespace modem_lines {

namespace {

std::string LogPath()
{
    const char* path = std::getenv("MODEM_LINES_LINE_LOG");
    return path == nullptr ? std::string() : std::string(path);
}

}  // namespace

LineLog::LineLog() : file_(OpenOutputFile(LogPath())) {}

void LineLog::Moved(const char* line, bool level)
{
    if (file_)
        std::fprintf(file_.get(), "%s %d\n", line, level ? 1 : 0);
}

}  // namespace modem_lines
