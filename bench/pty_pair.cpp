/*
 * Keeps a pseudo-terminal's master open for the object's life, so that its unlocked slave can be
 * opened by path.
 */
#include "pty_pair.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

PtyPair::PtyPair()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char* name = master_ < 0 ? nullptr : ptsname(master_);
    if (name == nullptr || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        std::perror("pseudo-terminal");
        std::exit(1);
    }
    // Copied, as a later ptsname call may overwrite its static buffer.
    slavePath_ = name;
}

PtyPair::~PtyPair()
{
    close(master_);
}
