// The bytes the program holds on its heap right now, from whichever allocator
// serves it: AddressSanitizer's when the tests are built with it, glibc's else.
#pragma once

#include <cstddef>

std::size_t HeapInUse();
