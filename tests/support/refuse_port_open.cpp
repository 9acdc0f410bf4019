// Runs a program whose every open of a port the kernel refuses with one errno,
// for the errors no device node on this machine gives (a seccomp filter).
// usage: refuse_port_open ERRNO PROGRAM [ARGUMENT...]   ERRNO as a number
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "kernel_refusal.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: refuse_port_open ERRNO PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    if (!KernelRefusesPortOpen(std::atoi(argv[1]))) {
        std::perror("refuse_port_open: the kernel took no seccomp filter");
        return 1;
    }
    execv(argv[2], argv + 2);
    std::perror("refuse_port_open: cannot run the program");
    return 1;
}
