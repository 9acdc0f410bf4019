#include "journal.h"

#include <cstdio>

namespace mqtt {

void Journal(const std::string& line)
{
    // One call a line, so that lines from the broker's thread and the bus
    // thread never mix.
    std::fprintf(stderr, "relaycard-mqtt: %s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace mqtt
