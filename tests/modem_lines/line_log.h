// The port lines as the card receives them, one move a line ("DTR 0",
// "RTS 1"), in the order they arrive; for a test that compares them with the
// moves the program traced on the far side of a driver (MODEM_LINES_LINE_LOG).
#pragma once

#include <string>

#include "output_file.h"

namespace modem_lines {

class LineLog {
public:
    LineLog();  // the file named by MODEM_LINES_LINE_LOG, or none
    void Moved(const char* line, bool level);

private:
    OutputFile file_;
};

}  // namespace modem_lines
