// Makes the kernel refuse one request for the rest of this process, as a
// port driver may refuse a setting: for tests that run in a child process.
#pragma once

// From now on every TCSETS2 ioctl of this process fails with EIO in the
// kernel (a seccomp filter); false when the kernel would not take the filter.
bool KernelRefusesTcsets2();

// From now on every openat of this process fails with error (EACCES, say),
// as the kernel refuses a device the user may not open.
bool KernelRefusesOpen(int error);

// From now on every open of a port (an openat with O_NOCTTY and O_NONBLOCK,
// as the port layer opens one) fails with error; other files still open, so
// a program can be started under it.
bool KernelRefusesPortOpen(int error);
