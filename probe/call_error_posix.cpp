// The port layer's line calls are one ioctl each, and leave its errno.
#include "call_error.h"

#include <cerrno>
#include <cstring>

void ClearCallError()
{
    errno = 0;
}

std::string CallErrorText()
{
    return errno == 0 ? "no reason given" : std::strerror(errno);
}
