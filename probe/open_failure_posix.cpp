// The port layer says once, on standard error, why a port did not open.
#include "open_failure.h"

std::string WhyPortDidNotOpen(const std::string& /*devicePath*/)
{
    return "the line above says why";
}
