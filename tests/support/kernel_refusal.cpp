// Only the kernel's own termios here: TCSETS2 needs its struct termios2.
#include "kernel_refusal.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>

namespace {

// Puts a seccomp filter on the calling thread; length counts instructions, not bytes. The filter
// cannot be taken off again, and children and exec'd programs inherit it.
bool Install(sock_filter* filter, unsigned short length)
{
    sock_fprog program{length, filter};
    // Without no_new_privs the kernel refuses a filter from an unprivileged process, so that call
    // comes first.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace

// Two tests in a row: a call other than ioctl jumps 3 instructions ahead to ALLOW, an ioctl with
// another request jumps 1. Only a match on both falls through to the EIO answer.
bool KernelRefusesTcsets2()
{
    // ioctl(fd, TCSETS2, ...) answers EIO; every other call goes through.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_ioctl, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(TCSETS2), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return Install(filter, static_cast<unsigned short>(sizeof filter / sizeof filter[0]));
}

// Looks at the call number alone, so once this returns true each openat of the thread fails with
// error, whatever the path. Files needed later must be open by then.
bool KernelRefusesOpen(int error)
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return Install(filter, static_cast<unsigned short>(sizeof filter / sizeof filter[0]));
}

// Refuses an openat only when both port flags are set. The AND drops the other flags before the
// comparison: O_RDWR | O_NOCTTY | O_NONBLOCK leaves kPortFlags and gets error, while O_RDONLY |
// O_NONBLOCK leaves O_NONBLOCK alone and goes through.
bool KernelRefusesPortOpen(int error)
{
    constexpr unsigned kPortFlags = O_NOCTTY | O_NONBLOCK;
    // The flags are openat's third argument; its low word holds them.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, kPortFlags),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kPortFlags, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return Install(filter, static_cast<unsigned short>(sizeof filter / sizeof filter[0]));
}
